#pragma once
// One spelling for the components of Arabic names that are written in several ways: ABDUL, ABDEL,
// ABD AL and ABD EL; ABU and ABOU; ALI and ALY; AL, EL and UL; MOHAMED, MOHAMMED, MUHAMMAD, MOHD.
// Applied to listed and searched names alike, so that any two spellings meet.

#include <string>
#include <string_view>
#include <vector>

namespace kivo::service {

// The tokens with each such component in its one spelling; a component glued to the next word
// (ABDULRAHMAN) is split from it, one written apart (ABD AL) is joined.
std::vector<std::string> CanonicalNameParts(const std::vector<std::string>& tokens);

// False when CanonicalNameParts leaves the token as it is, known without making a copy of it: it
// is asked of every piece of a glued word.
bool MayBeWrittenOtherwise(std::string_view token);

}  // namespace kivo::service
