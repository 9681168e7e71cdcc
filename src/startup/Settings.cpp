// Reading configurazione.ini once at start-up.
#include "startup/Startup.h"

#include "platform/IniFile.h"
#include "platform/KivoError.h"

#include <QFileInfo>

namespace {

const QString kSource = QStringLiteral("ReadSettings");

// Trim as the settings have always been trimmed: blanks only, tabs kept.
QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only U+0020 counts: " \tA  " becomes "\tA".
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    // An all-blank value leaves begin equal to end and gives an empty string.
    return text.sliced(begin, end - begin);
}

QString Option(const IniFile& ini, const char* key, int length, bool trimmed)
{
    // The value is cut before it is trimmed. A PNC of 60 characters keeps its first 50, and then
    // loses any blanks at the end of those 50.
    const QString value = ini.value(QStringLiteral("opzioni"), QString::fromLatin1(key)).left(length);
    return trimmed ? TrimBlanks(value) : value;
}

// Our own installation settings: a missing key keeps the default.
QString TextOrDefault(const IniFile& ini, const char* section, const char* key, const QString& fallback)
{
    const QString value = ini.value(QString::fromLatin1(section), QString::fromLatin1(key));
    // Any empty value keeps the fallback, not only a missing key.
    return value.isEmpty() ? fallback : value;
}

int SecondsOrDefault(const IniFile& ini, const char* key, int fallback)
{
    const QString value = ini.value(QStringLiteral("servizio"), QString::fromLatin1(key));
    if (value.isEmpty())
        return fallback;
    bool ok = false;
    const int seconds = value.toInt(&ok);
    // "90" is accepted, while "0", "4000" or "abc" throw. One bad timeout therefore stops start-up
    // instead of falling back to the default.
    if (!ok || seconds <= 0 || seconds > 3600) {
        throw KivoError(ErrorNumber::InvalidProcedureCall,
                        QStringLiteral("configurazione.ini, sezione [servizio]: %1=%2 non è un numero di secondi "
                                       "tra 1 e 3600")
                            .arg(QString::fromLatin1(key), value),
                        kSource);
    }
    return seconds;
}

// A file that is there but cannot be read is not the same as no file: reading it as empty would
// silently switch a client/server installation to the single-user database.
void CheckReadable(const QString& iniPath)
{
    const QFileInfo info(iniPath);
    // A missing file is left for IniFile::Load to handle.
    if (!info.exists())
        return;
    // A directory with the ini file's name counts as unreadable too.
    if (!info.isFile() || !info.isReadable()) {
        throw KivoError(ErrorNumber::PermissionDenied,
                        QStringLiteral("Impossibile leggere il file di configurazione ") + iniPath, kSource);
    }
}

}  // namespace

void ReadSettings(AppContext& ctx)
{
    CheckReadable(ctx.iniPath);
    const IniFile ini = IniFile::Load(ctx.iniPath);  // once: a large file is not re-read for each key
    Settings& s = ctx.settings;
    // PC and TipoDb are cut to one character and not trimmed. " S" becomes " ", which does not
    // match the "S" that start-up compares against.
    s.PC = Option(ini, "PC", 1, false);
    s.PNC = Option(ini, "PNC", 50, true);
    s.PDA = Option(ini, "PDA", 80, true);
    s.PNL = Option(ini, "PNL", 50, true);
    s.TipoDb = Option(ini, "TipoDb", 1, false);
    // The credentials are cut at 10 characters but not trimmed, so their blanks reach the
    // connection string as written.
    s.Server_Utente = Option(ini, "Server_Utente", 10, false);
    s.Server_Password = Option(ini, "Server_Password", 10, false);

    // A default-built struct supplies the fallbacks, so the default values are written only where
    // the struct is declared.
    const ServiceSettings serviceDefaults;
    ctx.service.host = TextOrDefault(ini, "servizio", "Host", serviceDefaults.host);
    ctx.service.ns = TextOrDefault(ini, "servizio", "Namespace", serviceDefaults.ns);
    // A KivoError thrown here leaves ReadSettings with the service section half-filled; start-up
    // reports it and fails.
    ctx.service.connectTimeoutSeconds =
        SecondsOrDefault(ini, "TimeoutConnessione", serviceDefaults.connectTimeoutSeconds);
    ctx.service.answerTimeoutSeconds = SecondsOrDefault(ini, "TimeoutRisposta", serviceDefaults.answerTimeoutSeconds);

    // The site texts are not checked: any non-empty value replaces the default as it stands.
    const SiteSettings siteDefaults;
    ctx.sites.paginaUE = TextOrDefault(ini, "siti", "PaginaUE", siteDefaults.paginaUE);
    ctx.sites.paginaUSA = TextOrDefault(ini, "siti", "PaginaUSA", siteDefaults.paginaUSA);
    ctx.sites.paginaONU = TextOrDefault(ini, "siti", "PaginaONU", siteDefaults.paginaONU);
    ctx.sites.mailCommerciale = TextOrDefault(ini, "siti", "MailCommerciale", siteDefaults.mailCommerciale);
    ctx.sites.mailAssistenza = TextOrDefault(ini, "siti", "MailAssistenza", siteDefaults.mailAssistenza);
    ctx.sites.mailTecnico = TextOrDefault(ini, "siti", "MailTecnico", siteDefaults.mailTecnico);
    ctx.sites.centralino = TextOrDefault(ini, "siti", "Centralino", siteDefaults.centralino);
}
