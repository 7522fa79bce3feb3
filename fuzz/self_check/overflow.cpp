/*
 * Plain signed addition: INT_MAX plus 1 is undefined behaviour in C++.
 */
#include "self_check/overflow.h"

namespace vortello::fuzz {

int AddUnchecked(int a, int b) {
    return a + b;
}

}  // namespace vortello::fuzz
