/*
 * Collects the inflate benchmark's corpus and writes sample documents for it. FlateContentStreams
 * opens a file with PdfReader and walks every page. It takes the objects named by the page's
 * /Contents and the form objects in its inherited /Resources /XObject dictionary, and keeps the
 * raw stream bytes of those filtered by /FlateDecode alone. WriteWriterSamples writes two
 * Flate-compressed documents with PdfWriter. Any read or write error ends the process through
 * Fail.
 */
#include "ContentStreams.h"

#include "pdf/PdfReader.h"
#include "pdf/PdfWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

// Exits with status 1 instead of returning, so callers never see a partial corpus from a file that
// failed to open or write.
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "kivo_bench_inflate: %s\n", what.c_str());
    std::exit(1);
}

// True for /Filter /FlateDecode or a one-element array [/FlateDecode]; a chain such as
// [/FlateDecode /ASCII85Decode] or no /Filter at all is rejected, since the benchmark inflates the
// bytes directly.
bool FlateOnly(const pdf::PdfValue& dictionary)
{
    const pdf::PdfValue* filter = dictionary.Get("Filter");
    if (!filter) return false;
    if (filter->Is(pdf::PdfValue::Kind::Array)) return filter->items.size() == 1 && filter->items[0].IsName("FlateDecode");
    return filter->IsName("FlateDecode");
}

// References of a /Contents entry (one stream or an array of them) or of an /XObject dictionary.
std::vector<int> ReferencedObjects(const pdf::PdfValue& value)
{
    // Looks one level deep only: the value itself, the items of an array, or the values of a
    // dictionary; a reference nested inside an inner array or dictionary is not followed.
    std::vector<int> numbers;
    if (value.Is(pdf::PdfValue::Kind::Reference)) numbers.push_back(value.objectNumber);
    for (const pdf::PdfValue& item : value.items)
        if (item.Is(pdf::PdfValue::Kind::Reference)) numbers.push_back(item.objectNumber);
    for (const pdf::PdfDictionaryEntry& entry : value.entries)
        if (entry.second.Is(pdf::PdfValue::Kind::Reference)) numbers.push_back(entry.second.objectNumber);
    return numbers;
}

}  // namespace

std::vector<ContentStream> FlateContentStreams(const std::string& path)
{
    pdf::PdfReader reader;
    if (!reader.Open(path)) Fail(path + ": " + reader.Error());
    const std::string name = std::filesystem::path(path).filename().string();
    std::vector<ContentStream> streams;
    std::set<int> seen;  // a form object shared by many pages counts once
    auto take = [&](int number, bool formsOnly) {
        // The number is marked seen before the object is read, so an object rejected here
        // (unreadable, unfiltered, or not a form) is never tried again, even if a later page
        // references it in the other role.
        if (!seen.insert(number).second) return;
        const std::optional<pdf::PdfIndirectObject> object = reader.ReadObject(number);
        if (!object || !object->hasStream || !FlateOnly(object->value)) return;
        const pdf::PdfValue* subtype = object->value.Get("Subtype");
        // Page contents pass any subtype; XObject entries must be /Form, which keeps
        // Flate-compressed images out of the corpus.
        if (formsOnly && !(subtype && subtype->IsName("Form"))) return;
        streams.push_back({object->streamData, name});
    };
    for (const int page : reader.Pages()) {
        const std::optional<pdf::PdfIndirectObject> object = reader.ReadObject(page);
        if (!object) continue;
        if (const pdf::PdfValue* contents = object->value.Get("Contents"))
            for (int number : ReferencedObjects(*contents)) take(number, false);
        // Resources may sit on a parent node of the page tree, hence the inherited lookup; both
        // the resources and their /XObject entry may be indirect, so each is resolved before use.
        const std::optional<pdf::PdfValue> resources = reader.InheritedAttribute(page, "Resources");
        const std::optional<pdf::PdfValue> dictionary = resources ? reader.Resolve(*resources) : std::nullopt;
        const pdf::PdfValue* xobjects = dictionary ? dictionary->Get("XObject") : nullptr;
        const std::optional<pdf::PdfValue> forms = xobjects ? reader.Resolve(*xobjects) : std::nullopt;
        if (forms)
            for (int number : ReferencedObjects(*forms)) take(number, true);
    }
    return streams;
}

namespace {

constexpr int kFlate = 2;          // the writer's Flate filter flag
constexpr int kDefaultEffort = 2;  // the zlib reference table's default row

void Check(const PdfWriter& writer, const std::string& path)
{
    if (writer.ErrNumber() != 0) Fail(path + ": " + writer.ErrDescription());
}

// Text pages from 3 to 60 lines under a shared heading, as in the mass verification's summaries.
std::string WriteTextPages(const std::string& folder)
{
    const std::string path = folder + "/writer-text.pdf";
    PdfWriter writer;
    writer.SetPaperSize(0, 0, 0);
    writer.SetCompression(kFlate, kDefaultEffort);
    writer.BeginDoc(path);
    writer.BeginObject("Intestazione", 0);
    writer.SetFont("Helvetica", 12, 1, 0);
    writer.DrawText(40, 40, "Riepilogo della verifica di massa", 1);
    writer.SetFont("Helvetica", 8, 0, 0);
    writer.DrawText(40, 55, "Liste UE, USA e ONU aggiornate al giorno della verifica", 1);
    writer.DrawRectangle(30, 20, 536, 44, "S");
    writer.EndObject();
    // Line counts vary as 3 + (page * 7) % 58, always 3 to 60: page 1 gives 10, page 8 gives 59,
    // page 9 wraps to 8.
    for (int page = 1; page <= 200; ++page) {
        writer.BeginPage();
        writer.PlayObject("Intestazione");
        writer.SetFont("Times", 10, 0, 0);
        const int lines = 3 + (page * 7) % 58;
        for (int line = 0; line < lines; ++line) {
            // At 12.5 units per line the 60th line sits at y = 80 + 59 * 12.5 = 817.5.
            const float y = 80 + float(line) * 12.5f;
            writer.DrawText(40, y, std::to_string(page * 100 + line), 1);
            writer.DrawText(90, y, "ROSSI MARIO " + std::to_string(10000 + page * 37 + line * 11), 1);
            writer.DrawText(330, y, line % 3 ? "UE" : "USA", 1);
            writer.DrawText(380, y, line % 4 ? "esito negativo" : "da verificare", 1);
        }
        writer.EndPage();
    }
    writer.EndDoc();
    // The writer is checked once, after EndDoc, so an error anywhere in the document is reported
    // only here.
    Check(writer, path);
    return path;
}

// Record sheets: a template page imported on every page, with a few filled-in fields.
std::string WriteSheets(const std::string& folder, const std::string& templatePdf)
{
    const std::string path = folder + "/writer-sheets.pdf";
    PdfWriter writer;
    writer.SetPaperSize(0, 0, 0);
    writer.SetCompression(kFlate, kDefaultEffort);
    writer.BeginDoc(path);
    for (int page = 1; page <= 150; ++page) {
        writer.BeginPage();
        // Every page imports page 1 of the same template, then draws three short fields over it.
        writer.ImportPage(templatePdf, 1, 0, 0, 0, 0);
        writer.SetFont("Helvetica", 9, 0, 0);
        writer.DrawText(120, 160, "BIANCHI ANNA " + std::to_string(page), 1);
        writer.DrawText(120, 180, "Codice " + std::to_string(700000 + page * 13), 1);
        writer.DrawText(120, 200, page % 2 ? "Nessuna corrispondenza" : "Corrispondenza parziale", 1);
        writer.EndPage();
    }
    writer.EndDoc();
    Check(writer, path);
    return path;
}

}  // namespace

std::vector<std::string> WriteWriterSamples(const std::string& folder, const std::string& templatePdf)
{
    // The text pages are written first, then the sheets; both paths are returned in that order.
    return {WriteTextPages(folder), WriteSheets(folder, templatePdf)};
}
