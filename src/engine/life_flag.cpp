#include "engine/life_flag.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace vortello::engine {

namespace {

// Room for a flag together with its shared count.
constexpr std::size_t kBlockSize = 4 * sizeof(void*);
// Beyond this many spare blocks the rest go back to the heap.
constexpr std::size_t kMostSpare = 4096;
// Made up front: more flags than a flight holds at once, so that its first frames take spares too.
constexpr std::size_t kFirstSpare = 1024;

class SpareBlocks {
public:
    SpareBlocks() {
        blocks_.reserve(kMostSpare);
        for (std::size_t i = 0; i < kFirstSpare; ++i) blocks_.push_back(::operator new(kBlockSize));
    }

    void* Take() {
        std::lock_guard lock(mutex_);
        if (blocks_.empty()) return ::operator new(kBlockSize);
        void* block = blocks_.back();
        blocks_.pop_back();
        return block;
    }
    void Give(void* block) {
        std::lock_guard lock(mutex_);
        if (blocks_.size() < kMostSpare)
            blocks_.push_back(block);
        else
            ::operator delete(block);
    }

private:
    std::mutex mutex_;
    std::vector<void*> blocks_;
};

// Never torn down: a handle in a static object may drop its flag after every other static is gone.
SpareBlocks& Spares() {
    static auto* spares = new SpareBlocks;
    return *spares;
}

template <class T>
struct FlagAllocator {
    using value_type = T;
    FlagAllocator() = default;
    template <class U>
    FlagAllocator(const FlagAllocator<U>&) {}

    T* allocate(std::size_t count) {
        static_assert(sizeof(T) <= kBlockSize && alignof(T) <= alignof(std::max_align_t));
        if (count != 1) return static_cast<T*>(::operator new(count * sizeof(T)));
        return static_cast<T*>(Spares().Take());
    }
    void deallocate(T* memory, std::size_t count) {
        if (count != 1)
            ::operator delete(memory);
        else
            Spares().Give(memory);
    }
    template <class U>
    bool operator==(const FlagAllocator<U>&) const {
        return true;
    }
};

}  // namespace

std::shared_ptr<bool> MakeLifeFlag() {
    return std::allocate_shared<bool>(FlagAllocator<bool>(), true);
}

}  // namespace vortello::engine
