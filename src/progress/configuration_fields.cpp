/*
 * Turns the game's Configuration into a read-only list of named fields for the inspector.
 * ListConfigurationFields registers two kinds of getter: constants whose value is captured at
 * registration, and content tables whose builder function runs when the field is read. The
 * builders walk the tables and nest FieldArray and FieldObject values, with the shop going through
 * ShopCategoryValue and then ShopElementValue. Nothing here writes to Configuration, and the
 * results are copies, so a value already read does not follow a later price change.
 */
#include "progress/configuration_fields.h"

#include <array>
#include <string>

#include "progress/configuration.h"

namespace vortello {

namespace {

using engine::FieldArray;
using engine::FieldObject;
using engine::FieldValue;

// The length N is deduced, so one template serves the ten league prizes, the five menu ad prizes
// and the price tables of a shop element.
template <std::size_t N>
FieldValue ArrayValue(const std::array<int, N>& values) {
    // The iterator range converts the ints one by one to FieldValue and keeps their order, so
    // positions match the source array.
    return FieldValue(FieldArray(values.begin(), values.end()));
}

// Categories keep their table order, so position 1 in the result is the category that
// SHOP_CATEGORY_WORLDS addresses.
FieldValue ShopValue() {
    FieldArray categories;
    for (const ShopCategoryInterface& category : Configuration::shopList())
        categories.push_back(ShopCategoryValue(category));
    return FieldValue(std::move(categories));
}

FieldValue MissionsValue() {
    FieldArray missions;
    // The two category enums are cast to int, so the inspector shows their numbers rather than
    // their enumerator names.
    for (const MissionInterface& m : Configuration::missionsList())
        missions.emplace_back(FieldObject{{"name", m.name},
                                          {"condition", m.condition},
                                          {"reward", m.reward},
                                          {"daily", m.daily},
                                          {"conditionCategory", static_cast<int>(m.conditionCategory)},
                                          {"rewardCategory", static_cast<int>(m.rewardCategory)}});
    return FieldValue(std::move(missions));
}

// Works like MissionsValue, with the extra streak fields subName, descirption and minDay. The keys
// are spelled exactly as the record's fields are.
FieldValue StreakMissionsValue() {
    FieldArray missions;
    for (const StreakMissionInterface& m : Configuration::streakMissionsList())
        missions.emplace_back(FieldObject{{"name", m.name},
                                          {"subName", m.subName},
                                          {"descirption", m.descirption},
                                          {"condition", m.condition},
                                          {"reward", m.reward},
                                          {"minDay", m.minDay},
                                          {"conditionCategory", static_cast<int>(m.conditionCategory)},
                                          {"rewardCategory", static_cast<int>(m.rewardCategory)}});
    return FieldValue(std::move(missions));
}

// Gives one inner array per season, or an empty array while the remote variables have not yet
// filled the table. Amounts stay in their signed form: -750 means 750 gems and 9000 means 9000
// coins.
FieldValue LeaguePricesValue() {
    FieldArray seasons;
    for (const auto& row : Configuration::leaguePrices()) seasons.push_back(ArrayValue(row));
    return FieldValue(std::move(seasons));
}

FieldValue SubscriptionValueOf() {
    FieldObject entries;
    // An entry is a variant, and the visitor passes on whichever alternative it holds, so a bool
    // stays a bool here, whereas SubscriptionNumber would give 0 or 1. An alternative type added
    // to SubscriptionValue must be convertible to FieldValue or this line no longer compiles.
    for (const auto& [key, value] : Configuration::subscriptionStruct())
        entries[key] = std::visit([](auto v) { return FieldValue(v); }, value);
    return FieldValue(std::move(entries));
}

}  // namespace

// Shows the current prices, coins and gems, beside the tables they are taken from. ApplyShopSeason
// rewrites the first two and leaves the tables alone, so an object built before a season change
// holds the old prices.
FieldValue ShopElementValue(const ShopElementInterface& e) {
    return FieldObject{{"id", e.id},
                       {"name", e.name},
                       {"coins", e.coins},
                       {"coinsTable", ArrayValue(e.coinsTable)},
                       {"gems", e.gems},
                       {"gemsTable", ArrayValue(e.gemsTable)},
                       {"info", e.info},
                       {"imagePath", e.imagePath},
                       {"isConsumable", e.isConsumable},
                       {"itemStatus", static_cast<int>(e.itemStatus)},
                       {"count", e.count},
                       {"speed", e.speed},
                       {"power", e.power},
                       {"coinMultiplier", e.coinMultiplier},
                       {"gemMultiplier", e.gemMultiplier},
                       {"sezon", e.sezon}};
}

FieldValue ShopCategoryValue(const ShopCategoryInterface& category) {
    FieldArray elements;
    // Table order is kept, so an element's position here equals the index that
    // FindShopElementIndex returns for it.
    for (const ShopElementInterface& e : category.elements) elements.push_back(ShopElementValue(e));
    return FieldObject{{"name", category.name}, {"image", category.image}, {"elements", std::move(elements)}};
}

void ListConfigurationFields(engine::FieldList& fields) {
    using C = Configuration;
    // Holds fields by reference, which is fine because this helper is used only while
    // ListConfigurationFields runs.
    const auto constant = [&fields](const char* name, FieldValue value) {
        // The getter can be called after registration has ended, so it must own a copy of value; a
        // reference would dangle as soon as the helper returned.
        fields.AddReadOnly(name, [value] { return value; });
    };
    // Names are written out as strings, so renaming a constant does not rename its field, and a
    // new constant appears in the inspector only once it has a line here.
    constant("MOVE_UP_PLANE_START", C::MOVE_UP_PLANE_START);
    constant("MOVE_UP_PLANE_MULTIPLY_BOUNDARY", C::MOVE_UP_PLANE_MULTIPLY_BOUNDARY);
    constant("MOVE_UP_PLANE_INCREASE", C::MOVE_UP_PLANE_INCREASE);
    constant("MOVE_UP_PLANE_INCREASE_TIME", C::MOVE_UP_PLANE_INCREASE_TIME);
    constant("MOVE_UP_PLANE_INCREASE_BOUNDARY", C::MOVE_UP_PLANE_INCREASE_BOUNDARY);
    constant("GRAVITY_START", C::GRAVITY_START);
    constant("GRAVITY_DEAD", C::GRAVITY_DEAD);
    constant("GRAVITY_INCREASE", C::GRAVITY_INCREASE);
    constant("GRAVITY_INCREASE_TIME", C::GRAVITY_INCREASE_TIME);
    constant("GRAVITY_INCREASE_BOUNDARY", C::GRAVITY_INCREASE_BOUNDARY);
    constant("WALL_COUNT_TO_NEXT_LEVEL", C::WALL_COUNT_TO_NEXT_LEVEL);
    constant("MAX_SPEED_LEVEL", C::MAX_SPEED_LEVEL);
    constant("WALL_SPEED_START", C::WALL_SPEED_START);
    constant("WALL_SPEED_INCREASE", C::WALL_SPEED_INCREASE);
    constant("WALL_TIME_TO_NEXT_WALL", C::WALL_TIME_TO_NEXT_WALL);
    constant("WALL_TIME_TO_NEXT_WALL_INCREASE", C::WALL_TIME_TO_NEXT_WALL_INCREASE);
    constant("WALL_SCALE_Y_START", C::WALL_SCALE_Y_START);
    constant("WALL_SCALE_Y_INCREASE", C::WALL_SCALE_Y_INCREASE);
    constant("MAX_WALL_SIZE_LEVEL", C::MAX_WALL_SIZE_LEVEL);
    constant("WALL_GEM_SPAWN_START_LEVEL", C::WALL_GEM_SPAWN_START_LEVEL);
    constant("MAX_DAILY_REWARDS", C::MAX_DAILY_REWARDS);
    constant("MAX_DAILY_INVALID_GIFT_TRIES", C::MAX_DAILY_INVALID_GIFT_TRIES);
    constant("MAX_DAILY_EMAIL_BUG_TRIES", C::MAX_DAILY_EMAIL_BUG_TRIES);
    // The two continue masks are separate bits, 1 and 2, so a combined value of 3 carries both.
    constant("CONTINUE_AD_MASK", C::CONTINUE_AD_MASK);
    constant("CONTINUE_LIVE_MASK", C::CONTINUE_LIVE_MASK);
    constant("DEFAULT_VOLUME", C::DEFAULT_VOLUME);
    constant("LOGS_NUMBER", C::LOGS_NUMBER);
    constant("LEAGUE_POSITIONS_NUMBER", C::LEAGUE_POSITIONS_NUMBER);
    constant("MENU_OBJECT_DEFAULT_OFFSET", C::MENU_OBJECT_DEFAULT_OFFSET);
    constant("starterBonusCondition", C::starterBonusCondition);
    constant("starterCoins", C::starterCoins);
    constant("starterGems", C::starterGems);
    constant("refferalCondition", C::refferalCondition);
    constant("refferalCoins", C::refferalCoins);
    constant("refferalGems", C::refferalGems);
    constant("TEST_MODE", C::TEST_MODE);
    constant("ENABLE_PLAYER_PREFS", C::ENABLE_PLAYER_PREFS);
    constant("ENABLE_CONFIRMATION_NUMBER", C::ENABLE_CONFIRMATION_NUMBER);
    constant("USE_SQL", C::USE_SQL);
    constant("TEST_STREAK", C::TEST_STREAK);
    constant("TEST_DAILY_REWARDS", C::TEST_DAILY_REWARDS);
    constant("TEST_WALLS", C::TEST_WALLS);
    constant("TEST_USER_MODE", C::TEST_USER_MODE);
    constant("TEST_GOOGLE_PLAY_LOGIN", C::TEST_GOOGLE_PLAY_LOGIN);
    constant("TEST_ADS_MODE", C::TEST_ADS_MODE);
    constant("TEST_NO_DELETE", C::TEST_NO_DELETE);
    constant("UNITY_ADS_TEST_MODE", C::UNITY_ADS_TEST_MODE);
    constant("MULTIPLE_ADD_SUPPLIER_TEST_MODE", C::MULTIPLE_ADD_SUPPLIER_TEST_MODE);
    constant("REQUEST_FLAGS_TEST_MODE", C::REQUEST_FLAGS_TEST_MODE);
    constant("SWITCH_OFF_BANNER_ADS", C::SWITCH_OFF_BANNER_ADS);
    constant("CLEAR_PLAYER_PREFS", C::CLEAR_PLAYER_PREFS);
    constant("leagePrices", ArrayValue(C::leagePrices));
    // Order carries meaning: index 4, 300 coins, belongs to the day's first ad, and index 0,
    // stored as -50, stands for 50 gems.
    constant("menuAdPrices", ArrayValue(C::menuAdPrices));
    // The descriptions are string_view constants, so they are converted to std::string before they
    // become field values.
    constant("subscriptionDescription", std::string(C::subscriptionDescription));
    constant("coinsSubsritpionDescription", std::string(C::coinsSubsritpionDescription));
    constant("gemsSubsritpionDescription", std::string(C::gemsSubsritpionDescription));
    // The tables that the remote variables change are read when asked for.
    fields.AddReadOnly("shopList", ShopValue);
    // The builder is passed, not called, so registering the field does not itself trigger the
    // first-use construction of the content tables.
    fields.AddReadOnly("missionsList", MissionsValue);
    fields.AddReadOnly("streakMissionsList", StreakMissionsValue);
    // Must stay a getter: the table is empty until the remote variables arrive, and a value
    // captured here could stay empty for good.
    fields.AddReadOnly("leaguePrices", LeaguePricesValue);
    fields.AddReadOnly("subscriptionStruct", SubscriptionValueOf);
}

}  // namespace vortello
