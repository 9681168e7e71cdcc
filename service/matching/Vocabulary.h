#pragma once
// The distinct words of the listed names, each with a number from 0 on: the texts one after
// another in one buffer and an open-addressing table of numbers to find them by text. Large
// lists hold hundreds of thousands of words; a map of strings would spend more on its nodes than
// on the words.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::service {

class Vocabulary {
public:
    // The number of the word, added when new.
    std::uint32_t Add(std::string_view word);
    std::optional<std::uint32_t> Find(std::string_view word) const;
    bool Contains(std::string_view word) const { return Find(word).has_value(); }
    std::string_view Text(std::uint32_t id) const
    {
        return std::string_view(chars_).substr(starts_[id], starts_[id + 1] - starts_[id]);
    }
    std::size_t size() const { return starts_.size() - 1; }
    // Gives back the room reserved for growth once every word is in.
    void Seal();

private:
    std::size_t SlotOf(std::string_view word) const;  // where the word is, or the empty slot for it
    void Grow();

    std::string chars_;
    std::vector<std::uint32_t> starts_{0};  // word k is chars_[starts_[k], starts_[k + 1])
    std::vector<std::uint32_t> slots_;      // 0 empty, else word number + 1; a power of two long
};

}  // namespace kivo::service
