#include "app/VerificaArguments.h"

namespace {

// An option that takes a value: "--name value" or "--name=value".
bool TakeValue(const QStringList& arguments, int& i, const QString& name, QString& value, QString& error)
{
    const QString& argument = arguments[i];
    if (argument.startsWith(name + u'=')) {
        value = argument.mid(name.size() + 1);
        return true;
    }
    if (argument != name)
        return false;
    if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--"))) {
        error = QStringLiteral("manca il valore di ") + name;
        return true;
    }
    value = arguments[++i];
    return true;
}

// A document option whose path may be left out: the proposed name in the program directory.
bool TakeDocument(const QStringList& arguments, int& i, const QString& name, bool& wanted, QString& path)
{
    const QString& argument = arguments[i];
    if (argument.startsWith(name + u'=')) {
        wanted = true;
        path = argument.mid(name.size() + 1);
        return true;
    }
    if (argument != name)
        return false;
    wanted = true;
    if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--")))
        path = arguments[++i];
    return true;
}

void ChooseSource(VerificaArguments& parsed, MassSource source)
{
    if (parsed.sourceGiven && parsed.source != source)
        parsed.error = QStringLiteral("indicare una sola origine: --zarva, --movik o --foglio");
    parsed.sourceGiven = true;
    parsed.source = source;
}

void CheckCombination(VerificaArguments& parsed)
{
    if (!parsed.error.isEmpty() || parsed.help)
        return;
    if (!parsed.sourceGiven)
        parsed.error = QStringLiteral("indicare l'origine: --zarva, --movik o --foglio FILE");
    else if (parsed.source == MassSource::Excel && parsed.operatorCodes.size() > 1)
        parsed.error = QStringLiteral("con --foglio si indica un solo --operatore (quello dei documenti)");
    else if (parsed.source != MassSource::Excel && !parsed.attachmentFolder.isEmpty())
        parsed.error = QStringLiteral("--cartella-allegati vale solo con --foglio: gli allegati dei programmi "
                                      "vanno nelle loro cartelle");
    else if (parsed.source == MassSource::Excel && parsed.attachments && parsed.attachmentFolder.isEmpty())
        parsed.error = QStringLiteral("--allegati con --foglio richiede --cartella-allegati DIR");
}

}  // namespace

VerificaArguments ParseVerificaArguments(const QStringList& arguments)
{
    VerificaArguments parsed;
    for (int i = 0; i < arguments.size() && parsed.error.isEmpty(); ++i) {
        const QString& argument = arguments[i];
        QString value;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            parsed.help = true;
        } else if (argument == QLatin1String("--zarva")) {
            ChooseSource(parsed, MassSource::ZARVA);
        } else if (argument == QLatin1String("--movik")) {
            ChooseSource(parsed, MassSource::MOVIK);
        } else if (argument == QLatin1String("--allegati")) {
            parsed.attachments = true;
        } else if (TakeValue(arguments, i, QStringLiteral("--foglio"), value, parsed.error)) {
            ChooseSource(parsed, MassSource::Excel);
            parsed.spreadsheet = value;
        } else if (TakeValue(arguments, i, QStringLiteral("--operatore"), value, parsed.error)) {
            parsed.operatorCodes << value;
        } else if (TakeValue(arguments, i, QStringLiteral("--data"), value, parsed.error)) {
            parsed.date = value;
        } else if (TakeValue(arguments, i, QStringLiteral("--cartella-allegati"), value, parsed.error)) {
            parsed.attachmentFolder = value;
        } else if (TakeValue(arguments, i, QStringLiteral("--nomi-per-pagina"), value, parsed.error)) {
            parsed.namesPerPage = value.toInt();
            if (parsed.namesPerPage != 105 && parsed.namesPerPage != 232 && parsed.namesPerPage != 350)
                parsed.error = QStringLiteral("--nomi-per-pagina vale 105, 232 o 350");
        } else if (TakeDocument(arguments, i, QStringLiteral("--schede"), parsed.sheets, parsed.sheetsPath) ||
                   TakeDocument(arguments, i, QStringLiteral("--riepilogo"), parsed.summary, parsed.summaryPath)) {
        } else {
            parsed.error = QStringLiteral("argomento non riconosciuto: ") + argument;
        }
    }
    CheckCombination(parsed);
    return parsed;
}

QString VerificaHelpText()
{
    return QStringLiteral(
        "Uso: kivo-verifica (--zarva | --movik) [--operatore CODICE]... | --foglio FILE\n"
        "                   [--data GG/MM/AAAA] [--schede [PDF]] [--riepilogo [PDF]]\n"
        "                   [--nomi-per-pagina 105|232|350] [--allegati] [--cartella-allegati DIR]\n"
        "\n"
        "Verifica di massa senza finestra: cerca nelle liste ogni anagrafica degli operatori di ZARVA o\n"
        "MOVIK, o ogni nome della colonna A di un foglio (dalla riga 2 alla prima cella vuota), con la\n"
        "configurazione e il database di KIVO (la cartella del programma). Scrive VERIFICA_DI_MASSA.LOG\n"
        "nella cartella del programma e i documenti richiesti.\n"
        "\n"
        "  --zarva, --movik          anagrafiche del programma indicato\n"
        "  --operatore CODICE        solo questo operatore (ripetibile); senza: tutti gli operatori\n"
        "  --foglio FILE             nomi di un foglio .xls, .xlsx, .ods o .csv; --operatore CODICE\n"
        "                            indica l'operatore di KIVO che i documenti riportano\n"
        "  --data GG/MM/AAAA         data della verifica (predefinita: oggi)\n"
        "  --schede [PDF]            PDF con una scheda per anagrafica\n"
        "  --riepilogo [PDF]         PDF di riepilogo\n"
        "                            senza PDF: il nome proposto, nella cartella del programma; con piu'\n"
        "                            operatori il nome riceve \"_<codice operatore>\" prima di .pdf\n"
        "  --nomi-per-pagina N       nomi per pagina del riepilogo: 105 (predefinito), 232 o 350\n"
        "  --allegati                un PDF allegato per anagrafica (nella cartella dell'anagrafica del\n"
        "                            programma, o in --cartella-allegati DIR per un foglio)\n"
        "  --help                    questo testo\n"
        "\n"
        "L'avanzamento va sullo standard error (una barra su un terminale, altrimenti una riga ogni\n"
        "1.000 anagrafiche).\n"
        "Uscita: 0 nessuna anagrafica trovata, 1 anagrafiche trovate, 2 errore (messaggio sullo standard\n"
        "error; anche quando alcune anagrafiche non sono state verificate: vedere il log).\n");
}
