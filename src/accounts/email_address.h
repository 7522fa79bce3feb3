#pragma once

#include <string_view>

namespace vortello {

// Whether the text is one bare e-mail address, as an address parser would take it whole: a
// dot-atom or quoted local part, "@", and a dot-atom domain or a domain literal. Names, angle
// brackets, blanks or anything around the address make it no address.
bool IsValidEmailAddress(std::string_view text);

}  // namespace vortello
