/*
 * Parses the kivo-verifica command line into a VerificaArguments: ParseVerificaArguments walks the
 * options once and stops at the first error, then CheckCombination rejects options that do not go
 * together. Errors are Italian texts in parsed.error, and only the first one found is kept; --help
 * skips the combination checks. VerificaHelpText describes the same options.
 */
#include "app/VerificaArguments.h"

namespace {

// An option that takes a value: "--name value" or "--name=value".
bool TakeValue(const QStringList& arguments, int& i, const QString& name, QString& value, QString& error)
{
    // Returns false only when the argument is not this option, so the caller tries the next one;
    // it returns true with error set when the value is missing, as for "--pdf" last or followed by
    // "--tutti". "--pdf=out.pdf" leaves i as it is, while "--pdf out.pdf" moves i onto the value.
    const QString& argument = arguments[i];
    if (argument.startsWith(name + u'=')) {
        value = argument.mid(name.size() + 1);
        return true;
    }
    if (argument != name)
        return false;
    // A following word starting with "--" is taken for the next option, so only the "--name=value"
    // form lets a value begin with "--".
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
    // The next word becomes the path unless it is missing or starts with "--", and otherwise path
    // is left unchanged: "--schede --riepilogo" wants the sheets without a path of their own.
    if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--")))
        path = arguments[++i];
    return true;
}

void ChooseSource(VerificaArguments& parsed, MassSource source)
{
    // Repeating the same source is accepted; a different one sets the error, the source is still
    // overwritten, and the loop stops there.
    if (parsed.sourceGiven && parsed.source != source)
        parsed.error = QStringLiteral("indicare una sola origine: --zarva, --movik o --foglio");
    parsed.sourceGiven = true;
    parsed.source = source;
}

// --riverifica takes no source and no document of the mass verification: its subjects are those
// already screened, its report is "Nuovi riscontri".
void CheckRescreenCombination(VerificaArguments& parsed)
{
    // namesPerPage is compared with 105, the default the help text gives, so any other accepted
    // page size counts as a mass-verification option.
    if (parsed.sourceGiven || !parsed.operatorCodes.isEmpty() || !parsed.date.isEmpty() || parsed.sheets ||
        parsed.summary || parsed.attachments || !parsed.attachmentFolder.isEmpty() || parsed.namesPerPage != 105)
        parsed.error = QStringLiteral("--riverifica non si combina con le opzioni della verifica di massa "
                                      "(solo --tutti e --pdf PDF)");
}

void CheckCombination(VerificaArguments& parsed)
{
    // An error found while reading is kept as it is, and --help needs no valid combination.
    if (!parsed.error.isEmpty() || parsed.help)
        return;
    // The checks run in order and the first that fails sets the only error: --foglio with two
    // --operatore fails on that even when --allegati also lacks its folder.
    if (parsed.rescreen)
        CheckRescreenCombination(parsed);
    else if (parsed.rescreenAll || !parsed.reportPath.isEmpty())
        parsed.error = QStringLiteral("--tutti e --pdf valgono solo con --riverifica");
    else if (!parsed.sourceGiven)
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
    // Every element is read as an option, so the list must not include the program's name; the
    // loop ends at the first error and leaves the rest unread.
    for (int i = 0; i < arguments.size() && parsed.error.isEmpty(); ++i) {
        const QString& argument = arguments[i];
        QString value;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            parsed.help = true;
        } else if (argument == QLatin1String("--zarva")) {
            ChooseSource(parsed, MassSource::ZARVA);
        } else if (argument == QLatin1String("--movik")) {
            ChooseSource(parsed, MassSource::MOVIK);
        } else if (argument == QLatin1String("--riverifica")) {
            parsed.rescreen = true;
        } else if (argument == QLatin1String("--tutti")) {
            parsed.rescreenAll = true;
        } else if (TakeValue(arguments, i, QStringLiteral("--pdf"), value, parsed.error)) {
            parsed.reportPath = value;
        } else if (argument == QLatin1String("--allegati")) {
            parsed.attachments = true;
        } else if (TakeValue(arguments, i, QStringLiteral("--foglio"), value, parsed.error)) {
            ChooseSource(parsed, MassSource::Excel);
            // A later --foglio replaces the file of an earlier one, since choosing the same source
            // again is accepted.
            parsed.spreadsheet = value;
        } else if (TakeValue(arguments, i, QStringLiteral("--operatore"), value, parsed.error)) {
            // Each --operatore adds one code; CheckCombination allows only one with --foglio.
            parsed.operatorCodes << value;
        } else if (TakeValue(arguments, i, QStringLiteral("--data"), value, parsed.error)) {
            parsed.date = value;
        } else if (TakeValue(arguments, i, QStringLiteral("--cartella-allegati"), value, parsed.error)) {
            parsed.attachmentFolder = value;
        } else if (TakeValue(arguments, i, QStringLiteral("--nomi-per-pagina"), value, parsed.error)) {
            // toInt gives 0 for text that is not a number, so "--nomi-per-pagina abc" falls to the
            // error.
            parsed.namesPerPage = value.toInt();
            if (parsed.namesPerPage != 105 && parsed.namesPerPage != 232 && parsed.namesPerPage != 350)
                parsed.error = QStringLiteral("--nomi-per-pagina vale 105, 232 o 350");
        } else if (TakeDocument(arguments, i, QStringLiteral("--schede"), parsed.sheets, parsed.sheetsPath) ||
                   TakeDocument(arguments, i, QStringLiteral("--riepilogo"), parsed.summary, parsed.summaryPath)) {
        } else {
            // An argument that no branch above claims ends the parse; the empty branch before this
            // one needs no body because TakeDocument stores the flag and path itself, and || tries
            // --riepilogo only when the argument is not --schede.
            parsed.error = QStringLiteral("argomento non riconosciuto: ") + argument;
        }
    }
    // Runs even after a reading error, which it then leaves untouched.
    CheckCombination(parsed);
    return parsed;
}

QString VerificaHelpText()
{
    // The usage lines follow the rules above: one source, --foglio with a single --operatore and
    // with --cartella-allegati, and --tutti and --pdf only with --riverifica.
    return QStringLiteral(
        "Uso: kivo-verifica (--zarva | --movik) [--operatore CODICE]... | --foglio FILE\n"
        "                   [--data GG/MM/AAAA] [--schede [PDF]] [--riepilogo [PDF]]\n"
        "                   [--nomi-per-pagina 105|232|350] [--allegati] [--cartella-allegati DIR]\n"
        "       kivo-verifica --riverifica [--tutti] [--pdf PDF]\n"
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
        "Nuova verifica dopo l'aggiornamento delle liste (monitoraggio continuo):\n"
        "  --riverifica              cerca di nuovo ogni soggetto gia' controllato (da KIVO, dalle\n"
        "                            modalita' batch, dalle verifiche di massa) con liste piu' vecchie di\n"
        "                            quelle in uso; riporta i nuovi riscontri e quelli non piu' presenti,\n"
        "                            non quelli gia' noti, e lascia intatte le valutazioni. Scrive\n"
        "                            RIVERIFICA.LOG e, se c'e' qualcosa di nuovo, il PDF \"Nuovi riscontri\"\n"
        "  --tutti                   con --riverifica: tutti i soggetti controllati\n"
        "  --pdf PDF                 con --riverifica: il PDF dei nuovi riscontri (predefinito:\n"
        "                            \"Nuovi riscontri AAAAMMGG-HHMMSS.pdf\" nella cartella del programma)\n"
        "\n"
        "L'avanzamento va sullo standard error (una barra su un terminale, altrimenti una riga ogni\n"
        "1.000 anagrafiche).\n"
        "Uscita: 0 nessuna anagrafica trovata, 1 anagrafiche trovate, 2 errore (messaggio sullo standard\n"
        "error; anche quando alcune anagrafiche non sono state verificate: vedere il log).\n"
        "Con --riverifica: 0 niente di nuovo, 1 nuovi riscontri o riscontri non piu' presenti, 2 errore\n"
        "(anche quando un soggetto non e' stato ricontrollato: resta da ricontrollare alla prossima volta).\n");
}
