#pragma once
// Command-line options of kivo-service.

#include "lists/ListFolder.h"
#include "protocol/SoapEndpoint.h"

#include <string>
#include <vector>

namespace kivo::service {

// One request thread per core: each runs its own event loop, and more than the cores only adds
// switching between them.
std::size_t DefaultWorkerCount();

struct ServiceOptions {
    std::string address = "127.0.0.1";
    int port = 8731;
    ListFolderOptions lists;  // folder defaults to the shipped samples
    bool acceptShrink = false;  // a reload may replace lists with much smaller ones
    EndpointSettings endpoint;
    std::size_t workers = DefaultWorkerCount();  // threads answering requests; connections do not hold them
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxConnections = 512;  // idle kept-alive ones are closed first when it is reached
    int timeoutSeconds = 5;  // for a request to arrive whole, and for an idle kept-alive connection
    std::string pidFile;  // written once listening, removed at the end; "" for none
    bool showHelp = false;
};

// Throws std::invalid_argument with a message for the user on a bad option.
ServiceOptions ParseServiceOptions(const std::vector<std::string>& arguments);

std::string ServiceUsage();

}  // namespace kivo::service
