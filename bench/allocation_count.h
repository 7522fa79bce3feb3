#pragma once

#include <cstdint>

namespace vortello::bench {

// Calls of the global operator new in this process so far. The benchmark binary replaces the global
// operators with counting ones; memory that C libraries take with malloc (Box2D's b2Alloc, OpenSSL)
// is not seen.
std::uint64_t AllocationsSoFar();

}  // namespace vortello::bench
