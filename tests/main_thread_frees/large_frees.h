#pragma once

#include <cstddef>

namespace vortello::testing {

// Blocks of at least `bytes` freed so far on the thread that first asked (the test's main loop), once
// watching has started.
void WatchLargeFrees(std::size_t bytes);
std::size_t LargeFreesOnMainThread();
std::size_t LargestFreeOnMainThread();

}  // namespace vortello::testing
