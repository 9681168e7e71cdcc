#include "platform/Cp1252Form.h"

#include "platform/Cp1252.h"

#include <QHash>
#include <algorithm>

namespace {

// Letters that no Unicode decomposition brings back to a Windows-1252 letter.
const QHash<char32_t, const char*>& LatinForms()
{
    static const QHash<char32_t, const char*> forms = {
        // Latin letters with a stroke or another built-in mark.
        {U'Ł', "L"}, {U'ł', "l"}, {U'Đ', "D"}, {U'đ', "d"}, {U'Ħ', "H"}, {U'ħ', "h"}, {U'ı', "i"},
        {U'Ŀ', "L"}, {U'ŀ', "l"}, {U'Ŧ', "T"}, {U'ŧ', "t"}, {U'ĸ', "k"}, {U'Ŋ', "N"}, {U'ŋ', "n"},
        {U'Ɓ', "B"}, {U'ƀ', "b"}, {U'Ə', "E"}, {U'ə', "e"},
        // Cyrillic (Russian, Ukrainian, Belarusian, Serbian, Macedonian, Bulgarian).
        {U'А', "A"}, {U'Б', "B"}, {U'В', "V"}, {U'Г', "G"}, {U'Д', "D"}, {U'Е', "E"}, {U'Ж', "Zh"},
        {U'З', "Z"}, {U'И', "I"}, {U'Й', "Y"}, {U'К', "K"}, {U'Л', "L"}, {U'М', "M"}, {U'Н', "N"},
        {U'О', "O"}, {U'П', "P"}, {U'Р', "R"}, {U'С', "S"}, {U'Т', "T"}, {U'У', "U"}, {U'Ф', "F"},
        {U'Х', "Kh"}, {U'Ц', "Ts"}, {U'Ч', "Ch"}, {U'Ш', "Sh"}, {U'Щ', "Shch"}, {U'Ъ', ""}, {U'Ы', "Y"},
        {U'Ь', ""}, {U'Э', "E"}, {U'Ю', "Yu"}, {U'Я', "Ya"}, {U'Ё', "E"}, {U'Є', "Ye"}, {U'І', "I"},
        {U'Ї', "Yi"}, {U'Ґ', "G"}, {U'Ў', "U"}, {U'Ђ', "Dj"}, {U'Ј', "J"}, {U'Љ', "Lj"}, {U'Њ', "Nj"},
        {U'Ћ', "C"}, {U'Џ', "Dz"}, {U'Ѓ', "Gj"}, {U'Ќ', "Kj"}, {U'Ѕ', "Dz"},
        {U'а', "a"}, {U'б', "b"}, {U'в', "v"}, {U'г', "g"}, {U'д', "d"}, {U'е', "e"}, {U'ж', "zh"},
        {U'з', "z"}, {U'и', "i"}, {U'й', "y"}, {U'к', "k"}, {U'л', "l"}, {U'м', "m"}, {U'н', "n"},
        {U'о', "o"}, {U'п', "p"}, {U'р', "r"}, {U'с', "s"}, {U'т', "t"}, {U'у', "u"}, {U'ф', "f"},
        {U'х', "kh"}, {U'ц', "ts"}, {U'ч', "ch"}, {U'ш', "sh"}, {U'щ', "shch"}, {U'ъ', ""}, {U'ы', "y"},
        {U'ь', ""}, {U'э', "e"}, {U'ю', "yu"}, {U'я', "ya"}, {U'ё', "e"}, {U'є', "ye"}, {U'і', "i"},
        {U'ї', "yi"}, {U'ґ', "g"}, {U'ў', "u"}, {U'ђ', "dj"}, {U'ј', "j"}, {U'љ', "lj"}, {U'њ', "nj"},
        {U'ћ', "c"}, {U'џ', "dz"}, {U'ѓ', "gj"}, {U'ќ', "kj"}, {U'ѕ', "dz"},
        // Greek (accented letters decompose to these).
        {U'Α', "A"}, {U'Β', "V"}, {U'Γ', "G"}, {U'Δ', "D"}, {U'Ε', "E"}, {U'Ζ', "Z"}, {U'Η', "I"},
        {U'Θ', "Th"}, {U'Ι', "I"}, {U'Κ', "K"}, {U'Λ', "L"}, {U'Μ', "M"}, {U'Ν', "N"}, {U'Ξ', "X"},
        {U'Ο', "O"}, {U'Π', "P"}, {U'Ρ', "R"}, {U'Σ', "S"}, {U'Τ', "T"}, {U'Υ', "Y"}, {U'Φ', "F"},
        {U'Χ', "Ch"}, {U'Ψ', "Ps"}, {U'Ω', "O"},
        {U'α', "a"}, {U'β', "v"}, {U'γ', "g"}, {U'δ', "d"}, {U'ε', "e"}, {U'ζ', "z"}, {U'η', "i"},
        {U'θ', "th"}, {U'ι', "i"}, {U'κ', "k"}, {U'λ', "l"}, {U'μ', "m"}, {U'ν', "n"}, {U'ξ', "x"},
        {U'ο', "o"}, {U'π', "p"}, {U'ρ', "r"}, {U'σ', "s"}, {U'ς', "s"}, {U'τ', "t"}, {U'υ', "y"},
        {U'φ', "f"}, {U'χ', "ch"}, {U'ψ', "ps"}, {U'ω', "o"},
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

QString FormOfOneCharacter(char32_t c)
{
    if (HasCp1252Code(c))
        return QString::fromUcs4(&c, 1);
    if (IsCombiningMark(c))
        return {};
    if (const auto found = LatinForms().constFind(c); found != LatinForms().constEnd())
        return QString::fromUtf8(found.value());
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
