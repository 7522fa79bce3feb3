#pragma once

namespace vortello::fuzz {

// Adds without any overflow check. It exists only so the sanitizer self-check can reach undefined
// behaviour inside a library built like the libraries under test.
int AddUnchecked(int a, int b);

}  // namespace vortello::fuzz
