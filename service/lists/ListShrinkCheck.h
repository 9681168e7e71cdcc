#pragma once
// Guards a reload against lists that lost part of their entries or aliases: a file cut short can
// still be well formed, and screening against it would answer "not listed" for the names it lost.

#include "lists/ListFolder.h"

#include <string>
#include <vector>

namespace kivo::service {

// More than this share fewer entries or aliases than the list in use is a sudden fall.
inline constexpr double kLargestAcceptedFall = 0.10;

// Why the loaded lists must not replace the ones in use ("" when they may): one clause per list
// whose entries or aliases fell by more than kLargestAcceptedFall.
std::string SuddenFall(const std::vector<ListSource>& inUse, const std::vector<ListSource>& loaded);

// The codes of the lists that SuddenFall names.
std::vector<std::string> ListsThatFell(const std::vector<ListSource>& inUse, const std::vector<ListSource>& loaded);

}  // namespace kivo::service
