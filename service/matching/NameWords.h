#pragma once
// Words of names that say little about who is meant: titles and honorifics (SHEIKH, DOTT, MRS),
// articles and legal forms of companies (THE, LTD, SPA), and the particles that join name parts
// (AL, BIN, DE). A screening user may add or leave out any of them.

#include <string_view>

namespace kivo::service {

// Titles, honorifics, articles and legal forms: they weigh little on either side and a name
// without them is the same name.
bool IsOptionalWord(std::string_view token);

// Particles of names (AL, BIN, ABU, DE, DI, VAN...): part of the name, but never enough to find it.
bool IsParticle(std::string_view token);

}  // namespace kivo::service
