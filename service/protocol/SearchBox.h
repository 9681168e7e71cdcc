#pragma once
// The search box of the service's HTML page: it asks GET /api/cerca and shows each hit with the
// listed name or alias that matched, the score and the pairs of words, so that a person sees why
// a name is found.

#include <string>

namespace kivo::service {

std::string SearchBoxHtml();

}  // namespace kivo::service
