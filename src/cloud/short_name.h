#pragma once

#include <string>
#include <string_view>

namespace vortello {

// A player's name cut to fit a ranking row: names of `length` characters or more keep their first
// `length` - 3 characters, then "..", then their last character. Characters are Unicode code points,
// so a cut never splits one; bytes that are not UTF-8 count as one character each and show as
// U+FFFD, so the result is always valid UTF-8.
std::string ShortenName(std::string_view name, int length);

}  // namespace vortello
