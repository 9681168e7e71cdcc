// Names as they come from the lists, made fit for a proposed file name.

#include "platform/FileNameText.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNameText, CharactersNoFileNameCanHoldBecomeBlanks)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"MAKHTAB AL-KHIDAMAT/AL KIFAH", "MAKHTAB AL-KHIDAMAT AL KIFAH"},
        {"A\\B", "A B"},
        {"../../etc/passwd", ".. .. etc passwd"},
        {"C:NOME*?\"<>|", "C NOME      "},
        {"RIGA\tDUE\n", "RIGA DUE "},
        {"ROSSI MARIO, S.P.A. (ITALIA) & FIGLI", "ROSSI MARIO, S.P.A. (ITALIA) & FIGLI"},
        {"", ""},
    };
    // Each character a name cannot hold becomes exactly one blank, so length is kept:
    // "C:NOME*?\"<>|" has 12 characters and 12 come back.
    for (const auto& c : cases)
        EXPECT_EQ(FileNameText(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
    // Letters outside Latin-1 pass unchanged; only the slash becomes a blank.
    EXPECT_EQ(FileNameText(QStringLiteral("ÇELİK/ŞAHİN")), QStringLiteral("ÇELİK ŞAHİN"));
}

}  // namespace
