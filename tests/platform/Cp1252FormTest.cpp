// The Windows-1252 form of names that a single-byte file must carry back unchanged.
#include "platform/Cp1252.h"
#include "platform/Cp1252Form.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252Form, EveryCharacterGetsALatinFormThatSurvivesTheCodec)
{
    struct Case {
        const char* text;
        const char* form;
    };
    const Case cases[] = {
        {"ROSSI MARIO", "ROSSI MARIO"},
        {"Nicolò Müller Œuvre €", "Nicolò Müller Œuvre €"},  // Windows-1252 has these: unchanged
        {"Łukasz Dvořák", "Lukasz Dvorák"},  // á is in Windows-1252
        {"Đorđe Ħamrun ıstanbul", "Dorde Hamrun istanbul"},
        {"Dvor\xcc\x8c\x61k", "Dvorak"},  // r + combining caron
        {"Nicolo\xcc\x80", "Nicolò"},      // o + combining grave: composed, kept
        {"Фёдор Достоевский", "Fedor Dostoevskiy"},
        {"ЖУКОВ Щербаков", "ZhUKOV Shcherbakov"},
        {"Ωμέγα", "Omega"},
        {"ﬁne ²", "fine ²"},  // compatibility forms; ² is in Windows-1252
        {"李 😀", "_ _"},
        // Lower-case letters take their upper-case letter's form in lower case.
        {"łđħıŀŧĸŋƀəɓ", "ldhiltknbeb"},
        {"абвгдежзийклмнопрстуфхцчшщъыьэюяёєіїґўђјљњћџѓќѕ", "abvgdezhziyklmnoprstufkhtschshshchyeyuyaeyeiyigudjjljnjcdzgjkjdz"},
        {"αβγδεζηθικλμνξοπρσςτυφχψω", "avgdezithiklmnxoprsstyfchpso"},
    };
    for (const Case& c : cases) {
        const QString form = ToCp1252Form(QString::fromUtf8(c.text));
        EXPECT_EQ(form, QString::fromUtf8(c.form)) << c.text;
        EXPECT_EQ(FromCp1252(ToCp1252(form)), form) << c.text;
    }
}

}  // namespace
