#pragma once
// The random choices the recall cases are made with: an index, a coin weighted `p`.

#include <cstddef>
#include <random>

namespace kivo::bench {

inline std::size_t Pick(std::mt19937& random, std::size_t count)
{
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

inline bool Chance(std::mt19937& random, double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

}  // namespace kivo::bench
