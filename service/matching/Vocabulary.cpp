/*
 * Gives each distinct word a number from 0 in order of first Add and finds it again by text,
 * probing slots_ linearly from the word's hash. Add grows the table before probing, so a probe
 * always ends at the word or at an empty slot. Seal trims only the text buffers, so Find keeps
 * working after it.
 */
#include "matching/Vocabulary.h"

#include <functional>

namespace kivo::service {

std::size_t Vocabulary::SlotOf(std::string_view word) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>{}(word) & mask;; slot = (slot + 1) & mask)
        if (slots_[slot] == 0 || Text(slots_[slot] - 1) == word) return slot;
}

std::optional<std::uint32_t> Vocabulary::Find(std::string_view word) const
{
    if (slots_.empty()) return std::nullopt;
    const std::uint32_t held = slots_[SlotOf(word)];
    return held == 0 ? std::nullopt : std::optional<std::uint32_t>(held - 1);
}

std::uint32_t Vocabulary::Add(std::string_view word)
{
    // At most half full, so that a search meets an empty slot soon.
    if (2 * (size() + 1) > slots_.size()) Grow();
    const std::size_t slot = SlotOf(word);
    if (slots_[slot] != 0) return slots_[slot] - 1;
    const auto id = static_cast<std::uint32_t>(size());
    chars_.append(word);
    starts_.push_back(static_cast<std::uint32_t>(chars_.size()));
    slots_[slot] = id + 1;
    return id;
}

void Vocabulary::Grow()
{
    std::vector<std::uint32_t> old = std::move(slots_);
    // The first Add grows the table from empty to 1024 slots, and each later growth doubles it.
    // The length stays a power of two, so & mask can wrap the probe instead of a modulo.
    slots_.assign(old.empty() ? 1024 : 2 * old.size(), 0);
    for (std::uint32_t held : old)
        if (held != 0) slots_[SlotOf(Text(held - 1))] = held;
}

void Vocabulary::Seal()
{
    chars_.shrink_to_fit();
    starts_.shrink_to_fit();
}

}  // namespace kivo::service
