// The program as a sibling program or a user starts it: the executable copied into a temporary
// program directory, run unattended, its files and database looked at afterwards.
#include "platform/Cp1252.h"
#include "support/FakeSoapServer.h"
#include "support/TempProgramDir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class Program : public ::testing::Test {
protected:
    void install(const QString& ini, TempProgramDir::Database database = TempProgramDir::Database::Created)
    {
        program = std::make_unique<TempProgramDir>(ini, database);
        const QString target = program->filePath(QStringLiteral("kivo"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KIVO_EXECUTABLE), target));
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
    }

    void launch(const QStringList& arguments, bool unattended = true)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (unattended) {
            env.insert(QStringLiteral("KIVO_UNATTENDED"), QStringLiteral("1"));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            // A server without a display, and a sibling that sets nothing.
            for (const char* name : {"KIVO_UNATTENDED", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(QString::fromLatin1(name));
        }
        env.insert(QStringLiteral("WINDIR"), program->windowsDir());
        process.setProcessEnvironment(env);
        process.start(program->filePath(QStringLiteral("kivo")), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Runs to the end; returns the exit code.
    int run(const QStringList& arguments, bool unattended = true)
    {
        launch(arguments, unattended);
        EXPECT_TRUE(process.waitForFinished(120000));
        stderrText = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    ~Program() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    std::unique_ptr<TempProgramDir> program;
    QProcess process;
    QString stderrText;
};

TEST_F(Program, InteractiveStartOpensTheMainWindowAndStaysUp)
{
    install(QStringLiteral("[opzioni]\n"));
    launch({});
    const QString ownFile = program->windowsDir() + QStringLiteral("/SYSTEM/FSYSCOK.DLL");
    for (int i = 0; i < 300 && !QFileInfo::exists(ownFile); ++i)
        QThread::msleep(100);
    EXPECT_TRUE(QFileInfo::exists(ownFile));
    // Start-up is over and the program lives on in its window.
    EXPECT_FALSE(process.waitForFinished(1500));
    EXPECT_EQ(process.state(), QProcess::Running);
}

TEST_F(Program, MissingDatabaseEndsWithTheStartupMessage)
{
    install(QStringLiteral("[opzioni]\n"), TempProgramDir::Database::Missing);
    EXPECT_EQ(run({}), 1);
    EXPECT_TRUE(stderrText.contains(QStringLiteral("KIVO: KIVO | Errore KIVO Dichiarazioni num. 3044 ")))
        << stderrText.toStdString();
}

TEST_F(Program, PersonalisedBatchRecordsTheRunAndStoresTheHits)
{
    FakeSoapServer service;
    service.setDefaultAnswer({200, "application/soap+xml; charset=utf-8",
                              IndexAnswer(IndexElement("ROSSI MARIO", "UE", "1001") +
                                          IndexElement("ROSSI MARIO ANTONIO", "USA", "77") + ListDateElements())});
    install(QStringLiteral("[opzioni]\nPC=Y\n[servizio]\nHost=") + service.hostAndPort() + u'\n');
    program->copyResource(QStringLiteral("stampe"));

    EXPECT_EQ(run({QStringLiteral("RSSMRA80A01H501U,Studio Rossi - Roma,ROSSI MARIO")}), 0) << stderrText.toStdString();
    const QByteArray result = program->readFile(QStringLiteral("VERIFICA_KIVO.TXT"));
    EXPECT_TRUE(result.startsWith("LANCIO=OK\r\nPARAMETRI PASSATI: 1=RSSMRA80A01H501U 2=Studio Rossi - Roma 3=ROSSI MARIO\r\n"))
        << result.constData();
    EXPECT_EQ(service.requests().size(), 1u);

    const Database db = Database::Open(program->connectionString());  // must outlive the query
    QSqlQuery hits = db.select(QStringLiteral("SELECT NOME, DB FROM INDICE ORDER BY IDRICP"));
    QStringList stored;
    while (hits.next())
        stored << hits.value(0).toString() + u'/' + hits.value(1).toString();
    EXPECT_EQ(stored, (QStringList{QStringLiteral("ROSSI MARIO/UE"), QStringLiteral("ROSSI MARIO ANTONIO/USA")}));

    // The run goes on to the report: found, and the PDF it names is there.
    const QString pdf = program->filePath(QStringLiteral("ALLEGATI/ROSSI MARIO.pdf"));
    EXPECT_TRUE(result.endsWith("\r\nESITO=1\r\nPDF=" + pdf.toUtf8() + "\r\n")) << result.constData();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

TEST_F(Program, PersonalisedBatchWithTheServiceDownKeepsTwoLines)
{
    install(QStringLiteral("[opzioni]\nPC=Y\n[servizio]\nHost=127.0.0.1:") + QString::number(UnusedLocalPort()) +
            QStringLiteral("\nTimeoutConnessione=5\n"));
    EXPECT_EQ(run({QStringLiteral("CF,RAG,NOME")}), 1);
    EXPECT_EQ(program->readFile(QStringLiteral("VERIFICA_KIVO.TXT")),
              QByteArray("LANCIO=OK\r\nPARAMETRI PASSATI: 1=CF 2=RAG 3=NOME\r\n"));
    EXPECT_TRUE(stderrText.contains(QStringLiteral("KIVO: KIVO | Errore KIVO Dichiarazioni num. ")))
        << stderrText.toStdString();
}

// configurazione.ini as editors save it: Notepad's "Unicode" (UTF-16 with a byte order mark, either
// order), old Mac line ends. PC=Y must hold in each, or the unattended batch would wait in a window.
TEST_F(Program, PersonalisedModeHoldsWhateverTheIniEncoding)
{
    FakeSoapServer service;
    service.setDefaultAnswer({200, "application/soap+xml; charset=utf-8", IndexAnswer(ListDateElements())});
    const QString ini = QStringLiteral("[opzioni]\r\nPC=Y\r\n[servizio]\r\nHost=") + service.hostAndPort() +
                        QStringLiteral("\r\n");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16 little endian", QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(ini)},
        {"UTF-16 big endian", QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(ini)},
        {"CR line ends", QString(ini).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).toUtf8()},
    };
    for (const auto& c : cases) {
        install(QStringLiteral("[opzioni]\n"));
        program->writeFile(QStringLiteral("configurazione.ini"), c.bytes);
        program->copyResource(QStringLiteral("stampe"));
        EXPECT_EQ(run({QStringLiteral("CF,RAG,MARIO ROSSI")}), 0) << c.what << ": " << stderrText.toStdString();
        const QByteArray result = program->readFile(QStringLiteral("VERIFICA_KIVO.TXT"));
        EXPECT_TRUE(result.startsWith("LANCIO=OK\r\n")) << c.what << ": " << result.constData();
        EXPECT_TRUE(result.contains("\r\nESITO=0\r\nPDF=")) << c.what << ": " << result.constData();
    }
}

#ifdef KIVO_SERVICE_EXECUTABLE
// The real list service on its sample lists, on a free port, for as long as the object lives.
class ListService {
public:
    ListService()
    {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral(KIVO_SERVICE_EXECUTABLE), {QStringLiteral("--port"), QStringLiteral("0")});
        static const QRegularExpression listening(QStringLiteral("listening on http://(127\\.0\\.0\\.1:\\d+)/"));
        for (int i = 0; i < 600 && host_.isEmpty(); ++i) {
            process_.waitForReadyRead(100);
            log_ += QString::fromUtf8(process_.readAll());
            host_ = listening.match(log_).captured(1);
        }
    }
    ~ListService()
    {
        process_.terminate();
        if (!process_.waitForFinished(10000))
            process_.kill();
    }
    QString host() const { return host_; }
    QString log() const { return log_; }

private:
    QProcess process_;
    QString host_;
    QString log_;
};

// One missing slash in the service's namespace: the service answers with a Fault, and the batch
// must not turn that into "not listed" (no ESITO line, no PDF).
TEST_F(Program, PersonalisedBatchWithABrokenNamespaceWritesNoOutcome)
{
    ListService service;
    ASSERT_FALSE(service.host().isEmpty()) << service.log().toStdString();
    install(QStringLiteral("[opzioni]\nPC=Y\n[servizio]\nHost=") + service.host() +
            QStringLiteral("\nNamespace=http://kivo.local/ricerca\n"));
    program->copyResource(QStringLiteral("stampe"));

    EXPECT_EQ(run({QStringLiteral("CF,RAG,OSAMA BIN LADEN")}), 1);
    EXPECT_EQ(program->readFile(QStringLiteral("VERIFICA_KIVO.TXT")),
              QByteArray("LANCIO=OK\r\nPARAMETRI PASSATI: 1=CF 2=RAG 3=OSAMA BIN LADEN\r\n"));
    EXPECT_FALSE(QFileInfo::exists(program->filePath(QStringLiteral("ALLEGATI/OSAMA BIN LADEN.pdf"))));
    EXPECT_TRUE(stderrText.contains(QString::fromUtf8("Errore KIVO Dichiarazioni num. 441 Il servizio di ricerca ha "
                                                      "risposto con un errore: namespace")))
        << stderrText.toStdString();
}
#endif

// The result file's lines as the sibling reads them (Windows-1252).
QStringList ResultLines(const QByteArray& bytes)
{
    QStringList lines = FromCp1252(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString LineStartingWith(const QStringList& lines, const QString& start)
{
    for (const QString& line : lines) {
        if (line.startsWith(start))
            return line;
    }
    return {};
}

// Names outside Windows-1252: the "PDF=" line must name the file that is on disk.
TEST_F(Program, PdfLineNamesTheFileOnDiskWhateverTheName)
{
    FakeSoapServer service;
    service.setDefaultAnswer({200, "application/soap+xml; charset=utf-8", IndexAnswer(IndexElement("X", "UE", "1") + ListDateElements())});
    install(QStringLiteral("[opzioni]\nPC=Y\nPDA=Schede Łódź\n[servizio]\nHost=") + service.hostAndPort() + u'\n');
    program->copyResource(QStringLiteral("stampe"));
    // Each name also holds Latin letters: a name of none is refused before the search.
    for (const QString& name : {QStringLiteral("Łukasz Dvořák"), QStringLiteral("Фёдор Достоевский DOSTOEVSKIJ"),
                                QStringLiteral("Ωμέγα OMEGA SA"), QStringLiteral("NIKOLÁ 😀 ../../x")}) {
        EXPECT_EQ(run({QStringLiteral("CF,RAG,") + name}), 0) << stderrText.toStdString();
        const QStringList lines = ResultLines(program->readFile(QStringLiteral("VERIFICA_KIVO.TXT")));
        const QString pdf = LineStartingWith(lines, QStringLiteral("PDF=")).mid(4);
        ASSERT_FALSE(pdf.isEmpty()) << lines.join(u'|').toStdString();
        EXPECT_FALSE(pdf.contains(u'?')) << pdf.toStdString();
        EXPECT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString();
        EXPECT_EQ(QFileInfo(pdf).absolutePath(), program->filePath(QStringLiteral("Schede Lódz")));
    }
}

// A line break inside an argument must not add a line of its own to the result file.
TEST_F(Program, LineBreaksInArgumentsCannotForgeResultLines)
{
    FakeSoapServer service;
    service.setDefaultAnswer({200, "application/soap+xml; charset=utf-8", IndexAnswer(ListDateElements())});
    install(QStringLiteral("[opzioni]\nPC=Y\n[servizio]\nHost=") + service.hostAndPort() + u'\n');
    program->copyResource(QStringLiteral("stampe"));
    EXPECT_EQ(run({QStringLiteral("CF\nPDF=/etc/passwd,RAG,NOHIT\r\nESITO=1")}), 0) << stderrText.toStdString();
    const QStringList lines = ResultLines(program->readFile(QStringLiteral("VERIFICA_KIVO.TXT")));
    ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("PARAMETRI PASSATI: 1=CF PDF=/etc/passwd 2=RAG 3=NOHIT  ESITO=1"));
    EXPECT_EQ(lines[2], QStringLiteral("ESITO=0"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("PDF=")));
    EXPECT_TRUE(QFileInfo(lines[3].mid(4)).isFile()) << lines[3].toStdString();
}

// Without a display and without KIVO_UNATTENDED the program draws offscreen: its messages must go
// to standard error instead of waiting in a window nobody sees.
TEST_F(Program, BatchWithoutADisplayEndsInsteadOfWaitingOnAMessage)
{
    install(QStringLiteral("[opzioni]\nPC=Y\n[servizio]\nHost=127.0.0.1:") + QString::number(UnusedLocalPort()) +
            QStringLiteral("\nTimeoutConnessione=5\n"));
    launch({QStringLiteral("CF,RAG,NOME")}, false);
    ASSERT_TRUE(process.waitForFinished(60000)) << "the batch waits on a message box";
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("KIVO: KIVO | Errore KIVO Dichiarazioni num. "));
}

// A PDF folder that cannot be made is logged at start-up; the batch goes on, its save fails with its
// own error, no "PDF=" line is written and the exit code says the result is missing.
TEST_F(Program, PdfFolderThatCannotBeMadeIsLoggedAndTheBatchEndsWithCode2)
{
    FakeSoapServer service;
    service.setDefaultAnswer({200, "application/soap+xml; charset=utf-8", IndexAnswer(ListDateElements())});
    install(QStringLiteral("[opzioni]\nPC=Y\nPDA=blocco/pdf\n[servizio]\nHost=") + service.hostAndPort() + u'\n');
    program->copyResource(QStringLiteral("stampe"));
    program->writeFile(QStringLiteral("blocco"), "x");
    EXPECT_EQ(run({QStringLiteral("CF,RAG,ROSSI")}), 2) << stderrText.toStdString();
    const QStringList lines = ResultLines(program->readFile(QStringLiteral("VERIFICA_KIVO.TXT")));
    EXPECT_EQ(lines.value(1), QStringLiteral("Impossibile creare la directory: blocco/pdf")) << lines.join(u'|').toStdString();
    EXPECT_TRUE(LineStartingWith(lines, QStringLiteral("PDF=")).isEmpty());
    EXPECT_TRUE(stderrText.contains(QStringLiteral("KIVO: KIVO | ERRORE: "))) << stderrText.toStdString();
}

}  // namespace
