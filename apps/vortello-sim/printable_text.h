#pragma once

#include <string>
#include <string_view>

namespace vortello::sim {

// Text as it may go to a terminal: control bytes, C1 controls and broken UTF-8 are written as
// \t, \n, \r or \xNN; well-formed UTF-8 stays as it is. Backslashes are kept, so escaping twice
// changes nothing.
std::string Printable(std::string_view text);

// A piece of script text quoted for a message: escaped as above, cut after 80 bytes.
std::string Quoted(std::string_view text);

}  // namespace vortello::sim
