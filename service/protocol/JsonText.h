#pragma once
// JSON text for the service's answers, written by hand: they are small and flat.

#include <string>
#include <string_view>

namespace kivo::service {

// A JSON string: quotes, backslashes and control characters escaped, malformed UTF-8 (a client's
// text) replaced, so that the answer always parses.
std::string JsonString(std::string_view text);

}  // namespace kivo::service
