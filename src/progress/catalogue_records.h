#pragma once

#include <array>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "progress/progress_enums.h"

namespace vortello {

// One article of the shop. Categories address it by index, and the index order is persisted in the
// save string, so elements are only ever appended.
struct ShopElementInterface {
    // Argument order follows the catalogue's column order; the current price starts at entry 0.
    ShopElementInterface(std::string displayName, std::array<int, 3> coinPrices, std::array<int, 3> gemPrices,
                         std::string description, std::string picture, bool consumable,
                         ItemStatus startStatus, int unitsPerPurchase, int speedPercent, int powerUses,
                         int coinFactor, int gemFactor, std::string key, int season)
        : id(std::move(key)),
          name(std::move(displayName)),
          coins(coinPrices[0]),
          coinsTable(coinPrices),
          gems(gemPrices[0]),
          gemsTable(gemPrices),
          info(std::move(description)),
          imagePath(std::move(picture)),
          isConsumable(consumable),
          itemStatus(startStatus),
          count(unitsPerPurchase),
          speed(speedPercent),
          power(powerUses),
          coinMultiplier(coinFactor),
          gemMultiplier(gemFactor),
          sezon(season) {}

    std::string id;  // scene object (crafts), background path (worlds), wall template (skins), empty
    std::string name;
    int coins;  // current price; 0 when not sold for coins
    std::array<int, 3> coinsTable;
    int gems;  // current price; 0 when not sold for gems
    std::array<int, 3> gemsTable;
    std::string info;
    std::string imagePath;
    bool isConsumable;      // improvements: a purchase adds `count` units and never owns the element
    ItemStatus itemStatus;  // starting state of a new player only
    int count;
    int speed;           // crafts: percent of the basic craft's speed
    int power;           // crafts: special-power uses per flight
    int coinMultiplier;  // crafts
    int gemMultiplier;   // worlds: each caught gem counts this many times
    int sezon;           // offered once the remote shop season reaches it
};

struct ShopCategoryInterface {
    ShopCategoryInterface(std::string caption, std::string picture, std::vector<ShopElementInterface> items)
        : name(std::move(caption)), image(std::move(picture)), elements(std::move(items)) {}

    std::string name;
    std::string image;
    std::vector<ShopElementInterface> elements;
};

enum class MissionCategory : int {
    POINTS = 0,
    COINS = 1,
    GEMS = 2,
    PLACE = 3,
    SLOW_DOWN = 4,
    ADDITIONAL_LIVE = 5,
};

enum class MissionRewardsCategory : int {
    COINS = 0,
    GEMS = 1,
    PREMIUM = 2,  // days of the premium boost
};

struct MissionInterface {
    std::string name;
    int condition;  // for PLACE: the worst world-ranking place that still completes it
    int reward;
    bool daily;
    MissionCategory conditionCategory;
    MissionRewardsCategory rewardCategory;
};

enum class StreakMissionCategory : int {
    POINTS = 0,
    COINS = 1,
    GEMS = 2,
    PLACE = 3,
    SLOW_DOWN = 4,
    ADDITIONAL_LIVE = 5,
};

enum class StreakMissionRewardsCategory : int {
    COINS = 0,
    GEMS = 1,
    PREMIUM = 2,           // days of the premium boost
    COINS_MULTIPLIER = 3,  // factor lasting one day
    GEMS_MULTIPLIER = 4,   // factor lasting one day
    SLOW_DOWNS = 5,        // units added
    ADDITIONAL_LIVES = 6,  // units added
    BONUS_CODE = 7,
};

struct StreakMissionInterface {
    std::string name;         // the day caption
    std::string subName;      // the task
    std::string descirption;  // reward text; empty when the reward speaks for itself
    int condition;            // walls to pass in one flight
    int reward;
    int minDay;  // login-streak day from which it can be completed
    StreakMissionCategory conditionCategory;
    StreakMissionRewardsCategory rewardCategory;
};

// Entries of the premium boost table are of mixed kinds, as the cloud side stores them.
using SubscriptionValue = std::variant<int, double, bool>;

// A prize table entry split by the sign rule: negative amounts are gems, positive ones coins.
struct PrizeAmount {
    int coins = 0;
    int gems = 0;

    friend bool operator==(const PrizeAmount&, const PrizeAmount&) = default;
};

}  // namespace vortello
