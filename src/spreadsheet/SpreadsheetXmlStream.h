#pragma once
// A worksheet's XML parsed as its zip member is inflated: the memory of one piece and of what the
// caller keeps, whatever the sheet's size, and no recursion however deep the elements nest.
// Element and attribute names are compared without their prefix (writers choose prefixes freely).

#include "spreadsheet/ZipArchive.h"

#include <QXmlStreamReader>
#include <optional>

class SheetXmlStream {
public:
    // Throws SheetFailure as ZipMemberStream.
    SheetXmlStream(const ZipArchive& archive, const char* member, qint64 maxBytes);

    // Moves to the next start element, end element or text; false at the end of the document.
    // Throws SheetFailure (Damaged) on XML that is not well-formed.
    bool next();

    bool isStart() const { return xml_.isStartElement(); }
    bool isEnd() const { return xml_.isEndElement(); }
    bool isText() const { return xml_.isCharacters(); }
    // Is the current start or end element named so (without prefix)?
    bool isNamed(QLatin1StringView localName) const;
    bool startOf(QLatin1StringView localName) const { return isStart() && isNamed(localName); }
    bool endOf(QLatin1StringView localName) const { return isEnd() && isNamed(localName); }
    // The current start element's attribute of that local name, or an empty view.
    QStringView attribute(QLatin1StringView localName) const;
    bool hasAttribute(QLatin1StringView localName) const;
    QStringView text() const { return xml_.text(); }
    // Skips the rest of the current start element, its content and its end.
    void skipElement();

private:
    std::optional<QStringView> findAttribute(QLatin1StringView localName) const;

    ZipMemberStream member_;
    QString memberName_;
    QXmlStreamReader xml_;
};
