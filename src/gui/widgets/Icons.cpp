/*
 * Maps short icon keys to SVG files built into the program's resources, and splits menu captions
 * of the form text|#key into their text and image key. The key table is built once, on the first
 * call. SplitMenuCaption only parses the string; a caller passes the key it returns to KivoIcon to
 * get the picture.
 */
#include "gui/widgets/Icons.h"

#include <QHash>

QIcon KivoIcon(const QString& key)
{
    static const QHash<QString, QString> files{
        {QStringLiteral("ADD"), QStringLiteral("add")},         {QStringLiteral("ELI"), QStringLiteral("delete")},
        {QStringLiteral("HEL"), QStringLiteral("help")},        {QStringLiteral("ANN"), QStringLiteral("undo")},
        {QStringLiteral("ESC"), QStringLiteral("exit")},        {QStringLiteral("k14"), QStringLiteral("import")},
        {QStringLiteral("k3"), QStringLiteral("mass")},         {QStringLiteral("k15"), QStringLiteral("docs")},
        {QStringLiteral("k6"), QStringLiteral("contacts")},     {QStringLiteral("k12"), QStringLiteral("version")},
        {QStringLiteral("k16"), QStringLiteral("history")},     {QStringLiteral("newhits"), QStringLiteral("newhits")},
        {QStringLiteral("logo"), QStringLiteral("kivo-logo")},  {QStringLiteral("banner"), QStringLiteral("kivo-banner")},
        {QStringLiteral("web"), QStringLiteral("web")},         {QStringLiteral("close"), QStringLiteral("close")},
        {QStringLiteral("enter"), QStringLiteral("enter")},     {QStringLiteral("search"), QStringLiteral("search")},
    };
    // A lookup on the fixed table, e.g. "ADD" gives ":/icons/add.svg". A key not in the table
    // gives a null QIcon, not an error.
    const auto file = files.constFind(key);
    if (file == files.constEnd())
        return {};
    return QIcon(QStringLiteral(":/icons/") + file.value() + QStringLiteral(".svg"));
}

MenuCaption SplitMenuCaption(const QString& caption)
{
    // Only the first '|' splits the caption. A tag without '#' is dropped: "Carica|x" gives text
    // "Carica" and an empty key.
    const int bar = caption.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {caption, {}};
    MenuCaption result{caption.left(bar), {}};
    const QString tag = caption.mid(bar + 1);
    if (tag.startsWith(QLatin1Char('#')))
        result.iconKey = tag.mid(1);
    return result;
}
