// kivo-verifica: the mass verification of the window, without it, for a night job or a server.
// Same program directory, configuration, database and core as kivo; exit 0 nothing found,
// 1 something found, 2 an error or an incomplete run (a record not verified, a stop, a document not
// written, another run in progress). SIGINT and SIGTERM stop the run as "Interrompi" does.
// With --riverifica it screens the remembered subjects again after a list change instead: exit 0
// nothing new, 1 new hits or hits gone, 2 an error or a subject not screened again.

#include "app/ProgramStart.h"
#include "app/VerificaArguments.h"
#include "app/VerificaProgress.h"
#include "data/TypedInput.h"
#include "massa/MassaRun.h"
#include "massa/Rescreening.h"
#include "platform/KivoError.h"
#include "siblings/ConnectionFiles.h"
#include "startup/Startup.h"

#include <QGuiApplication>
#include <QDate>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kNothingFound = 0;
constexpr int kFound = 1;
constexpr int kError = 2;

volatile std::sig_atomic_t stopSignal = 0;

// The first signal asks the run to stop after the current record; a second one ends the program
// at once (the next run removes the temporary files it leaves).
void OnStopSignal(int signal)
{
    if (stopSignal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    stopSignal = signal;
}

void CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;  // the record in progress goes on undisturbed
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

class SignalledProgress final : public StderrProgress {
public:
    using StderrProgress::StderrProgress;
    bool stopRequested() override { return stopSignal != 0; }
    QString stopReason() const override
    {
        return QStringLiteral("VERIFICA INTERROTTA DAL SEGNALE ") +
               QLatin1String(stopSignal == SIGINT ? "SIGINT" : "SIGTERM");
    }
};

int Fail(const QString& message)
{
    std::fprintf(stderr, "kivo-verifica: %s\n", message.toLocal8Bit().constData());
    return kError;
}

// The selected operators: every listed one, or those named on the command line in their order.
bool ChooseOperators(AppContext& ctx, const VerificaArguments& args, MassaRequest& request, QString& error)
{
    const std::vector<SelectedOperator> listed = ListedOperators(ctx.sibling.connection, args.source);
    if (args.operatorCodes.isEmpty()) {
        request.operators = listed;
        return true;
    }
    for (const QString& code : args.operatorCodes) {
        const auto match = std::find_if(listed.begin(), listed.end(),
                                        [&](const SelectedOperator& op) { return op.code.trimmed() == code.trimmed(); });
        if (match == listed.end()) {
            error = QStringLiteral("operatore ") + code + QStringLiteral(" non trovato");
            return false;
        }
        request.operators.push_back(*match);
    }
    return true;
}

// What stops the spreadsheet from being read, said with its path; empty when it can be.
QString SpreadsheetProblem(const QString& path)
{
    const QFileInfo file(path);
    if (file.isDir())
        return QStringLiteral("il percorso ") + path + QStringLiteral(" è una cartella, non un foglio di calcolo");
    if (!file.exists())
        return QStringLiteral("il file ") + path + QStringLiteral(" non esiste");
    if (!file.isReadable())
        return QStringLiteral("il file ") + path + QStringLiteral(" non si può leggere: permesso negato");
    return {};
}

// What stops a document from being written at `path`, said with the path; empty when nothing does.
QString OutputProblem(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    if (file.isDir())
        return QStringLiteral("il percorso ") + path + QStringLiteral(" è una cartella: indicare il nome del file PDF");
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("la cartella ") + folder.filePath() + QStringLiteral(" del file ") + path +
               QStringLiteral(" non esiste");
    if (!folder.isWritable())
        return QStringLiteral("la cartella ") + folder.filePath() + QStringLiteral(" non è scrivibile (") + path + u')';
    return {};
}

bool PrepareSource(AppContext& ctx, const VerificaArguments& args, MassaRequest& request, QString& error)
{
    if (args.source == MassSource::Excel) {
        error = SpreadsheetProblem(args.spreadsheet);
        if (!error.isEmpty())
            return false;
        request.spreadsheetPath = QFileInfo(args.spreadsheet).absoluteFilePath();
        // The documents print the operator of our own register, as the window takes the one shown.
        if (!args.operatorCodes.isEmpty())
            ctx.app.CurrentOperator = args.operatorCodes.front();
        return true;
    }
    const bool zarva = args.source == MassSource::ZARVA;
    if (!SiblingConnection(ctx, zarva ? Sibling::ZARVA : Sibling::MOVIK)) {
        const QString name = zarva ? QStringLiteral("ZARVA") : QStringLiteral("MOVIK");
        error = QStringLiteral("il file di connessione di ") + name + QStringLiteral(" non esiste (") +
                SiblingConnectionFilePath(zarva ? Sibling::ZARVA : Sibling::MOVIK) + u')';
        return false;
    }
    return ChooseOperators(ctx, args, request, error);
}

int ExitCode(const MassaOutcome& outcome)
{
    switch (outcome.ending) {
    case MassaEnding::Completed:
    case MassaEnding::Interrupted:
    case MassaEnding::ServiceDown:
        break;
    default:
        return kError;  // the message has gone to standard error already
    }
    if (outcome.incomplete()) {
        return Fail(QStringLiteral("VERIFICA INCOMPLETA: %1 anagrafiche non verificate su %2 lette: vedere ")
                        .arg(outcome.notVerified)
                        .arg(outcome.read) +
                    outcome.logPath);
    }
    if (!outcome.documentFailures.isEmpty())
        return Fail(QStringLiteral("documenti non scritti: ") + outcome.documentFailures.join(QStringLiteral("; ")));
    return outcome.found ? kFound : kNothingFound;
}

int RunVerifica(AppContext& ctx, const VerificaArguments& args)
{
    MassaRequest request;
    request.source = args.source;
    request.dataReg = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (!args.date.isEmpty() && NormaliseTypedDate(args.date, &request.dataReg) != TypedDate::Valid)
        return Fail(QStringLiteral("data non valida: ") + args.date);
    request.sheets = args.sheets;
    request.sheetsPath = args.sheetsPath;
    request.summary = args.summary;
    request.summaryPath = args.summaryPath;
    request.namesPerPage = args.namesPerPage;
    request.attachments = args.attachments;
    request.attachmentFolder = args.attachmentFolder;
    request.openDocuments = false;
    request.askForPaths = false;
    QString error;
    for (const QString& path : {request.sheetsPath, request.summaryPath}) {
        if (const QString problem = OutputProblem(path); !problem.isEmpty())
            return Fail(problem);
    }
    try {
        if (!PrepareSource(ctx, args, request, error))
            return Fail(error);
        CatchStopSignals();
        SignalledProgress progress(stderr);
        const MassaOutcome outcome = RunMassVerification(ctx, request, progress);
        progress.finish();
        return ExitCode(outcome);
    } catch (const KivoError& failure) {
        return Fail(QStringLiteral("errore ") + QString::number(failure.number) + u' ' + failure.description);
    }
}

int RescreenExitCode(const RescreenOutcome& outcome)
{
    if (outcome.ending == RescreenEnding::Busy || outcome.ending == RescreenEnding::NoListDates)
        return Fail(outcome.problem);
    const QString found = QStringLiteral("%1 nuovi riscontri, %2 riscontri non piu' presenti su %3 soggetti ricontrollati")
                              .arg(outcome.newHitCount())
                              .arg(outcome.goneHitCount())
                              .arg(outcome.rescreened);
    std::fprintf(stderr, "kivo-verifica: %s%s\n", found.toLocal8Bit().constData(),
                 outcome.pdfPath.isEmpty() ? "" : (QStringLiteral(": ") + outcome.pdfPath).toLocal8Bit().constData());
    if (outcome.incomplete()) {
        QString reason = QStringLiteral("VERIFICA INCOMPLETA: %1 soggetti non ricontrollati su %2 (restano da "
                                        "ricontrollare)")
                             .arg(outcome.failures.size() + outcome.notReached)
                             .arg(outcome.due);
        if (!outcome.reportProblem.isEmpty())
            reason = QStringLiteral("PDF dei nuovi riscontri non scritto: ") + outcome.reportProblem;
        return Fail(reason + QStringLiteral(": vedere ") + outcome.logPath);
    }
    return outcome.changes.empty() ? kNothingFound : kFound;
}

int RunRescreening(AppContext& ctx, const VerificaArguments& args)
{
    if (const QString problem = OutputProblem(args.reportPath); !problem.isEmpty())
        return Fail(problem);
    try {
        CatchStopSignals();
        SignalledProgress progress(stderr);
        const RescreenOutcome outcome = RescreenSubjects(ctx, {args.rescreenAll, args.reportPath}, progress);
        progress.finish();
        return RescreenExitCode(outcome);
    } catch (const KivoError& failure) {
        return Fail(QStringLiteral("errore ") + QString::number(failure.number) + u' ' + failure.description);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ChooseDisplayPlatform();
    QGuiApplication app(argc, argv);

    const VerificaArguments args = ParseVerificaArguments(app.arguments().mid(1));
    if (args.help) {
        std::fputs(VerificaHelpText().toLocal8Bit().constData(), stdout);
        return kNothingFound;
    }
    if (!args.error.isEmpty()) {
        Fail(args.error);
        std::fputs("Vedere kivo-verifica --help\n", stderr);
        return kError;
    }

    // Never a window: every message goes to standard error and is answered with its default.
    const std::unique_ptr<Dialogs> dialogs = MakeUnattendedDialogs();
    AppContext ctx;
    PrepareProgram(app, ctx, *dialogs);
    // A sibling file that cannot be opened ends the program: with the error code, not "found".
    ctx.endProgram = [](int) { std::exit(kError); };

    int exitCode = kError;
    Handover handover;
    handover.writeOwnConnectionFile = WriteOwnConnectionFile;
    // Start-up hands over as to the interactive mode (no batch arguments): here that is the run.
    handover.showMainWindow = [&](AppContext& started) {
        exitCode = args.rescreen ? RunRescreening(started, args) : RunVerifica(started, args);
    };
    if (!RunStartup(ctx, QString(), handover))
        return kError;
    return exitCode;
}
