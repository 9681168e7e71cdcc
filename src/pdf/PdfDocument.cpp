// Document and page life cycle and the file skeleton: header, page objects, shared resource
// dictionaries, page tree, catalog, information dictionary, cross-reference table and trailer.

#include "pdf/PdfFormat.h"
#include "pdf/PdfWriter.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Written as the Producer and on the second line of the file header.
constexpr const char* kLibraryName = "PdfWriter Library";
// The error number RecordError gets when BeginDoc cannot open its file; the description is
// strerror of the errno left by OpenForWriting.
constexpr int kPathAccessError = 75;

// "D:yyyymmddhhmmss" followed by the real offset of local time from UTC ("+01'00'", "Z" at UTC),
// and the same instant in the XMP date form.
void LocalTimeStamps(std::string& pdfDate, std::string& xmpDate)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff holds seconds east of UTC; an offset of 3600 becomes 60 minutes, and one of -19800
    // becomes -330.
    const long offsetMinutes = local.tm_gmtoff / 60;
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    char iso[32];
    std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S", &local);
    char zone[48];
    char isoZone[48];
    if (offsetMinutes == 0) {
        std::snprintf(zone, sizeof zone, "Z");
        std::snprintf(isoZone, sizeof isoZone, "Z");
    } else {
        // Splits the offset into hours and minutes: 60 minutes gives "+01'00'" and "+01:00", -330
        // gives "-05'30'" and "-05:30".
        const char sign = offsetMinutes < 0 ? '-' : '+';
        const long magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
        std::snprintf(zone, sizeof zone, "%c%02ld'%02ld'", sign, magnitude / 60, magnitude % 60);
        std::snprintf(isoZone, sizeof isoZone, "%c%02ld:%02ld", sign, magnitude / 60, magnitude % 60);
    }
    pdfDate = std::string("D:") + stamp + zone;
    xmpDate = std::string(iso) + isoZone;
}

// "~" + hexadecimal of (day, hour, minute, second, one random digit) + ".pdf".
std::string TemporaryFileName()
{
    // The fields are joined as decimal text and then printed as hexadecimal: the 7th at 09:05:03
    // with random digit 4 gives "70905034", which is 0x439ECCA, so the name is "~439ECCA.pdf". The
    // day is not zero-padded and the name carries no directory, so the file lands in the current
    // one.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::random_device device;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%d%02d%02d%02d%u", local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, device() % 10);
    char name[40];
    std::snprintf(name, sizeof name, "~%llX.pdf", std::strtoull(digits, nullptr, 10));
    return name;
}

// fopen(name, "wb"), except that a file that is already empty is not truncated again: ext4 flushes
// a file truncated on opening to disk when it is closed, and the files written aside under a name
// reserved by a temporary-file call (one per report of a mass verification) are all empty.
std::FILE* OpenForWriting(const std::string& name)
{
    // No O_TRUNC here: the size is checked first and ftruncate runs only on a file that already
    // holds data. The mode 0666 is still narrowed by the process umask.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || (status.st_size > 0 && ::ftruncate(fd, 0) != 0)) {
        // errno is saved across close so the caller's strerror(errno) names the call that failed,
        // not close.
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    // When fdopen fails the descriptor still belongs to this function and is closed here.
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

}  // namespace

PdfWriter::PdfWriter()
{
    ResetState();
}

PdfWriter::~PdfWriter()
{
    // Only CloseFile runs here; the cross-reference table and trailer are written by EndDoc alone.
    CloseFile();
}

void PdfWriter::Abort()
{
    // Drops the document in progress along with every setting, including title, margins and
    // compression.
    ResetState();
}

void PdfWriter::ResetState()
{
    CloseFile();
    fileOffset_ = 0;
    fileName_.clear();
    finalFileSize_ = 0;
    title_ = "(senza titolo)";
    subject_.clear();
    keywords_.clear();
    author_ = "KIVO";
    creator_ = "KIVO PdfWriter (C++)";
    producer_ = kLibraryName;
    // The creation date is taken at reset, not at BeginDoc, so it is the time the writer was built
    // or last aborted.
    LocalTimeStamps(creationDate_, creationDateXmp_);
    // Points, close to A4; BeginPage does not change them, so every page of a document shares this
    // size unless a setter runs.
    pageWidth_ = 596;
    pageHeight_ = 842;
    scale_ = 1.0f;
    defaultRotation_ = pageRotation_ = 0;
    marginLeft_ = marginRight_ = marginTop_ = marginBottom_ = 0;
    clipToMargins_ = false;
    versionBump_ = 0;
    highestObject_ = currentObject_ = 0;
    objectOffsets_.clear();
    pageObjects_.clear();
    pageCount_ = 0;
    kidsList_.clear();
    pageOpen_ = formOpen_ = tilingOpen_ = false;
    pageContent_.Reset();
    formContent_.Reset();
    tilingContent_.Reset();
    pageAnnotations_.clear();
    fontResources_.clear();
    formResources_.clear();
    imageResources_.clear();
    graphicStates_.clear();
    patterns_.clear();
    compression_ = CompressionState{};
    import_ = ImportState{};
    viewerFlags_ = 0;
    // With the factor at 1 the first BeginPage reserves room for 10 page numbers.
    growthFactor_ = 1;
    errNumber_ = 0;
    errSource_.clear();
    errDescription_.clear();

    fontTable_.clear();
    fontName_.clear();
    fontStyle_ = 0;
    fontSize_ = 0;
    fontResource_.clear();
    currentFont_ = 0;
    charSpacing_ = wordSpacing_ = 0;
    horizontalScaling_ = 100;
    lineSpacing_ = 1;
    textColor_ = "#000000";
    textColorExtra_.clear();
    fillColor_ = "#FFFFFF";
    fillColorExtra_.clear();
    lineColor_ = "#000000";
    lineColorExtra_.clear();
    x_ = y_ = 0;
    lastTextBox_ = {};
    formObjects_.clear();
}

std::string PdfWriter::BeginDoc(const std::string& fileName)
{
    CloseFile();
    // An empty name means a temporary one; the name used is returned so the caller can find the
    // file.
    std::string name = fileName.empty() ? TemporaryFileName() : fileName;
    fileName_ = name;
    fileOffset_ = 0;
    file_ = OpenForWriting(name);
    // On failure the error is recorded but the object numbers below are still reserved and the
    // name is still returned; no header or fonts are written.
    if (file_ == nullptr) {
        RecordError("BeginDoc", name, kPathAccessError, std::strerror(errno));
    } else {
        // The 64 KiB buffer belongs to fileBuffer_ and must stay the same size while file_ is
        // open, since stdio writes into it.
        fileBuffer_.resize(1 << 16);
        std::setvbuf(file_, fileBuffer_.data(), _IOFBF, fileBuffer_.size());
        // Always written as 1.3; ApplyVersionBump overwrites this line at the end if a later entry
        // needs a newer version.
        WriteLine("%PDF-1.3");
        WriteLine(std::string("% ") + kLibraryName + " rel. " + Version());
    }
    highestObject_ = 3;  // 1 page tree, 2 and 3 the shared resource dictionaries, written at the end
    if (file_ != nullptr)
        WritePendingFonts();
    return name;
}

int PdfWriter::BeginPage()
{
    // Opening a page closes the previous one first.
    if (pageOpen_)
        EndPage();
    ++pageCount_;
    // Slot pageCount_ - 1 holds 0 until EndPage stores the page's object number there.
    if (pageObjects_.capacity() == 0)
        pageObjects_.reserve(static_cast<std::size_t>(growthFactor_) * 10);
    pageObjects_.push_back(0);
    pageAnnotations_.clear();
    pageContent_.Reset();
    pageOpen_ = true;
    // Every page starts in black and, after the automatic objects, with spacing, scaling, position
    // and rotation back at their defaults.
    SetColorFill("Black");
    SetColorLine("Black");
    SetColorText("Black");
    // Automatic objects are played with false here, before the page's own drawing, and with true
    // in EndPage, after it.
    if (!formObjects_.empty())
        PlayAutomaticObjects(false);
    pageRotation_ = defaultRotation_;
    charSpacing_ = wordSpacing_ = 0;
    x_ = y_ = 0;
    horizontalScaling_ = 100;
    lineSpacing_ = 1;
    return pageCount_;
}

std::string PdfWriter::PageTransform() const
{
    // Flips the y axis and moves the origin to the top-left corner inside the margins: with height
    // 842, top margin 30 and left margin 20 this is "1 0 0 -1 20 812 cm", so y = 0 lies 30 points
    // below the top edge and y grows downwards.
    std::string t = "1 0 0 -1 ";
    pdf::AppendNumber(t, marginLeft_);
    t += ' ';
    pdf::AppendNumber(t, pageHeight_ - marginTop_);
    t += " cm \r";
    if (clipToMargins_) {
        // The clip rectangle is drawn in the flipped space, from the new origin across the width
        // and height left between the margins.
        t += "0 0 ";
        pdf::AppendNumber(t, pageWidth_ - marginRight_ - marginLeft_);
        t += ' ';
        pdf::AppendNumber(t, pageHeight_ - marginBottom_ - marginTop_);
        t += " re W n\r";
    }
    return t;
}

void PdfWriter::WritePageDictionary(int pageObject, int rotation)
{
    std::string box = "[0 0 ";
    pdf::AppendNumber(box, pageWidth_);
    box += ' ';
    pdf::AppendNumber(box, pageHeight_);
    box += ']';
    // The page's contents are assumed to be the next object and its annotation array the one
    // after; EndPage opens them in that order.
    std::string line = "<< /Type /Page /Parent 1 0 R /Contents " + std::to_string(pageObject + 1) + " 0 R\r";
    // Rotation code 1 means /Rotate 270 and 3 means /Rotate 90; 0 or anything outside 1 to 3
    // writes no /Rotate.
    static constexpr const char* kRotate[] = {nullptr, "/Rotate 270", "/Rotate 180", "/Rotate 90"};
    if (rotation >= 1 && rotation <= 3) {
        line += kRotate[rotation];
        line += '\r';
    }
    line += "/MediaBox " + box + "\r/CropBox " + box + "\r/BleedBox " + box + "\r";
    if (!pageAnnotations_.empty())
        line += "/Annots " + std::to_string(pageObject + 2) + " 0 R";
    // Every page shares resource dictionary 2.
    line += "/Resources 2 0 R";
    // Page transitions and page scripts would add their entries here.
    line += ">>";
    WriteLine(line);
}

void PdfWriter::EndPage()
{
    if (!pageOpen_)
        return;
    if (!formObjects_.empty())
        PlayAutomaticObjects(true);
    pageOpen_ = false;

    // The transform goes in front of the drawn content so that every page coordinate passes
    // through it.
    std::string content = PageTransform();
    content.append(pageContent_.View());

    // The dictionary names its contents as page + 1 and its annotations as page + 2, so the
    // OpenIndirectObject calls below must follow it in this order with none in between.
    const int page = OpenIndirectObject();
    pageObjects_[static_cast<std::size_t>(pageCount_ - 1)] = page;
    WritePageDictionary(page, pageRotation_);
    CloseIndirectObject();
    kidsList_ += std::to_string(page);
    kidsList_ += " 0 R ";

    const int contents = OpenIndirectObject();
    WriteLine("<<");
    WriteStream(content, contents);
    CloseIndirectObject();

    if (!pageAnnotations_.empty()) {
        OpenIndirectObject();
        WriteLine("[ " + pageAnnotations_ + " ]");
        CloseIndirectObject();
    }
}

void PdfWriter::WriteResourceDictionary(int number, bool withPatterns)
{
    // Object 2 is written with patterns and object 3 without; both list the fonts, images, forms
    // and graphic states gathered over the whole document.
    OpenIndirectObject(number);
    std::string line = "<<\r";
    if (!fontResources_.empty())
        line += "/Font <<\r" + fontResources_ + ">>\r";
    line += "/ProcSet [/PDF /Text";
    // The image procedure sets are listed only when at least one image was added.
    if (!imageResources_.empty())
        line += " /ImageB /ImageC /ImageI";
    line += " ]\r";
    // Optional-content properties (layers) would go here.
    line += '\r';
    if (!imageResources_.empty() || !formResources_.empty()) {
        line += "/XObject <<\r";
        if (!imageResources_.empty())
            line += imageResources_ + "\r";
        if (!formResources_.empty())
            line += formResources_ + "\r";
        line += ">>\r";
    }
    if (withPatterns && !patterns_.empty())
        line += "/ColorSpace << /xxCSxx [ /Pattern /DeviceRGB ] >> \r/Pattern <<\r" + patterns_ + ">>\r";
    if (!graphicStates_.empty())
        line += "/ExtGState << " + graphicStates_ + " >> \r";
    line += ">>";
    WriteLine(line);
    CloseIndirectObject();
}

void PdfWriter::WritePageTree()
{
    OpenIndirectObject(1);
    // Count is pageCount_ and Kids lists the page objects in the order EndPage wrote them.
    WriteLine("<<\r/Type /Pages /Count " + std::to_string(pageCount_) + "\r/Kids [" + kidsList_ + "] \r>>");
    CloseIndirectObject();
}

int PdfWriter::WriteCatalog(int metadataObject)
{
    // viewerFlags_ packs page mode in bits 0 to 3, layout in bits 12 to 15 and preferences in
    // 0x0010 to 0x0200. For 0x2084 this writes /PageLayout /OneColumn, /PageMode /UseThumbs and
    // /DisplayDocTitle, and asks for one version step.
    if (viewerFlags_ & 0x0080)
        RaiseVersion(1);  // DisplayDocTitle is a PDF 1.4 entry
    if ((viewerFlags_ & 0x000F) == 8)
        RaiseVersion(2);  // optional content is PDF 1.5
    const int catalog = OpenIndirectObject();
    // Outlines, page labels, named destinations, form fields and scripts would add their
    // entries to this first line.
    WriteLine("<< /Type /Catalog\r/Pages 1 0 R\r/Metadata " + std::to_string(metadataObject) + " 0 R");
    // Only the three single layout bits are recognised; a combination such as 0x6000 writes no
    // /PageLayout.
    switch (viewerFlags_ & 0xF000) {
    case 0x2000: WriteLine("/PageLayout /OneColumn"); break;
    case 0x4000: WriteLine("/PageLayout /TwoColumnLeft"); break;
    case 0x8000: WriteLine("/PageLayout /TwoColumnRight"); break;
    default: break;
    }
    switch (viewerFlags_ & 0x000F) {
    case 1: WriteLine("/PageMode /FullScreen"); break;
    case 4: WriteLine("/PageMode /UseThumbs"); break;
    case 8: WriteLine("/PageMode /UseOC"); break;
    default: break;  // 2 (outlines) needs bookmarks, which this writer does not make yet
    }
    // The preferences dictionary is written even when no bit is set, as an empty one.
    std::string preferences = "/ViewerPreferences << ";
    static constexpr struct { int bit; const char* entry; } kPreferences[] = {
        {0x0010, "/HideMenubar true "}, {0x0020, "/HideToolbar true "}, {0x0040, "/HideWindowUI true "},
        {0x0080, "/DisplayDocTitle true "}, {0x0100, "/CenterWindow true "}, {0x0200, "/FitWindow true "},
    };
    for (const auto& p : kPreferences)
        if (viewerFlags_ & p.bit)
            preferences += p.entry;
    preferences += " >>";
    WriteLine(preferences);
    WriteLine(">>");
    CloseIndirectObject();
    return catalog;
}

int PdfWriter::WriteInformation()
{
    const int info = OpenIndirectObject();
    // Text entries go through PdfTextString; the date goes through PdfLiteral as a plain string.
    WriteLine("<<\r/Title " + PdfTextString(title_) + "\r/Author " + PdfTextString(author_) + "\r/Creator " +
              PdfTextString(creator_) + "\r/Producer " + PdfTextString(producer_) + "\r/CreationDate " +
              PdfLiteral(creationDate_) + "\r/Subject " + PdfTextString(subject_) + "\r/Keywords " +
              PdfTextString(keywords_) + "\r>>");
    CloseIndirectObject();
    return info;
}

void PdfWriter::WriteCrossReference()
{
    // Every entry must be exactly 20 bytes (ten digits, space, five digits, space, letter, CR LF),
    // which the fixed-length append below relies on.
    std::string table = "xref\n0 " + std::to_string(highestObject_ + 1) + "\n0000000000 65535 f\r\n";
    table.reserve(table.size() + static_cast<std::size_t>(highestObject_) * 20);
    char entry[48];
    for (int n = 1; n <= highestObject_; ++n) {
        // Numbers with no recorded offset, or a negative one, count as never written.
        const long long offset = static_cast<std::size_t>(n) < objectOffsets_.size() ? objectOffsets_[static_cast<std::size_t>(n)] : -1;
        // An object number that was allocated but never written is listed as free.
        if (offset < 0)
            std::snprintf(entry, sizeof entry, "0000000000 65535 f\r\n");
        else
            std::snprintf(entry, sizeof entry, "%010lld 00000 n\r\n", offset);
        table.append(entry, 20);
    }
    WriteBytes(table);
}

void PdfWriter::ApplyVersionBump()
{
    // Rewrites the first line in place rather than inserting, so the object offsets already
    // recorded stay valid as long as the minor version stays one digit.
    if (versionBump_ <= 0 || file_ == nullptr)
        return;
    std::fflush(file_);
    std::fseek(file_, 0, SEEK_SET);
    const std::string header = "%PDF-1." + std::to_string(3 + versionBump_) + "\n";
    std::fwrite(header.data(), 1, header.size(), file_);
    std::fseek(file_, 0, SEEK_END);
}

void PdfWriter::EndDoc()
{
    // A form object left open would lose its drawing and leave its name unresolved.
    if (formOpen_)
        EndObject();
    // A document with no pages still gets one empty page.
    if (pageCount_ == 0)
        BeginPage();
    if (pageOpen_)
        EndPage();
    // Outlines, encryption, document scripts and layers would be written here.
    const int metadata = WriteMetadata();
    WriteResourceDictionary(3, false);
    WriteResourceDictionary(2, true);
    WritePageTree();
    const int catalog = WriteCatalog(metadata);
    const int info = WriteInformation();

    // Captured before the table is written, so startxref points at the xref keyword.
    const long long xref = fileOffset_;
    WriteCrossReference();
    WriteLine("trailer\n<< /Size " + std::to_string(highestObject_ + 1) + " /Info " + std::to_string(info) +
              " 0 R /Root " + std::to_string(catalog) + " 0 R");
    WriteLine(">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF");
    ApplyVersionBump();
    // The size is taken from the running offset; the in-place header rewrite does not change it.
    finalFileSize_ = fileOffset_;
    if (file_ != nullptr && std::fclose(file_) != 0)
        RecordError("EndDoc", fileName_, errno, std::strerror(errno));
    file_ = nullptr;
}
