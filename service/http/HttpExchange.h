#pragma once
// One HTTP request and its answer as the service's handlers see them, whatever server library
// carries them.

#include <string>
#include <utility>
#include <vector>

namespace kivo::service {

struct HttpRequest {
    std::string method;         // "GET", "POST", ...
    std::string path;           // without the query
    std::string query;          // after '?', undecoded ("" when none)
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddress;

    // The value of a header, its name in any case ("" when absent).
    std::string Header(const std::string& name) const;
    // The query's name=value pairs, decoded ('+' a blank, %XX a byte), in their order.
    std::vector<std::pair<std::string, std::string>> QueryParameters() const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type and Content-Length
};

}  // namespace kivo::service
