#pragma once
// Reading configurazione.ini the way the Windows profile API reads it.
//
// - section and key names are matched without regard to case, blanks around them ignored;
// - only the first section of a name is searched, and in it the first line of the key;
// - a header is '[' up to the last ']' of its line; a line starting with '[' and holding no ']' is
//   no header, just a line of the current section;
// - a line whose first non-blank character is ';' is a comment (it can never match a key);
//   text after the value, a ';' included, belongs to the value;
// - blanks around the value are dropped, and one pair of matching quotes (' or ") around it;
// - the value is cut to 127 characters (the 128-character buffer of the API);
// - a NUL character ends a name or a value, as it ends the API's strings;
// - lines end with CR LF, LF or CR alone;
// - the text is UTF-16 (either byte order) or UTF-8 when it starts with that byte order mark,
//   otherwise UTF-8 when it is valid UTF-8 and Windows-1252 when it is not;
// - a missing file, section or key, or a line without '=', reads as empty text.

#include <QByteArray>
#include <QHash>
#include <QString>

class IniFile {
public:
    // The file's content, read once; a missing or unreadable file (or anything but a regular
    // file) reads as an empty one.
    static IniFile Load(const QString& iniPath);
    // The same from the file's bytes, without touching the file system.
    static IniFile Parse(const QByteArray& bytes);

    // The value of key in section, by the rules above.
    QString value(const QString& section, const QString& key) const;

private:
    using Keys = QHash<QString, QString>;  // folded key name -> value, first line of each key only
    QHash<QString, Keys> sections_;        // folded section name -> its keys, first section only
};

// One value read from the ini file at iniPath (the file is read for this call alone).
QString ReadIniValue(const QString& iniPath, const QString& section, const QString& key);
