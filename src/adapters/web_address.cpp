#include "adapters/web_address.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace vortello {

namespace {

// Longer than any page address the operator would write; a longer one is a mistake or an attack.
constexpr std::size_t kLongestAddress = 2048;

bool StartsWithScheme(std::string_view address, std::string_view scheme) {
    if (address.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    return true;
}

bool Printable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7f;
}

}  // namespace

bool IsWebAddress(std::string_view address) {
    if (address.size() > kLongestAddress || !std::all_of(address.begin(), address.end(), Printable))
        return false;
    std::string_view rest;
    if (StartsWithScheme(address, "https://"))
        rest = address.substr(8);
    else if (StartsWithScheme(address, "http://"))
        rest = address.substr(7);
    else
        return false;
    // A host must follow the scheme.
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

}  // namespace vortello
