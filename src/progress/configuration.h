#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "progress/catalogue_records.h"

namespace vortello {

// Deployment settings. The defaults are placeholders of the right form so that development builds
// run; a deployment replaces them through Configuration::ApplyDeploymentSettings before start-up.
// Each world (runtime) has its own.
struct DeploymentSettings {
    std::string GAME_SAVE_NAME = "VortelloGameVars";  // 16 ASCII; also key half one
    std::string GAME_KEY = "k7Qm2xR9pL4wT8zN";        // 16 ASCII; key half two
    std::string APP_OWNER_ID_IOS = "001234.0a1b2c3d4e5f60718293a4b5c6d7e8f9.1234";
    std::string AD_MOB_REWARDED_ID = "ca-app-pub-7305241968143207/4817263950";
    std::string AD_MOB_REWARDED_MENU_ID = "ca-app-pub-7305241968143207/6039218475";
    std::string AD_MOB_BANNER_ID = "ca-app-pub-7305241968143207/2958174036";
    std::string AD_MOB_REWARDED_TEST_ID = "ca-app-pub-3940256099942544/5224354917";
    std::string AD_MOB_REWARDED_MENU_TEST_ID = "ca-app-pub-3940256099942544/5224354917";
    std::string AD_MOB_BANNER_TEST_ID = "ca-app-pub-3940256099942544/6300978111";
    std::string UNITY_ADS_GAME_ID = "5a3c9e71f";
    std::string UNITY_ADS_REWARDED_ID = "r7k2m9q4x1v8c3n6";
    std::string UNITY_ADS_BANNER_ID = "b4t8w2j6p9s1d5h3";
    std::string UNITY_ADS_REWARDED_MENU_ID = "Rewarded_Menu_Android";
    std::uint8_t SAVE_IV_BYTE = 0x5A;
    // The notification relay: base address and access token. The token goes into the request path,
    // so neither it nor any relay address is ever logged.
    std::string RELAY_BASE_ADDRESS = "https://relay.vortello.example";
    std::string RELAY_ACCESS_TOKEN = "Vm9ydGVsbG9SZWxheURldmVsb3BtZW50VG9rZW4x";  // 40 Base64 characters
    // What the connectivity probe asks (a HEAD request) to tell whether the connection to a cloud
    // across the network works. Empty: no probe, the network's reachability alone tells; the
    // embedded cloud lives on this machine and needs no connection to the internet.
    std::string CONNECTIVITY_PROBE_ADDRESS = "";
    // The shared cloud's server ("https://host[:port]", or plain http to this machine). Empty: the
    // embedded cloud on this machine.
    std::string CLOUD_SERVER_ADDRESS = "";
    // Named in the "Day 8" streak reward text.
    std::string PARTNER_SHOP_NAME = "Hobby Hangar";
    // Bug reports: the SMTP submission server (always upgraded to TLS), the account that signs in
    // there, the sender and the recipient. The password is never logged; none is built in.
    std::string MAIL_SERVER = "smtp.vortello.example";
    std::string MAIL_SERVER_PORT = "587";
    std::string MAIL_ACCOUNT = "reports@vortello.example";
    std::string MAIL_PASSWORD = "";
    std::string MAIL_SENDER = "reports@vortello.example";
    std::string MAIL_RECIPIENT = "bugs@vortello.example";
};

// Fixed tuning values, limits, deployment settings and the content tables of the game.
// The content tables are built together on first use in each world (runtime); afterwards only the
// current shop prices and the per-season league prizes change, both driven by the remote game variables.
struct Configuration {
    // Flight tuning. Speeds in world units per second, times in seconds.
    static constexpr float MOVE_UP_PLANE_START = 3.0f;
    static constexpr float MOVE_UP_PLANE_MULTIPLY_BOUNDARY = 0.2f;
    static constexpr float MOVE_UP_PLANE_INCREASE = 0.0f;
    static constexpr float MOVE_UP_PLANE_INCREASE_TIME = 5.0f;
    static constexpr float MOVE_UP_PLANE_INCREASE_BOUNDARY = 5.0f;
    static constexpr float GRAVITY_START = 0.6f;
    static constexpr float GRAVITY_DEAD = 1.0f;
    static constexpr float GRAVITY_INCREASE = 0.0f;
    static constexpr float GRAVITY_INCREASE_TIME = 5.0f;
    static constexpr float GRAVITY_INCREASE_BOUNDARY = 1.0f;
    static constexpr float WALL_COUNT_TO_NEXT_LEVEL = 10.0f;
    static constexpr int MAX_SPEED_LEVEL = 50;
    static constexpr int WALL_SPEED_START = 3;
    static constexpr int WALL_SPEED_INCREASE = 1;
    static constexpr float WALL_TIME_TO_NEXT_WALL = 1.0f;
    static constexpr float WALL_TIME_TO_NEXT_WALL_INCREASE = 0.1f;
    static constexpr float WALL_SCALE_Y_START = 2.0f;
    static constexpr float WALL_SCALE_Y_INCREASE = 1.0f;
    static constexpr int MAX_WALL_SIZE_LEVEL = 3;
    static constexpr float WALL_GEM_SPAWN_START_LEVEL = 1.0f;

    // Daily limits and flight options.
    static constexpr int MAX_DAILY_REWARDS = 5;
    static constexpr int MAX_DAILY_INVALID_GIFT_TRIES = 5;
    static constexpr int MAX_DAILY_EMAIL_BUG_TRIES = 3;
    static constexpr int CONTINUE_AD_MASK = 1;
    static constexpr int CONTINUE_LIVE_MASK = 2;
    static constexpr float DEFAULT_VOLUME = 0.5f;
    static constexpr float LOGS_NUMBER = 1000.0f;
    static constexpr int LEAGUE_POSITIONS_NUMBER = 33;
    static constexpr int MENU_OBJECT_DEFAULT_OFFSET = 800;

    // One-time bonuses.
    static constexpr int starterBonusCondition = 20;
    static constexpr int starterCoins = 1500;
    static constexpr int starterGems = 460;
    static constexpr int refferalCondition = 500;
    static constexpr int refferalCoins = 3000;
    static constexpr int refferalGems = 1000;

    // Build switches; only the behaviour with these values is supported.
    static constexpr bool TEST_MODE = true;
    static constexpr bool ENABLE_PLAYER_PREFS = true;
    static constexpr bool ENABLE_CONFIRMATION_NUMBER = true;
    static constexpr bool USE_SQL = true;
    static constexpr bool TEST_STREAK = false;
    static constexpr bool TEST_DAILY_REWARDS = false;
    static constexpr bool TEST_WALLS = false;
    static constexpr bool TEST_USER_MODE = false;
    static constexpr bool TEST_GOOGLE_PLAY_LOGIN = false;
    static constexpr bool TEST_ADS_MODE = false;
    static constexpr bool TEST_NO_DELETE = false;
    static constexpr bool UNITY_ADS_TEST_MODE = false;
    static constexpr bool MULTIPLE_ADD_SUPPLIER_TEST_MODE = false;
    static constexpr bool REQUEST_FLAGS_TEST_MODE = false;
    static constexpr bool SWITCH_OFF_BANNER_ADS = false;
    static constexpr bool CLEAR_PLAYER_PREFS = false;

    // This world's deployment settings.
    static DeploymentSettings& Deployment();

    // Overrides this world's deployment settings by name. A value of the wrong form, or an unknown
    // name, keeps the old value and adds a line to `errors` (which may be null); the values are
    // never echoed, since most of them are secrets. Returns true when every entry was applied.
    static bool ApplyDeploymentSettings(const std::map<std::string, std::string>& values,
                                        std::vector<std::string>* errors);
    // Every deployment setting by the name ApplyDeploymentSettings knows it by, with its value in the
    // form it takes back (SAVE_IV_BYTE in decimal).
    static std::map<std::string, std::string> DeploymentSettingValues();
    // AES-256 key of the save string: GAME_SAVE_NAME followed by GAME_KEY, 32 bytes.
    static std::string SaveEncryptionKey();
    // The text with GAME_SAVE_NAME named instead of shown: the game-variables record is looked up by
    // it, and it is half of the save key, so log lines never show it.
    static std::string WithoutSaveKey(std::string text);
    // Every byte is SAVE_IV_BYTE; built on demand so the vector itself is never stored.
    static std::array<std::uint8_t, 16> SaveInitialisationVector();

    // Shop categories, addressed by index everywhere (and in the save string).
    static constexpr int SHOP_CATEGORY_AVATARS = 0;
    static constexpr int SHOP_CATEGORY_WORLDS = 1;
    static constexpr int SHOP_CATEGORY_BLOCKS = 2;
    static constexpr int SHOP_CATEGORY_IMPROVES = 3;
    // Remote shop season that offers everything at the base prices.
    static constexpr int SHOP_ITEMS_SEZON_ALL = 999;

    static const std::vector<ShopCategoryInterface>& shopList();
    static const std::vector<MissionInterface>& missionsList();
    static const std::vector<StreakMissionInterface>& streakMissionsList();

    // Prize tables follow the sign rule: a negative amount is gems, a positive one coins.
    static constexpr std::size_t LEAGUE_PRIZE_PLACES = 10;
    static constexpr std::array<int, LEAGUE_PRIZE_PLACES> leagePrices = {-1000, -750, -500, 10000, 9000,
                                                                         8000,  6000, 4000, 2000,  1000};
    // One row per season, built from the remote variables; empty until then.
    static std::vector<std::array<int, LEAGUE_PRIZE_PLACES>>& leaguePrices();
    // Indexed by the menu-ad count left after the ad was watched, so the day's first ad pays the last.
    static constexpr std::array<int, 5> menuAdPrices = {-50, -30, -20, 700, 300};

    static PrizeAmount DecodePrize(int amount);

    // Premium boost effects: "coins", "gems", "power", "ads".
    static const std::map<std::string, SubscriptionValue>& subscriptionStruct();
    // Numeric reading of a premium boost entry (bools as 0 or 1); 0 for a missing key.
    static double SubscriptionNumber(const std::string& key);

    static constexpr std::string_view subscriptionDescription =
        "Benefits:\n\n- No Ads\n- Coins earned during game x3\n- Gems earned during game x3";
    static constexpr std::string_view coinsSubsritpionDescription =
        "Benefits:\n\n- Coins earned during game are multiplied";
    static constexpr std::string_view gemsSubsritpionDescription =
        "Benefits:\n\n- Gems earned during game are multiplied";

    static constexpr std::string_view agreementsNotFulfilled =
        "Special event! Visit our fanpage to discover extra rewards and surprises!";
    static constexpr std::string_view agreementsNotFulfilledGreen =
        "However, you can continue playing and earning points, they will be taken into account upon "
        "approval.";
    static constexpr std::string_view agreementsNotFulfilledAnother =
        "Player has not fulfilled the requirements for extra rewards. If the requirements are not met "
        "before the event ends, their score may not be eligible for rewards.";

    // Which price entry (0, 1 or 2) an element of season `elementSezon` takes under the remote
    // shop season `shopItemsSezon`.
    static int ShopPriceEntry(int elementSezon, int shopItemsSezon);
    // Sets `coins` and `gems` of every catalogue element from its price tables for that season.
    // Always derived from the tables, so applying another season later fully replaces the prices.
    static void ApplyShopSeason(int shopItemsSezon);
    static bool IsOfferedInSeason(const ShopElementInterface& element, int shopItemsSezon);

    // Null when the category index is out of range or no element carries `id` (an empty id
    // matches nothing: improvements have none).
    static const ShopElementInterface* FindShopElement(int category, const std::string& id);
    // Index of the element within its category, or -1.
    static int FindShopElementIndex(int category, const std::string& id);
    // Null when either index is out of range.
    static const ShopElementInterface* ShopElementAt(int category, int index);
};

}  // namespace vortello
