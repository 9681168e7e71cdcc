// The field checks: tax code and VAT number rules, typed dates, the centred error message and the
// colours of a field in error.

#include "gui/widgets/InputChecks.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <span>

namespace {

// One table row: the code as typed and what CheckTaxCode must return, 0 for accepted and non-zero
// otherwise; for a sixteen-character code with a wrong last letter the value is the character code
// of the right letter.
struct TaxCodeCase {
    const char* code;
    int expected;
};

// The rows cover both accepted lengths: "AAAAAA00A00A000J" returns 'I' (73), the letter the first
// fifteen characters call for, while an eleven-character code fails only when it holds a letter,
// returning 1, since the hyphen in "12345-78901" still passes.
TEST(CheckTaxCode, AcceptsAndRejectsByTheCheckCharacter)
{
    const TaxCodeCase cases[] = {
        {"AAAAAA00A00A000I", 0},
        {"aaaaaa00a00a000i", 0},           // lower case is read as upper case
        {"AAAAAA00A00A000J", 'I'},         // any other last letter: the code of the expected one
        {"AAAAAA00A00A000A", 'I'},
        {"RSSMRA85T10A562S", 0},           // a published example
        {"RSSMRA85T10A562T", 'S'},
        {"MRTMTT25D09F205Z", 0},           // published check letters, computed independently
        {"MRTMTT25D09F205A", 'Z'},
        {"12345678901", 0},                // eleven characters: letters are the only fault
        {"1234567890A", 1},
        {"12345-78901", 0},
        {"AAAAAA00A00A000", 'I'},          // fifteen characters: the blank 16th is no check letter
        {"AAAAAA00A00A000I0", 0},          // longer codes are cut to sixteen characters
    };
    for (const TaxCodeCase& c : cases) {
        EXPECT_EQ(CheckTaxCode(QString::fromLatin1(c.code)), c.expected) << c.code;
    }
}

// Every length other than eleven and sixteen, the empty string included, must be refused; only the
// non-zero result is checked, not its value.
TEST(CheckTaxCode, CodesOfOtherLengthsAreRejected)
{
    for (const char* code : {"", "A", "AAAAAA00A00A0", "1234567890", "123456789012"})
        EXPECT_NE(CheckTaxCode(QString::fromLatin1(code)), 0) << code;
}

TEST(CheckTaxCode, BlanksOnlyGiveNoLetter)
{
    // Nothing counts, the remainder is negative and the expected code falls below "A".
    const int result = CheckTaxCode(QString(16, QLatin1Char(' ')));
    EXPECT_NE(result, 0);
    // Only the bound is checked: any result under 'A' (65) shows that no letter was proposed.
    EXPECT_LT(result, 'A');
}

// A row of a date table: the typed text, the expected classification and what the out parameter
// must hold afterwards, which is empty in every row that is not Valid.
struct DateCase {
    const char* typed;
    TypedDate result;
    const char* normalised;
};

// Shared by both date tests so that one table runs under one two-digit year rule; the span takes
// either fixed-size array as it is.
void ExpectDates(std::span<const DateCase> cases, TwoDigitYears years)
{
    for (const DateCase& c : cases) {
        // The sentinel proves that the out parameter is always written: Invalid and Missing rows
        // expect "", so a "untouched" left in place would fail.
        QString normalised = QStringLiteral("untouched");
        EXPECT_EQ(NormaliseTypedDate(QString::fromLatin1(c.typed), &normalised, years), c.result) << c.typed;
        EXPECT_EQ(normalised, QString::fromLatin1(c.normalised)) << c.typed;
    }
}

// Under Pivot "250512" becomes 1912 but "250505" becomes 2005, so the pivot lies between those two
// years. Separators are dropped and the digits are read by position: "1/1/2012" becomes "112012",
// read as day 11, month 20, year 12, and fails on the month. "25.5.12" leaves five digits and
// fails as too short. All-zero dates such as "0.00.00" count as Missing, like empty text.
TEST(NormaliseTypedDate, TableOfTypedDates)
{
    const DateCase cases[] = {
        {"25/05/2012", TypedDate::Valid, "25/05/2012"},
        {"25052012", TypedDate::Valid, "25/05/2012"},
        {"250512", TypedDate::Valid, "25/05/1912"},
        {"250505", TypedDate::Valid, "25/05/2005"},
        {"25-05-12", TypedDate::Valid, "25/05/1912"},
        {"29/02/2011", TypedDate::Valid, "29/02/2011"},  // February always has 29 days
        {"31/12/1999", TypedDate::Valid, "31/12/1999"},
        {"25.5.12", TypedDate::Invalid, ""},
        {"31/04/2012", TypedDate::Invalid, ""},
        {"30/02/2012", TypedDate::Invalid, ""},
        {"1/1/2012", TypedDate::Invalid, ""},            // day 11, month 20
        {"00/05/2012", TypedDate::Invalid, ""},
        {"12/13/2012", TypedDate::Invalid, ""},
        {"12/00/2012", TypedDate::Invalid, ""},
        {"123456789", TypedDate::Invalid, ""},           // a ninth digit
        {"12345", TypedDate::Invalid, ""},               // too short
        {"25/05/2012 10:00", TypedDate::Invalid, ""},    // too long
        {"25/05/201", TypedDate::Invalid, ""},           // seven digits: no whole year
        {"aa/bb/cccc", TypedDate::Invalid, ""},
        {"", TypedDate::Missing, ""},
        {"0.00.00", TypedDate::Missing, ""},
        {"00:00:00", TypedDate::Missing, ""},
    };
    ExpectDates(cases, TwoDigitYears::Pivot);
}

// Where every date is of this century a two-digit year is 20yy; four digits are kept as typed.
TEST(NormaliseTypedDate, TwoDigitYearsAlways20yy)
{
    // "311126" shows that the day is still checked against the month under this rule, November
    // having 30 days.
    const DateCase cases[] = {
        {"011226", TypedDate::Valid, "01/12/2026"},
        {"01/12/99", TypedDate::Valid, "01/12/2099"},
        {"010105", TypedDate::Valid, "01/01/2005"},
        {"01121926", TypedDate::Valid, "01/12/1926"},
        {"311126", TypedDate::Invalid, ""},
    };
    ExpectDates(cases, TwoDigitYears::Always20yy);
}

// Each side gets (100 - length) / 2 blanks, with halves rounded to the even number: 21 gives 39.5,
// padded 40; 23 gives 38.5, padded 38; 49 gives 25.5, padded 26. Messages of 50 characters or more
// come back unchanged.
TEST(CentreErrorMessage, PadsShortMessagesWithHalvesRoundedToEven)
{
    const std::pair<int, int> lengthToBlanks[] = {{20, 40}, {21, 40}, {23, 38}, {1, 50}, {49, 26}};
    for (const auto& [length, blanks] : lengthToBlanks) {
        const QString message(length, QLatin1Char('x'));
        const QString pad(blanks, QLatin1Char(' '));
        EXPECT_EQ(CentreErrorMessage(message), pad + message + pad) << length;
    }
    const QString sixty(60, QLatin1Char('x'));
    EXPECT_EQ(CentreErrorMessage(sixty), sixty);
    const QString fifty(50, QLatin1Char('x'));
    EXPECT_EQ(CentreErrorMessage(fifty), fifty);
}

// Each test gets a shown, active window holding two line edits, so focus can start on the other
// field and typed keys reach a real widget.
class FieldChecks : public ::testing::Test {
protected:
    FieldChecks()
    {
        // Pointing the context's dialogs at the scripted ones records every message instead of
        // opening a modal box.
        ctx.dialogs = &dialogs;
        window.resize(200, 100);
        field = new QLineEdit(&window);
        other = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        // Focus changes and key clicks need an active window, so the constructor waits for it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The hook runs when a message is requested, so the stored colours show the field as it
        // looks while the message is up, before ShowFieldError returns.
        dialogs.onMessage = [this](const MessageRequest&) {
            backgroundDuringMessage = field->palette().color(QPalette::Base);
            textDuringMessage = field->palette().color(QPalette::Text);
        };
    }

    // Members are destroyed in reverse order: the window, and with it both line edits it parents,
    // goes before ctx and the dialogs ctx points at.
    ScriptedDialogs dialogs;
    AppContext ctx;
    QWidget window;
    QLineEdit* field = nullptr;
    QLineEdit* other = nullptr;
    QColor backgroundDuringMessage;
    QColor textDuringMessage;
};

TEST_F(FieldChecks, ShowFieldErrorKeepsTheFieldRedUntilTheUserTypes)
{
    // Starting with focus elsewhere shows that ShowFieldError moves focus onto the faulty field.
    other->setFocus();
    ShowFieldError(ctx, field, QStringLiteral("Partita Iva errata"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const MessageRequest& shown = dialogs.messages[0];
    EXPECT_EQ(shown.title, QStringLiteral("Errore"));
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    // "Partita Iva errata" has 18 characters, so each side gets (100 - 18) / 2 = 41 blanks.
    EXPECT_EQ(shown.text, QString(41, QLatin1Char(' ')) + QStringLiteral("Partita Iva errata") + QString(41, QLatin1Char(' ')));
    EXPECT_EQ(backgroundDuringMessage, QColor(255, 0, 0));
    EXPECT_EQ(textDuringMessage, QColor(255, 255, 255));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_TRUE(FieldInError(field));
    // A programmatic setText leaves the error colours on; only the key typed below clears them.
    field->setText(QStringLiteral("123"));  // set by the program: not the user's correction
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(255, 0, 0));
    QTest::keyClicks(field, QStringLiteral("4"));
    EXPECT_FALSE(FieldInError(field));
    // With the error gone, the focused field takes the application's focus colour, and its text
    // goes back to the application palette's colour.
    EXPECT_EQ(field->palette().color(QPalette::Base), ctx.app.FocusColour);
    EXPECT_EQ(field->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
}

// Blanks at either end are trimmed and written back; any eleven characters pass, letters included,
// and empty or blanks-only text is accepted as empty.
TEST_F(FieldChecks, VatNumberIsTrimmedAndNeedsElevenCharacters)
{
    const std::pair<const char*, const char*> acceptedToText[] = {
        {"12345678901", "12345678901"},
        {"ABCDEFGHIJK", "ABCDEFGHIJK"},
        {"  12345678901  ", "12345678901"},
        {"    ", ""},
        {"", ""},
    };
    for (const auto& [typed, kept] : acceptedToText) {
        field->setText(QString::fromLatin1(typed));
        CheckVatNumber(ctx, field);
        EXPECT_EQ(field->text(), QString::fromLatin1(kept)) << typed;
    }
    EXPECT_TRUE(dialogs.messages.empty());

    // "12 45678901x" still has twelve characters because only the ends are trimmed; each of the
    // three refusals adds one message.
    for (const char* wrong : {"1234567890", "123456789012", "12 45678901x"}) {
        field->setText(QString::fromLatin1(wrong));
        CheckVatNumber(ctx, field);
    }
    ASSERT_EQ(dialogs.messages.size(), 3u);
    // Trimming strips the centring padding, so only the message words are compared.
    for (const MessageRequest& message : dialogs.messages)
        EXPECT_EQ(message.text.trimmed(), QStringLiteral("Partita Iva errata"));
}

// Unlike the VAT field, blanks-only text is trimmed to empty and then still refused, while text
// that was empty to begin with raises nothing.
TEST_F(FieldChecks, TaxCodeFieldLeavesEmptyTextAloneButReportsBlanks)
{
    field->setText(QString());
    CheckTaxCodeField(ctx, field);
    EXPECT_TRUE(dialogs.messages.empty());

    field->setText(QStringLiteral("  AAAAAA00A00A000I "));
    CheckTaxCodeField(ctx, field);
    EXPECT_EQ(field->text(), QStringLiteral("AAAAAA00A00A000I"));
    EXPECT_TRUE(dialogs.messages.empty());

    field->setText(QStringLiteral("   "));
    CheckTaxCodeField(ctx, field);
    EXPECT_EQ(field->text(), QString());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.trimmed(), QStringLiteral("Codice Fiscale errato"));
}

// CheckDate returns the normalised date and writes it into the field; Missing and Invalid input
// both return an empty string and raise the same message, one per call.
TEST_F(FieldChecks, CheckDateWritesTheNormalisedDateOrReportsIt)
{
    field->setText(QStringLiteral("25052012"));
    EXPECT_EQ(CheckDate(ctx, field), QStringLiteral("25/05/2012"));
    EXPECT_EQ(field->text(), QStringLiteral("25/05/2012"));
    EXPECT_TRUE(dialogs.messages.empty());

    for (const char* rejected : {"", "31/04/2012"}) {
        field->setText(QString::fromLatin1(rejected));
        EXPECT_EQ(CheckDate(ctx, field), QString()) << rejected;
    }
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text.trimmed(), QStringLiteral("Data non valida"));
    EXPECT_EQ(dialogs.messages[1].text.trimmed(), QStringLiteral("Data non valida"));
}

}  // namespace
