#pragma once

#include <string>

#include "platform/crypto.h"

namespace vortello {

// `length` characters drawn from letters and digits, for record ids and referral codes. A generator
// of its own, so that a code drawn leaves the game's shared random sequence alone.
std::string RandomCode(Crypto& crypto, int length);

}  // namespace vortello
