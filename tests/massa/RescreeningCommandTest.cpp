// kivo-verifica --riverifica against the real list service: subjects screened by a mass
// verification under one version of the lists, the service reloaded with a second version (an
// entry added, an alias added, a name changed, an entry removed), then screened again. On the
// single-user database and on a client/server one made before subjects were remembered.

#include "VerificaFixture.h"

#include "data/HitDecisions.h"
#include "data/ScreenedSubjects.h"
#include "support/PdfReadBack.h"
#include "support/PostgresRunRole.h"

#include <QDirIterator>
#include <QSqlQuery>
#include <csignal>
#include <memory>

namespace {

const QString kSampleLists = QStringLiteral(KIVO_SAMPLE_LISTS);

// The names of the spreadsheet: what each finds in the first version, and why it is there.
const QByteArray kSubjects = "Nome\r\n"
                             "BANCO NACIONAL DE CUBA\r\n"  // USA 306 in both versions: known, never reported
                             "AEROCARIBBEAN AIRLINES\r\n"  // USA 36, removed
                             "ANGLO CARIBBEAN\r\n"         // USA 173, renamed
                             "BIANCHI LUCA\r\n"            // nothing; USA 90001 added
                             "VERDI ANNA\r\n"              // nothing; an alias of USA 2674 added
                             "GIALLI TRADING\r\n"          // nothing; USA 173's new name
                             "CLIENTE QUALUNQUE\r\n";      // nothing, ever

const QStringList kNewHits = {
    QStringLiteral("NUOVO RISCONTRO - OP1 - BIANCHI LUCA: USA 90001 BIANCHI, LUCA (lista del 01/08/2021, prima del 01/07/2021)"),
    QStringLiteral("NUOVO RISCONTRO - OP1 - GIALLI TRADING: USA 173 GIALLI TRADING CO., LTD. (lista del 01/08/2021, prima del 01/07/2021)"),
    QStringLiteral("NUOVO RISCONTRO - OP1 - VERDI ANNA: USA 2674 ABBAS, ABU (lista del 01/08/2021, prima del 01/07/2021)"),
};
const QStringList kGoneHits = {
    QStringLiteral("RISCONTRO NON PIU' PRESENTE - OP1 - AEROCARIBBEAN AIRLINES: USA 36 AEROCARIBBEAN AIRLINES"),
    QStringLiteral("RISCONTRO NON PIU' PRESENTE - OP1 - ANGLO CARIBBEAN: USA 173 ANGLO-CARIBBEAN CO., LTD."),
};

void CopyFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
    }
}

// The file's CR LF lines less those starting with `dropPrefix`, with `from` replaced by `to`, and
// `added` at the end.
void EditLines(const QString& path, const QByteArray& dropPrefix, const QByteArray& from, const QByteArray& to,
               const QByteArray& added)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray kept;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || (!dropPrefix.isEmpty() && line.startsWith(dropPrefix)))
            continue;
        kept += QByteArray(line).replace(from, to) + '\n';
    }
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(kept + added);
}

// The second version of the sample lists: the OFAC list of a month later.
void MakeSecondVersion(const QString& lists)
{
    const QString ofac = lists + QStringLiteral("/ofac/");
    EditLines(ofac + QStringLiteral("sdn.csv"), "36,", "\"ANGLO-CARIBBEAN CO., LTD.\"", "\"GIALLI TRADING CO., LTD.\"",
              "90001,\"BIANCHI, Luca\",\"individual\",\"TCO\",-0- ,-0- ,-0- ,-0- ,-0- ,-0- ,-0- ,-0- \r\n");
    EditLines(ofac + QStringLiteral("alt.csv"), "36,", {}, {}, "2674,99001,\"aka\",\"VERDI, Anna\",-0- \r\n");
    EditLines(ofac + QStringLiteral("add.csv"), "36,", {}, {}, {});
    QFile date(ofac + QStringLiteral("DATE"));
    ASSERT_TRUE(date.open(QIODevice::WriteOnly | QIODevice::Truncate));
    date.write("2021-08-01\n");
}

// kivo-service on a port of its own, serving `lists`.
class RealService {
public:
    explicit RealService(const QString& lists, const QStringList& extra = {})
    {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        port_ = UnusedLocalPort();
        process_.start(QStringLiteral(KIVO_SERVICE_EXECUTABLE),
                       QStringList{QStringLiteral("--port"), QString::number(port_), QStringLiteral("--lists"), lists,
                                   QStringLiteral("--accept-shrink")} +
                           extra);
        EXPECT_TRUE(process_.waitForStarted());
        EXPECT_TRUE(waitForLog("listening on", 1)) << log_.constData();
    }
    ~RealService()
    {
        process_.kill();
        process_.waitForFinished();
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // Reloads the lists as kivo-liste has it do, and waits until the new OFAC list is served.
    void reload(const QByteArray& servedLine)
    {
        ::kill(pid_t(process_.processId()), SIGHUP);
        EXPECT_TRUE(waitForLog(servedLine, 1)) << log_.constData();
    }

private:
    bool waitForLog(const QByteArray& text, int count)
    {
        return WaitFor([&] {
            process_.waitForReadyRead(10);
            log_ += process_.readAll();
            return log_.count(text) >= count;
        });
    }

    QProcess process_;
    QByteArray log_;
    int port_ = 0;
};

class Rescreening : public Verifica, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        lists = program.filePath(QStringLiteral("liste"));
        CopyFolder(kSampleLists, lists);
        if (!clientServer())
            return;
        if (!PostgresRunRole::Available())
            GTEST_SKIP() << "no ODBC data source (KIVO_ODBC_CONNECTION unset)";
        // A client/server database made before subjects were remembered (and decisions kept):
        // start-up adds their tables.
        role = std::make_unique<PostgresRunRole>(QStringLiteral("kr"), 8);
        const Database own = Database::Open(role->connectionString());
        for (const char* statement :
             {"CREATE TABLE ope (ocod TEXT NOT NULL PRIMARY KEY, orag TEXT, opiva TEXT, ocf TEXT, oindi TEXT, "
              "ocap TEXT, oloca TEXT, opr TEXT)",
              "CREATE TABLE indice (idric TEXT, idricp INTEGER, db TEXT, nome TEXT, dbid TEXT)",
              "CREATE TABLE dettaglio (idric TEXT, idricp INTEGER, tr TEXT, testo TEXT)"})
            own.execute(QString::fromLatin1(statement));
    }

    bool clientServer() const { return GetParam(); }

    void useService(const RealService& service) { useHost(service.host()); }

    void useHost(const QString& host)
    {
        QString options = QStringLiteral("[opzioni]\n");
        if (clientServer())
            options += QStringLiteral("TipoDb=S\nServer_Utente=") + role->name() + QStringLiteral("\nServer_Password=") +
                       role->password() + u'\n';
        program.writeIni(options + QStringLiteral("[servizio]\nHost=") + host + u'\n');
    }

    Database database() const
    {
        return Database::Open(clientServer() ? role->connectionString() : program.connectionString());
    }

    // "<subject> <ue> <usa> <taleb> <hits>" of every remembered row, by subject.
    QStringList rememberedRows() const
    {
        const Database db = database();  // open while its rows are read
        QSqlQuery rows = db.select(QStringLiteral(
            "SELECT soggetto, dataue, datausa, datataleb, riscontri FROM soggetti_controllati ORDER BY soggetto"));
        QStringList listed;
        while (rows.next()) {
            listed << QStringList{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                                  rows.value(3).toString(), rows.value(4).toString().replace(u'\n', u';')}
                          .join(u' ');
        }
        return listed;
    }

    QStringList logLines(const char* start) const
    {
        QStringList lines;
        for (const QString& line : QString::fromLatin1(program.readFile(QStringLiteral("RIVERIFICA.LOG"))).split(QStringLiteral("\r\n"))) {
            if (line.startsWith(QLatin1String(start)))
                lines << line;
        }
        lines.sort();  // written in the order the subjects were searched in
        return lines;
    }

    QString lists;
    std::unique_ptr<PostgresRunRole> role;
};

TEST_P(Rescreening, ReportsExactlyTheNewAndGoneHitsThenNothing)
{
    RealService first(lists);
    useService(first);
    program.writeFile(QStringLiteral("nomi.csv"), kSubjects);
    ASSERT_EQ(run({QStringLiteral("--foglio"), program.filePath(QStringLiteral("nomi.csv")), QStringLiteral("--operatore"),
                   QStringLiteral("OP1")}),
              1)
        << err.toStdString();
    const QStringList screened = rememberedRows();
    ASSERT_EQ(screened.size(), 7) << screened.join(u'\n').toStdString();
    EXPECT_EQ(screened[0], QStringLiteral("AEROCARIBBEAN AIRLINES 2026-02-27 2021-07-01 2026-02-27 USA\t36\tAEROCARIBBEAN AIRLINES"));

    // Nothing changed yet: nothing is due, nothing is new.
    EXPECT_EQ(run({QStringLiteral("--riverifica")}), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("su 0 soggetti ricontrollati"))) << err.toStdString();

    MakeSecondVersion(lists);
    first.reload("USA: 25 entries");

    // A service that answers every batch with a Fault (it expects another namespace): no subject
    // screened again, each stays due, exit 2.
    RealService refusing(lists, {QStringLiteral("--namespace"), QStringLiteral("http://altro.local/")});
    useService(refusing);
    EXPECT_EQ(run({QStringLiteral("--riverifica")}), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("VERIFICA INCOMPLETA: 7 soggetti non ricontrollati su 7"))) << err.toStdString();
    EXPECT_EQ(logLines("NON RICONTROLLATO - OP1 - ").size(), 7);
    EXPECT_TRUE(logLines("NUOVO RISCONTRO").isEmpty());
    EXPECT_EQ(rememberedRows(), screened);

    // No service at all: the run cannot tell which subjects are due, searches nothing, exit 2.
    useHost(QStringLiteral("127.0.0.1:%1").arg(UnusedLocalPort()));
    EXPECT_EQ(run({QStringLiteral("--riverifica")}), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("il servizio di ricerca non indica le date delle liste"))) << err.toStdString();
    EXPECT_EQ(rememberedRows(), screened);

    useService(first);
    const QString pdf = program.filePath(QStringLiteral("nuovi.pdf"));
    EXPECT_EQ(run({QStringLiteral("--riverifica"), QStringLiteral("--pdf"), pdf}), 1) << err.toStdString();
    EXPECT_EQ(logLines("NUOVO RISCONTRO"), kNewHits);
    EXPECT_EQ(logLines("RISCONTRO NON PIU'"), kGoneHits);
    EXPECT_TRUE(logLines("NON RICONTROLLATO").isEmpty());
    EXPECT_EQ(logLines("     Soggetti ricontrollati: "), QStringList{QStringLiteral("     Soggetti ricontrollati: 7")});
    const QString report = PdfText(pdf);
    for (const char* expected : {"NUOVI RISCONTRI", "Operatore OP1", "BIANCHI LUCA", "90001", "GIALLI TRADING CO., LTD.",
                                 "01/07/2021", "01/08/2021", "Riscontri non più presenti nelle liste", "AEROCARIBBEAN AIRLINES"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(expected))) << expected << "\n" << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("BANCO NACIONAL"))) << "a known hit is not new";
    const Database db = database();
    const std::vector<SubjectWithNewHits> undecided = SubjectsWithNewHits(db, QStringLiteral("op1"));
    ASSERT_EQ(undecided.size(), 3u);
    EXPECT_EQ(undecided[0].listUpdate(), QDate(2021, 8, 1));

    // A decision recorded meanwhile is kept, and nothing is new any more, also for every subject.
    RecordDecision(db, {{QStringLiteral("OP1"), QStringLiteral("VERDI ANNA"), QStringLiteral("USA"), QStringLiteral("2674")},
                        QStringLiteral("N"), QStringLiteral("ABBAS, ABU"), kDecisionFalsePositive,
                        QStringLiteral("altra persona"), {}, QStringLiteral("test"), {}});
    EXPECT_EQ(run({QStringLiteral("--riverifica")}), 0) << err.toStdString();
    EXPECT_EQ(run({QStringLiteral("--riverifica"), QStringLiteral("--tutti")}), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("0 nuovi riscontri, 0 riscontri non piu' presenti su 7 soggetti")))
        << err.toStdString();
    EXPECT_EQ(LatestDecision(db, {QStringLiteral("OP1"), QStringLiteral("VERDI ANNA"), QStringLiteral("USA"),
                                  QStringLiteral("2674")})->decision,
              kDecisionFalsePositive);
    EXPECT_EQ(SubjectsWithNewHits(db, QStringLiteral("OP1")).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Engines, Rescreening, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("PostgreSQL") : std::string("SQLite");
                         });

}  // namespace
