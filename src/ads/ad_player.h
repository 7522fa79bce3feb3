#pragma once

#include <string>

#include "accounts/user.h"
#include "progress/cloud_variables.h"

namespace vortello {

// Who the advertisement events are about: the signed-in player, or "" before the session exists.
inline std::string AdPlayerId() {
    return User::instance != nullptr ? User::instance->GetUserId() : "";
}

// One more of the player's advertisement counters (loads, shows, rewards) in the progress record.
inline void CountAdProgress(int CloudVariables::*counter) {
    if (CloudVariables::instance != nullptr) ++(CloudVariables::instance->*counter);
}

}  // namespace vortello
