// The report engine: templates fed with parameters and the dataset in statement order, PDF pages
// with "Pagina n di m" and repeated table headers, failures raised to the caller.
#include "ReportsFixture.h"

#include "platform/KivoError.h"
#include "reports/ReportEngine.h"
#include "reports/ReportSetup.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {

// Each outcomePdf call builds a fresh engine, sets it up from ctx and the given values, and saves
// into the program folder. It returns the PDF's path.
class ReportEngineTest : public ReportsFixture {
protected:
    QString outcomePdf(const QString& fileName, const OutcomeReportValues& values) {
        ReportEngine engine;
        SetUpOutcomeReport(engine, ctx, values);
        const QString path = program.filePath(fileName);
        engine.SaveAsPdf(path);
        return path;
    }
    // The double blank in the address is expected back as a single blank in the PDF text.
    OutcomeReportValues values{QStringLiteral("01234567890"), QStringLiteral("STUDIO ROSSI /  MILANO (MI)"), kRun,
                               QStringLiteral("Nome = MARIO ROSSI"), kRun};
};

// The hits are added as Z, A, M but must print as A, M, Z. The hit of another run must not print
// at all.
TEST_F(ReportEngineTest, OutcomeReportPrintsParametersAndHitsInNameOrder) {
    addHits(kRun, {QStringLiteral("ZETA OMAR"), QStringLiteral("ALFA ALI"), QStringLiteral("MEDIO MARIO")});
    addHits(QStringLiteral("another run"), {QStringLiteral("BETA NOT OF THIS RUN")});
    ctx.search.Found = true;

    const QString pdf = outcomePdf(QStringLiteral("esito.pdf"), values);
    ASSERT_TRUE(PdfChecks(pdf));
    const QString text = PdfText(pdf);
    for (const QString& part : {QStringLiteral("01234567890"), QStringLiteral("STUDIO ROSSI / MILANO (MI)"), kRun,
                                QStringLiteral("Nome = MARIO ROSSI"), QStringLiteral("05/11/2012"),
                                QStringLiteral("06/11/2012"), QStringLiteral("07/11/2012"), QStringLiteral("Pagina 1 di 1")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    // With the first name found, the strict order proves the other two follow it.
    const auto at = Positions(text, {QStringLiteral("ALFA ALI"), QStringLiteral("MEDIO MARIO"), QStringLiteral("ZETA OMAR")});
    EXPECT_GE(at[0], 0);
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
    EXPECT_FALSE(text.contains(QStringLiteral("BETA NOT OF THIS RUN")));
}

// Three-digit zero padding makes name order equal numeric order, so NOMINATIVO 149 must land on
// the last page.
TEST_F(ReportEngineTest, LongHitListRepeatsTheTableHeaderAndNumbersEveryPage) {
    QStringList names;
    for (int i = 0; i < 150; ++i)
        names << QStringLiteral("NOMINATIVO %1").arg(i, 3, 10, QLatin1Char('0'));
    addHits(kRun, names);
    ctx.search.Found = true;

    const QString pdf = outcomePdf(QStringLiteral("lungo.pdf"), values);
    const int pages = PdfPageCount(pdf);
    ASSERT_GE(pages, 3);
    const QStringList pageTexts = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    // "Nominativo" on every page shows the table header is repeated, not printed once.
    for (int page = 0; page < pages; ++page) {
        EXPECT_TRUE(pageTexts[page].contains(QStringLiteral("Nominativo"))) << "page " << page + 1;
        EXPECT_TRUE(pageTexts[page].contains(QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(pages)));
    }
    EXPECT_TRUE(pageTexts.last().contains(QStringLiteral("NOMINATIVO 149")));
}

// With Found false the not-found template is used. It must still print the searched element.
TEST_F(ReportEngineTest, NotFoundTemplateStatesThatNothingWasFound) {
    addHits(kRun, {QStringLiteral("LA RICERCA NON HA PRODOTTO RISULTATI")}, QString());
    ctx.search.Found = false;
    const QString text = PdfText(outcomePdf(QStringLiteral("nt.pdf"), values));
    EXPECT_TRUE(text.contains(QStringLiteral("NESSUNA CORRISPONDENZA TROVATA")));
    EXPECT_TRUE(text.contains(QStringLiteral("Nome = MARIO ROSSI")));
}

// The hit's markup, ampersand and braces are escaped or left as written. The text is neither
// parsed as HTML nor expanded as a template tag such as {{PCF}}.
TEST_F(ReportEngineTest, ServiceTextIsPrintedLiterallyNotAsMarkup) {
    addHits(kRun, {QStringLiteral("<b>BOLD</b> & {{PCF}} O´BRIEN")});
    ctx.search.Found = true;
    ReportEngine engine;
    SetUpOutcomeReport(engine, ctx, values);
    const QString html = engine.RenderHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;BOLD&lt;/b&gt; &amp; {{PCF}} O´BRIEN")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>BOLD")));
}

// Lines starting with H become headings in an "intest" span with the letter dropped. X lines stay
// plain text.
TEST_F(ReportEngineTest, DetailReportSetsHeadingLinesOffAndEndsWithTheClosingRow) {
    addDetailLines(kRun, {QStringLiteral("HDATI ANAGRAFICI"), QStringLiteral("XNATO A KABUL"),
                          QStringLiteral("HINDIRIZZI"), QStringLiteral("XVIA ROMA 1"), QStringLiteral("B ")});
    ReportEngine engine;
    SetUpDetailReport(engine, ctx, {QStringLiteral("ROSSI MARIO"), QStringLiteral("Unione Europea"), QStringLiteral("EU.12")});
    const QString html = engine.RenderHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"intest\">DATI ANAGRAFICI</span>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"intest\">INDIRIZZI</span>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<span class=\"intest\">NATO A KABUL")));

    const QString path = program.filePath(QStringLiteral("dettaglio.pdf"));
    engine.SaveAsPdf(path);
    ASSERT_TRUE(PdfChecks(path));
    const QString text = PdfText(path);
    const auto at = Positions(text, {QStringLiteral("ROSSI MARIO"), QStringLiteral("Unione Europea"), QStringLiteral("EU.12"),
                                     QStringLiteral("DATI ANAGRAFICI"), QStringLiteral("NATO A KABUL"),
                                     QStringLiteral("INDIRIZZI"), QStringLiteral("VIA ROMA 1"),
                                     QStringLiteral("Fine della scheda di dettaglio")});
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_GE(at[i], 0) << i;
    // From index 3 on, headings and lines keep their input order and the closing text comes last.
    // The first three parameters need only be present.
    EXPECT_TRUE(std::is_sorted(at.begin() + 3, at.end()));
}

TEST_F(ReportEngineTest, FailuresRiseAsKivoErrorAndLeaveNoFile) {
    ReportEngine engine;
    // A missing template fails at SetTemplate, before any rendering.
    EXPECT_THROW(engine.SetTemplate(program.filePath(QStringLiteral("stampe/MISSING.rep"))), KivoError);

    ctx.search.Found = true;
    SetUpOutcomeReport(engine, ctx, values);
    const QString inMissingFolder = program.filePath(QStringLiteral("no/such/folder/x.pdf"));
    // A failed save must not leave a partial file behind.
    EXPECT_THROW(engine.SaveAsPdf(inMissingFolder), KivoError);
    EXPECT_FALSE(QFile::exists(inMissingFolder));

    // A file where the PDF folder belongs is said as it is, not as a matter of rights.
    program.writeFile(QStringLiteral("ALLEGATI2"), "a file");
    // The message must name the path that is a file and say it is not a folder. The kind is
    // General, not a rights error.
    try {
        engine.SaveAsPdf(program.filePath(QStringLiteral("ALLEGATI2/x.pdf")));
        ADD_FAILURE() << "no error";
    } catch (const KivoError& error) {
        EXPECT_EQ(error.description, program.filePath(QStringLiteral("ALLEGATI2")) + QString::fromUtf8(" non è una cartella"));
        EXPECT_EQ(error.kind, ErrorKind::General);
    }

    program.writeFile(QStringLiteral("stampe/BROKEN.rep"), "<html>{{#DS}} never closed</html>");
    ReportEngine broken;
    broken.SetTemplate(program.filePath(QStringLiteral("stampe/BROKEN.rep")));
    // An unclosed section is only detected when rendering.
    EXPECT_THROW(broken.RenderHtml(), KivoError);

    ReportEngine badSql;
    badSql.SetTemplate(program.filePath(QStringLiteral("stampe/KIVO_INDICE.rep")));
    badSql.SetConnection(QStringLiteral("CONNESSIONE"), ctx.app.Connection);
    badSql.SetDatasetSql(QStringLiteral("DS"), QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
    // A bad dataset statement surfaces at RenderPdf.
    EXPECT_THROW(badSql.RenderPdf(), KivoError);
}

// Setting the umask is the only way to read it, so it is set to 0 and restored at once. A new
// report gets 0666 minus the mask, e.g. 0644 under umask 022. A replaced report keeps the old
// file's 0640, and no temporary sibling named esito.pdf* is left.
TEST_F(ReportEngineTest, AReportIsPutInPlaceWholeWithTheRightsOfTheFileItReplacesAndNothingLeftBeside) {
    ctx.search.Found = true;
    const QString path = outcomePdf(QStringLiteral("esito.pdf"), values);
    ASSERT_TRUE(PdfChecks(path));
    // Readable by whoever could read the former reports, not only by its owner.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    outcomePdf(QStringLiteral("esito.pdf"), values);
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_TRUE(PdfChecks(path));
    EXPECT_EQ(QDir(program.path()).entryList({QStringLiteral("esito.pdf*")}, QDir::Files),
              QStringList{QStringLiteral("esito.pdf")});
}

// DS_COUNT is known before any section. Inside {{#DS}} each row repeats with _n counting from 1
// and _odd true on rows 1 and 3. Columns resolve in either case and parameters such as PCF stay
// reachable, all escaped. {{^DS}} prints only when there are no rows, so the missing run gives
// "0||nessuna|".
TEST_F(ReportEngineTest, DatasetSectionsRepeatPerRowWithTheParametersInReachAndCountBeforehand) {
    program.writeFile(QStringLiteral("stampe/PROVA.rep"),
                      "{{DS_COUNT}}|{{#DS}}[{{_n}}{{#_odd}}*{{/_odd}}:{{nome}}:{{NOME}}:{{PCF}}]{{/DS}}|{{^DS}}nessuna{{/DS}}|"
                      "{{#DS}}<{{db}}>{{/DS}}");
    const auto render = [&](const QString& run) {
        ReportEngine engine;
        engine.SetTemplate(program.filePath(QStringLiteral("stampe/PROVA.rep")));
        engine.SetParameter(QStringLiteral("PCF"), QStringLiteral("P&1"));
        engine.SetConnection(QStringLiteral("CONNESSIONE"), ctx.app.Connection);
        engine.SetDatasetSql(QStringLiteral("DS"), QStringLiteral("SELECT nome, db FROM INDICE WHERE idric = '") + run +
                                                        QStringLiteral("' ORDER BY nome"));
        return engine.RenderHtml();
    };
    addHits(kRun, {QStringLiteral("BETA"), QStringLiteral("ALFA <A>"), QStringLiteral("GAMMA")});
    EXPECT_EQ(render(kRun), QStringLiteral("3|[1*:ALFA &lt;A&gt;:ALFA &lt;A&gt;:P&amp;1][2:BETA:BETA:P&amp;1]"
                                           "[3*:GAMMA:GAMMA:P&amp;1]||<USA><USA><USA>"));
    EXPECT_EQ(render(QStringLiteral("no such run")), QStringLiteral("0||nessuna|"));
}

// Labels appear only for non-blank, trimmed fields. Every label after Nome starts with a blank,
// kept even when Nome is absent, and all-blank input gives an empty text.
TEST_F(ReportEngineTest, SearchedElementTextJoinsTheFieldsThatAreNotBlank) {
    struct Case {
        QString name, taxCode, document, expected;
    };
    const Case cases[] = {
        // Blanks around what the user typed (the register's fields start with one) are not printed.
        {QStringLiteral(" ROSSI "), QString(), QString(), QStringLiteral("Nome = ROSSI")},
        {QStringLiteral("   "), QStringLiteral("RSSMRA80A01H501U"), QString(), QStringLiteral(" Codice Fiscale = RSSMRA80A01H501U")},
        {QString(), QString(), QStringLiteral("AA123"), QStringLiteral(" Documento = AA123")},
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
         QStringLiteral("Nome = A Codice Fiscale = B Documento = C")},
        {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchedElementText(c.name, c.taxCode, c.document), c.expected) << c.expected.toStdString();
}

}  // namespace
