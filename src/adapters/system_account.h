#pragma once

#include <string>

namespace vortello {

// The player's name as the system account gives it: the full-name part of the account's comment
// (its first comma-separated field) when not empty, else the login name, else "Player". Either
// text may be missing (null).
std::string AccountDisplayName(const char* comment, const char* login);

// The display name of the account the game runs under.
std::string SystemAccountName();

}  // namespace vortello
