#pragma once

#include <string_view>

namespace vortello {

// Whether an address may be handed to a browser: "http://" or "https://" (in any letter case), a
// host, and no blanks or control characters anywhere, so that no other scheme (file:, javascript:,
// an app's own), no option-like text and no second argument can reach the program that opens it.
bool IsWebAddress(std::string_view address);

}  // namespace vortello
