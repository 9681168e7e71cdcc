#include "text/ScriptFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace kivo::service {

namespace {

// Only letters, their marks and digits are transliterated: symbols and punctuation stay for the
// caller's rule, as in Latin text.
constexpr const char* kFoldOtherScripts = "[[:L:][:M:][:Nd:]] Any-Latin; Latin-ASCII";

bool IsTransliterated(UChar32 cp)
{
    return (U_GET_GC_MASK(cp) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK)) != 0;
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::unique_ptr<icu::Transliterator> NewTransliterator(const char* id)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !made)
        throw std::runtime_error(std::string("ICU cannot make the transliterator ") + id + ": " + u_errorName(status));
    return made;
}

std::string ToUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The transliterator is built from large rule sets and is asked only for the Latin table and for
// names in other scripts: one, made when first needed, serves every thread in turn.
std::string Transliterate(icu::UnicodeString text)
{
    static std::mutex guard;
    static std::unique_ptr<icu::Transliterator> anyLatin;
    const std::lock_guard lock(guard);
    if (!anyLatin) anyLatin = NewTransliterator(kFoldOtherScripts);
    anyLatin->transliterate(text);
    return ToUtf8(text);
}

// ICU's transliterators cost tens of microseconds a call, most of it spent on characters they
// leave alone: Latin text, nearly every name searched, folds one code point at a time through a
// table that the transliterator fills once.
class LatinTable {
public:
    LatinTable()
    {
        for (const auto& [first, last] : kLatinBlocks)
            for (UChar32 cp = first; cp <= last; ++cp) folded_.emplace(cp, FoldedCodePoint(cp));
    }

    // The folded text of a Latin code point, or nullptr for one of another script.
    const std::string* Find(UChar32 cp) const
    {
        const auto it = folded_.find(cp);
        return it == folded_.end() ? nullptr : &it->second;
    }

private:
    // Letters to their base letters; a modifier letter or an accent without one (ʿ ʾ) is dropped; anything else
    // (punctuation, symbols, the no-break space) stays for the caller's rule.
    static std::string FoldedCodePoint(UChar32 cp)
    {
        const icu::UnicodeString original(cp);
        if (!IsTransliterated(cp)) return ToUtf8(original);
        const std::string folded = Transliterate(original);
        const auto type = u_charType(cp);
        if (folded == ToUtf8(original) && (type == U_MODIFIER_LETTER || type == U_NON_SPACING_MARK)) return {};
        return folded;
    }

    static constexpr std::pair<UChar32, UChar32> kLatinBlocks[] = {
        {0x00A0, 0x024F},  // Latin-1 Supplement, Latin Extended-A and -B
        {0x0250, 0x02FF},  // IPA extensions, spacing modifier letters (ʿ ʾ)
        {0x0300, 0x036F},  // combining accents
        {0x1E00, 0x1EFF},  // Latin Extended Additional (ḥ, ṣ, ạ)
        {0x2C60, 0x2C7F},  // Latin Extended-C
        {0xA720, 0xA7FF},  // Latin Extended-D
        {0xFB00, 0xFB06},  // Latin ligatures (ﬁ)
    };
    std::unordered_map<UChar32, std::string> folded_;
};

const LatinTable& Latin()
{
    static const LatinTable table;
    return table;
}

// Composed first, so that a letter typed as base letter and combining accent folds as one.
icu::UnicodeString Composed(std::string_view utf8)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    if (U_FAILURE(status)) return text;
    icu::UnicodeString composed = nfc->normalize(text, status);
    return U_FAILURE(status) ? text : composed;
}

// The Latin or ASCII text, code point by code point; false at the first letter, mark or digit of
// another script.
bool FoldLatin(const icu::UnicodeString& text, std::string& out)
{
    const LatinTable& latin = Latin();
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 cp = text.char32At(i);
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (const std::string* folded = latin.Find(cp)) out += *folded;
        else if (IsTransliterated(cp)) return false;
        else out += ToUtf8(icu::UnicodeString(cp));  // punctuation and symbols: the caller's
    }
    return true;
}

}  // namespace

std::string FoldScripts(std::string_view utf8)
{
    if (IsAscii(utf8)) return std::string(utf8);
    const icu::UnicodeString text = Composed(utf8);
    std::string out;
    out.reserve(utf8.size());
    if (FoldLatin(text, out)) return out;
    return Transliterate(text);
}

}  // namespace kivo::service
