/*
 * Loads a PDF's bytes, finds the newest cross-reference section through "startxref", and follows
 * its /Prev and /XRefStm links to build xref_, which maps each object number to a byte offset or a
 * slot in an object stream. The trailer dictionaries of all sections are merged into one, with the
 * newest value of a key kept. Objects are then read on demand: ReadObject picks the reading path
 * by entry type, Resolve follows references under a depth limit, and DecodeStream handles Flate
 * data and predictors under a shared decode budget. Pages walks the page tree once and caches the
 * page object numbers. Load (or Open) must succeed before the other methods give results.
 */
#include "pdf/PdfReader.h"

#include "pdf/Win1252.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_set>

namespace pdf {
namespace {

// Each section read, including a hybrid file's /XRefStm stream, adds one to the depth, so a chain
// of more than 65 sections fails.
constexpr int kMaxSections = 64;       // /Prev links followed before the chain counts as a loop
// Bounds both the recursive walk in WalkPageTree and the /Parent climb in InheritedAttribute,
// which stops after 65 nodes.
constexpr int kMaxPageTreeDepth = 64;
// The counter behind this limit is shared by nested calls, so it also ends the cycle in which a
// stream's /Length reference leads to another stream whose /Length is itself a reference.
constexpr int kMaxResolveDepth = 16;

// Numbers come from the file and may be anything ("1e20" written out in digits): they are
// clamped before conversion, which is undefined for values out of range.
long long IntegerOf(const PdfValue* value, long long fallback)
{
    // A NaN would pass through clamp unchanged and make the cast undefined, so it gets the
    // fallback; 1e20 becomes 9e15.
    if (!value || !value->Is(PdfValue::Kind::Number) || std::isnan(value->number)) return fallback;
    constexpr double kLimit = 9.0e15;  // well inside long long, and exact in a double
    return static_cast<long long>(std::clamp(value->number, -kLimit, kLimit));
}

// A /W entry of 1e10 becomes INT_MAX here, which the caller's range check then rejects instead of
// seeing a wrapped value.
int IntOf(const PdfValue* value, int fallback)
{
    return int(std::clamp<long long>(IntegerOf(value, fallback), INT_MIN, INT_MAX));
}

// Encodes one code point as 1 to 4 bytes by range; 0xE9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | cp >> 6));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | cp >> 12));
        out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | cp >> 18));
        out.push_back(char(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Text strings are UTF-16BE when they start with the byte order mark, PDFDocEncoding otherwise
// (which agrees with Windows-1252 on every character a document title uses).
std::string TextStringToUtf8(const std::string& bytes)
{
    // Without at least two bytes forming the FE FF mark, the bytes are converted as single-byte
    // characters.
    if (bytes.size() < 2 || uint8_t(bytes[0]) != 0xFE || uint8_t(bytes[1]) != 0xFF) return Win1252ToUtf8(bytes);
    std::string out;
    // Reads one 16-bit big-endian unit per step, so an odd trailing byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char32_t unit = char32_t(uint8_t(bytes[i])) << 8 | uint8_t(bytes[i + 1]);
        // A high surrogate followed by a low one combines into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Otherwise the unit is written as it stands.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = char32_t(uint8_t(bytes[i + 2])) << 8 | uint8_t(bytes[i + 3]);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, unit);
    }
    return out;
}

}  // namespace

// Keeps the message for the caller and returns false, so failures can be written as "return
// Fail(...)".
bool PdfReader::Fail(std::string message)
{
    error_ = std::move(message);
    return false;
}

bool PdfReader::Open(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot open " + path);
    std::ostringstream content;
    content << in.rdbuf();
    return Load(std::move(content).str());
}

bool PdfReader::Load(std::string bytes)
{
    bytes_ = std::move(bytes);
    // The header may follow some junk; readers accept it within the first kilobyte.
    const size_t header = bytes_.find("%PDF-");
    // The header + 7 test makes sure that index 7 exists after the erase below, since the version
    // digits are read from indexes 5 to 7.
    if (header == std::string::npos || header > 1024 || header + 7 >= bytes_.size()) return Fail("no PDF header");
    if (header != 0) bytes_.erase(0, header);  // offsets in the file count from the header
    // "%PDF-1.4" gives minor version 4, and any major version from 2 to 9 gives 7. A header that
    // does not match leaves minorVersion_ as it was.
    if (bytes_[5] >= '1' && bytes_[5] <= '9' && bytes_[6] == '.' && bytes_[7] >= '0' && bytes_[7] <= '9')
        minorVersion_ = bytes_[5] == '1' ? bytes_[7] - '0' : 7;
    return ReadCrossReferences();
}

bool PdfReader::ReadCrossReferences()
{
    const size_t tailStart = bytes_.size() > 1024 ? bytes_.size() - 1024 : 0;
    // rfind takes the last "startxref", which belongs to the newest update, and it must lie within
    // the last 1024 bytes.
    const size_t at = bytes_.rfind("startxref");
    if (at == std::string::npos || at < tailStart) return Fail("no startxref");
    // Parsing starts right after the 9 letters of "startxref".
    PdfParser parser(bytes_, at + 9);
    long long offset = 0;
    if (!parser.ReadInteger(offset) || offset < 0 || size_t(offset) >= bytes_.size())
        return Fail("invalid startxref offset");
    if (!ReadSection(offset, 0)) return false;
    // /Root is looked up in the trailer merged from every section, so an older section may supply
    // it.
    if (!trailer_.Get("Root")) return Fail("trailer without /Root");
    return true;
}

// try_emplace never overwrites, so a free entry in a newer section also hides an in-use entry for
// the same number in an older one.
void PdfReader::AddEntry(int number, const XrefEntry& entry)
{
    // Sections are read newest first: an object already known keeps its newer entry.
    xref_.try_emplace(number, entry);
}

void PdfReader::MergeTrailer(const PdfValue& dictionary)
{
    // The first merge turns the default Null trailer into a dictionary. /Prev and /XRefStm are
    // skipped because they only describe the section they came from.
    if (trailer_.kind != PdfValue::Kind::Dictionary) trailer_.kind = PdfValue::Kind::Dictionary;
    for (const auto& [key, value] : dictionary.entries)
        if (key != "Prev" && key != "XRefStm" && !trailer_.Get(key)) trailer_.entries.emplace_back(key, value);
}

bool PdfReader::ReadSection(long long offset, int depth)
{
    if (depth > kMaxSections) return Fail("cross-reference chain too long or looping");
    if (offset < 0 || size_t(offset) >= bytes_.size()) return Fail("cross-reference offset outside the file");
    PdfParser parser(bytes_, size_t(offset));
    // Without the "xref" keyword, the offset is taken to hold a cross-reference stream object.
    if (parser.TakeKeyword("xref")) return ReadTable(parser, depth);
    return ReadStreamSection(offset, depth);
}

bool PdfReader::ReadTable(PdfParser& parser, int depth)
{
    for (;;) {
        parser.SkipWhitespace();
        if (parser.PeekKeyword() == "trailer") break;
        long long start = 0, count = 0;
        // Rejects negative or huge subsection headers, capping the count at ten million entries,
        // so damaged data cannot drive a near-endless loop.
        if (!parser.ReadInteger(start) || !parser.ReadInteger(count) || start < 0 || start > INT_MAX || count < 0 ||
            count > 10'000'000)
            return Fail("damaged cross-reference table");
        for (long long i = 0; i < count; ++i) {
            long long entryOffset = 0, generation = 0;
            if (!parser.ReadInteger(entryOffset) || !parser.ReadInteger(generation))
                return Fail("damaged cross-reference entry");
            parser.SkipWhitespace();
            const std::string_view kind = parser.PeekKeyword();
            if (kind != "n" && kind != "f") return Fail("damaged cross-reference entry");
            parser.TakeKeyword(kind);
            const long long number = start + i;
            // Object 0 and numbers beyond int range are skipped, but their entries are still
            // consumed so the following entries stay aligned.
            if (number <= 0 || number > 0x7FFFFFFF) continue;
            // The entry holds the type, the offset and the index within an object stream: type 1
            // is an object at a file offset, and type 0 is free. The generation is read but not
            // stored.
            if (kind == "n") AddEntry(int(number), {1, entryOffset, 0});
            else AddEntry(int(number), {0, 0, 0});
        }
    }
    parser.TakeKeyword("trailer");
    PdfValue trailer;
    if (!parser.ParseValue(trailer) || !trailer.Is(PdfValue::Kind::Dictionary)) return Fail("damaged trailer");
    MergeTrailer(trailer);
    // A hybrid file lists its compressed objects in a cross-reference stream beside the table.
    if (const PdfValue* stream = trailer.Get("XRefStm"); stream && stream->Is(PdfValue::Kind::Number))
        if (!ReadStreamSection(IntegerOf(stream, -1), depth + 1)) return false;
    if (const PdfValue* prev = trailer.Get("Prev"); prev && prev->Is(PdfValue::Kind::Number))
        return ReadSection(IntegerOf(prev, -1), depth + 1);
    return true;
}

bool PdfReader::ReadStreamSection(long long offset, int depth)
{
    // The expected number 0 accepts whatever object sits at the offset.
    const std::optional<PdfIndirectObject> object = ReadObjectAt(offset, 0);
    if (!object || !object->hasStream || !object->value.Is(PdfValue::Kind::Dictionary) ||
        !object->value.Get("Type") || !object->value.Get("Type")->IsName("XRef"))
        return Fail("no cross-reference table or stream at the startxref offset");
    const PdfValue& dict = object->value;
    const PdfFilters::DecodeResult decoded = DecodeStream(*object);
    if (!decoded.ok) return Fail("cross-reference stream: " + decoded.error);

    const PdfValue* w = dict.Get("W");
    // Each of the three widths is 0 to 8 bytes, so a field fits in a long long.
    if (!w || !w->Is(PdfValue::Kind::Array) || w->items.size() < 3) return Fail("cross-reference stream without /W");
    int widths[3];
    for (int i = 0; i < 3; ++i) {
        widths[i] = IntOf(&w->items[size_t(i)], -1);
        if (widths[i] < 0 || widths[i] > 8) return Fail("cross-reference stream with invalid /W");
    }
    const size_t entrySize = size_t(widths[0] + widths[1] + widths[2]);
    // A zero-sized entry would never advance through the data.
    if (entrySize == 0) return Fail("cross-reference stream with invalid /W");

    std::vector<long long> index;
    // /Index holds pairs of first object number and count. An odd last element is ignored by the
    // loop below, and without /Index a single run from 0 to /Size is read.
    if (const PdfValue* idx = dict.Get("Index"); idx && idx->Is(PdfValue::Kind::Array))
        for (const PdfValue& v : idx->items) index.push_back(IntegerOf(&v, 0));
    else
        index = {0, IntegerOf(dict.Get("Size"), 0)};

    const std::string& data = decoded.data;
    size_t at = 0;
    // Reads width bytes big-endian. A width of 0 yields the fallback, so a missing type field
    // means type 1. With /W [1 2 1], the bytes 01 00 1F 00 give type 1, offset 31 and generation
    // 0.
    auto field = [&](int width, long long fallback) {
        if (width == 0) return fallback;
        long long v = 0;
        for (int k = 0; k < width; ++k) v = v << 8 | uint8_t(data[at++]);
        return v;
    };
    for (size_t s = 0; s + 1 < index.size(); s += 2) {
        for (long long i = 0; i < index[s + 1]; ++i) {
            // One check for the whole entry covers all three fields, so the lambda never reads
            // past the data.
            if (at + entrySize > data.size()) return Fail("cross-reference stream shorter than its /Index");
            const long long type = field(widths[0], 1), second = field(widths[1], 0), third = field(widths[2], 0);
            const long long number = index[s] + i;
            if (number <= 0 || number > 0x7FFFFFFF) continue;
            // For type 2, the offset field holds the number of the object stream and the index
            // field holds the slot within it.
            if (type == 1) AddEntry(int(number), {1, second, 0});
            else if (type == 2) AddEntry(int(number), {2, second, int(third)});
            else AddEntry(int(number), {0, 0, 0});
        }
    }
    MergeTrailer(dict);
    if (const PdfValue* prev = dict.Get("Prev"); prev && prev->Is(PdfValue::Kind::Number))
        return ReadSection(IntegerOf(prev, -1), depth + 1);
    return true;
}

std::optional<long long> PdfReader::StreamLength(const PdfValue& dictionary)
{
    const PdfValue* length = dictionary.Get("Length");
    if (!length) return std::nullopt;
    const std::optional<PdfValue> resolved = Resolve(*length);
    // Written as !(x >= 0) so that NaN is rejected along with negatives.
    if (!resolved || !resolved->Is(PdfValue::Kind::Number) || !(resolved->number >= 0)) return std::nullopt;
    return IntegerOf(&*resolved, 0);
}

std::optional<PdfIndirectObject> PdfReader::ReadObjectAt(long long offset, int expectedNumber)
{
    if (offset < 0 || size_t(offset) >= bytes_.size()) return std::nullopt;
    PdfParser parser(bytes_, size_t(offset));
    int number = 0, generation = 0;
    if (!parser.ParseObjectHeader(number, generation)) return std::nullopt;
    if (expectedNumber != 0 && number != expectedNumber) return std::nullopt;
    PdfIndirectObject object;
    if (!parser.ParseValue(object.value)) return std::nullopt;
    // Only a dictionary followed by "stream" has data, and anything else is returned as a plain
    // object.
    if (!object.value.Is(PdfValue::Kind::Dictionary) || !parser.TakeKeyword("stream")) return object;

    // The data starts after the end of line that follows "stream" (CR LF or LF; a lone CR is tolerated).
    size_t start = parser.Position();
    if (start < bytes_.size() && bytes_[start] == '\r') ++start;
    if (start < bytes_.size() && bytes_[start] == '\n') ++start;
    const std::optional<long long> length = StreamLength(object.value);
    size_t end = std::string::npos;
    // /Length is trusted only when "endstream" follows the data there. The bound is written as a
    // subtraction so that a huge length cannot overflow the sum.
    if (length && size_t(*length) <= bytes_.size() - start) {
        PdfParser check(bytes_, start + size_t(*length));
        if (check.TakeKeyword("endstream")) end = start + size_t(*length);
    }
    // A missing or wrong /Length: the data runs up to the end of line before "endstream".
    if (end == std::string::npos) {
        // Drops one LF and then one CR before the keyword, so "data\r\nendstream" ends right after
        // "data".
        end = bytes_.find("endstream", start);
        if (end == std::string::npos) return std::nullopt;
        if (end > start && bytes_[end - 1] == '\n') --end;
        if (end > start && bytes_[end - 1] == '\r') --end;
    }
    object.hasStream = true;
    object.streamData = bytes_.substr(start, end - start);
    return object;
}

std::optional<PdfIndirectObject> PdfReader::ReadCompressedObject(int streamNumber, int index, int number)
{
    // The reference into the map lets a successful parse fill the cache. After a failure the slot
    // stays null, so a later call tries again.
    std::shared_ptr<ObjectStream>& cached = objectStreams_[streamNumber];
    if (!cached) {
        const auto it = xref_.find(streamNumber);
        if (it == xref_.end() || it->second.type != 1) return std::nullopt;
        // The holder must be an ordinary object at a file offset, with the number it was looked up
        // by.
        const std::optional<PdfIndirectObject> holder = ReadObjectAt(it->second.offset, streamNumber);
        if (!holder || !holder->hasStream) return std::nullopt;
        PdfFilters::DecodeResult decoded = DecodeStream(*holder);
        if (!decoded.ok) return std::nullopt;
        auto stream = std::make_shared<ObjectStream>();
        stream->data = std::move(decoded.data);
        // The header holds /N pairs of object number and offset, and the offsets count from
        // /First.
        const long long count = IntegerOf(holder->value.Get("N"), 0), first = IntegerOf(holder->value.Get("First"), 0);
        if (first < 0 || size_t(first) > stream->data.size()) return std::nullopt;
        PdfParser header(stream->data);
        for (long long i = 0; i < count; ++i) {
            long long objectNumber = 0, objectOffset = 0;
            // The first bad pair ends the list, and the pairs before it remain usable.
            if (!header.ReadInteger(objectNumber) || !header.ReadInteger(objectOffset)) break;
            if (objectNumber <= 0 || objectNumber > INT_MAX || objectOffset < 0 ||
                size_t(objectOffset) > stream->data.size() - size_t(first))
                break;
            stream->objects.emplace_back(int(objectNumber), size_t(first + objectOffset));
        }
        cached = std::move(stream);
    }
    // The slot named by the cross-reference entry must hold the requested object number, otherwise
    // nothing is returned.
    if (index < 0 || size_t(index) >= cached->objects.size() || cached->objects[size_t(index)].first != number)
        return std::nullopt;
    // Objects inside a stream have no "n g obj" header, so a single value is parsed at the slot's
    // offset.
    PdfParser parser(cached->data, cached->objects[size_t(index)].second);
    PdfIndirectObject object;
    if (!parser.ParseValue(object.value)) return std::nullopt;
    return object;
}

std::optional<PdfIndirectObject> PdfReader::ReadObject(int number)
{
    const auto it = xref_.find(number);
    if (it == xref_.end()) return std::nullopt;
    if (it->second.type == 1) return ReadObjectAt(it->second.offset, number);
    // For compressed objects the stored offset is the number of the object stream.
    if (it->second.type == 2) return ReadCompressedObject(int(it->second.offset), it->second.index, number);
    return std::nullopt;
}

std::optional<PdfValue> PdfReader::Resolve(const PdfValue& value)
{
    // A value that is not a reference is returned as a copy. A chain of references is followed
    // until a direct value is found.
    if (!value.Is(PdfValue::Kind::Reference)) return value;
    if (resolveDepth_ >= kMaxResolveDepth) return std::nullopt;
    ++resolveDepth_;
    std::optional<PdfValue> result;
    if (std::optional<PdfIndirectObject> object = ReadObject(value.objectNumber)) result = Resolve(object->value);
    // Decremented on every path, because nothing returns between the increment and here.
    --resolveDepth_;
    return result;
}

PdfFilters::DecodeResult PdfReader::DecodeStream(const PdfIndirectObject& object)
{
    // Array items are not resolved, and an item that is not a name contributes an empty string.
    std::vector<std::string> filters;
    if (const PdfValue* filter = object.value.Get("Filter")) {
        const std::optional<PdfValue> f = Resolve(*filter);
        if (f && f->Is(PdfValue::Kind::Name)) filters.emplace_back(f->NameText());
        if (f && f->Is(PdfValue::Kind::Array))
            for (const PdfValue& item : f->items) filters.emplace_back(item.NameText());
    }
    if (filters.empty()) return {true, object.streamData, {}, object.streamData.size()};
    // Only a single Flate filter, under its full or abbreviated name, is decoded, and any chain of
    // filters fails.
    if (filters.size() != 1 || (filters[0] != "FlateDecode" && filters[0] != "Fl"))
        return {false, {}, "unsupported filter " + filters[0], 0};
    PdfFilters::DecodeResult result = PdfFilters::FlateDecode(object.streamData, decodeBudget_);
    // Complete deflate data with a wrong checksum is accepted, as other readers do: the checksum
    // guards the zlib wrapper, which some producers get wrong, and the data itself decoded whole.
    if (result.checksumMismatch) {
        result.ok = true;
        result.error.clear();
    }
    if (!result.ok) return result;
    // The budget is shared by all decodes and shrinks by each output size. The min keeps it from
    // wrapping below zero.
    decodeBudget_ -= std::min(decodeBudget_, result.data.size());
    std::optional<PdfValue> parms;
    if (const PdfValue* p = object.value.Get("DecodeParms")) parms = Resolve(*p);
    // With an array of parameters, only the first one, belonging to the single filter, is used.
    if (parms && parms->Is(PdfValue::Kind::Array) && !parms->items.empty()) parms = parms->items[0];
    if (!parms || !parms->Is(PdfValue::Kind::Dictionary)) return result;
    // Parameters that are absent get the PDF defaults: predictor 1, one color, 8 bits and one
    // column.
    return PdfFilters::UndoPredictor(result.data, IntOf(parms->Get("Predictor"), 1), IntOf(parms->Get("Colors"), 1),
                                     IntOf(parms->Get("BitsPerComponent"), 8), IntOf(parms->Get("Columns"), 1));
}

const std::vector<int>& PdfReader::Pages()
{
    // The result is cached even when empty, so a missing or broken tree is not walked again.
    if (pages_) return *pages_;
    pages_.emplace();
    const PdfValue* root = trailer_.Get("Root");
    const std::optional<PdfValue> catalog = root ? Resolve(*root) : std::nullopt;
    const PdfValue* pagesRef = catalog ? catalog->Get("Pages") : nullptr;
    // Only an indirect /Pages is followed, because every page is identified by its object number.
    if (!pagesRef || !pagesRef->Is(PdfValue::Kind::Reference)) return *pages_;
    const std::optional<PdfIndirectObject> top = ReadObject(pagesRef->objectNumber);
    if (!top) return *pages_;
    // Set as soon as the root node can be read, even if the walk then finds no pages.
    hasPageTree_ = true;
    // The visited set stops cycles and lists a node that is reached twice only once.
    std::unordered_set<int> visited;
    WalkPageTree(top->value, pagesRef->objectNumber, 0, visited);
    return *pages_;
}

// Calls Pages first so that the flag reflects a finished walk.
bool PdfReader::HasPageTree()
{
    Pages();
    return hasPageTree_;
}

void PdfReader::WalkPageTree(const PdfValue& node, int nodeNumber, int depth, std::unordered_set<int>& visited)
{
    if (depth > kMaxPageTreeDepth || !visited.insert(nodeNumber).second) return;
    const PdfValue* type = node.Get("Type");
    const PdfValue* kids = node.Get("Kids");
    // Some producers leave /Type out of leaves; a node without /Kids is a page.
    if ((type && type->IsName("Page")) || !kids) {
        pages_->push_back(nodeNumber);
        return;
    }
    const std::optional<PdfValue> kidArray = Resolve(*kids);
    if (!kidArray || !kidArray->Is(PdfValue::Kind::Array)) return;
    for (const PdfValue& kid : kidArray->items) {
        // Direct kids have no object number to record, so they are skipped.
        if (!kid.Is(PdfValue::Kind::Reference)) continue;
        if (const std::optional<PdfIndirectObject> child = ReadObject(kid.objectNumber))
            WalkPageTree(child->value, kid.objectNumber, depth + 1, visited);
    }
}

// Climbs from the page through /Parent references, and the first node holding the key supplies the
// resolved value. The result is empty when a node cannot be read, the chain ends without the key,
// or more than 65 nodes are climbed.
std::optional<PdfValue> PdfReader::InheritedAttribute(int pageObject, std::string_view key)
{
    int number = pageObject;
    for (int depth = 0; depth <= kMaxPageTreeDepth && number > 0; ++depth) {
        const std::optional<PdfIndirectObject> node = ReadObject(number);
        if (!node) return std::nullopt;
        // A key that is found but cannot be resolved ends the search instead of trying higher
        // nodes.
        if (const PdfValue* value = node->value.Get(key)) return Resolve(*value);
        const PdfValue* parent = node->value.Get("Parent");
        number = parent && parent->Is(PdfValue::Kind::Reference) ? parent->objectNumber : 0;
    }
    return std::nullopt;
}

// Unlike WalkPageTree, this requires an explicit /Type of /Page or /Pages.
bool PdfReader::IsPageTreeNode(int number)
{
    const std::optional<PdfIndirectObject> object = ReadObject(number);
    if (!object) return false;
    const PdfValue* type = object->value.Get("Type");
    return type && (type->IsName("Page") || type->IsName("Pages"));
}

// The /Info dictionary and its entry may each be indirect. A missing entry or one that is not a
// string gives an empty result.
std::string PdfReader::InfoText(std::string_view key)
{
    const PdfValue* infoRef = trailer_.Get("Info");
    const std::optional<PdfValue> info = infoRef ? Resolve(*infoRef) : std::nullopt;
    const PdfValue* entry = info ? info->Get(key) : nullptr;
    const std::optional<PdfValue> value = entry ? Resolve(*entry) : std::nullopt;
    if (!value || !value->Is(PdfValue::Kind::String)) return {};
    // Escapes or hexadecimal digits are decoded first, and the text encoding is applied to the
    // resulting bytes.
    return TextStringToUtf8(StringBytes(*value));
}

}  // namespace pdf
