// What the name search sends for a typed text: letters folded to A-Z, upper case, only A-Z, 0-9
// and blanks.

#include "search/NameSearch.h"

#include <gtest/gtest.h>

namespace {

TEST(NormaliseSearchText, FoldsLettersThenKeepsOnlyLettersDigitsAndBlanks)
{
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"d'Angelo-Rossi, Mario", "DANGELOROSSI MARIO"},
        {"Nicolò", "NICOLO"},
        {"  due  blank ", "  DUE  BLANK "},
        {"abc123xyz", "ABC123XYZ"},
        {"'-.,;:!?", ""},
        {"", ""},
        {"Straße", "STRASSE"},
        {"Ünal Çelik Müller", "UNAL CELIK MULLER"},
        {"Łódź Ørsted Æther Œuvre", "LODZ ORSTED AETHER OEUVRE"},
        {"Luis Raúl Arriola Márquez", "LUIS RAUL ARRIOLA MARQUEZ"},
        {"Ibrāhīm ʿUmar ʾAbd", "IBRAHIM UMAR ABD"},  // modifier letters dropped, not blanks
        {"Saʿīd Ḥasan Ṣāliḥ", "SAID HASAN SALIH"},
        {"Nicola\u0300", "NICOLA"},  // a combining accent typed after its letter
        {"tab\there\r\n", "TABHERE"},
        {"non\u00A0separabile", "NONSEPARABILE"},  // no-break space is code 160, not 32
        {"ＡＢＣ１２", "ABC12"},                 // full-width letters and digits are letters and digits
        {"😀x", "X"},
        {"<b>&amp;\"q\"</b>", "BAMPQB"},
        {"EU.12/34_5", "EU12345"},
        {"2×3 © ½", "23  "},  // symbols are not letters: × is no X, © no C, ½ no digits
        // Other scripts, transliterated.
        {"Владимир Путин", "VLADIMIR PUTIN"},
        {"Ὀδυσσεύς", "ODYSSEUS"},
        {"أيمن الظواهري", "AYMN ALZWAHRY"},
        {"张三", "ZHANG SAN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseSearchText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.sent)) << c.typed;
}

}  // namespace
