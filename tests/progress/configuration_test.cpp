/*
 * Checks the game's Configuration against literal expectations: which deployment settings it
 * accepts, what its shop, mission and prize tables hold, and how prices follow the shop season.
 * The setting tests push maps of name and value through ApplyDeploymentSettings and read the
 * outcome from Deployment() or from the save key built out of it. The shop tests pick a season
 * with ApplyShopSeason and then look elements up by category and id. Since all of this is static
 * state, the fixture copies the settings before a test and puts settings, base prices and the
 * empty league list back after it.
 */
#include "progress/configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "progress/progress_enums.h"

namespace vortello {
namespace {

using C = Configuration;

// Deployment settings and shop prices are process-wide; every test leaves them as it found them.
class ConfigurationTest : public ::testing::Test {
protected:
    // Runs before the test body, so saved_ holds the values from before the test applies its own.
    void SetUp() override { saved_ = Snapshot(); }

    // Undoes three kinds of change: settings, shop prices and league prices. A failed assertion
    // inside Restore returns from Restore alone, so the two resets after it still run.
    void TearDown() override {
        Restore(saved_);
        C::ApplyShopSeason(C::SHOP_ITEMS_SEZON_ALL);
        C::leaguePrices().clear();
    }

    // The map has the shape ApplyDeploymentSettings takes, so a snapshot can be handed straight
    // back. The byte is a number in Deployment() and is therefore kept apart from the texts.
    struct Settings {
        std::map<std::string, std::string> texts;
        std::uint8_t ivByte = 0;
    };

    // Pointers to the live strings let Snapshot and ValueOf reach a setting by its name. A text
    // setting that is not listed here is neither saved nor restored, and ValueOf reads it as
    // empty. The mail settings are such a case, so a test that changes one must put it back
    // itself.
    static std::map<std::string, std::string*> TextTargets() {
        return {{"GAME_SAVE_NAME", &C::Deployment().GAME_SAVE_NAME},
                {"GAME_KEY", &C::Deployment().GAME_KEY},
                {"APP_OWNER_ID_IOS", &C::Deployment().APP_OWNER_ID_IOS},
                {"AD_MOB_REWARDED_ID", &C::Deployment().AD_MOB_REWARDED_ID},
                {"AD_MOB_REWARDED_MENU_ID", &C::Deployment().AD_MOB_REWARDED_MENU_ID},
                {"AD_MOB_BANNER_ID", &C::Deployment().AD_MOB_BANNER_ID},
                {"AD_MOB_REWARDED_TEST_ID", &C::Deployment().AD_MOB_REWARDED_TEST_ID},
                {"AD_MOB_REWARDED_MENU_TEST_ID", &C::Deployment().AD_MOB_REWARDED_MENU_TEST_ID},
                {"AD_MOB_BANNER_TEST_ID", &C::Deployment().AD_MOB_BANNER_TEST_ID},
                {"UNITY_ADS_GAME_ID", &C::Deployment().UNITY_ADS_GAME_ID},
                {"UNITY_ADS_REWARDED_ID", &C::Deployment().UNITY_ADS_REWARDED_ID},
                {"UNITY_ADS_BANNER_ID", &C::Deployment().UNITY_ADS_BANNER_ID},
                {"UNITY_ADS_REWARDED_MENU_ID", &C::Deployment().UNITY_ADS_REWARDED_MENU_ID},
                {"RELAY_BASE_ADDRESS", &C::Deployment().RELAY_BASE_ADDRESS},
                {"RELAY_ACCESS_TOKEN", &C::Deployment().RELAY_ACCESS_TOKEN},
                {"CONNECTIVITY_PROBE_ADDRESS", &C::Deployment().CONNECTIVITY_PROBE_ADDRESS},
                {"CLOUD_SERVER_ADDRESS", &C::Deployment().CLOUD_SERVER_ADDRESS},
                {"PARTNER_SHOP_NAME", &C::Deployment().PARTNER_SHOP_NAME}};
    }

    static Settings Snapshot() {
        Settings settings;
        // Copies the text out through the pointer; keeping the pointer would make the snapshot
        // follow later changes.
        for (const auto& [name, target] : TextTargets()) settings.texts[name] = *target;
        settings.ivByte = C::Deployment().SAVE_IV_BYTE;
        return settings;
    }

    static void Restore(const Settings& settings) {
        // The saved texts pass through the same check as new ones, so a value that the check
        // refuses could not be restored and would fail here.
        ASSERT_TRUE(C::ApplyDeploymentSettings(settings.texts, nullptr));
        // Written directly because the snapshot holds the number, not the text that the check
        // parses.
        C::Deployment().SAVE_IV_BYTE = settings.ivByte;
    }

    // Current value of a setting as text, so table cases can compare before and after.
    static std::string ValueOf(const std::string& name) {
        // The byte is printed in decimal whatever form it was set in: after "0xA7" this gives
        // "167".
        if (name == "SAVE_IV_BYTE") return std::to_string(C::Deployment().SAVE_IV_BYTE);
        auto targets = TextTargets();
        auto found = targets.find(name);
        // An unknown name gives an empty text instead of a failure, so the NO_SUCH_SETTING case
        // compares empty with empty.
        return found == targets.end() ? std::string() : *found->second;
    }

    // Looks an element up for tests that read its fields at once. A missing id is recorded as a
    // failure, and the test goes on with an element of zeros instead of following a null pointer.
    static const ShopElementInterface& Element(int category, const std::string& id) {
        const ShopElementInterface* element = C::FindShopElement(category, id);
        EXPECT_NE(element, nullptr) << id;
        // Static because the function returns a reference, which a plain local would leave
        // dangling.
        static const ShopElementInterface missing(
            {.count = 0, .speed = 0, .power = 0, .coinMultiplier = 0, .gemMultiplier = 0});
        return element == nullptr ? missing : *element;
    }

    // Filled anew for each test, and also used inside the settings table test to reset between its
    // rows.
    Settings saved_;
};

// These are compile-time checks: inserting or reordering an entry ahead of one of these values
// shifts its number and stops the build. Data stored under the old numbers would otherwise be read
// as a different status or category.
TEST_F(ConfigurationTest, PersistedEnumNumbersAreFixed) {
    static_assert(static_cast<int>(ItemStatus::TO_BUY) == 0);
    static_assert(static_cast<int>(ItemStatus::NOT_ENOUGH_MONEY) == 1);
    static_assert(static_cast<int>(ItemStatus::BOUGHT) == 2);
    static_assert(static_cast<int>(RewardStatus::TO_CATCH) == 0);
    static_assert(static_cast<int>(RewardStatus::CAUGHT) == 1);
    static_assert(static_cast<int>(RewardStatus::RECEIVED) == 2);
    static_assert(static_cast<int>(RewardStatus::INACTIVE) == 3);
    static_assert(static_cast<int>(StreakMissionRewardsCategory::BONUS_CODE) == 7);
    static_assert(static_cast<int>(MissionCategory::ADDITIONAL_LIVE) == 5);
}

TEST_F(ConfigurationTest, FlightTuningGivesTheDesignedCurve) {
    // Integer and float constants mix in the wall formulas; their types are part of the contract.
    static_assert(std::is_same_v<decltype(C::WALL_SPEED_INCREASE), const int>);
    // A float divisor keeps the per-group steps fractional. WALL_SPEED_INCREASE is an int, so with
    // an int divisor as well the quotient of 0.1 expected below could be cut to 0.
    static_assert(std::is_same_v<decltype(C::WALL_COUNT_TO_NEXT_LEVEL), const float>);
    static_assert(std::is_same_v<decltype(C::MAX_SPEED_LEVEL), const int>);
    // Three size steps from two blocks: groups end at five blocks.
    EXPECT_FLOAT_EQ(C::WALL_SCALE_Y_START + C::MAX_WALL_SIZE_LEVEL * C::WALL_SCALE_Y_INCREASE, 5.0f);
    // The basic craft (speed multiplier 1) waits 2 s for its first group and gains 0.1 per group.
    EXPECT_FLOAT_EQ((2.0f - 1.0f) + C::WALL_TIME_TO_NEXT_WALL, 2.0f);
    // The leading 1.0f is the speed multiplier of the basic craft; a faster craft scales the gain
    // by its own multiplier.
    EXPECT_FLOAT_EQ(1.0f * C::WALL_SPEED_INCREASE / C::WALL_COUNT_TO_NEXT_LEVEL, 0.1f);
    EXPECT_FLOAT_EQ(C::WALL_TIME_TO_NEXT_WALL_INCREASE / C::WALL_COUNT_TO_NEXT_LEVEL, 0.01f);
    // The periodic raises are switched off.
    EXPECT_EQ(C::MOVE_UP_PLANE_INCREASE, 0.0f);
    EXPECT_EQ(C::GRAVITY_INCREASE, 0.0f);
    // The two masks share no bit, so one flag can be set or tested without touching the other.
    EXPECT_EQ(C::CONTINUE_AD_MASK & C::CONTINUE_LIVE_MASK, 0);
}

// The key is the save name followed by the game key, 16 characters each, which makes the 32 bytes.
// It has to be built from the current settings, so that newly applied halves show up in the next
// call.
TEST_F(ConfigurationTest, SaveKeyIsBothHalvesAndThirtyTwoBytes) {
    EXPECT_EQ(C::SaveEncryptionKey().size(), 32u);
    EXPECT_EQ(C::SaveEncryptionKey(), C::Deployment().GAME_SAVE_NAME + C::Deployment().GAME_KEY);

    // Two different letters make the order visible: swapped halves would begin with b.
    ASSERT_TRUE(C::ApplyDeploymentSettings(
        {{"GAME_SAVE_NAME", "AAAAAAAAAAAAAAAA"}, {"GAME_KEY", "bbbbbbbbbbbbbbbb"}}, nullptr));
    EXPECT_EQ(C::SaveEncryptionKey(), "AAAAAAAAAAAAAAAAbbbbbbbbbbbbbbbb");
}

// The vector must follow the setting as it stands at the time of the call, with the byte 0x3c in
// every position.
TEST_F(ConfigurationTest, InitialisationVectorRepeatsTheSettingByte) {
    ASSERT_TRUE(C::ApplyDeploymentSettings({{"SAVE_IV_BYTE", "0x3c"}}, nullptr));
    const auto iv = C::SaveInitialisationVector();
    EXPECT_TRUE(std::all_of(iv.begin(), iv.end(), [](std::uint8_t b) { return b == 0x3c; }));
}

// Sends the current values back through the check with an error list, so a default that breaks the
// form of its own setting is reported here. The byte is not part of these texts.
TEST_F(ConfigurationTest, DefaultDeploymentSettingsHaveTheirForms) {
    std::vector<std::string> errors;
    EXPECT_TRUE(C::ApplyDeploymentSettings(Snapshot().texts, &errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(C::Deployment().AD_MOB_REWARDED_TEST_ID, "ca-app-pub-3940256099942544/5224354917");
    // The menu ad shares the test id of the other rewarded ad, so both settings have to change
    // together.
    EXPECT_EQ(C::Deployment().AD_MOB_REWARDED_MENU_TEST_ID, C::Deployment().AD_MOB_REWARDED_TEST_ID);
    EXPECT_EQ(C::Deployment().AD_MOB_BANNER_TEST_ID, "ca-app-pub-3940256099942544/6300978111");
}

// One setting applied on its own, and whether the check should take it.
struct SettingCase {
    std::string name;
    std::string value;
    bool accepted;
};

// Each row is applied alone and judged by the result, the stored value and the error report. Many
// refused rows differ from an accepted form in one property, so a failure points at the rule that
// broke.
TEST_F(ConfigurationTest, DeploymentSettingsAcceptOnlyTheirForm) {
    // Lengths count bytes: the row ending in \xc3\xa9 has 14 + 2 = 16 of them, so only the ASCII
    // rule can refuse it. The row with a zero byte passes its length of 9, since a plain literal
    // would end at the zero and test 8 characters instead. Relay and cloud addresses take plain
    // http only for this machine and allow no path, while the probe address takes plain http
    // anywhere, with a path and a query. An empty text is valid for the probe and the cloud
    // address but not for keys, names or the byte.
    const std::vector<SettingCase> cases = {
        {"GAME_KEY", "0123456789abcdef", true},
        {"GAME_KEY", "0123456789abcde", false},         // 15 characters
        {"GAME_KEY", "0123456789abcdefg", false},       // 17 characters
        {"GAME_KEY", "0123456789abcd\xc3\xa9", false},  // 16 bytes, not ASCII
        {"GAME_KEY", "0123456789 abcde", false},        // blank inside a key
        {"GAME_SAVE_NAME", "Vortello-Vars-01", true},
        {"GAME_SAVE_NAME", "", false},
        {"APP_OWNER_ID_IOS", "123456.00112233445566778899aabbccddeeff.0001", true},
        {"APP_OWNER_ID_IOS", "123456.00112233445566778899aabbccddeef.0001", false},   // 31 hex digits
        {"APP_OWNER_ID_IOS", "123456.00112233445566778899aabbccddeefg.0001", false},  // not hex
        {"APP_OWNER_ID_IOS", "12345.00112233445566778899aabbccddeeff.0001", false},
        {"APP_OWNER_ID_IOS", "123456.00112233445566778899AABBCCDDEEFF.0001", true},   // either case
        {"APP_OWNER_ID_IOS", "123456,00112233445566778899aabbccddeeff.0001", false},  // a dot, not any
        {"APP_OWNER_ID_IOS", "123456.00112233445566778899aabbccddeeff.00012", false},
        {"APP_OWNER_ID_IOS", "123456.00112233445566778899aabbccddeeff.0001\n", false},
        {"AD_MOB_BANNER_ID", "ca-app-pub-1111222233334444/5555666677", true},
        {"AD_MOB_BANNER_ID", "ca-app-pub-1111222233334444/555566667", false},     // nine digits
        {"AD_MOB_REWARDED_ID", "ca-app-pub-1111222233334444-5555666677", false},  // no slash
        {"AD_MOB_REWARDED_TEST_ID", "ca-app-pub-3940256099942544/5224354917", true},
        {"AD_MOB_BANNER_ID", "CA-APP-PUB-1111222233334444/5555666677", false},
        {"AD_MOB_BANNER_ID", "ca-app-pub-111122223333444/5555666677", false},    // 15 digits
        {"AD_MOB_BANNER_ID", "ca-app-pub-1111222233334444/55556666777", false},  // 11 digits
        {"AD_MOB_BANNER_ID", "ca-app-pub-11112222333x4444/5555666677", false},
        {"AD_MOB_BANNER_ID", "xca-app-pub-1111222233334444/5555666677", false},
        {"UNITY_ADS_GAME_ID", "0a1b2c3d4", true},
        {"UNITY_ADS_GAME_ID", "0A1B2C3D4", false},  // upper case
        {"UNITY_ADS_GAME_ID", "0a1b2c3d", false},
        {"UNITY_ADS_GAME_ID", "0a1b2c3d4e", false},
        {"UNITY_ADS_GAME_ID", "0a1b2c3dg", false},                   // not hex
        {"UNITY_ADS_GAME_ID", std::string("0a1b2c3d\0", 9), false},  // a zero byte is no digit
        {"UNITY_ADS_REWARDED_ID", "abcdefgh12345678", true},
        {"UNITY_ADS_BANNER_ID", "abcdefgh1234567!", false},
        {"UNITY_ADS_BANNER_ID", "ABCDEFGH12345678", false},
        {"UNITY_ADS_BANNER_ID", "abcdefgh1234567", false},
        {"UNITY_ADS_REWARDED_MENU_ID", "Rewarded_Android", true},
        {"UNITY_ADS_REWARDED_MENU_ID", "Rewarded Android", false},
        {"UNITY_ADS_REWARDED_MENU_ID", "", false},
        {"UNITY_ADS_REWARDED_MENU_ID", "Rewarded-Menu_2", true},
        {"UNITY_ADS_REWARDED_MENU_ID", std::string(64, 'a'), true},
        {"UNITY_ADS_REWARDED_MENU_ID", std::string(65, 'a'), false},
        {"UNITY_ADS_REWARDED_MENU_ID", "Rewarded.Menu", false},
        {"SAVE_IV_BYTE", "0", true},
        {"SAVE_IV_BYTE", "255", true},
        {"SAVE_IV_BYTE", "0xA7", true},
        {"SAVE_IV_BYTE", "256", false},
        {"SAVE_IV_BYTE", "-1", false},
        {"SAVE_IV_BYTE", "12a", false},
        {"SAVE_IV_BYTE", "0x", false},
        {"SAVE_IV_BYTE", "", false},
        {"PARTNER_SHOP_NAME", "Model Corner", true},
        {"PARTNER_SHOP_NAME", "Model\nCorner", false},
        {"PARTNER_SHOP_NAME", "", false},
        {"RELAY_BASE_ADDRESS", "https://relay.example.org", true},
        {"RELAY_BASE_ADDRESS", "https://relay.example.org:8443", true},
        {"RELAY_BASE_ADDRESS", "http://127.0.0.1:39123", true},
        {"RELAY_BASE_ADDRESS", "http://localhost", true},
        {"RELAY_BASE_ADDRESS", "http://relay.example.org", false},     // plain http off this machine
        {"RELAY_BASE_ADDRESS", "http://127.0.0.1.evil.example", false},
        {"RELAY_BASE_ADDRESS", "https://relay.example.org/", false},   // the path is the game's
        {"RELAY_BASE_ADDRESS", "https://user@relay.example.org", false},
        {"RELAY_BASE_ADDRESS", "https://relay.example.org:", false},
        {"RELAY_BASE_ADDRESS", "https://relay.example.org:123456", false},
        {"RELAY_BASE_ADDRESS", "https://", false},
        {"RELAY_BASE_ADDRESS", "ftp://relay.example.org", false},
        {"RELAY_ACCESS_TOKEN", "QUEAMYJCO5fWImmARH3ZSILVA7FXUqnNTDlnCcWk", true},
        {"RELAY_ACCESS_TOKEN", "ab+/QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWV==", true},
        {"RELAY_ACCESS_TOKEN", "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmM", false},    // 39
        {"RELAY_ACCESS_TOKEN", "QUSGUZNXB5wTFxsAHH7OHYNVD2VXOssYZBvnZkOmG", false},  // 41
        {"RELAY_ACCESS_TOKEN", "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVph=mNk", false},   // padding inside
        {"RELAY_ACCESS_TOKEN", "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphY===", false},
        {"RELAY_ACCESS_TOKEN", "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphY-_k", false},  // URL-safe alphabet
        {"CONNECTIVITY_PROBE_ADDRESS", "https://www.google.com/generate_204", true},
        {"CONNECTIVITY_PROBE_ADDRESS", "", true},  // no probe
        {"CONNECTIVITY_PROBE_ADDRESS", "http://connectivity.example.org/check?x=1", true},  // plain http anywhere
        {"CONNECTIVITY_PROBE_ADDRESS", "http://127.0.0.1:8080", true},
        {"CONNECTIVITY_PROBE_ADDRESS", "https://probe.example.org:443/", true},
        {"CONNECTIVITY_PROBE_ADDRESS", "ftp://probe.example.org/", false},
        {"CONNECTIVITY_PROBE_ADDRESS", "probe.example.org/generate_204", false},
        {"CONNECTIVITY_PROBE_ADDRESS", "https:///generate_204", false},
        {"CONNECTIVITY_PROBE_ADDRESS", "https://user@probe.example.org/", false},
        {"CONNECTIVITY_PROBE_ADDRESS", "https://probe.example.org:/x", false},
        {"CONNECTIVITY_PROBE_ADDRESS", "https://probe.example.org/a b", false},
        {"CONNECTIVITY_PROBE_ADDRESS", "https://probe.example.org/a\nb", false},
        {"CONNECTIVITY_PROBE_ADDRESS", "https://probe.example.org/#top", false},
        {"CLOUD_SERVER_ADDRESS", "", true},  // the embedded cloud
        {"CLOUD_SERVER_ADDRESS", "https://cloud.example.org:8443", true},
        {"CLOUD_SERVER_ADDRESS", "http://127.0.0.1:8080", true},
        {"CLOUD_SERVER_ADDRESS", "http://cloud.example.org", false},  // plain http off this machine
        {"CLOUD_SERVER_ADDRESS", "https://cloud.example.org/v1", false},
        {"CLOUD_SERVER_ADDRESS", "cloud.example.org", false},
        {"NO_SUCH_SETTING", "x", false},
    };
    for (const SettingCase& c : cases) {
        // All rows share the assertions below, so this trace is what tells which row failed.
        SCOPED_TRACE(c.name + " = \"" + c.value + "\"");
        // Taken before the call, to show later that a refused value left the old one in place.
        const std::string before = ValueOf(c.name);
        std::vector<std::string> errors;
        // The error list is new for each row, so its size counts the errors of this call alone.
        EXPECT_EQ(C::ApplyDeploymentSettings({{c.name, c.value}}, &errors), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(errors.empty());
            // The byte is left out because it is stored as a number: "0xA7" would read back as
            // "167" and never match its text.
            if (c.name != "SAVE_IV_BYTE") {
                EXPECT_EQ(ValueOf(c.name), c.value);
            }
        } else {
            EXPECT_EQ(ValueOf(c.name), before);
            // Must be a fatal check, because the lines below index errors[0].
            ASSERT_EQ(errors.size(), 1u);
            // Searching backwards from position 0 can match only at the start, so the report has
            // to begin with the setting's name and a colon, as in "GAME_KEY:".
            EXPECT_EQ(errors[0].rfind(c.name + ":", 0), 0u) << errors[0];
            // Secrets must not leak into logs through the report.
            if (c.value.size() >= 4) {
                // Shorter values are exempt: "x" or "256" could occur in the wording of a message
                // by coincidence, and an empty text is found in every string.
                EXPECT_EQ(errors[0].find(c.value), std::string::npos) << errors[0];
            }
        }
        // Without this an accepted row would stay in force and become the starting point of the
        // rows after it.
        Restore(saved_);
    }
}

// The prefix decides the base: "0xA7" is 10 * 16 + 7 = 167, while "17" is seventeen and not 0x17,
// which would be 23.
TEST_F(ConfigurationTest, IvByteAcceptsDecimalAndHex) {
    ASSERT_TRUE(C::ApplyDeploymentSettings({{"SAVE_IV_BYTE", "0xA7"}}, nullptr));
    EXPECT_EQ(C::Deployment().SAVE_IV_BYTE, 0xA7);
    ASSERT_TRUE(C::ApplyDeploymentSettings({{"SAVE_IV_BYTE", "17"}}, nullptr));
    EXPECT_EQ(C::Deployment().SAVE_IV_BYTE, 17);
}

// The list the fuzzing and the tools read the settings by: every setting, each value in a form the
// check takes back unchanged.
TEST_F(ConfigurationTest, SettingValuesNameEverySettingInTheFormItTakes) {
    // The blank in "p w" is deliberate: a password may hold one, unlike GAME_KEY.
    ASSERT_TRUE(C::ApplyDeploymentSettings({{"SAVE_IV_BYTE", "0xA7"}, {"MAIL_PASSWORD", "p w"}}, nullptr));
    const std::map<std::string, std::string> values = C::DeploymentSettingValues();
    for (const char* name : {"GAME_SAVE_NAME", "RELAY_ACCESS_TOKEN", "RELAY_BASE_ADDRESS", "MAIL_SERVER",
                             "MAIL_SERVER_PORT", "MAIL_ACCOUNT", "MAIL_SENDER", "MAIL_RECIPIENT"})
        EXPECT_TRUE(values.contains(name)) << name;
    // The list gives the byte in decimal, although it was set in hex.
    EXPECT_EQ(values.at("SAVE_IV_BYTE"), "167");
    EXPECT_EQ(values.at("MAIL_PASSWORD"), "p w");
    std::vector<std::string> errors;
    // A full round trip: the listed values are applied and then listed again. Equal maps show that
    // no value is refused or rewritten on the way.
    EXPECT_TRUE(C::ApplyDeploymentSettings(values, &errors));
    // The message is evaluated only on failure, when the list has an entry for front() to return.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(C::DeploymentSettingValues(), values);
    // The fixture's snapshot holds no mail setting, so the password is cleared by hand to keep it
    // out of later tests.
    C::ApplyDeploymentSettings({{"MAIL_PASSWORD", ""}}, nullptr);
}

// Applying is not all or nothing. A false result means that at least one entry was refused, while
// the valid ones are already in force.
TEST_F(ConfigurationTest, MixedSettingsApplyTheGoodAndKeepTheRest) {
    const std::string oldKey = C::Deployment().GAME_KEY;
    std::vector<std::string> errors;
    EXPECT_FALSE(C::ApplyDeploymentSettings(
        {{"GAME_KEY", "short"}, {"UNITY_ADS_GAME_ID", "abcdef012"}, {"NOT_A_SETTING", "1"}}, &errors));
    EXPECT_EQ(C::Deployment().GAME_KEY, oldKey);
    EXPECT_EQ(C::Deployment().UNITY_ADS_GAME_ID, "abcdef012");
    // One error for the short key and one for the unknown name; the accepted entry adds none.
    EXPECT_EQ(errors.size(), 2u);
    // The refused half kept its old 16 characters, so the key still has its full length.
    EXPECT_EQ(C::SaveEncryptionKey().size(), 32u);
}

// A category's position is its number: the SHOP_CATEGORY constants index this list directly, so
// moving a category would make them point at another one.
TEST_F(ConfigurationTest, ShopHasFourCategoriesInPersistedOrder) {
    const auto& shop = C::shopList();
    ASSERT_EQ(shop.size(), 4u);
    const std::vector<std::string> names = {"AVATARS", "WORLDS", "BLOCKS", "IMPROVES"};
    const std::vector<std::size_t> sizes = {17, 15, 15, 4};
    for (std::size_t c = 0; c < shop.size(); ++c) {
        EXPECT_EQ(shop[c].name, names[c]);
        EXPECT_EQ(shop[c].elements.size(), sizes[c]) << names[c];
    }
    EXPECT_EQ(shop[C::SHOP_CATEGORY_WORLDS].image, "Graphics/Menu/ShopBackgrounds/Backgrounds");
}

// An element's position is the index that FindShopElementIndex returns, such as 6 for "Alien".
// Inserting a craft anywhere but at the end would shift the indexes after it.
TEST_F(ConfigurationTest, CraftIdsAreTheSceneObjectsInOrder) {
    std::vector<std::string> ids;
    for (const auto& craft : C::shopList()[C::SHOP_CATEGORY_AVATARS].elements) ids.push_back(craft.id);
    const std::vector<std::string> expected = {
        "GreenPlane", "Copter",   "Ball",     "Bee",    "Sandwich", "Ghost", "Alien", "Furflame", "Draggli",
        "Glubbo",     "Squibbit", "Tryplook", "Blossy", "Flipzo",   "Nox",   "Shark", "Submarine"};
    EXPECT_EQ(ids, expected);
}

// Samples from along the list, to catch a row of the table whose numbers were swapped or moved.
TEST_F(ConfigurationTest, CraftCharacteristicsSpotValues) {
    struct Craft {
        std::string id;
        int speed, power, coinMultiplier;
    };
    for (const Craft& c : std::vector<Craft>{{"GreenPlane", 100, 0, 1},
                                             {"Copter", 95, 1, 1},
                                             {"Ghost", 80, 4, 2},
                                             {"Alien", 80, 6, 4},
                                             {"Furflame", 75, 1, 1},
                                             {"Submarine", 40, 6, 4}}) {
        const auto& craft = Element(C::SHOP_CATEGORY_AVATARS, c.id);
        EXPECT_EQ(craft.speed, c.speed) << c.id;
        EXPECT_EQ(craft.power, c.power) << c.id;
        EXPECT_EQ(craft.coinMultiplier, c.coinMultiplier) << c.id;
    }
}

TEST_F(ConfigurationTest, CraftsGetSlowerAndOnlyGemCraftsMultiplyCoins) {
    const auto& crafts = C::shopList()[C::SHOP_CATEGORY_AVATARS].elements;
    for (std::size_t i = 0; i < crafts.size(); ++i) {
        const auto& craft = crafts[i];
        SCOPED_TRACE(craft.id);
        // The first craft has no predecessor and is the only one allowed a power of 0. Equal
        // speeds are fine, as with Ghost and Alien, both at 80.
        if (i > 0) {
            EXPECT_LE(craft.speed, crafts[i - 1].speed);
            EXPECT_GE(craft.power, 1);
        }
        // Comparing the two conditions checks both directions: a gem craft must multiply coins,
        // and a craft without a gem price must not.
        EXPECT_EQ(craft.coinMultiplier > 1, craft.gemsTable[0] > 0);
        EXPECT_EQ(craft.imagePath, "Graphics/Shop/Planes/" + craft.id);
        EXPECT_EQ(craft.gemMultiplier, 1);
        // Shown speed change is part of every description but the basic one.
        if (craft.speed < 100) {
            // The difference carries its own minus sign: a speed of 95 must appear as "-5%" and
            // one of 75 as "-25%".
            EXPECT_NE(craft.info.find(std::to_string(craft.speed - 100) + "%"), std::string::npos);
        }
    }
}

TEST_F(ConfigurationTest, ElementsAreOrderedBySeasonAndSoldForOneCurrency) {
    for (const auto& category : C::shopList()) {
        // Starts again for each category, since the order by season holds within a category and
        // not across the shop.
        int previous = 0;
        for (const auto& element : category.elements) {
            SCOPED_TRACE(category.name + "/" + element.name);
            EXPECT_GE(element.sezon, previous);
            EXPECT_LE(element.sezon, 3);
            previous = element.sezon;
            // Looks at the whole table and not just the base price, so a second currency in a
            // later season's entry is caught too.
            const bool coins = std::any_of(element.coinsTable.begin(), element.coinsTable.end(),
                                           [](int p) { return p > 0; });
            const bool gems =
                std::any_of(element.gemsTable.begin(), element.gemsTable.end(), [](int p) { return p > 0; });
            // Both may be false, which is how the elements that start owned and cost nothing pass.
            EXPECT_FALSE(coins && gems);
            // Holds because no season has been applied: the current price is then entry 0 of the
            // table.
            EXPECT_EQ(element.coins, element.coinsTable[0]);
            EXPECT_EQ(element.gems, element.gemsTable[0]);
        }
    }
}

TEST_F(ConfigurationTest, OnlyTheFirstCraftWorldAndSkinStartOwned) {
    const auto& shop = C::shopList();
    for (int c = 0; c < 4; ++c) {
        const auto& elements = shop[static_cast<std::size_t>(c)].elements;
        for (std::size_t e = 0; e < elements.size(); ++e) {
            // The improvements are left out, so even their first element has to be bought.
            const bool owned = c != C::SHOP_CATEGORY_IMPROVES && e == 0;
            SCOPED_TRACE(elements[e].name);
            EXPECT_EQ(elements[e].itemStatus, owned ? ItemStatus::BOUGHT : ItemStatus::TO_BUY);
            if (owned) {
                EXPECT_EQ(elements[e].coins + elements[e].gems, 0);
            }
            EXPECT_EQ(elements[e].isConsumable, c == C::SHOP_CATEGORY_IMPROVES);
        }
    }
}

// The first three categories are looked up by id, so a duplicate would hide the later element.
// Improvements carry no id and have to be reached by position or by name.
TEST_F(ConfigurationTest, IdsAreUniqueAndImprovementsHaveNone) {
    for (int c = 0; c < 3; ++c) {
        std::set<std::string> seen;
        for (const auto& element : C::shopList()[static_cast<std::size_t>(c)].elements) {
            EXPECT_FALSE(element.id.empty()) << element.name;
            // The second part of the insert result is false when the id is already in the set.
            EXPECT_TRUE(seen.insert(element.id).second) << element.id;
        }
    }
    for (const auto& element : C::shopList()[C::SHOP_CATEGORY_IMPROVES].elements)
        EXPECT_TRUE(element.id.empty());
}

TEST_F(ConfigurationTest, WorldAndSkinTextsFollowTheirElement) {
    for (const auto& world : C::shopList()[C::SHOP_CATEGORY_WORLDS].elements) {
        SCOPED_TRACE(world.name);
        EXPECT_EQ(world.imagePath, "Graphics/Shop/Backgrounds/" + world.id);
        const std::string bonus =
            "\n\nEach gem will be multiplied by x" + std::to_string(world.gemMultiplier) + "!";
        // The sentence must be there from a multiplier of 2 upwards and absent at 1, where it
        // would promise nothing.
        EXPECT_EQ(world.info.find(bonus) != std::string::npos, world.gemMultiplier >= 2);
    }
    EXPECT_EQ(C::shopList()[C::SHOP_CATEGORY_WORLDS].elements[0].info,
              "Base area - Premium currency gems will spawn after passing at least 10 walls.");
    EXPECT_EQ(Element(C::SHOP_CATEGORY_WORLDS, "03_04_AtlanteanGrove/AtlanteanGrove").info,
              "Premium currency gems will spawn after passing at least 10 walls.\n\nEach gem will be "
              "multiplied by x3!");
    for (const auto& skin : C::shopList()[C::SHOP_CATEGORY_BLOCKS].elements) {
        EXPECT_EQ(skin.info, skin.name + " - it is only a visual effect");
        EXPECT_EQ(skin.imagePath.rfind("Graphics/Shop/Walls/", 0), 0u);
        // Only the start and the end of the path are fixed; the folder between them may vary. For
        // "FrostBlock", with 10 letters, the last 11 characters must be "/FrostBlock".
        EXPECT_EQ(skin.imagePath.substr(skin.imagePath.size() - skin.id.size() - 1), "/" + skin.id);
    }
}

// With no ids to go by, these two are recognised by a part of their name. Renaming them, or using
// the phrase in another improvement, would change what such a search finds.
TEST_F(ConfigurationTest, SlowDownImprovementsAreFoundByName) {
    const auto& improves = C::shopList()[C::SHOP_CATEGORY_IMPROVES].elements;
    std::vector<std::size_t> slowDowns;
    for (std::size_t i = 0; i < improves.size(); ++i) {
        if (improves[i].name.find("Slow down walls") != std::string::npos) slowDowns.push_back(i);
    }
    EXPECT_EQ(slowDowns, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(improves[0].count, 1);
    EXPECT_EQ(improves[1].count, 10);
    EXPECT_EQ(improves[3].count, 10);
    EXPECT_EQ(improves[1].gems, 460);
}

// A failed lookup gives null, or -1 for the index, and bad category numbers are handled the same
// way on both sides of the range.
TEST_F(ConfigurationTest, LookupsFindByIdAndRejectBadAddresses) {
    EXPECT_EQ(C::FindShopElementIndex(C::SHOP_CATEGORY_AVATARS, "Alien"), 6);
    EXPECT_EQ(C::FindShopElementIndex(C::SHOP_CATEGORY_BLOCKS, "FrostBlock"), 1);
    EXPECT_EQ(Element(C::SHOP_CATEGORY_BLOCKS, "FrostBlock").name, "Frost Blocks");
    EXPECT_EQ(C::FindShopElement(C::SHOP_CATEGORY_WORLDS, "Alien"), nullptr);   // wrong category
    EXPECT_EQ(C::FindShopElement(C::SHOP_CATEGORY_AVATARS, "alien"), nullptr);  // ids are exact
    // An empty id matches nothing, although every improvement has an empty one; otherwise this
    // would return the first of them.
    EXPECT_EQ(C::FindShopElement(C::SHOP_CATEGORY_IMPROVES, ""), nullptr);
    EXPECT_EQ(C::FindShopElement(-1, "Alien"), nullptr);
    EXPECT_EQ(C::FindShopElement(4, "Alien"), nullptr);
    EXPECT_EQ(C::FindShopElementIndex(C::SHOP_CATEGORY_AVATARS, "Nothing"), -1);
    EXPECT_EQ(C::ShopElementAt(C::SHOP_CATEGORY_AVATARS, 16)->id, "Submarine");
    // Seventeen crafts make 16 the last valid index, so this is the first one past the end.
    EXPECT_EQ(C::ShopElementAt(C::SHOP_CATEGORY_AVATARS, 17), nullptr);
    EXPECT_EQ(C::ShopElementAt(C::SHOP_CATEGORY_IMPROVES, -1), nullptr);
    EXPECT_EQ(C::ShopElementAt(7, 0), nullptr);
}

// The rows give entry 0 for season 999 whatever the element. From season 2 on, elements older than
// the shop season get entry 2, such as element 1 in shop 2, and the rest get entry 1. Season 1
// makes no such difference: element 0 in shop 1 still gets entry 1.
TEST_F(ConfigurationTest, PriceEntryRule) {
    struct Case {
        int elementSezon, shopSezon, entry;
    };
    for (const Case& c : std::vector<Case>{{0, 999, 0},
                                           {3, 999, 0},
                                           {0, 0, 1},
                                           {0, 1, 1},
                                           {1, 1, 1},
                                           {0, 2, 2},
                                           {1, 2, 2},
                                           {2, 2, 1},
                                           {3, 2, 1},
                                           {2, 3, 2},
                                           {3, 3, 1}}) {
        EXPECT_EQ(C::ShopPriceEntry(c.elementSezon, c.shopSezon), c.entry)
            << "element " << c.elementSezon << ", shop " << c.shopSezon;
    }
}

TEST_F(ConfigurationTest, PricesFollowTheShopSeason) {
    struct Case {
        int shopSezon;  // -1: remote variables not loaded
        int category;
        std::string id;
        int coins, gems;
        bool offered;
    };
    // Copter shows the effect of a season: 1500 at base and in season 1, but 500 in season 2.
    // Price and offer are separate: Blossy is priced at 6500 in season 2 without being offered, so
    // a caller has to ask IsOfferedInSeason as well.
    const std::vector<Case> cases = {
        {-1, 0, "Ball", 4000, 0, true},       {2, 0, "Copter", 500, 0, true},
        {2, 0, "Furflame", 6500, 0, true},    {2, 0, "Blossy", 6500, 0, false},
        {1, 0, "Copter", 1500, 0, true},      {1, 0, "Ghost", 0, 6000, true},
        {0, 0, "Ball", 5000, 0, true},        {0, 0, "Ghost", 0, 6000, false},
        {3, 0, "Ghost", 0, 2000, true},       {3, 1, "03_01_SunkenThalora/SunkenThalora", 13000, 0, true},
        {999, 0, "Submarine", 0, 8000, true}, {999, 0, "Copter", 1500, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " in season " + std::to_string(c.shopSezon));
        C::ApplyShopSeason(C::SHOP_ITEMS_SEZON_ALL);  // base prices, as before loading
        // A row with -1 skips this and sees the base prices.
        if (c.shopSezon >= 0) C::ApplyShopSeason(c.shopSezon);
        const auto& element = Element(c.category, c.id);
        EXPECT_EQ(element.coins, c.coins);
        EXPECT_EQ(element.gems, c.gems);
        // Without a season there is nothing to ask about, so the offered value of the -1 row is
        // not checked.
        if (c.shopSezon >= 0) {
            EXPECT_EQ(C::IsOfferedInSeason(element, c.shopSezon), c.offered);
        }
    }
}

// Season 2 brings Copter down to 500, and season 1 must bring it back to 1500. A price worked out
// from the current one instead of the tables would carry the cut along.
TEST_F(ConfigurationTest, RepricingStartsFromTheTablesEachTime) {
    C::ApplyShopSeason(2);
    C::ApplyShopSeason(1);
    EXPECT_EQ(Element(C::SHOP_CATEGORY_AVATARS, "Copter").coins, 1500);
    C::ApplyShopSeason(C::SHOP_ITEMS_SEZON_ALL);
    for (const auto& category : C::shopList()) {
        for (const auto& element : category.elements) {
            EXPECT_EQ(element.coins, element.coinsTable[0]) << element.name;
            EXPECT_EQ(element.gems, element.gemsTable[0]) << element.name;
        }
    }
}

TEST_F(ConfigurationTest, SeasonZeroOffersFiveOfEachAndAllImprovements) {
    std::vector<int> offered;
    for (const auto& category : C::shopList()) {
        offered.push_back(static_cast<int>(
            std::count_if(category.elements.begin(), category.elements.end(),
                          [](const ShopElementInterface& e) { return C::IsOfferedInSeason(e, 0); })));
    }
    // The counts follow the category order; the last one equals all four improvements.
    EXPECT_EQ(offered, (std::vector<int>{5, 5, 5, 4}));
}

TEST_F(ConfigurationTest, MissionsInPersistedOrder) {
    const auto& missions = C::missionsList();
    ASSERT_EQ(missions.size(), 19u);
    // The in-flight "Reach wall" mission reads the first three as its levels.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(missions[i].conditionCategory, MissionCategory::POINTS);
        // Gives 50, 100 and 150 for the three levels.
        EXPECT_EQ(missions[i].condition, 50 * static_cast<int>(i + 1));
    }
    // The first ten missions are daily and the other nine are not, so a new daily mission cannot
    // simply go at the end.
    for (std::size_t i = 0; i < missions.size(); ++i) EXPECT_EQ(missions[i].daily, i < 10) << i;
    EXPECT_EQ(missions[10].name, "Be the first in the world");
    EXPECT_EQ(missions[10].conditionCategory, MissionCategory::PLACE);
    EXPECT_EQ(missions[10].rewardCategory, MissionRewardsCategory::PREMIUM);
    EXPECT_EQ(missions[10].reward, 5);
    EXPECT_EQ(missions[18].conditionCategory, MissionCategory::ADDITIONAL_LIVE);
    EXPECT_EQ(missions[18].reward, 460);
}

// Names and texts are written out in the table, so they are checked against the day and the
// condition they describe.
TEST_F(ConfigurationTest, StreakMissionsOpenDayByDay) {
    const auto& streak = C::streakMissionsList();
    ASSERT_EQ(streak.size(), 20u);
    for (std::size_t i = 0; i < streak.size(); ++i) {
        SCOPED_TRACE(streak[i].name);
        EXPECT_EQ(streak[i].conditionCategory, StreakMissionCategory::POINTS);
        EXPECT_EQ(streak[i].name, "Day " + std::to_string(streak[i].minDay));
        EXPECT_EQ(streak[i].subName, "Reach " + std::to_string(streak[i].condition) + " walls");
        if (i > 0) {
            // Days must rise but may leave gaps: twenty missions reach as far as day 90.
            EXPECT_GT(streak[i].minDay, streak[i - 1].minDay);
        }
        if (streak[i].rewardCategory == StreakMissionRewardsCategory::COINS_MULTIPLIER) {
            EXPECT_EQ(streak[i].descirption, "Coins x" + std::to_string(streak[i].reward) + " for one day");
        }
    }
    EXPECT_EQ(streak[2].descirption, "Reset wall speed and wall size\r\n(Once per game)");
    EXPECT_EQ(streak[19].minDay, 90);
    EXPECT_EQ(streak[19].rewardCategory, StreakMissionRewardsCategory::PREMIUM);
}

// The name is applied before the list is read, so the description has to be made from the current
// setting and not fixed when the table is first built.
TEST_F(ConfigurationTest, PartnerShopNameReachesTheDayEightReward) {
    ASSERT_TRUE(C::ApplyDeploymentSettings({{"PARTNER_SHOP_NAME", "Model Corner"}}, nullptr));
    const auto& day8 = C::streakMissionsList()[7];
    EXPECT_EQ(day8.rewardCategory, StreakMissionRewardsCategory::BONUS_CODE);
    EXPECT_EQ(day8.descirption, "-10% for real models in Model Corner");
}

// One signed number carries both currencies: negative means gems, zero or more means coins. In
// PrizeAmount the coins come first, so -1000 becomes {0, 1000}.
TEST_F(ConfigurationTest, PrizeSignRule) {
    EXPECT_EQ(C::DecodePrize(-1000), (PrizeAmount{0, 1000}));
    EXPECT_EQ(C::DecodePrize(10000), (PrizeAmount{10000, 0}));
    EXPECT_EQ(C::DecodePrize(0), (PrizeAmount{0, 0}));
    // Negating INT_MIN overflows, so the amount is held at INT_MAX.
    EXPECT_EQ(C::DecodePrize(INT_MIN), (PrizeAmount{0, INT_MAX})) << "the lowest int has no negation";
    // League places 1 to 3 win gems, the rest coins, in falling amounts.
    for (std::size_t p = 0; p < C::leagePrices.size(); ++p) {
        EXPECT_EQ(C::leagePrices[p] < 0, p < 3) << p;
        // Index 3 is the first coin prize; comparing it with the gem prize before it would mix two
        // currencies.
        if (p > 0 && p != 3) {
            // Gem prizes are stored negative, so only their absolute values can be compared for
            // falling amounts.
            EXPECT_GT(std::abs(C::leagePrices[p - 1]), std::abs(C::leagePrices[p])) << p;
        }
    }
}

// The count is lowered first and then used as the index, so the table is read from its end: the
// first ad watched pays 300 coins from the last entry. This needs exactly one entry for each daily
// ad.
TEST_F(ConfigurationTest, MenuAdsPayByTheCountLeftAfterWatching) {
    ASSERT_EQ(static_cast<int>(C::menuAdPrices.size()), C::MAX_DAILY_REWARDS);
    const std::vector<PrizeAmount> expected = {{300, 0}, {700, 0}, {0, 20}, {0, 30}, {0, 50}};
    int rewardsAd = C::MAX_DAILY_REWARDS;
    for (const PrizeAmount& prize : expected) {
        --rewardsAd;
        EXPECT_EQ(C::DecodePrize(C::menuAdPrices[static_cast<std::size_t>(rewardsAd)]), prize) << rewardsAd;
    }
}

// Starting empty depends on the fixture clearing the list after every test. Adding the default
// prices copies them, so the write of -500 leaves the constant table at -1000.
TEST_F(ConfigurationTest, LeaguePricesStartEmptyAndAreWritable) {
    EXPECT_TRUE(C::leaguePrices().empty());
    C::leaguePrices().push_back(C::leagePrices);
    C::leaguePrices()[0][0] = -500;
    EXPECT_EQ(C::leaguePrices()[0][0], -500);
    EXPECT_EQ(C::leagePrices[0], -1000);
}

// The values are variants, and std::get throws when the held type differs, so each line checks the
// type along with the number. A key that is absent makes at() throw.
TEST_F(ConfigurationTest, PremiumBoostTable) {
    const auto& premium = C::subscriptionStruct();
    ASSERT_EQ(premium.size(), 4u);
    EXPECT_EQ(std::get<int>(premium.at("coins")), 3);
    EXPECT_EQ(std::get<int>(premium.at("gems")), 3);
    EXPECT_EQ(std::get<double>(premium.at("power")), 0.0);
    EXPECT_EQ(std::get<bool>(premium.at("ads")), false);
    // SubscriptionNumber gives int and double entries alike as a double. A missing key also gives
    // 0.0, so a caller cannot tell it from "power", which is really zero.
    EXPECT_EQ(C::SubscriptionNumber("coins"), 3.0);
    EXPECT_EQ(C::SubscriptionNumber("power"), 0.0);
    EXPECT_EQ(C::SubscriptionNumber("missing"), 0.0);
}

}  // namespace
}  // namespace vortello
