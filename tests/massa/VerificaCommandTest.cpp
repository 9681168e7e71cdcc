// kivo-verifica as a night job starts it: the executable copied into a temporary program directory
// with the sibling databases and the fake list service, its exit code, messages and log.

#include "MassaFixture.h"

#include <QFile>
#include <QProcess>

namespace {

class Verifica : public MassaFixture {
protected:
    Verifica()
    {
        program.writeIni(QStringLiteral("[opzioni]\n[servizio]\nHost=") + server.hostAndPort() + u'\n');
        const QString target = program.filePath(QStringLiteral("kivo-verifica"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(KIVO_VERIFICA_EXECUTABLE), target));
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
    }

    int run(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("WINDIR"), program.windowsDir());
        env.remove(QStringLiteral("KIVO_UNATTENDED"));  // it must never wait for a dialog by itself
        process.setProcessEnvironment(env);
        process.start(program.filePath(QStringLiteral("kivo-verifica")), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        out = QString::fromLocal8Bit(process.readAllStandardOutput());
        err = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitCode();
    }

    QString out;
    QString err;
};

TEST_F(Verifica, ExitCodesTellFoundNothingFoundAndErrors)
{
    siblings.addZarva(TwoZarvaOperators());
    server.setDefaultAnswer(ListAnswer());
    server.answerNext(ListAnswer({"ROSSI MARIO"}));  // Z1's first customer by name

    EXPECT_EQ(run({QStringLiteral("--zarva")}), 1) << err.toStdString();
    const QByteArray log = logBytes();
    EXPECT_TRUE(log.contains("OPERATORE: ALFA SRL\r\n"));
    EXPECT_TRUE(log.contains("ATTENZIONE - SOGGETTO TROVATO:  ROSSI MARIO\r\n"));
    EXPECT_TRUE(log.contains("OPERATORE: BETA SNC\r\n"));
    EXPECT_EQ(searchedNames(), (QStringList{QStringLiteral("ROSSI MARIO"), QStringLiteral("BIANCHI LUCA"),
                                            QStringLiteral("VERDI ANNA")}));
    EXPECT_TRUE(err.contains(QStringLiteral("In elaborazione: ALFA SRL"))) << err.toStdString();

    EXPECT_EQ(run({QStringLiteral("--zarva"), QStringLiteral("--operatore"), QStringLiteral("Z1"), QStringLiteral("--data"),
                   QStringLiteral("09/11/2012")}),
              0)
        << err.toStdString();
    EXPECT_FALSE(logBytes().contains("BETA SNC"));
    EXPECT_TRUE(err.contains(QStringLiteral("3/3"))) << err.toStdString();

    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case failures[] = {
        {{}, "indicare l'origine"},
        {{QStringLiteral("--zarva"), QStringLiteral("--operatore"), QStringLiteral("NOPE")}, "operatore NOPE non trovato"},
        {{QStringLiteral("--zarva"), QStringLiteral("--data"), QStringLiteral("31/02/2012")}, "data non valida: 31/02/2012"},
        {{QStringLiteral("--movik")}, "FSYSCOM.DLL"},
        {{QStringLiteral("--zarva"), QStringLiteral("--movik")}, "una sola origine"},
        {{QStringLiteral("--zarva"), QStringLiteral("--nomi-per-pagina"), QStringLiteral("100")}, "105, 232 o 350"},
        {{QStringLiteral("--foglio"), program.filePath(QStringLiteral("manca.xlsx"))}, "non esiste"},
        {{QStringLiteral("--zarva"), QStringLiteral("--bah")}, "argomento non riconosciuto: --bah"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(run(c.arguments), 2);
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    }
}

TEST_F(Verifica, ServiceDownEndsWithTheTransportMessage)
{
    siblings.addZarva(TwoZarvaOperators());
    program.writeIni(QStringLiteral("[opzioni]\n[servizio]\nHost=127.0.0.1:%1\nTimeoutConnessione=2\n").arg(UnusedLocalPort()));
    EXPECT_EQ(run({QStringLiteral("--zarva")}), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("KIVO: Elaborazione di Massa |"))) << err.toStdString();
    EXPECT_TRUE(logBytes().contains("ERRORE -  ROSSI MARIO: "));
    EXPECT_FALSE(logBytes().contains("BETA SNC"));
}

TEST_F(Verifica, HelpDescribesTheCommand)
{
    EXPECT_EQ(run({QStringLiteral("--help")}), 0);
    EXPECT_TRUE(out.startsWith(QStringLiteral("Uso: kivo-verifica (--zarva | --movik) [--operatore CODICE]... | --foglio FILE")));
    for (const char* option : {"--data", "--schede", "--riepilogo", "--nomi-per-pagina", "--allegati", "--cartella-allegati"})
        EXPECT_TRUE(out.contains(QLatin1String(option))) << option;
}

}  // namespace
