#include "search/SearchText.h"

#include "platform/Cp1252.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

bool IsKeptCode(int code)
{
    return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == ' ';
}

bool IsAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// Letters, their accents and digits only: a symbol is never read as letters (× is no X, © no C),
// and what is not a letter stays for the kept-characters rule.
constexpr const char* kFoldRules = "[[:L:][:M:][:Nd:]] Any-Latin; Latin-ASCII";

// The transliterator takes long to build: one, made at the first text that needs it, shared by
// the threads in turn.
QString FoldLetters(const QString& text)
{
    static std::mutex guard;
    static std::unique_ptr<icu::Transliterator> fold;
    const std::lock_guard lock(guard);
    if (!fold) {
        UErrorCode status = U_ZERO_ERROR;
        fold.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(kFoldRules), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !fold)
            throw std::runtime_error(std::string("ICU cannot fold letters: ") + u_errorName(status));
    }
    icu::UnicodeString folded(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    fold->transliterate(folded);
    return QString(reinterpret_cast<const QChar*>(folded.getBuffer()), folded.length());
}

}  // namespace

QString NormaliseSearchText(const QString& text)
{
    const QString letters = IsAscii(text) ? text : FoldLetters(text);
    QString normalised;
    normalised.reserve(letters.size());
    for (const QChar c : letters) {
        const QChar upper = c.toUpper();
        if (IsKeptCode(Cp1252Code(upper)))
            normalised += upper;
    }
    return normalised;
}
