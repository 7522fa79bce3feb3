#include "engine/pooled_storage.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTELLO_POOL_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORTELLO_POOL_OFF 1
#endif

namespace vortello::engine {

// Under AddressSanitizer every block goes to the heap, so that use after free is still caught.
#ifndef VORTELLO_POOL_OFF
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;  // larger blocks go to the heap
constexpr std::size_t kSizeClasses = kLargest / kGrain + 1;
// Blocks a thread moves to or from the shared depot at once; a slab holds as many.
constexpr std::size_t kBatch = 64;

std::size_t SizeClass(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain; }

struct FreeBlock {
    FreeBlock* next;
};

struct FreeList {
    FreeBlock* head = nullptr;
    std::size_t count = 0;

    void Push(FreeBlock* block) {
        block->next = head;
        head = block;
        ++count;
    }
    FreeBlock* Pop() {
        FreeBlock* block = head;
        head = block->next;
        --count;
        return block;
    }
};

// Spare blocks shared by all threads, and the slabs they come from. Threads keep their own spares
// (ThreadCache) and come here only a batch at a time, so the lock is rare.
class Depot {
public:
    void Refill(std::size_t size, FreeList& into) {
        std::lock_guard lock(mutex_);
        FreeList& spare = spare_[size];
        if (spare.head == nullptr) Carve(size, spare);
        for (std::size_t i = 0; i < kBatch && spare.head != nullptr; ++i) into.Push(spare.Pop());
    }

    void TakeBack(std::size_t size, FreeList& from, std::size_t count) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < count && from.head != nullptr; ++i) spare_[size].Push(from.Pop());
    }

private:
    void Carve(std::size_t size, FreeList& into) {
        const std::size_t blockBytes = size * kGrain;
        auto* slab = static_cast<unsigned char*>(::operator new(blockBytes * kBatch));
        slabs_.push_back(slab);
        for (std::size_t i = kBatch; i-- > 0;) into.Push(reinterpret_cast<FreeBlock*>(slab + i * blockBytes));
    }

    std::mutex mutex_;
    std::array<FreeList, kSizeClasses> spare_{};
    std::vector<unsigned char*> slabs_;  // kept for the run: their blocks may be in use anywhere
};

// Never destroyed: objects freed during static destruction still come back to it.
Depot& TheDepot() {
    static Depot* depot = new Depot;
    return *depot;
}

// A thread's own spares; a thread that ends hands them back.
struct ThreadCache {
    std::array<FreeList, kSizeClasses> lists{};
    ~ThreadCache();
};

thread_local ThreadCache tCache;
// Set once tCache is gone (a thread's last objects may be freed after it): the depot serves then.
thread_local bool tCacheGone = false;

ThreadCache::~ThreadCache() {
    for (std::size_t size = 0; size < kSizeClasses; ++size) TheDepot().TakeBack(size, lists[size], lists[size].count);
    tCacheGone = true;
}

void* Take(std::size_t bytes) {
    const std::size_t size = SizeClass(bytes);
    if (tCacheGone) {
        FreeList one;
        TheDepot().Refill(size, one);
        void* block = one.Pop();
        TheDepot().TakeBack(size, one, one.count);
        return block;
    }
    FreeList& list = tCache.lists[size];
    if (list.head == nullptr) TheDepot().Refill(size, list);
    return list.Pop();
}

void Give(void* block, std::size_t bytes) noexcept {
    const std::size_t size = SizeClass(bytes);
    if (tCacheGone) {
        FreeList one;
        one.Push(static_cast<FreeBlock*>(block));
        TheDepot().TakeBack(size, one, 1);
        return;
    }
    FreeList& list = tCache.lists[size];
    list.Push(static_cast<FreeBlock*>(block));
    // A thread that frees more than it makes passes the surplus on.
    if (list.count > 2 * kBatch) TheDepot().TakeBack(size, list, kBatch);
}

}  // namespace
#endif

void* PooledAllocate(std::size_t bytes) {
#ifdef VORTELLO_POOL_OFF
    return ::operator new(bytes);
#else
    if (bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    return Take(bytes);
#endif
}

void PooledRelease(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
#ifdef VORTELLO_POOL_OFF
    ::operator delete(block, bytes);
#else
    if (bytes == 0 || bytes > kLargest) {
        ::operator delete(block, bytes);
        return;
    }
    Give(block, bytes);
#endif
}

}  // namespace vortello::engine
