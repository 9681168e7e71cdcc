#pragma once
// Command-line options of kivo-liste.

#include "lists/ListDownload.h"

#include <string>
#include <vector>

namespace kivo::service {

struct ListeOptions {
    std::string folder;       // --cartella: the folder kivo-service --lists serves
    std::string sourcesFile;  // --fonti: "" for the official addresses
    std::string pidFile;      // --pid-file: the service to tell; "" for none
    bool acceptShrink = false;
    DownloadLimits limits;
    bool showHelp = false;
};

// Throws std::invalid_argument, in Italian, on a bad option.
ListeOptions ParseListeOptions(const std::vector<std::string>& arguments);

std::string ListeUsage();

}  // namespace kivo::service
