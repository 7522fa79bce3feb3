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
// A catalogue element as the catalogue declares it. Fields that only crafts read default to the
// neutral values the other categories carry.
struct ShopElementDef {
    std::string key{};  // scene object (crafts), background path (worlds), wall template (skins), empty
    std::string name{};
    std::array<int, 3> coins{};  // prices by entry, the first the current one; zeros when not sold for coins
    std::array<int, 3> gems{};
    std::string info{};
    std::string imagePath{};
    bool isConsumable = false;
    ItemStatus itemStatus = ItemStatus::TO_BUY;
    int count = 1;
    int speed = 2;
    int power = 0;
    int coinMultiplier = 1;
    int gemMultiplier = 1;
    int sezon = 0;
};

struct ShopElementInterface {
    explicit ShopElementInterface(ShopElementDef def)
        : id(std::move(def.key)),
          name(std::move(def.name)),
          coins(def.coins[0]),
          coinsTable(def.coins),
          gems(def.gems[0]),
          gemsTable(def.gems),
          info(std::move(def.info)),
          imagePath(std::move(def.imagePath)),
          isConsumable(def.isConsumable),
          itemStatus(def.itemStatus),
          count(def.count),
          speed(def.speed),
          power(def.power),
          coinMultiplier(def.coinMultiplier),
          gemMultiplier(def.gemMultiplier),
          sezon(def.sezon) {}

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
