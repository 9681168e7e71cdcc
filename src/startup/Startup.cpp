// The start-up routine: everything the program does before its first window or its batch run.
#include "startup/Startup.h"

#include "data/CaseInsensitiveColumns.h"
#include "data/ConnectionString.h"
#include "data/HitDecisions.h"
#include "data/ScreenedSubjects.h"
#include "platform/BatchCommand.h"
#include "platform/ControlCharacters.h"
#include "platform/Cp1252Form.h"
#include "platform/DoubleQuote.h"
#include "platform/KivoError.h"
#include "startup/ProgramDirectory.h"
#include "startup/ResultFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <new>

namespace {

const QString kSource = QStringLiteral("Dichiarazioni");
constexpr int kInternalError = 51;
constexpr int kOutOfMemory = 7;

// Step 1.
void NoteProgramFiles(AppContext& ctx)
{
    ctx.iniPath = ctx.programPath(QStringLiteral("configurazione.ini"));
    ctx.helpFile = ctx.programPath(QStringLiteral("help/index.html"));
}

// Step 3.
void BuildConnectionString(AppContext& ctx)
{
    const Settings& s = ctx.settings;
    if (s.TipoDb == QStringLiteral("S")) {
        ctx.app.ConnectionString = QStringLiteral("dsn=KIVO; UID=") + ConnectionStringValue(s.Server_Utente) +
                                   QStringLiteral("; PWD=") + ConnectionStringValue(s.Server_Password);
        ctx.app.VersionText = QStringLiteral("Versione 1.0 - Client/Server");
    } else {
        ctx.app.ConnectionString = QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                   ConnectionStringValue(ctx.programPath(QStringLiteral("DataBase/KIVO_97.mdb")));
        ctx.app.VersionText = QStringLiteral("Versione 1.0 - Monoutente");
    }
}

// Step 4: the personalised mode starts its result file and makes sure its PDF folder exists. A
// folder that cannot be made does not stop the program: the batch's PDF save then fails with its
// own error, which says more to the sibling than a start-up failure.
void PreparePersonalisedMode(AppContext& ctx)
{
    const Settings& s = ctx.settings;
    if (s.PC != QStringLiteral("Y"))
        return;
    ctx.app.VersionText = QStringLiteral("Ver 1.0 - Personalizzazione ") + s.PNC;
    StartResultFile(ctx);
    const QString folder = PersonalisedPdfFolder(ctx);
    if (folder.isEmpty() || QFileInfo(QDir(ctx.programDir).absoluteFilePath(folder)).isDir())
        return;
    try {
        RunBatchCommand(ctx.programDir, QStringLiteral("MD ") + DoubleQuote(folder));
    } catch (const KivoError&) {
        AppendLog(ctx, QStringLiteral("Impossibile creare la directory: ") + folder);
        return;
    }
    AppendLog(ctx, QStringLiteral("Creata directory: ") + folder);
}

QString UnpublishedConnectionText(const KivoError& error)
{
    return QStringLiteral("Il file di connessione di KIVO non è stato scritto: ") + error.description +
           QStringLiteral(". I programmi collegati non potranno usare il database di KIVO.");
}

// A start-up step that failed without keeping the program from working is said once, where the
// user looks: the personalised batch's result file, or a message.
void WarnAndGoOn(AppContext& ctx, const QString& text)
{
    if (ctx.settings.PC == QStringLiteral("Y"))
        AppendLog(ctx, QStringLiteral("LOG: ") + text);
    else
        ctx.dialogs->inform(text, QStringLiteral("KIVO"), MessageIcon::Warning);
}

// Step 6. Only the siblings need the file: a program directory whose path the file cannot hold
// (see the README) must not keep KIVO itself from starting. Said once, where the user looks.
void PublishOwnConnection(AppContext& ctx, const Handover& handover)
{
    if (!handover.writeOwnConnectionFile)
        throw KivoError(kInternalError, QStringLiteral("Scrittura del file di connessione non prevista"), kSource);
    try {
        handover.writeOwnConnectionFile(ctx);
    } catch (const KivoError& error) {
        WarnAndGoOn(ctx, UnpublishedConnectionText(error));
    }
}

// A database made before decisions were kept gets their table. Searches do not need it: a database
// that refuses it (a user without the right to create tables) still starts, and saving a decision
// then fails with the database's reason.
void PrepareDecisionTable(AppContext& ctx)
{
    try {
        EnsureDecisionTable(ctx.app.Connection);
    } catch (const KivoError& error) {
        WarnAndGoOn(ctx, QStringLiteral("Impossibile creare la tabella delle valutazioni: ") + error.description);
    }
}

// Likewise the subjects screened. The program still starts (operators and history stay usable); a
// search then fails with the database's reason rather than go unremembered and never re-screened.
void PrepareScreenedSubjectsTable(AppContext& ctx)
{
    try {
        EnsureScreenedSubjectsTable(ctx.app.Connection);
    } catch (const KivoError& error) {
        WarnAndGoOn(ctx, QStringLiteral("Impossibile creare la tabella dei soggetti controllati: ") + error.description);
    }
}

// A client/server database made before codes and names compared without regard to case is brought
// to it. A refusal leaves it as it was, which still works: searches go on, and the user learns why
// "op1" may not find "OP1".
void PrepareCaseInsensitiveColumns(AppContext& ctx)
{
    try {
        UpgradeCaseInsensitiveColumns(ctx.app.Connection);
    } catch (const KivoError& error) {
        WarnAndGoOn(ctx, QStringLiteral("Il database non è stato aggiornato per confrontare codici e nomi senza "
                                        "distinguere maiuscole e minuscole: ") + error.description);
    }
}

// Step 7.
void SetProgramWideValues(AppContext& ctx)
{
    ctx.app.FocusColour = QColor(255, 255, 192);
    ctx.app.FieldColour = QColor(255, 255, 255);
    ctx.app.ReleaseText = QStringLiteral("Release 1.2.7 - 9 Novembre 2012");
    ctx.app.BatchMode = false;
}

void RunSteps(AppContext& ctx, const QString& commandLine, const Handover& handover)
{
    // An installed program works in the user's own program directory, made on first start.
    ctx.programDir = ChooseProgramDirectory(ctx.programDir);
    NoteProgramFiles(ctx);
    ReadSettings(ctx);
    BuildConnectionString(ctx);
    PreparePersonalisedMode(ctx);
    ctx.app.Connection = Database::Open(ctx.app.ConnectionString);
    PrepareCaseInsensitiveColumns(ctx);
    PrepareDecisionTable(ctx);
    PrepareScreenedSubjectsTable(ctx);
    PublishOwnConnection(ctx, handover);
    SetProgramWideValues(ctx);
    ctx.app.Arguments = SplitCommandLine(commandLine);
    ctx.showMainWindow = handover.showMainWindow;
    const auto& next = ctx.app.Arguments.isEmpty() ? handover.showMainWindow : handover.runBatch;
    if (!next)
        throw KivoError(kInternalError, QStringLiteral("Modalità di avvio non disponibile"), kSource);
    next(ctx);
}

void ShowFailure(AppContext& ctx, const KivoError& error)
{
    if (error.kind == ErrorKind::AccessDenied) {
        ctx.dialogs->inform(AdministratorMessageText(), QStringLiteral("Esegui come Amministratore"),
                            MessageIcon::Information);
        return;
    }
    ctx.dialogs->inform(StartupErrorText(ctx, error.number, error.description));
}

Dialogs& EnsureDialogs(AppContext& ctx)
{
    if (!ctx.dialogs) {
        // Without dialogs of its caller the start-up has nobody to ask: messages go to standard error.
        static std::unique_ptr<Dialogs> fallback = MakeUnattendedDialogs();
        ctx.dialogs = fallback.get();
    }
    return *ctx.dialogs;
}

}  // namespace

QString PersonalisedPdfFolder(const AppContext& ctx)
{
    return ToCp1252Form(ControlCharactersToBlanks(ctx.settings.PDA));
}

QStringList SplitCommandLine(const QString& commandLine)
{
    const bool onlyBlanks = std::all_of(commandLine.cbegin(), commandLine.cend(), [](QChar c) { return c == u' '; });
    if (onlyBlanks)
        return {};
    return commandLine.split(u',', Qt::KeepEmptyParts);
}

QString AdministratorMessageText()
{
    return QStringList{QStringLiteral("Errore KIVO: è necessario ESEGUIRE COME AMMINISTRATORE"), QStringLiteral(" "),
                       QStringLiteral("Seleziona l'icona del programma con il TASTO DESTRO e poi scegli la voce"),
                       QStringLiteral(" "), QStringLiteral("Esegui come Amministratore")}
        .join(u'\n');
}

// The data source password is masked: the message is often read aloud or sent as a screenshot.
QString StartupErrorText(const AppContext& ctx, int number, const QString& description)
{
    return QStringList{QStringLiteral("Errore KIVO Dichiarazioni num. ") + QString::number(number) + u' ' + description,
                       QStringLiteral("  "), QStringLiteral(" StrConn ") + MaskPassword(ctx.app.ConnectionString),
                       QStringLiteral(" TipoDb ") + ctx.settings.TipoDb}
        .join(u'\n');
}

bool RunStartup(AppContext& ctx, const QString& commandLine, const Handover& handover)
{
    EnsureDialogs(ctx);
    try {
        RunSteps(ctx, commandLine, handover);
        return true;
    } catch (const KivoError& error) {
        ShowFailure(ctx, error);
    } catch (const std::bad_alloc&) {
        ShowFailure(ctx, KivoError(kOutOfMemory, QStringLiteral("Memoria esaurita"), kSource));
    } catch (const std::exception& error) {
        ShowFailure(ctx, KivoError(kInternalError, QString::fromLocal8Bit(error.what()), kSource));
    }
    return false;
}
