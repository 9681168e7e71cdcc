/*
 * Detects an answer whose XML declaration names windows-1252 or cp1252 and re-encodes the whole
 * answer to UTF-8; any other answer gets nullopt.
 */
#include "search/AnswerEncoding.h"

#include "platform/Cp1252.h"

#include <QRegularExpression>

namespace {

// The encoding named by a leading XML declaration, lower case; empty when there is none.
QByteArray DeclaredEncoding(const QByteArray& answer)
{
    // Only a declaration at the very first byte counts, so a leading BOM or blank hides it;
    // lower-casing lets "Windows-1252" match.
    if (!answer.startsWith("<?xml"))
        return {};
    const qsizetype end = answer.indexOf("?>");
    if (end < 0)
        return {};
    static const QRegularExpression encoding(QStringLiteral(R"(\sencoding\s*=\s*["']([^"']*)["'])"));
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(answer.left(end)));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

}  // namespace

std::optional<QByteArray> Cp1252AnswerAsUtf8(const QByteArray& answer)
{
    const QByteArray declared = DeclaredEncoding(answer);
    if (declared != "windows-1252" && declared != "cp1252")
        return std::nullopt;
    return FromCp1252(answer).toUtf8();
}
