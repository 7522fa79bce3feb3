/*
 * Places the flag and its reference count in one pooled allocation.
 */
#include "engine/life_flag.h"

#include <cstddef>

#include "engine/pooled_storage.h"

namespace vortello::engine {

std::shared_ptr<bool> MakeLifeFlag() {
    return std::allocate_shared<bool>(PooledAllocator<bool>(), true);
}

}  // namespace vortello::engine
