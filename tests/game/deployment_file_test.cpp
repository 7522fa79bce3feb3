// Deployment files: read without showing a value, checked without touching a running game, and
// applied to the one world they are given to.
#include "game/deployment_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "adapters/memory_settings.h"
#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "progress/configuration.h"

namespace vortello::game {
namespace {

// A token the deployment check accepts, as the empty problem list further down shows. The tests
// use it where a value must be taken rather than rejected.
constexpr const char* kToken = "QW5vdGhlclJlbGF5VG9rZW5Gb3JUaGVTaW11bGF0";

TEST(DeploymentFileTest, ReadsTextAndWholeNumbers) {
    // The whole number 7 comes back as the text "7", because the parsed values map each name to
    // text whatever the JSON type was.
    const auto read = ParseDeploymentText(R"({"RELAY_ACCESS_TOKEN": "abc", "SAVE_IV_BYTE": 7})", "f");
    ASSERT_TRUE(read.values) << read.error;
    EXPECT_EQ(*read.values, (DeploymentValues{{"RELAY_ACCESS_TOKEN", "abc"}, {"SAVE_IV_BYTE", "7"}}));
}

// Nearly all cases plant the word "secret" in the input, one of them as a key, so the last check
// proves the error does not quote the file.
TEST(DeploymentFileTest, MistakesNameThePlaceButNeverTheText) {
    struct Case {
        const char* text;
        const char* said;
    };
    for (const Case& c : {Case{"{\n  \"A\": secret\n}", "not valid JSON at line 2, column 8"},
                          Case{"{\"A\": \"secret\"", "not valid JSON at line 1"},
                          Case{"[\"secret\"]", "must hold one JSON object"},
                          Case{"{\"A\": [\"secret\"]}", "A: the value must be text or a whole number"},
                          Case{"{\"A\": 1.5}", "A: the value must be text or a whole number"},
                          Case{"{\"secret\": 1e400}", "holds a number out of range"}}) {
        const auto read = ParseDeploymentText(c.text, "f");
        EXPECT_FALSE(read.values) << c.text;
        EXPECT_NE(read.error.find(c.said), std::string::npos) << read.error;
        EXPECT_EQ(read.error.find("secret"), std::string::npos) << read.error;
    }
}

TEST(DeploymentFileTest, CheckingChangesNoSettingsAndShowsNoValue) {
    const std::string before = Configuration::Deployment().RELAY_ACCESS_TOKEN;
    // Two values go in and one problem comes out, so an acceptable shop name adds nothing to the
    // list.
    const auto problems = DeploymentProblems({{"RELAY_ACCESS_TOKEN", "secret"}, {"PARTNER_SHOP_NAME", "Shop"}});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].find("RELAY_ACCESS_TOKEN: rejected"), 0u);
    EXPECT_EQ(problems[0].find("secret"), std::string::npos);
    EXPECT_TRUE(DeploymentProblems({{"RELAY_ACCESS_TOKEN", kToken}}).empty());
    EXPECT_EQ(Configuration::Deployment().RELAY_ACCESS_TOKEN, before);
}

TEST(DeploymentFileTest, SettingsReachOnlyTheWorldTheyAreGivenTo) {
    TestAdapters deployedAdapters({}, std::make_unique<MemorySettings>());
    deployedAdapters.SetDeployment({{"RELAY_ACCESS_TOKEN", kToken}});
    GameRuntime deployed(deployedAdapters);
    TestAdapters plainAdapters({}, std::make_unique<MemorySettings>());
    GameRuntime plain(plainAdapters);

    // Reaching a world's scene makes its settings the ones Configuration::Deployment() returns.
    // The same call therefore gives the token here and the default after plain.Scene().
    deployed.Scene();
    EXPECT_EQ(Configuration::Deployment().RELAY_ACCESS_TOKEN, kToken);
    plain.Scene();
    EXPECT_EQ(Configuration::Deployment().RELAY_ACCESS_TOKEN, DeploymentSettings{}.RELAY_ACCESS_TOKEN);
}

}  // namespace
}  // namespace vortello::game
