// The spreadsheet readers of the mass verification on any input, one format per target
// (KIVO_FUZZ_FORMAT): .csv and .xls take the input as the file; .xlsx and .ods take it as the
// worksheet XML (content.xml for .ods) and wrap it in a zip, so that mutations reach the XML rather
// than die at the zip checksum; an input that is itself a zip archive is taken as the file whole.
// Whatever the input, the reader ends with names or with a message, and the names obey the rules.

#include "ScratchFile.h"
#include "spreadsheet/SpreadsheetNames.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <zip.h>

namespace {

const std::string kFormat = KIVO_FUZZ_FORMAT;

const char kWorkbook[] =
    "<workbook xmlns:r=\"r\"><sheets><sheet name=\"F\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const char kRels[] = "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
const char kShared[] = "<sst><si><t>ROSSI</t></si><si><r><t>VER</t></r><r><t>DI</t></r></si></sst>";

void AddStored(zipFile zip, const char* name, const void* data, size_t size)
{
    if (zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0) != ZIP_OK) std::abort();
    if (size > 0 && zipWriteInFileInZip(zip, data, unsigned(size)) != ZIP_OK) std::abort();
    zipCloseFileInZip(zip);
}

void AddText(zipFile zip, const char* name, const char* text)
{
    AddStored(zip, name, text, std::strlen(text));
}

void WriteWrapped(const std::string& path, const uint8_t* data, size_t size)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) std::abort();
    if (kFormat == "ods") {
        AddStored(zip, "content.xml", data, size);
    } else {
        AddText(zip, "xl/workbook.xml", kWorkbook);
        AddText(zip, "xl/_rels/workbook.xml.rels", kRels);
        AddText(zip, "xl/sharedStrings.xml", kShared);
        AddStored(zip, "xl/worksheets/sheet1.xml", data, size);
    }
    zipClose(zip, nullptr);
}

void CheckRules(const SpreadsheetNames& read)
{
    if (!read.error.isEmpty()) {
        if (!read.rows.empty()) std::abort();
        return;
    }
    if (read.blankRows < 0) std::abort();
    int previous = 1;
    for (const SpreadsheetRow& row : read.rows) {
        if (row.row <= previous) std::abort();  // row 1 is the heading, rows increase
        previous = row.row;
        if (row.isError() != row.name.isEmpty()) std::abort();
        if (!row.isError() && (row.name.trimmed().isEmpty() || row.name.size() > kMaxNameLength)) std::abort();
    }
    if (read.rowsRead() != previous - 1) std::abort();  // every row up to the last taken is counted once
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchPath(("nomi." + kFormat).c_str());
    const bool zipped = kFormat == "xlsx" || kFormat == "ods";
    if (zipped && !(size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0))
        WriteWrapped(path, data, size);
    else
        fuzz::WriteScratch(path, data, size);
    CheckRules(ReadSpreadsheetNamesHere(QString::fromStdString(path)));
    return 0;
}
