// What the name search makes of the service's answers: rows, list dates, the found flag, messages.

#include "SearchFixture.h"
#include "data/ScreenedSubjects.h"
#include "platform/KivoError.h"
#include "search/AnswerParsing.h"
#include "search/NameSearch.h"

namespace {

using NameSearchAnswer = SearchFixture;

PreparedAnswer Soap(const std::string& records, int status = 200)
{
    return {status, "application/soap+xml; charset=utf-8", IndexAnswer(records)};
}

TEST_F(NameSearchAnswer, StoresHitsInOrderAndKeepsTheListDates)
{
    ctx.search.ListDateUSA = QStringLiteral("vecchia");
    server.answerNext(Soap(IndexElement("__DB_DATA_UE", "UE", "2012-11-08T00:00:00") +
                           IndexElement("ROSSI MARIO", "UE", "EU.1") +
                           IndexElement("__DB_DATA_USA", "USA", "2012-10-30T00:00:00") +
                           IndexElement("bianchi luca", "USA", "4711") +
                           IndexElement("__DB_ALTRA", "XYZ", "1999-01-01") +
                           IndexElement("VERDI ANNA", "TALEB", "QI.V.1.01") +
                           IndexElement("__DB_DATA_TALEB", "TALEB", "2011-01-01T00:00:00")));
    NameSearch(ctx, QStringLiteral("rossi"));

    EXPECT_EQ(indiceRows(kRun), (QStringList{QStringLiteral("1|UE|ROSSI MARIO|EU.1"),
                                             QStringLiteral("2|USA|BIANCHI LUCA|4711"),
                                             QStringLiteral("3|TALEB|VERDI ANNA|QI.V.1.01")}));
    EXPECT_EQ(ctx.search.ListDateUE, QStringLiteral("2012-11-08"));
    EXPECT_EQ(ctx.search.ListDateUSA, QStringLiteral("2012-10-30"));
    EXPECT_EQ(ctx.search.ListDateTALEB, QStringLiteral("2011-01-01"));
    EXPECT_EQ(ctx.search.HitCount, 3);
    EXPECT_TRUE(ctx.search.Found);
    EXPECT_TRUE(dialogs.messages.empty());
}

// A search with an outcome is remembered for its operator and kind, as the decisions key it; the
// same subject searched again is the same row with the later outcome.
TEST_F(NameSearchAnswer, RemembersTheSubjectWithItsListDatesAndHits)
{
    ctx.search.OperatorCode = QStringLiteral("OP1");
    ctx.search.SearchKind = QStringLiteral("C");
    server.answerNext(Soap(ListDateElements() + IndexElement("ROSSI MARIO", "UE", "EU.1") +
                           IndexElement("O'Rossi", "USA", "4711") + IndexElement("SENZA LISTA", " ", "9")));
    NameSearch(ctx, QStringLiteral(" Rossi   Mario "));
    auto remembered = FindScreenedSubject(ctx.app.Connection, QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"),
                                          QStringLiteral("C"));
    ASSERT_TRUE(remembered.has_value());
    EXPECT_EQ(remembered->searchedText, QStringLiteral(" Rossi   Mario "));
    EXPECT_EQ(remembered->listDates,
              (ScreeningListDates{QStringLiteral("2026-02-27"), QStringLiteral("2021-07-01"), QStringLiteral("2026-02-27")}));
    ASSERT_EQ(remembered->hits.size(), 2u);  // a row without a list is no listed entry
    EXPECT_EQ(remembered->hits[1].list + u'|' + remembered->hits[1].listId + u'|' + remembered->hits[1].name,
              QString::fromUtf8("USA|4711|O´ROSSI"));

    server.answerNext(Soap(ListDateElements()));
    NameSearch(ctx, QStringLiteral("ROSSI MARIO"));
    remembered = FindScreenedSubject(ctx.app.Connection, QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"),
                                     QStringLiteral("C"));
    EXPECT_TRUE(remembered->hits.empty());
    EXPECT_EQ(rowCount(QStringLiteral("soggetti_controllati")), 1);
}

// The service's texts as it sends them: apostrophes become ´ in names, a missing child keeps the
// previous record's value, a blank list code (a blank alone reads as empty) stores the row but
// finds nothing.
TEST_F(NameSearchAnswer, RecordFieldsFollowTheServiceTexts)
{
    server.answerNext(Soap(ListDateElements() + IndexElement("O'Brien", " ", "X'1") +
                           IndexElement("SENZA ID", " ", nullptr) +
                           IndexElement("x'); DELETE FROM indice; --", "", "\"&lt;2&gt;\"") +
                           IndexElement("__DB_UE", "", nullptr)));
    NameSearch(ctx, QStringLiteral("O'Brien"));

    EXPECT_EQ(indiceRows(kRun), (QStringList{QString::fromUtf8("1||O´BRIEN|X'1"),
                                             QString::fromUtf8("2||SENZA ID|X'1"),
                                             QString::fromUtf8("3||X´); DELETE FROM INDICE; --|\"<2>\"")}));
    EXPECT_FALSE(ctx.search.Found);
    EXPECT_EQ(ctx.search.RecordList, QString());
}

// The mass verification does not reset the count between records: numbering goes on.
TEST_F(NameSearchAnswer, NumberingContinuesFromTheCallersCount)
{
    ctx.search.HitCount = 40000;  // beyond what a 16-bit count could hold
    server.answerNext(Soap(IndexElement("A", "UE", "1") + IndexElement("B", "UE", "2") + ListDateElements()));
    NameSearch(ctx, QStringLiteral("x"));
    EXPECT_EQ(indiceRows(kRun), (QStringList{QStringLiteral("40001|UE|A|1"), QStringLiteral("40002|UE|B|2")}));
    EXPECT_EQ(ctx.search.HitCount, 40002);
}

// An answer the service declares in the Windows Western code page reads as the letters it means.
TEST_F(NameSearchAnswer, Windows1252AnswerKeepsItsAccentedLetters)
{
    std::string answer = IndexAnswer(IndexElement("CAFF\xC8 \x80 NICOL\xD2", "UE", "1") + ListDateElements());
    answer.replace(answer.find("utf-8"), 5, "windows-1252");
    server.answerNext({200, "text/xml; charset=windows-1252", answer});
    NameSearch(ctx, QStringLiteral("caffe"));
    EXPECT_EQ(indiceRows(kRun), QStringList{QString::fromUtf8("1|UE|CAFFÈ € NICOLÒ|1")});
}

// Elements nested far beyond any stack depth inside a name: read as its text, no crash.
TEST_F(NameSearchAnswer, DeeplyNestedNameIsReadAsItsText)
{
    const std::string nested = NestedElements("b", 100000, "PROFONDO");
    server.answerNext(Soap(IndexElement(nested.c_str(), "UE", "1") + ListDateElements()));
    NameSearch(ctx, QStringLiteral("profondo"));
    EXPECT_EQ(indiceRows(kRun), QStringList{QStringLiteral("1|UE|PROFONDO|1")});
}

// A failing INSERT rises to the caller; the rows before it stay and the count matches them.
TEST_F(NameSearchAnswer, AFailingInsertKeepsEarlierRows)
{
    ctx.app.Connection.execute(QStringLiteral(
        "CREATE TRIGGER rifiuta BEFORE INSERT ON indice WHEN NEW.idricp = 2 BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
    server.answerNext(Soap(IndexElement("A", "UE", "1") + IndexElement("B", "UE", "2") + IndexElement("C", "UE", "3") +
                           ListDateElements()));
    EXPECT_THROW(NameSearch(ctx, QStringLiteral("x")), KivoError);
    EXPECT_EQ(indiceRows(kRun), QStringList{QStringLiteral("1|UE|A|1")});
    EXPECT_EQ(ctx.search.HitCount, 1);
}

// The parser the service's own tests use: the children named as written, absent ones left empty.
TEST(ParseIndexAnswer, GivesTheRecordsAndTheParserReason)
{
    AnswerState state;
    const std::vector<IndexRecord> records =
        ParseIndexAnswer(QByteArray::fromStdString(IndexAnswer(IndexElement("<![CDATA[A & B]]>", "UE", nullptr))), &state);
    EXPECT_TRUE(state.parseError.isEmpty());
    EXPECT_FALSE(state.fault.has_value());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].nome, QStringLiteral("A & B"));
    EXPECT_EQ(records[0].dborigine, QStringLiteral("UE"));
    EXPECT_FALSE(records[0].idDbOrigine.has_value());

    EXPECT_TRUE(ParseIndexAnswer("<a><b></a>", &state).empty());
    EXPECT_FALSE(state.parseError.isEmpty());
}

}  // namespace
