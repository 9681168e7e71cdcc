// .xls (Excel 97-2003) through FreeXL: the first worksheet, column A.
#include "spreadsheet/SpreadsheetFormats.h"

#include <freexl.h>

namespace {

// Owns one FreeXL handle. The constructor opens the file and throws SheetFailure (Damaged) with
// FreeXL's code if it cannot; the destructor closes the handle. Copying is deleted so the handle
// is closed exactly once.
class XlsFile {
public:
    explicit XlsFile(const QString& path)
    {
        // The C API takes a path in the local 8-bit encoding.
        const int status = freexl_open(path.toLocal8Bit().constData(), &handle_);
        if (status != FREEXL_OK) {
            // FreeXL keeps what it read of a file it refuses until the handle is closed.
            freexl_close(handle_);
            throw SheetFailure{SheetProblem::Damaged, QStringLiteral("codice FreeXL %1").arg(status)};
        }
    }
    ~XlsFile() { freexl_close(handle_); }
    XlsFile(const XlsFile&) = delete;
    XlsFile& operator=(const XlsFile&) = delete;

    const void* handle() const { return handle_; }

private:
    const void* handle_ = nullptr;
};

// Any status other than FREEXL_OK becomes a Damaged failure labelled with the step's name. This
// lets ReadXlsColumnA read as a straight sequence of calls.
void Check(int status, const char* what)
{
    if (status != FREEXL_OK)
        throw SheetFailure{SheetProblem::Damaged, QStringLiteral("%1: codice FreeXL %2").arg(QLatin1String(what)).arg(status)};
}

QString Text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// Integers and texts are shown as FreeXL gives them, and doubles go through ShowNumber. The date
// and time kinds arrive as ISO text, which ShowIsoDate reformats. Every other type, such as an
// empty cell, gives an empty string.
QString ShownValue(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT: return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return ShowNumber(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return Text(cell.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return ShowIsoDate(Text(cell.value.text_value));
    default: return {};
    }
}

}  // namespace

// Only worksheet 0 is read. FreeXL row indexes start at 0, while the rows passed to the column
// start at 1.
void ReadXlsColumnA(const QString& path, ColumnA& column, QString& sheet)
{
    const XlsFile file(path);
    unsigned int password = 0;
    Check(freexl_get_info(file.handle(), FREEXL_BIFF_PASSWORD, &password), "protezione");
    if (password == FREEXL_BIFF_OBFUSCATED)
        throw SheetFailure{SheetProblem::Encrypted, {}};
    unsigned int sheets = 0;
    Check(freexl_get_info(file.handle(), FREEXL_BIFF_SHEET_COUNT, &sheets), "fogli");
    if (sheets == 0)
        throw SheetFailure{SheetProblem::Empty, {}};
    Check(freexl_select_active_worksheet(file.handle(), 0), "primo foglio");
    const char* name = nullptr;
    if (freexl_get_worksheet_name(file.handle(), 0, &name) == FREEXL_OK)
        sheet = Text(name);
    unsigned int rows = 0;
    unsigned short columns = 0;
    Check(freexl_worksheet_dimensions(file.handle(), &rows, &columns), "dimensioni");
    // Content is noted from the sheet's dimensions alone, before any cell is read.
    if (rows > 0 && columns > 0)
        column.noteContent();
    // Every row within the dimensions is passed, empty ones included. For example, row index 0 is
    // given to the column as row 1.
    for (unsigned int row = 0; row < rows; ++row) {
        FreeXL_CellValue cell{};
        // A failure on any single cell aborts the whole read.
        Check(freexl_get_cell_value(file.handle(), row, 0, &cell), "cella");
        column.put(static_cast<int>(row) + 1, ShownValue(cell));
    }
}
