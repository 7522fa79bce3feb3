#pragma once

namespace vortello {

// The numbers are written into the save string, so they must never change.
enum class ItemStatus : int {
    TO_BUY = 0,
    NOT_ENOUGH_MONEY = 1,
    BOUGHT = 2,
};

enum class RewardStatus : int {
    TO_CATCH = 0,
    CAUGHT = 1,
    RECEIVED = 2,
    INACTIVE = 3,
};

}  // namespace vortello
