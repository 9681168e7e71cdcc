/*
 * Turns kivo-liste's arguments into ListeOptions and gives its Italian usage text. Each option
 * taking a value consumes the next argument, and a bad number, unknown option or missing folder
 * throws std::invalid_argument with an Italian message.
 */
#include "ListeOptions.h"

#include <charconv>
#include <stdexcept>

namespace kivo::service {

namespace {

long Whole(const std::string& option, const std::string& value, long low, long high)
{
    long n = 0;
    // from_chars takes no '+' or leading space, so ' 60' fails, and '60s' stops early and fails
    // the end check; an empty value or one beyond long fails too.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || end != value.data() + value.size() || n < low || n > high)
        throw std::invalid_argument(option + ": atteso un numero intero da " + std::to_string(low) + " a " +
                                    std::to_string(high) + ", trovato '" + value + "'");
    return n;
}

}  // namespace

ListeOptions ParseListeOptions(const std::vector<std::string>& args)
{
    ListeOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Flags take no value and may appear anywhere; an option given twice with a value keeps
        // the last one.
        if (option == "--help" || option == "-h") { o.showHelp = true; continue; }
        if (option == "--accetta-calo") { o.acceptShrink = true; continue; }
        // An option at the very end with no value gets this message even when it is unknown.
        if (i + 1 >= args.size()) throw std::invalid_argument(option + ": opzione sconosciuta o senza valore");
        const std::string& value = args[++i];
        // In the chain below, --limite-mb is turned into bytes in long long: 256 becomes
        // 268435456, and the 65536 cap gives 64 GiB.
        if (option == "--cartella") o.folder = value;
        else if (option == "--fonti") o.sourcesFile = value;
        else if (option == "--pid-file") o.pidFile = value;
        else if (option == "--timeout") o.limits.stallSeconds = Whole(option, value, 1, 3600);
        else if (option == "--durata-massima") o.limits.totalSeconds = Whole(option, value, 1, 24 * 3600);
        else if (option == "--limite-mb") o.limits.maxBytes = Whole(option, value, 1, 65536) * 1024LL * 1024;
        else throw std::invalid_argument("opzione sconosciuta " + option);
    }
    // The folder is optional only when help was asked for.
    if (!o.showHelp && o.folder.empty()) throw std::invalid_argument("manca --cartella");
    return o;
}

std::string ListeUsage()
{
    return "uso: kivo-liste --cartella DIR [opzioni]\n"
           "Aggiorna le liste servite da kivo-service --lists DIR (ofac/, un/, eu/) dalle fonti ufficiali.\n"
           "  --cartella DIR       cartella delle liste; vuota o mancante: la riempie il primo aggiornamento\n"
           "  --fonti FILE         indirizzi al posto di quelli ufficiali (file ini: [ofac] sdn, alt, add;\n"
           "                       [un] consolidated; [eu] fsf; http://, https:// o file://)\n"
           "  --pid-file FILE      file PID di kivo-service: riceve SIGHUP quando una lista cambia\n"
           "  --accetta-calo       accetta una lista con oltre un decimo di voci o alias in meno\n"
           "  --timeout S          secondi senza dati prima di rinunciare a un file (predefinito 60)\n"
           "  --durata-massima S   secondi al massimo per un file (predefinito 1800)\n"
           "  --limite-mb N        dimensione massima di un file in MB (predefinito 256)\n"
           "Esce con 0 quando le liste sono aggiornate o invariate, 1 quando una lista è stata rifiutata\n"
           "o non si è potuta scaricare (una riga per lista sullo standard error; la lista in uso resta),\n"
           "2 per opzioni errate. Il proxy viene dalle variabili http_proxy, https_proxy, no_proxy.\n";
}

}  // namespace kivo::service
