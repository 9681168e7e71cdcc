#include "matching/SoundKey.h"

namespace kivo::service {

char SoundGroup(char c)
{
    switch (c) {
    case 'B': case 'F': case 'P': case 'V': return '1';
    case 'C': case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z': return '2';
    case 'D': case 'T': return '3';
    case 'L': return '4';
    case 'M': case 'N': return '5';
    case 'R': return '6';
    case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y': case 'H': case 'W': return 'A';
    default: return c;  // digits
    }
}

namespace {

// Calls use(c) for each character of the sound key of token in turn, while use returns true;
// whether every call did.
template <typename F> bool EachSoundKeyCharacter(std::string_view token, F&& use)
{
    char last = 0;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char group = SoundGroup(token[i]);
        // OSAMA and USAMA share their key: the first letter counts by its group, vowel or not.
        if ((i == 0 || (group != 'A' && group != last)) && !use(group)) return false;
        last = group;
    }
    return true;
}

}  // namespace

std::string SoundKey(std::string_view token)
{
    std::string key;
    EachSoundKeyCharacter(token, [&](char c) {
        key += c;
        return true;
    });
    return key;
}

bool HasSoundKey(std::string_view token, std::string_view key)
{
    std::size_t matched = 0;
    return EachSoundKeyCharacter(token, [&](char c) { return matched < key.size() && key[matched++] == c; }) &&
           matched == key.size();
}

}  // namespace kivo::service
