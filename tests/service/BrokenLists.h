#pragma once
// Damaged copies of a list folder: the ways a list file arrives broken (cut short, emptied,
// overwritten, a companion file lost, a well-formed file without entries), each with a part of
// the message that must refuse it.

#include <filesystem>
#include <string>
#include <vector>

namespace kivo::service::test {

struct ListDamage {
    const char* name;
    void (*apply)(const std::filesystem::path& folder);
    const char* refusal;  // a part of the error message
};

const std::vector<ListDamage>& ListDamages();

// A whole OFAC set with half of the entries (their aliases and addresses kept, the others'
// dropped): well formed, but a sudden fall from the full list.
void KeepHalfOfOfacEntries(const std::filesystem::path& folder);

// A copy of a list folder in a fresh temporary folder, removed at the end; a list folder (ofac,
// un, eu) missing in `from` is copied from `missingFrom`.
class ScratchLists {
public:
    explicit ScratchLists(const std::filesystem::path& from, const std::filesystem::path& missingFrom = {});
    ~ScratchLists();
    ScratchLists(const ScratchLists&) = delete;
    ScratchLists& operator=(const ScratchLists&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Puts the original files back.
    void Restore();

private:
    std::filesystem::path from_;
    std::filesystem::path missingFrom_;
    std::filesystem::path path_;
};

}  // namespace kivo::service::test
