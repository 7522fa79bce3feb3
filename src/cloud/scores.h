#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/clock.h"

namespace vortello {

// One row of a ranking. The coin, gem, confirmation and last-save fields are filled only by the
// league owner's panel.
struct Scores {
    // The stored format's minimum date-time, "01.01.0001 00:00:00".
    static constexpr LocalTime kMinimumDate{std::chrono::local_days{std::chrono::year{1} / 1 / 1}};

    int position = -1;   // 1-based place in the ranking
    std::string userId;  // "android" of the player's record, or "ios" when that is empty
    std::string userName;
    int score = -1;
    LocalTime date = kMinimumDate;  // when the score was reached
    bool agreement = false;         // approved for the season's prizes
    int coins = -1;
    int coinsReceived = -1;
    int gems = -1;
    int gemsReceived = -1;
    int confirmation = 0;
    LocalTime lastSaveDate = kMinimumDate;
};

// Receives a ranking read: the season index and the ranking text ("" with index 0 when there is
// none). The text is handed over, not copied: a million players' is tens of megabytes, and a receiver
// that works on it elsewhere moves it on. Callers bind their own owner (engine::ForOwner).
using ScoresCallBack = std::function<void(int index, std::string data)>;

}  // namespace vortello
