#include "platform/Cp1252Form.h"

#include "platform/Cp1252.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace {

// Letters that no Unicode decomposition brings back to a Windows-1252 letter, in upper case: a
// lower-case letter takes the form of its upper-case letter in lower case (ж -> zh as Ж -> Zh).
const QHash<char32_t, const char*>& LatinForms()
{
    static const QHash<char32_t, const char*> forms = {
        // Latin letters with a stroke or another built-in mark; ĸ has no upper-case letter.
        {U'Ł', "L"}, {U'Đ', "D"}, {U'Ħ', "H"}, {U'Ŀ', "L"}, {U'Ŧ', "T"}, {U'Ŋ', "N"}, {U'Ɓ', "B"},
        {U'Ƀ', "B"}, {U'Ə', "E"}, {U'ĸ', "k"},
        // Cyrillic (Russian, Ukrainian, Belarusian, Serbian, Macedonian, Bulgarian).
        {U'А', "A"}, {U'Б', "B"}, {U'В', "V"}, {U'Г', "G"}, {U'Д', "D"}, {U'Е', "E"}, {U'Ж', "Zh"},
        {U'З', "Z"}, {U'И', "I"}, {U'Й', "Y"}, {U'К', "K"}, {U'Л', "L"}, {U'М', "M"}, {U'Н', "N"},
        {U'О', "O"}, {U'П', "P"}, {U'Р', "R"}, {U'С', "S"}, {U'Т', "T"}, {U'У', "U"}, {U'Ф', "F"},
        {U'Х', "Kh"}, {U'Ц', "Ts"}, {U'Ч', "Ch"}, {U'Ш', "Sh"}, {U'Щ', "Shch"}, {U'Ъ', ""}, {U'Ы', "Y"},
        {U'Ь', ""}, {U'Э', "E"}, {U'Ю', "Yu"}, {U'Я', "Ya"}, {U'Ё', "E"}, {U'Є', "Ye"}, {U'І', "I"},
        {U'Ї', "Yi"}, {U'Ґ', "G"}, {U'Ў', "U"}, {U'Ђ', "Dj"}, {U'Ј', "J"}, {U'Љ', "Lj"}, {U'Њ', "Nj"},
        {U'Ћ', "C"}, {U'Џ', "Dz"}, {U'Ѓ', "Gj"}, {U'Ќ', "Kj"}, {U'Ѕ', "Dz"},
        // Greek (accented letters decompose to these).
        {U'Α', "A"}, {U'Β', "V"}, {U'Γ', "G"}, {U'Δ', "D"}, {U'Ε', "E"}, {U'Ζ', "Z"}, {U'Η', "I"},
        {U'Θ', "Th"}, {U'Ι', "I"}, {U'Κ', "K"}, {U'Λ', "L"}, {U'Μ', "M"}, {U'Ν', "N"}, {U'Ξ', "X"},
        {U'Ο', "O"}, {U'Π', "P"}, {U'Ρ', "R"}, {U'Σ', "S"}, {U'Τ', "T"}, {U'Υ', "Y"}, {U'Φ', "F"},
        {U'Χ', "Ch"}, {U'Ψ', "Ps"}, {U'Ω', "O"},
    };
    return forms;
}

bool IsCombiningMark(char32_t c)
{
    return QChar::category(c) == QChar::Mark_NonSpacing || QChar::category(c) == QChar::Mark_SpacingCombining ||
           QChar::category(c) == QChar::Mark_Enclosing;
}

bool HasCp1252Code(char32_t c)
{
    return c <= 0xFFFF && Cp1252Code(QChar(static_cast<char16_t>(c))) >= 0;
}

QString FormOfOneCharacter(char32_t c);

// The character's compatibility decomposition, each part in its own Windows-1252 form, marks
// dropped; empty when the character does not decompose.
QString DecomposedForm(char32_t c)
{
    const QList<uint> parts = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD).toUcs4();
    if (parts.size() == 1 && parts.front() == c)
        return {};
    QString form;
    for (char32_t part : parts) {
        if (!IsCombiningMark(part))
            form += HasCp1252Code(part) ? QString::fromUcs4(&part, 1) : FormOfOneCharacter(part);
    }
    return form;
}

// The form of a lower-case letter whose upper-case letter has a code (ı -> i) or a table entry
// (ж -> zh); nothing for any other character.
std::optional<QString> LowerCaseForm(char32_t c)
{
    const char32_t upper = QChar::toUpper(c);
    if (upper == c)
        return std::nullopt;
    if (HasCp1252Code(upper))
        return QString::fromUcs4(&upper, 1).toLower();
    if (const auto found = LatinForms().constFind(upper); found != LatinForms().constEnd())
        return QString::fromUtf8(found.value()).toLower();
    return std::nullopt;
}

QString FormOfOneCharacter(char32_t c)
{
    if (HasCp1252Code(c))
        return QString::fromUcs4(&c, 1);
    if (IsCombiningMark(c))
        return {};
    if (const auto found = LatinForms().constFind(c); found != LatinForms().constEnd())
        return QString::fromUtf8(found.value());
    if (const std::optional<QString> lower = LowerCaseForm(c))
        return *lower;
    const QString decomposed = DecomposedForm(c);
    return decomposed.isEmpty() ? QStringLiteral("_") : decomposed;
}

}  // namespace

QString ToCp1252Form(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    if (std::all_of(characters.cbegin(), characters.cend(), HasCp1252Code))
        return text;
    QString form;
    form.reserve(text.size());
    // Composed first, so that a letter followed by its mark becomes one Windows-1252 letter (é).
    for (char32_t c : text.normalized(QString::NormalizationForm_C).toUcs4())
        form += FormOfOneCharacter(c);
    return form;
}
