#pragma once

#include <cstddef>

namespace vortello::engine {

// Memory for scene objects and components, kept for reuse once freed: a flight makes and removes
// wall blocks every frame, and each would otherwise cost the heap a call per object and component.
// Blocks of the same rounded size are handed out again; the memory stays with the pool for the
// run. Any thread may use it and free what another made: each keeps a few spares of its own and
// trades them with the others a batch at a time. Under AddressSanitizer every call goes to the
// heap, so that a use after removal is still caught.
void* PooledAllocate(std::size_t bytes);
// `bytes` as given to PooledAllocate.
void PooledRelease(void* block, std::size_t bytes) noexcept;

// A standard allocator over the pool, for the small lists and shared blocks that come and go with
// those objects.
template <class T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) {}

    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        return static_cast<T*>(PooledAllocate(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) noexcept { PooledRelease(memory, count * sizeof(T)); }
    template <class U>
    bool operator==(const PooledAllocator<U>&) const {
        return true;
    }
};

}  // namespace vortello::engine
