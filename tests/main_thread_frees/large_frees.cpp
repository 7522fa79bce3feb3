#include "large_frees.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace vortello::testing {
namespace {

std::atomic<std::size_t> threshold{0};
std::atomic<std::size_t> frees{0};
std::atomic<std::size_t> largest{0};
std::thread::id watched;

}  // namespace

void WatchLargeFrees(std::size_t bytes) {
    watched = std::this_thread::get_id();
    frees = 0;
    largest = 0;
    threshold = bytes;
}

std::size_t LargeFreesOnMainThread() {
    return frees;
}

std::size_t LargestFreeOnMainThread() {
    return largest;
}

}  // namespace vortello::testing

using namespace vortello::testing;

// Containers free through the sized form; the size is all that is needed to tell a large block.
void operator delete(void* memory, std::size_t size) noexcept {
    const std::size_t at = threshold.load(std::memory_order_relaxed);
    if (at != 0 && size >= at && std::this_thread::get_id() == watched) {
        frees.fetch_add(1);
        if (size > largest) largest = size;
    }
    std::free(memory);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}
