// kivo-verifica: the mass verification of the window, without it, for a night job or a server.
// Same program directory, configuration, database and core as kivo; exit 0 nothing found,
// 1 something found, 2 an error.

#include "app/ProgramStart.h"
#include "app/VerificaArguments.h"
#include "app/VerificaProgress.h"
#include "data/TypedInput.h"
#include "massa/MassaRun.h"
#include "platform/KivoError.h"
#include "siblings/ConnectionFiles.h"
#include "startup/Startup.h"

#include <QGuiApplication>
#include <QDate>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kNothingFound = 0;
constexpr int kFound = 1;
constexpr int kError = 2;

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

bool PrepareSource(AppContext& ctx, const VerificaArguments& args, MassaRequest& request, QString& error)
{
    if (args.source == MassSource::Excel) {
        if (!QFileInfo(args.spreadsheet).isFile()) {
            error = QStringLiteral("il file ") + args.spreadsheet + QStringLiteral(" non esiste");
            return false;
        }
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
        break;
    default:
        return kError;  // the message has gone to standard error already
    }
    if (outcome.failed > 0)
        return Fail(QString::number(outcome.failed) + QStringLiteral(" anagrafiche non verificate: vedere ") + outcome.logPath);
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
    try {
        if (!PrepareSource(ctx, args, request, error))
            return Fail(error);
        StderrProgress progress(stderr);
        const MassaOutcome outcome = RunMassVerification(ctx, request, progress);
        progress.finish();
        return ExitCode(outcome);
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
    handover.showMainWindow = [&](AppContext& started) { exitCode = RunVerifica(started, args); };
    if (!RunStartup(ctx, QString(), handover))
        return kError;
    return exitCode;
}
