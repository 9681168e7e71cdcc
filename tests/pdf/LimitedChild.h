#pragma once
// Runs a piece of work in a forked child process whose address space is capped, so that a test can
// show that hostile input ends in a recorded error instead of gigabytes or an abort.

#include <cstddef>
#include <functional>
#include <string>

namespace pdftest {

struct ChildOutcome {
    bool exitedNormally = false;  // the child returned from the work and exited with status 0
    std::string description;      // how the child ended, for failure messages
    std::string output;           // what the work returned
};

// The child may grow by `headroom` bytes beyond its size at the fork. Under AddressSanitizer,
// whose shadow memory reserves terabytes, no limit is set and the work runs unbounded.
ChildOutcome RunWithAddressSpaceLimit(std::size_t headroom, const std::function<std::string()>& work);

}  // namespace pdftest
