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

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;  // larger blocks go to the heap
constexpr std::size_t kBlocksPerSlab = 64;

struct FreeBlock {
    FreeBlock* next;
};

class Pool {
public:
    void* Take(std::size_t bytes) {
        const std::size_t size = SizeClass(bytes);
        std::lock_guard lock(mutex_);
        FreeBlock*& head = free_[size];
        if (head == nullptr) Refill(size);
        FreeBlock* block = head;
        head = block->next;
        return block;
    }

    void Give(void* block, std::size_t bytes) noexcept {
        const std::size_t size = SizeClass(bytes);
        std::lock_guard lock(mutex_);
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = free_[size];
        free_[size] = freed;
    }

private:
    static std::size_t SizeClass(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain; }

    void Refill(std::size_t size) {
        const std::size_t blockBytes = size * kGrain;
        auto* slab = static_cast<unsigned char*>(::operator new(blockBytes * kBlocksPerSlab));
        slabs_.push_back(slab);
        for (std::size_t i = kBlocksPerSlab; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(slab + i * blockBytes);
            block->next = free_[size];
            free_[size] = block;
        }
    }

    std::mutex mutex_;
    std::array<FreeBlock*, kLargest / kGrain + 1> free_{};
    std::vector<unsigned char*> slabs_;  // kept for the run: blocks of them may be in use anywhere
};

// Never destroyed: objects freed during static destruction still come back to it.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

}  // namespace

void* PooledAllocate(std::size_t bytes) {
#ifdef VORTELLO_POOL_OFF
    return ::operator new(bytes);
#else
    if (bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    return ThePool().Take(bytes);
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
    ThePool().Give(block, bytes);
#endif
}

}  // namespace vortello::engine
