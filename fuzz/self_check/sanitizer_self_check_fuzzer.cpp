// Proves that a sanitizer finding stops a fuzz or replay run: any non-empty input overflows a signed
// int inside a library. UndefinedBehaviorSanitizer must report it and end the program; a build where
// the run carries on would report "nothing found" over real faults.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "self_check/overflow.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    volatile int total = vortello::fuzz::AddUnchecked(INT_MAX, data[0] | 1);
    (void)total;
    return 0;
}
