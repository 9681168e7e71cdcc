/*
 * Parses kivo-service's command line into ServiceOptions, checking each number against its range,
 * the threshold, dates by their shape and the namespace; any bad value throws
 * std::invalid_argument naming the option. Defaults come from ServiceOptions itself, except the
 * lists folder, which is set to the shipped samples before the arguments are read so that --lists
 * can override it.
 */
#include "ServiceOptions.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <thread>

namespace kivo::service {

namespace {

long ParseInteger(const std::string& option, const std::string& value, long low, long high)
{
    long n = 0;
    // Rejects empty text, a leading '+' or space, trailing characters and values beyond long; the
    // bounds then give each option its range.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || end != value.data() + value.size() || n < low || n > high)
        throw std::invalid_argument(option + ": expected a whole number from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", got '" + value + "'");
    return n;
}

double ParseThreshold(const std::string& value)
{
    std::size_t used = 0;
    double t = -1;
    // stod throws on text with no number at all and on overflow; both end up as used = 0 and the
    // error below.
    try { t = std::stod(value, &used); } catch (const std::exception&) { used = 0; }
    // The negated test also rejects NaN, which compares false with everything; 0 itself is
    // excluded, 1 allowed. Trailing text such as '0.9x' leaves used short of the size.
    if (used != value.size() || !(t > 0.0 && t <= 1.0))
        throw std::invalid_argument("--threshold: expected a number above 0 and at most 1, got '" + value + "'");
    return t;
}

std::string ParseDate(const std::string& option, const std::string& value)
{
    // The length check comes first, so value[4] and value[7] are read only in a ten-character
    // string.
    const bool shaped = value.size() == 10 && value[4] == '-' && value[7] == '-';
    bool digits = shaped;
    // Once digits is false the && skips value[i], which keeps short inputs from being indexed past
    // their end. Only the shape is checked: any digits pass, whether or not they name a real day.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) digits = digits && value[i] >= '0' && value[i] <= '9';
    if (!digits) throw std::invalid_argument(option + ": expected a date yyyy-mm-dd, got '" + value + "'");
    return value;
}

}  // namespace

// hardware_concurrency may report 0 when the count is unknown; at least one worker is kept.
std::size_t DefaultWorkerCount() { return std::max(1u, std::thread::hardware_concurrency()); }

ServiceOptions ParseServiceOptions(const std::vector<std::string>& args)
{
    ServiceOptions o;
    o.lists.folder = SampleListsFolder();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") { o.showHelp = true; continue; }
        if (option == "--accept-shrink") { o.acceptShrink = true; continue; }
        // Every option other than the two flags takes the next argument as its value.
        if (i + 1 >= args.size()) throw std::invalid_argument(option + ": unknown option or missing value");
        const std::string& value = args[++i];
        // The three --date options key dates by the list names UE, USA and TALEB; a port of 0 is
        // allowed and makes Bind pick a free port.
        if (option == "--address") o.address = value;
        else if (option == "--port") o.port = static_cast<int>(ParseInteger(option, value, 0, 65535));
        else if (option == "--lists") o.lists.folder = value;
        else if (option == "--pid-file") o.pidFile = value;
        else if (option == "--namespace") o.endpoint.serviceNamespace = value;
        else if (option == "--threshold") o.endpoint.threshold = ParseThreshold(value);
        else if (option == "--max-hits") o.endpoint.maxHits = ParseInteger(option, value, 1, 30000);
        else if (option == "--workers") o.workers = ParseInteger(option, value, 1, 256);
        else if (option == "--max-body") o.maxBodyBytes = ParseInteger(option, value, 1024, 16 * 1024 * 1024);
        else if (option == "--max-connections") o.maxConnections = ParseInteger(option, value, 1, 100000);
        else if (option == "--timeout") o.timeoutSeconds = static_cast<int>(ParseInteger(option, value, 1, 600));
        else if (option == "--date-ue") o.lists.dates["UE"] = ParseDate(option, value);
        else if (option == "--date-usa") o.lists.dates["USA"] = ParseDate(option, value);
        else if (option == "--date-taleb") o.lists.dates["TALEB"] = ParseDate(option, value);
        else throw std::invalid_argument("unknown option " + option);
    }
    // Checked after the loop, so an explicit --namespace '' is refused.
    if (o.endpoint.serviceNamespace.empty()) throw std::invalid_argument("--namespace: must not be empty");
    return o;
}

std::string ServiceUsage()
{
    return "usage: kivo-service [options]\n"
           "  --address A        address to listen on (default 127.0.0.1)\n"
           "  --port N           port (default 8731; 0 picks a free one)\n"
           "  --lists DIR        folder with ofac/ (sdn.csv, alt.csv, add.csv), un/ and eu/ (one XML\n"
           "                     file each); all three must be there and whole (default: the\n"
           "                     shipped samples)\n"
           "  --accept-shrink    let a reload serve lists with over 10% fewer entries or aliases\n"
           "                     than the ones in use (refused otherwise)\n"
           "  --namespace NS     XML namespace of the operations (default http://kivo.local/ricerca/)\n"
           "  --threshold T      name similarity needed for a hit, 0 < T <= 1 (default 0.90)\n"
           "  --max-hits N       most hits per search (default 200)\n"
           "  --date-ue D, --date-usa D, --date-taleb D\n"
           "                     list dates yyyy-mm-dd, overriding the files (OFAC files carry none)\n"
           "  --workers N        request threads (default one per core); open connections do not\n"
           "                     hold them\n"
           "  --max-body BYTES   largest request body accepted, in any transfer encoding (default 65536)\n"
           "  --max-connections N  most open connections (default 512); when reached, idle kept-alive\n"
           "                     connections are closed first, else the new one gets 503\n"
           "  --timeout S        seconds for a request to arrive whole once begun, and for an idle\n"
           "                     kept-alive connection before it is closed (default 5)\n"
           "  --pid-file FILE    write the process id there once listening (kivo-liste reads it to\n"
           "                     have new lists reloaded); removed when the service stops\n"
           "Signals: SIGHUP reloads the lists (lists that are not whole are refused and the ones in\n"
           "use stay), SIGTERM or SIGINT stops after the requests in progress.\n";
}

}  // namespace kivo::service
