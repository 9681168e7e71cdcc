// The JSON search: hits with the name or alias that matched, the score and the word pairs; refused
// parameters; text that must not break the JSON.

#include "ListsFixture.h"
#include "protocol/JsonSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kivo::service;

namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// Parses the answer's body. A parse error fails the current test and prints the body; the result
// is an empty object if the body is not a JSON object.
QJsonObject Parsed(const EndpointAnswer& answer)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(answer.body), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << answer.body;
    return doc.object();
}

// The hit with this list and id among "risultati", or an empty object, which callers test with
// isEmpty.
QJsonObject HitOf(const QJsonObject& answer, const char* list, const char* id)
{
    for (const auto& value : answer["risultati"].toArray()) {
        const QJsonObject hit = value.toObject();
        if (hit["lista"].toString() == list && hit["id"].toString() == id) return hit;
    }
    return {};
}

}  // namespace

TEST(JsonSearch, EachHitSaysWhyItMatched)
{
    // With no "soglia" parameter the answer reports 0.9. The normalized query shows the accent
    // folded, the hyphen dropped and upper case.
    const EndpointAnswer answer = AnswerJsonSearch({{"q", "Dr Aymán al-Zawahiri"}}, test::SampleIndex(), {});
    EXPECT_EQ(answer.httpStatus, 200);
    EXPECT_EQ(answer.contentType, "application/json; charset=utf-8");
    const QJsonObject json = Parsed(answer);
    EXPECT_EQ(json["cercato"].toString(), QStringLiteral("Dr Aymán al-Zawahiri"));
    EXPECT_EQ(json["normalizzato"].toString(), QStringLiteral("DR AYMAN ALZAWAHIRI"));
    EXPECT_DOUBLE_EQ(json["soglia"].toDouble(), 0.9);

    const QJsonObject hit = HitOf(json, "USA", "2676");
    ASSERT_FALSE(hit.isEmpty()) << answer.body;
    EXPECT_EQ(hit["nome"].toString(), QStringLiteral("AL ZAWAHIRI, Dr. Ayman"));
    EXPECT_FALSE(hit["alias"].toString().isEmpty());
    EXPECT_FALSE(hit["documento"].toBool());
    EXPECT_GE(hit["punteggio"].toDouble(), 0.9);
    QStringList pairs;
    // Each pair is joined as "searched=listed" to compare against expected strings.
    for (const auto& p : hit["coppie"].toArray())
        pairs << p.toObject()["cercata"].toString() + "=" + p.toObject()["in_lista"].toString();
    // The folded accented letter and the glued article show in the pairs.
    EXPECT_TRUE(pairs.contains(QStringLiteral("AYMAN=AYMAN"))) << pairs.join(' ').toStdString();
    EXPECT_TRUE(pairs.contains(QStringLiteral("ALZAWAHIRI=ALZAWAHIRI"))) << pairs.join(' ').toStdString();

    // A document number: found as such, no word pairs.
    const QJsonObject byNumber = HitOf(Parsed(AnswerJsonSearch({{"q", "1084010"}}, test::SampleIndex(), {})), "USA", "2676");
    ASSERT_FALSE(byNumber.isEmpty());
    EXPECT_TRUE(byNumber["documento"].toBool());
    EXPECT_TRUE(byNumber["coppie"].toArray().isEmpty());
}

TEST(JsonSearch, TheThresholdDecidesAndNothingFoundIsAnEmptyList)
{
    // Counts hits for a misspelt name at a given threshold; a lower threshold must give at least
    // as many hits as a higher one.
    const auto count = [](const char* soglia) {
        return Parsed(AnswerJsonSearch({{"q", "AYMAN ZAWAHRI"}, {"soglia", soglia}}, test::SampleIndex(), {}))["risultati"]
            .toArray()
            .size();
    };
    EXPECT_GE(count("0.5"), count("0.99"));
    EXPECT_EQ(count("1"), 0);  // a typo is never a perfect match
    const QJsonObject none = Parsed(AnswerJsonSearch({{"q", "MARIO ROSSI"}}, test::SampleIndex(), {}));
    EXPECT_TRUE(none["risultati"].isArray());
    EXPECT_TRUE(none["risultati"].toArray().isEmpty());
}

TEST(JsonSearch, RefusedParametersNameTheirReason)
{
    // Each refusal must give 400 and an "errore" text that starts with the reason. Values under
    // the accepted range, over 1, with trailing characters, or "nan" are all refused.
    const struct { Parameters parameters; const char* reason; } cases[] = {
        {{}, "q vuoto"},
        {{{"q", "   "}}, "q vuoto"},
        {{{"q", std::string(1001, 'A')}}, "q oltre 1000 caratteri"},
        {{{"q", "MARIO"}, {"soglia", "abc"}}, "soglia non valida"},
        {{{"q", "MARIO"}, {"soglia", "0.2"}}, "soglia non valida"},
        {{{"q", "MARIO"}, {"soglia", "1.5"}}, "soglia non valida"},
        {{{"q", "MARIO"}, {"soglia", "0.9x"}}, "soglia non valida"},
        {{{"q", "MARIO"}, {"soglia", "nan"}}, "soglia non valida"},
    };
    for (const auto& c : cases) {
        const EndpointAnswer answer = AnswerJsonSearch(c.parameters, test::SampleIndex(), {});
        EXPECT_EQ(answer.httpStatus, 400) << c.reason;
        EXPECT_TRUE(Parsed(answer)["errore"].toString().startsWith(QString::fromUtf8(c.reason))) << answer.body;
    }
}

TEST(JsonSearch, AnyTextKeepsTheAnswerValidJson)
{
    // Quotes, backslashes, control characters, invalid UTF-8 and markup must each still give a
    // parseable answer with a result array.
    for (const std::string& q : {std::string("\"quoted\" \\ back"), std::string("tab\tnew\nline"),
                                std::string("bad \xC3\x28 utf8 \xFF"), std::string("</script><b>x</b>")}) {
        const EndpointAnswer answer = AnswerJsonSearch({{"q", q}}, test::SampleIndex(), {});
        EXPECT_EQ(answer.httpStatus, 200);
        EXPECT_TRUE(Parsed(answer)["risultati"].isArray()) << answer.body;
    }
}
