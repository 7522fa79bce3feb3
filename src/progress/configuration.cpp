/*
 * Builds the game's catalogue (shop, missions, streak missions, subscription perks, league prizes)
 * and holds the deployment settings, with a separate copy of both for each engine world. The
 * methods of Configuration reach that data through two accessors, Tables() and Deployment().
 * ApplyDeploymentSettings takes values by name, finds the matching row of TextSettings, runs its
 * check and stores the value. The partner shop's name also appears inside a mission text, so
 * storing it must update the catalogue as well. ApplyShopSeason picks the current price of each
 * shop element from a row of three, and the lookups hand out pointers into those same tables.
 */
#include "progress/configuration.h"

#include "engine/world_scope.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "progress/checked_math.h"

namespace vortello {

namespace {

// One world's whole catalogue. The constructor fills the tables from the builders below, except
// leaguePrices, which starts empty and can be filled through the mutable reference that
// Configuration::leaguePrices() returns.
struct CatalogueTables {
    CatalogueTables();

    // The position in this vector is the category number that FindShopElement and ShopElementAt
    // take: 0 for AVATARS, 1 for WORLDS, 2 for BLOCKS and 3 for IMPROVES.
    std::vector<ShopCategoryInterface> shop;
    std::vector<MissionInterface> missions;
    std::vector<StreakMissionInterface> streakMissions;
    std::vector<std::array<int, Configuration::LEAGUE_PRIZE_PLACES>> leaguePrices;
    // The values differ in type from key to key (whole number, fraction, flag); SubscriptionNumber
    // turns whichever one is held into a double.
    std::map<std::string, SubscriptionValue> subscription;
};

using Prices = std::array<int, 3>;
// The three places of a price row match the results of ShopPriceEntry: place 0 is used when all
// seasons are on sale, place 1 for elements of the current season or a later one and throughout
// season 1, place 2 for elements of earlier seasons.
constexpr Prices kNone = {0, 0, 0};  // not sold for this currency

// A craft of the shop; its scene object and its picture share the id.
struct CraftDef {
    // The entries in BuildShop name these fields with designated initialisers, which C++ requires
    // in declaration order. Moving a field here therefore means reordering the entries too; a
    // field that an entry leaves out keeps the default given here.
    std::string name{};
    std::string id{};
    Prices coins = kNone;
    Prices gems = kNone;
    int speed = 100;  // percent of the basic craft's speed
    int power = 0;    // special-power uses per flight
    int coinMultiplier = 1;
    int sezon = 0;
    std::string info{};
};

// Turns a CraftDef into a shop element. It takes its argument by value so that the long texts can
// be moved out of it instead of copied.
ShopElementInterface Craft(CraftDef craft) {
    // The free craft is the one every player starts with.
    const bool free = craft.sezon == 0 && craft.coins[0] == 0 && craft.gems[0] == 0;
    // The id is copied, not moved, because it is needed again for the picture path further down;
    // only the name and the info text, each used once, are moved.
    return ShopElementInterface({.key = craft.id,
                                 .name = std::move(craft.name),
                                 .coins = craft.coins,
                                 .gems = craft.gems,
                                 .info = std::move(craft.info),
                                 .imagePath = "Graphics/Shop/Planes/" + craft.id,
                                 .itemStatus = free ? ItemStatus::BOUGHT : ItemStatus::TO_BUY,
                                 .speed = craft.speed,
                                 .power = craft.power,
                                 .coinMultiplier = craft.coinMultiplier,
                                 .sezon = craft.sezon});
}

// Here the id already contains the folder, as in "00_03_SynthCity/SynthCity", and serves both as
// key and as the tail of the picture path. Renaming a picture folder therefore changes the key as
// well.
ShopElementInterface World(std::string name, const std::string& id, Prices coins, Prices gems,
                           int gemMultiplier, int sezon) {
    const std::string gemsText = "Premium currency gems will spawn after passing at least 10 walls.";
    // Place 0 of both rows decides whether the world is free. A free world starts as BOUGHT and
    // gets the "Base area" text; of the worlds listed below only Skybound Valley has kNone in
    // both.
    const bool base = coins[0] == 0 && gems[0] == 0;
    std::string info = base ? "Base area - " + gemsText : gemsText;
    // A multiplier of 1 changes nothing and so gets no extra paragraph. Meadow Drift, with 2, gets
    // "Each gem will be multiplied by x2!" after the common text.
    if (gemMultiplier >= 2)
        info += "\n\nEach gem will be multiplied by x" + std::to_string(gemMultiplier) + "!";
    return ShopElementInterface({.key = id,
                                 .name = std::move(name),
                                 .coins = coins,
                                 .gems = gems,
                                 .info = std::move(info),
                                 .imagePath = "Graphics/Shop/Backgrounds/" + id,
                                 .itemStatus = base ? ItemStatus::BOUGHT : ItemStatus::TO_BUY,
                                 .gemMultiplier = gemMultiplier,
                                 .sezon = sezon});
}

// Unlike a world, a wall skin passes its folder separately, so the key stays short: folder
// "00_02_FrostBlock" and id "FrostBlock" give the key "FrostBlock" and a picture path ending in
// "00_02_FrostBlock/FrostBlock".
ShopElementInterface WallSkin(const std::string& name, const std::string& id, const std::string& folder,
                              Prices coins, Prices gems, int sezon) {
    // Being free in both currencies marks the skin that the player owns from the start; among the
    // skins below that is Warden Stones.
    const bool base = coins[0] == 0 && gems[0] == 0;
    return ShopElementInterface({.key = id,
                                 .name = name,
                                 .coins = coins,
                                 .gems = gems,
                                 .info = name + " - it is only a visual effect",
                                 .imagePath = "Graphics/Shop/Walls/" + folder + "/" + id,
                                 .itemStatus = base ? ItemStatus::BOUGHT : ItemStatus::TO_BUY,
                                 .sezon = sezon});
}

// Builds a consumable, priced in gems alone. It sets no key and no season, and `count` is how many
// uses one purchase holds: the x10 packs cost 460 gems, against 500 for ten single ones.
ShopElementInterface Improvement(std::string name, std::string imagePath, Prices gems, int count,
                                 std::string info) {
    // No itemStatus is passed here, unlike in the other three helpers: a consumable is bought
    // again and again, so there is no free one to mark as BOUGHT.
    return ShopElementInterface({.name = std::move(name),
                                 .gems = gems,
                                 .info = std::move(info),
                                 .imagePath = std::move(imagePath),
                                 .isConsumable = true,
                                 .count = count});
}

// clang-format off
std::vector<ShopCategoryInterface> BuildShop() {
    using Elements = std::vector<ShopElementInterface>;
    // The order of categories and of elements matters, because ShopElementAt finds both by
    // position. The info texts of the crafts repeat their numbers: Copter's speed of 95 is "-5%
    // speed" and its power of 1 is "One well-aimed shot". Change the field and the text together.
    std::vector<ShopCategoryInterface> shop;
    shop.emplace_back("AVATARS", "Graphics/Menu/ShopBackgrounds/Avatars", Elements{
        Craft({.name = "Plane", .id = "GreenPlane", .speed = 100,
               .info = "Basic plane skin"}),
        Craft({.name = "Copter", .id = "Copter", .coins = {1500, 1500, 500}, .speed = 95, .power = 1,
               .info = "Slower? Sure. Smarter? Definitely. This helicopter glides with -5% speed, letting you "
                       "dodge walls like a pro. Who said fast is always better? One well-aimed shot and that wall "
                       "is history."}),
        Craft({.name = "Ball", .id = "Ball", .coins = {4000, 5000, 1500}, .speed = 95, .power = 2,
               .info = "Round, bouncy and tougher than it looks. This ball rolls through the sky with -5% speed "
                       "and packs 2 shots to blast any wall that dares to stand in its way."}),
        Craft({.name = "Bee", .id = "Bee", .coins = {6500, 8500, 2500}, .speed = 90, .power = 2,
               .info = "Small wings, big attitude. This busy bee buzzes along with -10% speed for easier dodging "
                       "and carries 2 stingers that pierce straight through the walls."}),
        Craft({.name = "Sandwich", .id = "Sandwich", .coins = {9000, 12000, 3500}, .speed = 90, .power = 3,
               .info = "The tastiest craft in the sky. This flying sandwich cruises with -10% speed and serves 3 "
                       "crunchy shots to clear every wall between you and your lunch break."}),
        Craft({.name = "Ghost", .id = "Ghost", .gems = {2000, 6000, 2000}, .speed = 80,
               .power = 4, .coinMultiplier = 2, .sezon = 1,
               .info = "Now you see it, now you don't. This spooky ghost floats with -20% speed, earns 2x more "
                       "coins, and can fade right through the walls 4 times per flight. Walls? What walls?"}),
        Craft({.name = "Alien", .id = "Alien", .gems = {3000, 8000, 3000}, .speed = 80,
               .power = 6, .coinMultiplier = 4, .sezon = 1,
               .info = "Straight from the stars and built to dominate. This alien UFO cruises with -20% speed for "
                       "ultra-precise control, earns 4x more coins, and carries 6 homing missiles to obliterate "
                       "the toughest walls. It\u2019s not just a character \u2013 it\u2019s a game-changer."}),
        Craft({.name = "Furflame", .id = "Furflame", .coins = {11500, 6500, 4500}, .speed = 75,
               .power = 1, .sezon = 2,
               .info = "A fluffy fireball with a warm heart. Furflame flies with -25% speed for calm, careful "
                       "flying and breathes 1 blazing fireball that melts the nearest wall."}),
        Craft({.name = "Draggli", .id = "Draggli", .coins = {14000, 10000, 5500}, .speed = 75,
               .power = 2, .sezon = 2,
               .info = "A baby dragon with grown-up firepower. Draggli glides with -25% speed and spits 2 "
                       "fireballs that turn stubborn walls into ashes."}),
        Craft({.name = "Glubbo", .id = "Glubbo", .coins = {16500, 13500, 6500}, .speed = 70,
               .power = 3, .sezon = 2,
               .info = "Squishy, slimy and unstoppable. Glubbo wobbles along with -30% speed and launches 3 "
                       "sticky blobs that dissolve any wall they touch."}),
        Craft({.name = "Squibbit", .id = "Squibbit", .gems = {4000, 6000, 4000}, .speed = 60,
               .power = 4, .coinMultiplier = 2, .sezon = 2,
               .info = "Eight arms, zero fear. Squibbit swims through the air with -40% speed, earns 2x more "
                       "coins, and squirts 4 ink blasts that wipe walls off the map."}),
        Craft({.name = "Tryplook", .id = "Tryplook", .gems = {5000, 8000, 5000}, .speed = 60,
               .power = 6, .coinMultiplier = 4, .sezon = 2,
               .info = "Three eyes see every gap. Tryplook drifts with -40% speed for pinpoint control, earns 4x "
                       "more coins, and fires 6 laser beams that cut through the thickest walls."}),
        Craft({.name = "Blossy", .id = "Blossy", .coins = {19000, 6500, 7500}, .speed = 55,
               .power = 1, .sezon = 3,
               .info = "Sweet as a spring morning. Blossy floats with -45% speed, giving you all the time in the "
                       "world, and throws 1 petal bomb to clear the way."}),
        Craft({.name = "Flipzo", .id = "Flipzo", .coins = {21500, 10000, 8500}, .speed = 55,
               .power = 2, .sezon = 3,
               .info = "Born to flip, built to win. Flipzo tumbles through the sky with -45% speed and fires 2 "
                       "spinning shots that knock the walls right out."}),
        Craft({.name = "Nox", .id = "Nox", .coins = {24000, 13500, 9500}, .speed = 50, .power = 3, .sezon = 3,
               .info = "A creature of the night. Nox glides with -50% speed, silent and precise, and casts 3 "
                       "shadow bolts that make walls vanish into the dark."}),
        Craft({.name = "Shark", .id = "Shark", .gems = {6000, 6000, 6000}, .speed = 40,
               .power = 4, .coinMultiplier = 2, .sezon = 3,
               .info = "The top predator of the deep has taken to the skies. This shark swims with -60% speed, "
                       "earns 2x more coins, and bites through walls with 4 torpedo strikes."}),
        Craft({.name = "Submarine", .id = "Submarine", .gems = {8000, 8000, 8000}, .speed = 40,
               .power = 6, .coinMultiplier = 4, .sezon = 3,
               .info = "Dive deep, fly slow, earn big. This submarine cruises with -60% speed for ultimate "
                       "control, earns 4x more coins, and launches 6 torpedoes to sink even the toughest walls."}),
    });
    // World arguments run: name, id, coin prices, gem prices, gem multiplier, season. Each world
    // is sold for one currency at most, with kNone in the other row.
    shop.emplace_back("WORLDS", "Graphics/Menu/ShopBackgrounds/Backgrounds", Elements{
        World("Skybound Valley", "00_01_SkyboundValley/SkyBoundValley", kNone, kNone, 1, 0),
        World("Frostpeak Skies", "00_02_FrostpeakSkies/FrostpeakSkies", {1000, 1000, 1000}, kNone, 1, 0),
        World("Synth City", "00_03_SynthCity/SynthCity", {2500, 3000, 2500}, kNone, 1, 0),
        World("Meadow Drift", "00_04_MeadowDrift/MeadowDrift", {4000, 5000, 4000}, kNone, 2, 0),
        World("Astrogrill", "00_05_Astrogrill/Astrogrill", {5500, 7000, 5500}, kNone, 2, 0),
        World("Cryptshade", "01_01_Cryptshade/Cryptshade", kNone, {3000, 3000, 3000}, 3, 1),
        World("Starveil Abyss", "01_02_StarveilAbyss/StarveilAbyss", kNone, {3000, 3000, 3000}, 3, 1),
        World("Ashspire Ruins", "02_01_AshspireRuins/AshspireRuins", {7000, 9000, 7000}, kNone, 1, 2),
        World("Whisperwind Keep", "02_02_WhisperwindKeep/WhisperwindKeep", {8500, 11000, 8500}, kNone, 2, 2),
        World("Emberlands", "02_03_Emberlands/Emberlands", kNone, {3000, 3000, 3000}, 3, 2),
        World("Bloomroot Glade", "02_04_BloomrootGlade/BloomrootGlade", kNone, {3000, 3000, 3000}, 3, 2),
        World("Sunken Thalora", "03_01_SunkenThalora/SunkenThalora", {10000, 13000, 10000}, kNone, 1, 3),
        World("Pearlveil Cove", "03_02_PearlveilCove/PearlveilCove", {11500, 15000, 11500}, kNone, 2, 3),
        World("Glowbloom Reef", "03_03_GlowbloomReef/GlowbloomReef", kNone, {3000, 3000, 3000}, 3, 3),
        World("Atlantean Grove", "03_04_AtlanteanGrove/AtlanteanGrove", kNone, {3000, 3000, 3000}, 3, 3),
    });
    // Wall skins take name, id, folder, coin prices, gem prices and season. The season matches the
    // first two digits of the folder: "02_03_InfernalBlock" belongs to season 2.
    shop.emplace_back("BLOCKS", "Graphics/Menu/ShopBackgrounds/Walls", Elements{
        WallSkin("Warden Stones", "WardenStones", "00_01_WardenStones", kNone, kNone, 0),
        WallSkin("Frost Blocks", "FrostBlock", "00_02_FrostBlock", {500, 500, 500}, kNone, 0),
        WallSkin("Rust Guards", "RustGuard", "00_03_RustGuard", {700, 700, 700}, kNone, 0),
        WallSkin("Whisper Walls", "WhisperWall", "00_04_WhisperWall", {900, 900, 900}, kNone, 0),
        WallSkin("Bunless Defense", "BunlessDefense", "00_05_BunlessDefense", {1100, 1100, 1100}, kNone, 0),
        WallSkin("Ectosludge", "Ectosludge", "01_01_Ectosludge", kNone, {340, 340, 340}, 1),
        WallSkin("Stellarocks", "Stellarock", "01_02_Stellarock", kNone, {340, 340, 340}, 1),
        WallSkin("Timbertraps", "Timbertrap", "02_01_Timbertrap", {1300, 1300, 1300}, kNone, 2),
        WallSkin("Rocklocks", "Rocklock", "02_02_Rocklock", {1500, 1500, 1500}, kNone, 2),
        WallSkin("Infernal Blocks", "InfernalBlock", "02_03_InfernalBlock", kNone, {340, 340, 340}, 2),
        WallSkin("Rainbow Stones", "Rainbowstone", "02_04_Rainbowstone", kNone, {340, 340, 340}, 2),
        WallSkin("Hydroflow", "Hydroflow", "03_01_Hydroflow", {1700, 1700, 1700}, kNone, 3),
        WallSkin("Crystalveil", "Crystalveil", "03_02_Crystalveil", {1900, 1900, 1900}, kNone, 3),
        WallSkin("Blushflow", "Blushflow", "03_03_Blushflow", kNone, {340, 340, 340}, 3),
        WallSkin("Veilglass", "Veilglass", "03_04_Veilglass", kNone, {340, 340, 340}, 3),
    });
    // All three places of these price rows are equal, so ApplyShopSeason leaves the price of an
    // improvement the same whatever the season.
    shop.emplace_back("IMPROVES", "Graphics/Menu/ShopBackgrounds/Improves", Elements{
        Improvement("Additional live", "Graphics/Shop/ShieldSilver", {50, 50, 50}, 1,
                    "Addition live - you can continue game after crash (can be used only once during the "
                    "game)"),
        Improvement("Additional live (x10)", "Graphics/Shop/ShieldGold", {460, 460, 460}, 10,
                    "Addition live x10 - you can continue game after crash (can be used only once during "
                    "the game)"),
        Improvement("Slow down walls", "Graphics/Shop/Icy", {50, 50, 50}, 1,
                    "Slow down walls - you can reset wall speed and wall size at any time (can be used "
                    "only once during the game)"),
        Improvement("Slow down walls (x10)", "Graphics/Shop/Icy", {460, 460, 460}, 10,
                    "Slow down walls x10 - you can reset wall speed and wall size at any time (can be "
                    "used only once during the game)"),
    });
    return shop;
}

std::vector<MissionInterface> BuildMissions() {
    using C = MissionCategory;
    using R = MissionRewardsCategory;
    // After the text come the goal and the size of the reward. The flag is true in the rows whose
    // text limits the goal to one flight or one day. For PLACE the goal is a rank, so 1 is harder
    // than 3. The gem rewards for using improvements equal their shop prices: 50 for one use, 460
    // for ten.
    return {
        {"Reach 50 points during one flight", 50, 300, true, C::POINTS, R::COINS},
        {"Reach 100 points during one flight", 100, 500, true, C::POINTS, R::COINS},
        {"Reach 150 points during one flight", 150, 1000, true, C::POINTS, R::COINS},
        {"Earn 100 coins during the day", 100, 100, true, C::COINS, R::COINS},
        {"Earn 500 coins during the day", 500, 500, true, C::COINS, R::COINS},
        {"Earn 1000 coins during the day", 1000, 1000, true, C::COINS, R::COINS},
        {"Earn 25 gems during the day", 25, 10, true, C::GEMS, R::GEMS},
        {"Earn 50 gems during the day", 50, 15, true, C::GEMS, R::GEMS},
        {"Earn 100 gems during the day", 100, 25, true, C::GEMS, R::GEMS},
        {"Earn 1000 gems during the day", 1000, 100, true, C::GEMS, R::GEMS},
        {"Be the first in the world", 1, 5, false, C::PLACE, R::PREMIUM},
        {"Be the second in the world", 2, 2, false, C::PLACE, R::PREMIUM},
        {"Be third in the world", 3, 1, false, C::PLACE, R::PREMIUM},
        {"Earn 500 coins", 500, 1, false, C::COINS, R::PREMIUM},
        {"Earn 5000 coins", 5000, 3, false, C::COINS, R::PREMIUM},
        {"Use slow down wall improvement", 1, 50, false, C::SLOW_DOWN, R::GEMS},
        {"Use slow down wall improvement 10 times", 10, 460, false, C::SLOW_DOWN, R::GEMS},
        {"Use additional live improvement", 1, 50, false, C::ADDITIONAL_LIVE, R::GEMS},
        {"Use additional live improvement 10 times", 10, 460, false, C::ADDITIONAL_LIVE, R::GEMS},
    };
}
// clang-format on

std::string PartnerShopRewardText() {
    // Both BuildStreakMissions and RefreshPartnerShopText take the sentence from here, so the text
    // built at the start and the one written after a change of name cannot differ in wording.
    return "-10% for real models in " + Configuration::Deployment().PARTNER_SHOP_NAME;
}

// clang-format off
std::vector<StreakMissionInterface> BuildStreakMissions() {
    using R = StreakMissionRewardsCategory;
    // Every streak mission counts points, so the category gets a short name to keep the rows on
    // one line.
    constexpr auto P = StreakMissionCategory::POINTS;
    const std::string slowDowns = "Reset wall speed and wall size\r\n(Once per game)";
    const std::string lives = "Game can be continued after crash\r\n(Once per game)";
    // The first number is the goal, the second the reward and the third the day. What the reward
    // means depends on the category in the last column: in Day 2 the 2 is a factor ("Coins x2"),
    // in Day 3 the 3 is a number of items. Days run without gaps up to 15 and then jump, so an
    // index is not the day minus one throughout: Day 20 sits at index 15.
    return {
        {"Day 1", "Reach 30 walls", "", 30, 500, 1, P, R::COINS},
        {"Day 2", "Reach 30 walls", "Coins x2 for one day", 30, 2, 2, P, R::COINS_MULTIPLIER},
        {"Day 3", "Reach 30 walls", slowDowns, 30, 3, 3, P, R::SLOW_DOWNS},
        {"Day 4", "Reach 50 walls", "", 50, 500, 4, P, R::GEMS},
        {"Day 5", "Reach 50 walls", "Gems x2 for one day", 50, 2, 5, P, R::GEMS_MULTIPLIER},
        {"Day 6", "Reach 50 walls", lives, 50, 3, 6, P, R::ADDITIONAL_LIVES},
        {"Day 7", "Reach 50 walls", "", 50, 1, 7, P, R::PREMIUM},
        {"Day 8", "Reach 50 walls", PartnerShopRewardText(), 50, 1, 8, P, R::BONUS_CODE},
        {"Day 9", "Reach 50 walls", "", 50, 1000, 9, P, R::COINS},
        {"Day 10", "Reach 50 walls", "Coins x3 for one day", 50, 3, 10, P, R::COINS_MULTIPLIER},
        {"Day 11", "Reach 50 walls", slowDowns, 50, 5, 11, P, R::SLOW_DOWNS},
        {"Day 12", "Reach 50 walls", "", 50, 1000, 12, P, R::GEMS},
        {"Day 13", "Reach 50 walls", "Gems x3 for one day", 50, 3, 13, P, R::GEMS_MULTIPLIER},
        {"Day 14", "Reach 50 walls", lives, 50, 5, 14, P, R::ADDITIONAL_LIVES},
        {"Day 15", "Reach 50 walls", "", 50, 5, 15, P, R::PREMIUM},
        {"Day 20", "Reach 50 walls", "", 50, 5000, 20, P, R::COINS},
        {"Day 25", "Reach 50 walls", "", 50, 3000, 25, P, R::GEMS},
        {"Day 30", "Reach 50 walls", "", 50, 5, 30, P, R::PREMIUM},
        {"Day 60", "Reach 50 walls", "", 50, 5, 60, P, R::PREMIUM},
        {"Day 90", "Reach 50 walls", "", 50, 5, 90, P, R::PREMIUM},
    };
}
// clang-format on

CatalogueTables::CatalogueTables()
    : shop(BuildShop()),
      missions(BuildMissions()),
      streakMissions(BuildStreakMissions()),
      subscription{{"coins", 3}, {"gems", 3}, {"power", 0.0}, {"ads", false}} {}

// Each world has its own tables: prices and prizes are set from that world's remote variables.
CatalogueTables& Tables() {
    // Building the tables reads Deployment() for the partner shop's name, so the constructor of
    // DeploymentSettings must not call back into Tables().
    return engine::WorldLocal<CatalogueTables>::Get();
}

// Rewrites the description of the bonus-code mission from the current partner shop name. The name
// is baked into the text when the tables are built, so without this a later change of the setting
// would leave the old name on show.
void RefreshPartnerShopText() {
    // Taken by reference, since a copy would be changed and then dropped.
    for (StreakMissionInterface& mission : Tables().streakMissions) {
        if (mission.rewardCategory == StreakMissionRewardsCategory::BONUS_CODE) {
            mission.descirption = PartnerShopRewardText();
        }
    }
}

// True when the text has exactly `length` bytes and each lies between '!' (0x21) and '~' (0x7E).
// Blanks, control characters and bytes of UTF-8 sequences fail.
bool IsVisibleAscii(const std::string& text, std::size_t length) {
    if (text.size() != length) return false;
    for (unsigned char c : text) {
        if (c < 0x21 || c > 0x7E) return false;
    }
    return true;
}

// Accepts any text without control characters, so no line break or tab can get in. The limit
// counts bytes, not letters: a name with accents in UTF-8 reaches it sooner.
bool IsSingleLineText(const std::string& text, std::size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return false;
    // The bytes must be read as unsigned. With a signed char, the bytes of UTF-8 letters would be
    // negative, fall below 0x20 and be refused.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

// Reads a byte written in decimal or, after 0x or 0X, in hexadecimal: "31" gives 31 and "0x1F"
// gives 31 too. `out` is written only on success, so the caller's value survives a failed parse.
bool ParseByte(const std::string& text, std::uint8_t* out) {
    // The prefix counts only when something follows it. A bare "0x" is read as decimal, stops at
    // the 'x' and fails the check that the whole text was used.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    unsigned value = 0;
    // std::from_chars knows no "0x" prefix, which is why it was skipped by hand above. It also
    // takes no leading blank or plus sign and, for an unsigned type, no minus, so "-1" fails here
    // and does not wrap round.
    auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
    // `end != last` refuses trailing characters such as the "k" in "12k", and the last test
    // refuses numbers that fit an unsigned but not a byte, such as 256.
    if (ec != std::errc() || end != last || first == last || value > 0xFF) return false;
    *out = static_cast<std::uint8_t>(value);
    return true;
}

// One row for each text setting: its name from outside, the member that stores it, the check that
// a new value must pass, and the wording of the expected form for the error message. The target is
// a pointer to member, not an address, so one shared row serves the settings of every world.
struct TextSetting {
    const char* name;
    std::string DeploymentSettings::*target;
    bool (*valid)(const std::string&);
    const char* form;
};

// These character tests compare plain ranges instead of calling the <cctype> functions, whose
// results can depend on the locale and which must not be given a negative char.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsLowerHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f');
}
bool IsLowerLetterOrDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z');
}
bool IsPlacementCharacter(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
}

// The fixed forms below are read piece by piece from the front: each step takes its piece off `text`
// and fails when it is not there.
bool TakeRun(std::string_view& text, std::size_t count, bool (*accepts)(char)) {
    // The length is checked first so that the loop cannot read past the end. The text is shortened
    // only after every character has passed, so a failed step leaves it as it was. A count of 0
    // succeeds, which callers with an optional part rely on.
    if (text.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!accepts(text[i])) return false;
    }
    text.remove_prefix(count);
    return true;
}

// On failure the text stays untouched, so a caller can try one literal after another, as
// IsProbeAddress does with its two schemes.
bool TakeLiteral(std::string_view& text, std::string_view literal) {
    if (!text.starts_with(literal)) return false;
    text.remove_prefix(literal.size());
    return true;
}

bool IsKeyHalf(const std::string& text) {
    return IsVisibleAscii(text, 16);
}
// Takes the pieces in order: 6 digits, a dot, 32 hexadecimal digits, a dot, 4 digits, 44
// characters in all. The closing empty() is what refuses anything left over.
bool IsOwnerId(const std::string& value) {
    std::string_view text = value;
    return TakeRun(text, 6, IsDigit) && TakeLiteral(text, ".") && TakeRun(text, 32, IsHexDigit) &&
           TakeLiteral(text, ".") && TakeRun(text, 4, IsDigit) && text.empty();
}
bool IsAdMobUnit(const std::string& value) {
    std::string_view text = value;
    return TakeLiteral(text, "ca-app-pub-") && TakeRun(text, 16, IsDigit) && TakeLiteral(text, "/") &&
           TakeRun(text, 10, IsDigit) && text.empty();
}
// Capital letters are refused here, while the hexadecimal part of an owner id may hold both cases.
bool IsUnityGameId(const std::string& value) {
    std::string_view text = value;
    return TakeRun(text, 9, IsLowerHexDigit) && text.empty();
}
bool IsUnityUnit(const std::string& value) {
    std::string_view text = value;
    return TakeRun(text, 16, IsLowerLetterOrDigit) && text.empty();
}
bool IsPlacementName(const std::string& value) {
    std::string_view text = value;
    // The size is passed by value before TakeRun shortens the view, so the whole name is tested.
    // The test for empty is needed because a run of length 0 would pass.
    return !text.empty() && text.size() <= 64 && TakeRun(text, text.size(), IsPlacementCharacter);
}
// Leaves out ':' and '/', so scanning a host stops by itself where the port or the path begins. It
// also leaves out '@', so a user name in front of the host is refused.
bool IsHostCharacter(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
}
// An optional ":port" and nothing after it: the path is the game's to add.
bool IsPortOrNothing(std::string_view text) {
    if (text.empty()) return true;
    // The colon must be followed by one to five digits. ":8080" passes, while a lone ":" or a path
    // such as "/v1" fails.
    return TakeLiteral(text, ":") && !text.empty() && text.size() <= 5 && TakeRun(text, text.size(), IsDigit);
}
// Secure addresses to any host; plain http only to this machine (a local relay, the tests).
bool IsRelayAddress(const std::string& value) {
    std::string_view text = value;
    // Once the secure scheme is taken off, the result is decided inside this block. If it is not
    // there, `text` is unchanged and the loopback forms below see the full value.
    if (TakeLiteral(text, "https://")) {
        std::size_t host = 0;
        while (host < text.size() && IsHostCharacter(text[host])) ++host;
        // An empty host is refused, and so is one longer than 253 characters, the longest that a
        // DNS name can be written.
        if (host == 0 || host > 253) return false;
        text.remove_prefix(host);
        return IsPortOrNothing(text);
    }
    for (std::string_view loopback : {"http://127.0.0.1", "http://localhost"}) {
        // Each try works on a fresh copy of the view. After the loopback name only a port may
        // follow, so a longer host that merely begins with "localhost" leaves ".something" over
        // and fails.
        std::string_view rest = text;
        if (TakeLiteral(rest, loopback) && IsPortOrNothing(rest)) return true;
    }
    return false;
}
// An empty value is valid here, in contrast to the relay address, so this setting can be cleared.
bool IsServerAddressOrNothing(const std::string& value) {
    return value.empty() || IsRelayAddress(value);
}
// Refuses blanks, control characters, anything outside ASCII and '#', which would start a
// fragment. '?' and '&' pass, so a query can follow the path.
bool IsPathCharacter(char c) {
    return c > 0x20 && c < 0x7F && c != '#';
}
// Any host over http or https, with an optional port and path; or nothing, for no probe.
bool IsProbeAddress(const std::string& value) {
    if (value.empty()) return true;
    std::string_view text = value;
    if (!TakeLiteral(text, "https://") && !TakeLiteral(text, "http://")) return false;
    std::size_t host = 0;
    while (host < text.size() && IsHostCharacter(text[host])) ++host;
    if (host == 0 || host > 253) return false;
    text.remove_prefix(host);
    // find() gives npos when there is no slash; min() turns that into the length of the rest, so
    // the port piece is then all of it and the path is empty.
    const std::size_t path = std::min(text.find('/'), text.size());
    // Whatever stands between host and first slash must be a port or nothing. A query straight
    // after the host, with no slash before it, therefore fails.
    if (!IsPortOrNothing(text.substr(0, path))) return false;
    text.remove_prefix(path);
    // An empty path passes as a run of length 0.
    return TakeRun(text, text.size(), IsPathCharacter);
}
bool IsBase64Character(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '/';
}
// 40 characters of Base64, padding ("=") only at the end and at most two.
bool IsRelayToken(const std::string& value) {
    if (value.size() != 40) return false;
    std::string_view text = value;
    std::size_t padding = 0;
    // Takes off two '=' at most. A third would stay in the text and fail the run below, because
    // '=' is not in the alphabet; one in the middle fails for the same reason. The padding has
    // already been counted in the 40 characters.
    while (padding < 2 && text.ends_with('=')) {
        text.remove_suffix(1);
        ++padding;
    }
    return TakeRun(text, text.size(), IsBase64Character);
}
bool IsShopName(const std::string& text) {
    return IsSingleLineText(text, 64);
}
bool IsHostName(const std::string& value) {
    std::string_view text = value;
    return !text.empty() && text.size() <= 253 && TakeRun(text, text.size(), IsHostCharacter);
}
bool IsPortNumber(const std::string& value) {
    std::string_view text = value;
    // With at most five digits the value cannot exceed 99999, so std::stoi below can neither throw
    // nor overflow. The range test then refuses 0 and anything from 65536 up.
    if (text.empty() || text.size() > 5 || !TakeRun(text, text.size(), IsDigit)) return false;
    const int port = std::stoi(value);
    return port > 0 && port <= 65535;
}
// Leaves out blanks and the characters that delimit or separate addresses in a mail header. '@' is
// allowed, because an account name may itself be a mail address.
bool IsAddressCharacter(char c) {
    return c > 0x20 && c < 0x7F && c != '<' && c != '>' && c != '"' && c != ',' && c != ';';
}
// A bare mail address: something, "@", a host name; nothing that would open another header.
bool IsMailAddress(const std::string& value) {
    const std::size_t at = value.find('@');
    // Refuses a missing "@" and an empty part before it. The search finds the first "@", so a
    // second one falls into the host part, where IsHostName refuses it.
    if (at == 0 || at == std::string::npos || value.size() > 254) return false;
    // The view is cut from a view of `value`. Cutting the string itself would make a temporary and
    // leave `local` pointing at freed memory.
    std::string_view local = std::string_view(value).substr(0, at);
    return TakeRun(local, local.size(), IsAddressCharacter) && IsHostName(value.substr(at + 1));
}
bool IsMailAccount(const std::string& value) {
    std::string_view text = value;
    // An empty account passes too, since a run of length 0 succeeds; the same goes for an empty
    // password below.
    return text.size() <= 254 && TakeRun(text, text.size(), IsAddressCharacter);
}
bool IsMailPassword(const std::string& text) {
    return text.empty() || IsSingleLineText(text, 256);
}

// The table of text settings, built on first use and shared by all worlds, as it holds no values.
// A new text setting needs its row here to be accepted by ApplyDeploymentSettings and listed by
// DeploymentSettingValues. SAVE_IV_BYTE is not a string, so it has no row and both methods handle
// it by name.
const std::vector<TextSetting>& TextSettings() {
    static const std::vector<TextSetting> settings = {
        {"GAME_SAVE_NAME", &DeploymentSettings::GAME_SAVE_NAME, IsKeyHalf, "16 visible ASCII characters"},
        {"GAME_KEY", &DeploymentSettings::GAME_KEY, IsKeyHalf, "16 visible ASCII characters"},
        {"APP_OWNER_ID_IOS", &DeploymentSettings::APP_OWNER_ID_IOS, IsOwnerId,
         "six digits, a dot, 32 hexadecimal digits, a dot, four digits"},
        {"AD_MOB_REWARDED_ID", &DeploymentSettings::AD_MOB_REWARDED_ID, IsAdMobUnit,
         "ca-app-pub-<16 digits>/<10 digits>"},
        {"AD_MOB_REWARDED_MENU_ID", &DeploymentSettings::AD_MOB_REWARDED_MENU_ID, IsAdMobUnit,
         "ca-app-pub-<16 digits>/<10 digits>"},
        {"AD_MOB_BANNER_ID", &DeploymentSettings::AD_MOB_BANNER_ID, IsAdMobUnit,
         "ca-app-pub-<16 digits>/<10 digits>"},
        {"AD_MOB_REWARDED_TEST_ID", &DeploymentSettings::AD_MOB_REWARDED_TEST_ID, IsAdMobUnit,
         "ca-app-pub-<16 digits>/<10 digits>"},
        {"AD_MOB_REWARDED_MENU_TEST_ID", &DeploymentSettings::AD_MOB_REWARDED_MENU_TEST_ID, IsAdMobUnit,
         "ca-app-pub-<16 digits>/<10 digits>"},
        {"AD_MOB_BANNER_TEST_ID", &DeploymentSettings::AD_MOB_BANNER_TEST_ID, IsAdMobUnit,
         "ca-app-pub-<16 digits>/<10 digits>"},
        {"UNITY_ADS_GAME_ID", &DeploymentSettings::UNITY_ADS_GAME_ID, IsUnityGameId,
         "9 lower-case hexadecimal characters"},
        {"UNITY_ADS_REWARDED_ID", &DeploymentSettings::UNITY_ADS_REWARDED_ID, IsUnityUnit,
         "16 lower-case letters and digits"},
        {"UNITY_ADS_BANNER_ID", &DeploymentSettings::UNITY_ADS_BANNER_ID, IsUnityUnit,
         "16 lower-case letters and digits"},
        {"UNITY_ADS_REWARDED_MENU_ID", &DeploymentSettings::UNITY_ADS_REWARDED_MENU_ID, IsPlacementName,
         "a placement name of letters, digits, '_' or '-'"},
        {"RELAY_BASE_ADDRESS", &DeploymentSettings::RELAY_BASE_ADDRESS, IsRelayAddress,
         "a secure (TLS) address: scheme, host and optional port, no path; plain only to this machine"},
        {"RELAY_ACCESS_TOKEN", &DeploymentSettings::RELAY_ACCESS_TOKEN, IsRelayToken, "40 Base64 characters"},
        {"CONNECTIVITY_PROBE_ADDRESS", &DeploymentSettings::CONNECTIVITY_PROBE_ADDRESS, IsProbeAddress,
         "empty, or an http:// or https:// address: host, optional port and path"},
        {"CLOUD_SERVER_ADDRESS", &DeploymentSettings::CLOUD_SERVER_ADDRESS, IsServerAddressOrNothing,
         "nothing, an https:// address with an optional port, or http:// to 127.0.0.1 or localhost"},
        {"PARTNER_SHOP_NAME", &DeploymentSettings::PARTNER_SHOP_NAME, IsShopName,
         "1 to 64 characters on one line"},
        {"MAIL_SERVER", &DeploymentSettings::MAIL_SERVER, IsHostName, "a host name of letters, digits, '.' or '-'"},
        {"MAIL_SERVER_PORT", &DeploymentSettings::MAIL_SERVER_PORT, IsPortNumber, "a port number, 1 to 65535"},
        {"MAIL_ACCOUNT", &DeploymentSettings::MAIL_ACCOUNT, IsMailAccount, "an account name without blanks"},
        {"MAIL_PASSWORD", &DeploymentSettings::MAIL_PASSWORD, IsMailPassword, "at most 256 characters on one line"},
        {"MAIL_SENDER", &DeploymentSettings::MAIL_SENDER, IsMailAddress, "a bare mail address (name@host)"},
        {"MAIL_RECIPIENT", &DeploymentSettings::MAIL_RECIPIENT, IsMailAddress, "a bare mail address (name@host)"},
    };
    return settings;
}

}  // namespace

// Checks and stores the values one by one. A rejected value leaves the old one in place and does
// not stop the others, so a false result can still mean that some were applied. An empty map gives
// true. Messages are appended to `errors`, which may be null, in the name order of the map.
bool Configuration::ApplyDeploymentSettings(const std::map<std::string, std::string>& values,
                                            std::vector<std::string>* errors) {
    bool allApplied = true;
    // The message carries the setting's name and the expected form but not the refused value, so a
    // mistyped key or password does not end up in it.
    auto reject = [&](const std::string& name, const std::string& why) {
        allApplied = false;
        if (errors != nullptr) errors->push_back(name + ": " + why);
    };
    for (const auto& [name, value] : values) {
        if (name == "SAVE_IV_BYTE") {
            std::uint8_t parsed = 0;
            if (ParseByte(value, &parsed)) {
                Deployment().SAVE_IV_BYTE = parsed;
            } else {
                reject(name, "rejected, expected a byte value (0 to 255, or 0x00 to 0xFF)");
            }
            continue;
        }
        const TextSetting* setting = nullptr;
        for (const TextSetting& candidate : TextSettings()) {
            // Compares the text, as one side is a std::string. The names in the table are
            // distinct, so there is at most one match and going on after it does no harm.
            if (name == candidate.name) setting = &candidate;
        }
        if (setting == nullptr) {
            reject(name, "unknown deployment setting");
        } else if (!setting->valid(value)) {
            reject(name, std::string("rejected, expected ") + setting->form);
        } else {
            // `->` binds tighter than `.*`, so this reads the member pointer from the row first
            // and then applies it to the current world's settings.
            Deployment().*setting->target = value;
            // Must come after the assignment, because the new mission text is read back from
            // Deployment().
            if (setting->target == &DeploymentSettings::PARTNER_SHOP_NAME) RefreshPartnerShopText();
        }
    }
    return allApplied;
}

// The counterpart of ApplyDeploymentSettings: the current world's settings under the same names.
// The map includes the key halves and the mail password in plain text, so its contents should not
// be logged.
std::map<std::string, std::string> Configuration::DeploymentSettingValues() {
    std::map<std::string, std::string> values;
    for (const TextSetting& setting : TextSettings()) values[setting.name] = Deployment().*setting.target;
    // to_string promotes the byte to int and so writes a decimal number, not a character;
    // ParseByte reads that form back.
    values["SAVE_IV_BYTE"] = std::to_string(Deployment().SAVE_IV_BYTE);
    return values;
}

// The settings of the current world, by mutable reference. Writing through it skips the checks and
// the refresh of the partner shop text that ApplyDeploymentSettings performs.
DeploymentSettings& Configuration::Deployment() {
    return engine::WorldLocal<DeploymentSettings>::Get();
}

std::string Configuration::SaveEncryptionKey() {
    const DeploymentSettings& settings = Deployment();
    // The order of the halves is part of the key: swapping them gives a different key, and data
    // encrypted before could no longer be read. Two halves that passed IsKeyHalf give 32 bytes.
    return settings.GAME_SAVE_NAME + settings.GAME_KEY;
}

// Replaces each occurrence of the key half GAME_SAVE_NAME in a text with the name of the setting,
// so that the text can be shown without that value.
std::string Configuration::WithoutSaveKey(std::string text) {
    const std::string& keyHalf = Deployment().GAME_SAVE_NAME;
    // find() matches an empty string at every position, and each replacement would make the text
    // longer, so the loop below would not end.
    if (keyHalf.empty()) return text;
    const std::string name = "GAME_SAVE_NAME";
    // The search goes on behind the inserted name, not inside it. The loop therefore ends even if
    // the key half were itself a part of "GAME_SAVE_NAME".
    for (std::size_t at = text.find(keyHalf); at != std::string::npos; at = text.find(keyHalf, at + name.size()))
        text.replace(at, keyHalf.size(), name);
    return text;
}

std::array<std::uint8_t, 16> Configuration::SaveInitialisationVector() {
    std::array<std::uint8_t, 16> iv{};
    // All 16 bytes take the same value, the setting SAVE_IV_BYTE. As with the key, changing it
    // makes existing data unreadable with the new settings.
    iv.fill(Deployment().SAVE_IV_BYTE);
    return iv;
}

// Callers get the current world's shop read-only; prices change through ApplyShopSeason, which
// works on the same table.
const std::vector<ShopCategoryInterface>& Configuration::shopList() {
    return Tables().shop;
}

const std::vector<MissionInterface>& Configuration::missionsList() {
    return Tables().missions;
}

const std::vector<StreakMissionInterface>& Configuration::streakMissionsList() {
    return Tables().streakMissions;
}

// Unlike the other lists this one can be changed by the caller. It is empty until someone fills
// it, so check its size before indexing.
std::vector<std::array<int, Configuration::LEAGUE_PRIZE_PLACES>>& Configuration::leaguePrices() {
    return Tables().leaguePrices;
}

// Packs two currencies into one signed number: 250 pays 250 coins, -40 pays 40 gems, and 0 leaves
// the prize as it was constructed apart from writing 0 coins.
PrizeAmount Configuration::DecodePrize(int amount) {
    PrizeAmount prize;
    if (amount < 0) {
        // The lowest int has no positive counterpart; it pays the most gems there are.
        prize.gems = SaturatingSubtract(0, amount);
    } else {
        prize.coins = amount;
    }
    return prize;
}

const std::map<std::string, SubscriptionValue>& Configuration::subscriptionStruct() {
    return Tables().subscription;
}

// An unknown key gives 0.0, the same as a stored 0 or false: "coins" gives 3.0, while "ads" and a
// misspelt key both give 0.0 from the initial table.
double Configuration::SubscriptionNumber(const std::string& key) {
    const auto& table = subscriptionStruct();
    auto found = table.find(key);
    if (found == table.end()) return 0.0;
    // The generic lambda is compiled for every type the variant can hold, so each must convert to
    // double; adding a string type would stop this from building.
    return std::visit([](auto value) { return static_cast<double>(value); }, found->second);
}

// Chooses the place in a price row. Copter belongs to season 0 and costs {1500, 1500, 500} coins:
// in season 1 it gets place 1, so 1500, and in season 2 place 2, so 500. Furflame, of season 2,
// gets place 1 in season 2, so 6500. The test for all seasons must come first.
int Configuration::ShopPriceEntry(int elementSezon, int shopItemsSezon) {
    if (shopItemsSezon == SHOP_ITEMS_SEZON_ALL) return 0;
    if (elementSezon >= shopItemsSezon || shopItemsSezon == 1) return 1;
    return 2;
}

// Sets the current prices of the whole shop for a season. They are copied from the unchanged
// three-place tables each time, so calls may be repeated or made in any order of seasons.
void Configuration::ApplyShopSeason(int shopItemsSezon) {
    for (ShopCategoryInterface& category : Tables().shop) {
        for (ShopElementInterface& element : category.elements) {
            const auto entry = static_cast<std::size_t>(ShopPriceEntry(element.sezon, shopItemsSezon));
            element.coins = element.coinsTable[entry];
            element.gems = element.gemsTable[entry];
        }
    }
}

bool Configuration::IsOfferedInSeason(const ShopElementInterface& element, int shopItemsSezon) {
    // An element stays on offer from its own season onwards: in season 2 the Ghost of season 1 is
    // offered and the Shark of season 3 is not.
    return element.sezon <= shopItemsSezon;
}

// Gives null when the category or the id is not found. The pointer leads into the current world's
// table, so ApplyShopSeason changes the prices seen through it, and it must not outlive that
// table.
const ShopElementInterface* Configuration::FindShopElement(int category, const std::string& id) {
    const int index = FindShopElementIndex(category, id);
    return index < 0 ? nullptr : ShopElementAt(category, index);
}

int Configuration::FindShopElementIndex(int category, const std::string& id) {
    const auto& shop = shopList();
    // An empty id is refused before the search, so it cannot match an element that has none. The
    // category is tested for being negative before the cast to an unsigned type.
    if (id.empty() || category < 0 || static_cast<std::size_t>(category) >= shop.size()) return -1;
    const auto& elements = shop[static_cast<std::size_t>(category)].elements;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // The first match wins, so with two equal ids in a category the later one could not be
        // reached this way.
        if (elements[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

const ShopElementInterface* Configuration::ShopElementAt(int category, int index) {
    const auto& shop = shopList();
    // Bad positions give null, not an exception, so the -1 of FindShopElementIndex can be passed
    // on without a check of its own.
    if (category < 0 || static_cast<std::size_t>(category) >= shop.size() || index < 0) return nullptr;
    const auto& elements = shop[static_cast<std::size_t>(category)].elements;
    if (static_cast<std::size_t>(index) >= elements.size()) return nullptr;
    return &elements[static_cast<std::size_t>(index)];
}

}  // namespace vortello
