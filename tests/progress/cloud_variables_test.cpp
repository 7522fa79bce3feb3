/*
 * Checks the player's progress record from three sides: the values a fresh or temporary record
 * starts with, what it writes to scene texts, the avatar and the volume setting, and the field and
 * method lists it offers the inspector. Tests of the shared instance add the record to a scene
 * object as a component, while the others build it on the stack from the same services. Effects
 * are read back through the settings, the captured log and the scene. Catalogue data from
 * Configuration supplies the expected lengths, ids and names, so the two must agree by index.
 */
#include "progress/cloud_variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "adapters/capturing_log.h"
#include "adapters/memory_settings.h"
#include "adapters/recording_analytics.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "platform/date_text.h"
#include "progress/configuration.h"
#include "support/test_services.h"

namespace vortello {
namespace {

using namespace std::chrono_literals;
using RS = RewardStatus;

// The services, settings, log and adapters used by plain name in the tests come from the second
// base. GoogleTest builds a new fixture object for each test, so stored settings and log lines do
// not carry over from one test to the next.
class CloudVariablesTest : public ::testing::Test, protected testing::TestServices {
protected:
    // Gives the text a scene object of its own, which Owner() returns when a test has to switch
    // that object off.
    engine::Text& AddText(const std::string& name) { return scene.CreateObject(name).AddComponent<engine::Text>(); }

    // As a member it is destroyed before the base class parts, so components in the scene that
    // hold a pointer to the services do not outlive them.
    engine::Scene scene;
};

TEST_F(CloudVariablesTest, NewRecordStartsWithTheDefaults) {
    CloudVariables r(&services);
    // Read after the record was built, yet compared for exact equality below; this needs a device
    // clock that stands still between the two reads.
    const LocalTime now = adapters.DeviceTime();
    EXPECT_EQ(r.livesCount, 1);
    EXPECT_EQ(r.streakDays, 1);
    EXPECT_EQ(r.rewardsAd, 5);
    EXPECT_EQ(r.giftTries, 5);
    EXPECT_EQ(r.emailBugTries, 3);
    EXPECT_EQ(r.coinsMultiplier, 1);
    EXPECT_EQ(r.showTitleDate, now - std::chrono::days{1});
    EXPECT_EQ(r.giftSpawnDate, now);
    EXPECT_EQ(r.streakSaveDate, now);
    EXPECT_EQ(r.sessionStart, now);
    // The earliest date marks a record that has not been saved. The inspector test shows it as
    // 01.01.0001 00:00:00, so a real save date compares as later.
    EXPECT_EQ(r.saveDate, CloudVariables::MinimumDate());
    EXPECT_EQ(r.subsriptionEndDate, CloudVariables::MinimumDate());
    EXPECT_FLOAT_EQ(r.volume, 0.5f);
    EXPECT_FALSE(r.isUserReady);

    const auto& catalogue = Configuration::shopList();
    // Stops the test on a length mismatch, because the loops index both lists with the same
    // numbers and would run past the end of the shorter one.
    ASSERT_EQ(r.shopList.size(), catalogue.size());
    for (std::size_t c = 0; c < catalogue.size(); ++c) {
        EXPECT_EQ(r.shopList[c].name, catalogue[c].name);
        ASSERT_EQ(r.shopList[c].elements.size(), catalogue[c].elements.size());
        for (std::size_t e = 0; e < catalogue[c].elements.size(); ++e) {
            // The first element of categories 0, 1 and 2 starts as owned. Category 3 has no such
            // element: c = 3, e = 0 gives TO_BUY.
            const bool ownedAtStart = c < 3 && e == 0;
            EXPECT_EQ(r.shopList[c].elements[e].itemStatus, ownedAtStart ? ItemStatus::BOUGHT : ItemStatus::TO_BUY);
            EXPECT_EQ(r.shopList[c].elements[e].button, nullptr);
        }
    }
    // The tables run parallel to the mission lists, so an index into a list is also the index of
    // its status, date and progress. A fresh record starts at INACTIVE here, a temporary one at
    // TO_CATCH.
    EXPECT_EQ(r.rewardsStatus, std::vector<RS>(Configuration::missionsList().size(), RS::INACTIVE));
    EXPECT_EQ(r.rewardsDates, std::vector<LocalTime>(Configuration::missionsList().size(), now));
    EXPECT_EQ(r.missionsProgress, std::vector<int>(Configuration::missionsList().size(), 0));
    EXPECT_EQ(r.streakRewardsStatus, std::vector<RS>(Configuration::streakMissionsList().size(), RS::INACTIVE));
    EXPECT_EQ(r.shopCategoryAnimators.size(), catalogue.size());
    EXPECT_EQ(r.shopCategoryAnimatorStates, std::vector<int>(catalogue.size(), 0));
}

// The key is matched exactly as it is spelt here; under another spelling the stored 0.8 would not
// be found and the record would fall back to 0.5.
TEST_F(CloudVariablesTest, VolumeComesFromTheLocalSetting) {
    settings.SetFloat("SoundVoulume", 0.8f);
    EXPECT_FLOAT_EQ(CloudVariables(&services).volume, 0.8f);
}

TEST_F(CloudVariablesTest, NonFiniteVolumesAreNeitherReadNorStored) {
    for (float volume : {NAN, INFINITY, -INFINITY}) {
        settings.SetFloat("SoundVoulume", volume);
        // Takes out the lines of the round before, since a leftover warning would let the checks
        // below pass without a new one.
        log.TakeLines();
        CloudVariables r(&services);
        EXPECT_FLOAT_EQ(r.volume, 0.5f) << volume;
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 "App: CloudVariables: Stored sound volume is not a finite number"))
            << volume;

        // Puts a finite value in the setting after the record has already read its own volume. The
        // refused call must leave both as they are, so the setting stays at 0.8 and the record at
        // 0.5.
        settings.SetFloat("SoundVoulume", 0.8f);
        r.SetSoundVolume(volume);
        EXPECT_FLOAT_EQ(settings.GetFloat("SoundVoulume"), 0.8f) << volume;
        EXPECT_FLOAT_EQ(r.volume, 0.5f) << volume;
        EXPECT_TRUE(
            log.Contains(LogLevel::Warning, "App: CloudVariables: Sound volume is not a finite number"))
            << volume;
    }
}

TEST_F(CloudVariablesTest, TemporaryRecordHoldsOnlyZeros) {
    CloudVariables t(&services, CloudVariables::TemporaryRecord{});
    EXPECT_TRUE(t.shopList.empty());
    EXPECT_EQ(t.livesCount, 0);
    EXPECT_EQ(t.rewardsAd, 0);
    EXPECT_EQ(t.streakDays, 0);
    EXPECT_FLOAT_EQ(t.volume, 0.5f);
    EXPECT_EQ(t.saveDate, CloudVariables::MinimumDate());
    // TO_CATCH is the enum's number 0, so these tables count as zeros too. The volume of 0.5 above
    // is the exception.
    EXPECT_EQ(t.rewardsStatus, std::vector<RS>(Configuration::missionsList().size(), RS::TO_CATCH));
    EXPECT_EQ(t.streakRewardsDates,
              std::vector<LocalTime>(Configuration::streakMissionsList().size(), CloudVariables::MinimumDate()));
    // Building a temporary record does not register it as the shared instance, so it cannot take
    // the place of the live one.
    EXPECT_EQ(CloudVariables::instance, nullptr);
}

TEST_F(CloudVariablesTest, SecondInstanceIsRemovedAndTheFirstKept) {
    auto& first = scene.CreateObject("Cloud").AddComponent<CloudVariables>(&services);
    EXPECT_EQ(CloudVariables::instance, &first);
    EXPECT_TRUE(log.Contains("App: CloudVariables: Create new instance!"));
    // The id shows up in the log line checked below, which proves that the message names the first
    // record and not the copy. The 70 coins show that its data survived the second construction.
    first.iosId = "G:1";
    first.coins = 70;

    engine::GameObject& copyObject = scene.CreateObject("CloudCopy");
    copyObject.AddComponent<CloudVariables>(&services);
    // The copy's object is looked for only after a scene step. The search includes inactive
    // objects, so merely switching the copy off would not pass.
    scene.Step(1.0 / 60.0);
    EXPECT_TRUE(log.Contains("App: CloudVariables: Instance already exists! iosId: G:1"));
    EXPECT_EQ(scene.FindIncludingInactive("CloudCopy"), nullptr);
    EXPECT_EQ(CloudVariables::instance, &first);
    EXPECT_EQ(first.coins, 70);

    // Destroying the owner must also clear the static pointer. Otherwise it would dangle and later
    // tests in the same process, which expect no instance, would fail.
    scene.Destroy(*first.Owner());
    scene.Step(1.0 / 60.0);
    EXPECT_EQ(CloudVariables::instance, nullptr);
}

TEST_F(CloudVariablesTest, LivesGiveTheContinueOptions) {
    struct Case {
        int livesCount, options, extraLives;
    };
    // One life is the current one, so the number of extra lives is the count less one and not
    // below zero: 11 gives 10, while 1, 0 and -2 give 0. The option value changes from 1 to 3 as
    // soon as there is an extra life, that is from a count of 2.
    for (const Case& c : {Case{-2, 1, 0}, Case{0, 1, 0}, Case{1, 1, 0}, Case{2, 3, 1}, Case{11, 3, 10}}) {
        CloudVariables r(&services);
        r.livesCount = c.livesCount;
        EXPECT_EQ(r.GetLivesCount(), c.options) << c.livesCount;
        EXPECT_EQ(r.GetLivesCountNumber(), c.extraLives) << c.livesCount;
    }
}

TEST_F(CloudVariablesTest, CountersShowThousandsWithABlank) {
    CloudVariables r(&services);
    r.UpdateCoins();  // no counters on screen: nothing to do, nothing to break
    r.ShowShopObjects();
    auto& coinsText = AddText("Coins");
    auto& gemsText = AddText("Gems");
    r.coinsObjectText = &coinsText;
    r.gemsObjectText = &gemsText;
    struct Case {
        int value;
        const char* shown;
    };
    // The blank is set for 1000 to 999999 only; a million and more, and negative amounts, are
    // shown plain. The part after the blank keeps its leading zeros: 1005 must read "1 005", where
    // an unpadded remainder would give "1 5".
    for (const Case& c : {Case{999, "999"}, Case{1000, "1 000"}, Case{1005, "1 005"}, Case{12345, "12 345"},
                          Case{999999, "999 999"}, Case{1000000, "1000000"}, Case{1234567, "1234567"},
                          Case{-5000, "-5000"}, Case{0, "0"}}) {
        r.coins = c.value;
        r.gems = c.value;
        r.UpdateCoins();
        r.UpdateGems();
        EXPECT_EQ(coinsText.text, c.shown);
        EXPECT_EQ(gemsText.text, c.shown);
    }
}

TEST_F(CloudVariablesTest, ShopObjectsShowLivesAndSlowDowns) {
    CloudVariables r(&services);
    auto& lives = AddText("Lives");
    auto& slowDowns = AddText("SlowDowns");
    r.shieldObjectText = &lives;
    r.wallSpeedObjectText = &slowDowns;
    // Lives are shown as extra lives, without the current one, and must not fall below zero: a
    // count of 0 shows "0" and a count of 3 shows "2". Slow-downs are shown as they are stored.
    r.livesCount = 0;
    r.wallSpeedCount = 4;
    r.ShowShopObjects();
    EXPECT_EQ(lives.text, "0");
    EXPECT_EQ(slowDowns.text, "4");
    r.livesCount = 3;
    r.ShowShopObjects();
    EXPECT_EQ(lives.text, "2");
}

TEST_F(CloudVariablesTest, PlayerIsFoundByTheCraftsCatalogueId) {
    CloudVariables r(&services);
    const auto& crafts = Configuration::shopList()[0].elements;
    engine::GameObject& plane = scene.CreateObject(crafts[0].id);
    engine::GameObject& ball = scene.CreateObject(crafts[2].id);
    // The array is out of catalogue order and begins with a null entry. Lookup has to skip the
    // null and compare object names with the craft's id; taking index 2 as an array position would
    // return the plane instead of the ball.
    r.playersArrayObject = {nullptr, &ball, &plane};
    EXPECT_EQ(r.getPlayer(-1), &plane);
    EXPECT_EQ(r.getPlayer(2), &ball);
    EXPECT_EQ(r.getPlayer(1), nullptr);  // no object for that craft
    EXPECT_EQ(r.getPlayer(static_cast<int>(crafts.size())), nullptr);
    // Only -1 stands for the selected craft. Other negative numbers are treated as out of range,
    // like the index one past the end above.
    EXPECT_EQ(r.getPlayer(-7), nullptr);
    // The selection is read at the time of the call, so -1 now leads to the ball instead of craft
    // 0.
    r.planeNumber = 2;
    EXPECT_EQ(r.getPlayer(-1), &ball);
}

TEST_F(CloudVariablesTest, MainMenuShowsTheSelectedCraft) {
    CloudVariables r(&services);
    const auto& crafts = Configuration::shopList()[0].elements;
    engine::GameObject& craft = scene.CreateObject(crafts[3].id);
    craft.AddComponent<engine::SpriteRenderer>().sprite = "Graphics/Planes/Bee";
    craft.AddComponent<engine::Animator>();
    craft.SetLocalScale({0.5f, 0.75f});
    engine::GameObject& avatar = scene.CreateObject("Avatar");
    auto& image = avatar.AddComponent<engine::Image>();
    auto& animator = avatar.AddComponent<engine::Animator>();
    // The avatar and its name start switched off, so finding them active later proves that the
    // call switched them on.
    avatar.SetActive(false);
    auto& name = AddText("AvatarName");
    name.Owner()->SetActive(false);
    // Holds the object of craft 3 alone, so selecting craft 0 below finds nothing to show.
    r.playersArrayObject = {&craft};
    r.avatartMainMenu = &avatar;
    r.avatartMainMenuText = &name;

    r.planeNumber = 0;
    r.setMainMenuAnimation();  // the selected craft has no object: nothing is shown
    EXPECT_FALSE(avatar.ActiveSelf());

    r.planeNumber = 3;
    // The avatar takes over the sprite of the craft's renderer and twice its scale, 0.5 by 0.75
    // becoming 1.0 by 1.5. The name comes from the catalogue, not from the scene object.
    r.setMainMenuAnimation();
    EXPECT_TRUE(avatar.ActiveSelf());
    EXPECT_EQ(image.sprite, "Graphics/Planes/Bee");
    EXPECT_FLOAT_EQ(avatar.LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(avatar.LocalScale().y, 1.5f);
    EXPECT_EQ(animator.GetInteger("State"), 1);
    EXPECT_TRUE(log.Contains("App: CloudVariables: Player animation!"));
    EXPECT_EQ(name.text, crafts[3].name);
    EXPECT_TRUE(name.Owner()->ActiveSelf());
}

TEST_F(CloudVariablesTest, SoundVolumeIsStoredAndSetOnTheSharedInstance) {
    auto& live = scene.CreateObject("Cloud").AddComponent<CloudVariables>(&services);
    CloudVariables other(&services, CloudVariables::TemporaryRecord{});
    // Called on a record that is not the shared one, yet the new volume lands in the live instance
    // and in the settings, which are also saved at once.
    other.SetSoundVolume(0.25f);
    EXPECT_FLOAT_EQ(live.volume, 0.25f);
    EXPECT_FLOAT_EQ(settings.GetFloat("SoundVoulume"), 0.25f);
    EXPECT_GE(settings.SaveCount(), 1);
}

TEST_F(CloudVariablesTest, SessionLengthIsInMinutes) {
    CloudVariables r(&services);
    // Moves the device clock by hand: 90 seconds divided by 60 must keep its fraction and give 1.5
    // minutes.
    adapters.AdvanceDeviceTime(90s);
    EXPECT_FLOAT_EQ(r.getSessionLenght(), 1.5f);
}

TEST_F(CloudVariablesTest, InspectorListsTheWholeDataModel) {
    CloudVariables r(&services);
    engine::FieldList fields;
    r.ListFields(fields);
    std::set<std::string> names;
    // Checks in one direction: a listed name that is missing fails, an additional field does not.
    // Names must match letter for letter, so renaming a field for the inspector means changing
    // this list too.
    for (const auto& f : fields.Fields()) names.insert(f.name);
    for (const char* name :
         {"documentId", "androidId", "iosId", "facebookId", "appleId", "refferedBy", "refferalCode", "unityId", "coins",
          "dailyCoins", "coinsOverall", "coinsReceived", "gems", "dailyGems", "gemsOverall", "gemsReceived",
          "confirmationNumber", "updateConfirmationNumber", "livesCount", "wallSpeedCount", "slowDownUsedCounter",
          "additioanlLivesUsedCounter", "planeNumber", "backgroundNumber", "wallNumber", "shopList", "rewardsStatus",
          "rewardsDates", "missionsProgress", "streakRewardsStatus", "streakRewardsDates", "streakSaveDate",
          "streakDays", "subsriptionActive", "subsriptionEndDate", "coinsSubsriptionActive", "coinsMultiplier",
          "coinsSubsriptionEndDate", "gemsSubsriptionActive", "gemsMultiplier", "gemsSubsriptionEndDate",
          "rewardsAd", "giftTries", "emailBugTries", "showTitleDate", "tutorial", "giftSpawnDate", "saveDate",
          "sessionStart", "wallsOverall", "volume", "updateMissions", "isUserReady", "unityAdsCounter",
          "unityAdsClickedCounter", "unityBannerLoadedCounter", "unityBannerClickedCounter", "googleAdsCounter",
          "googleAdsClickedCounter", "googleBannerLoadedCounter", "googleBannerClickedCounter", "reservedCounter1",
          "reservedCounter2", "reservedCounter3", "reservedCounter4", "vipCounter", "giftsCodeCounter",
          "refferalClosed", "starterBonus", "shieldObject", "wallSpeedObject", "shieldObjectText",
          "wallSpeedObjectText", "coinsObjectText", "gemsObjectText", "refferalCodeText", "avatartMainMenu",
          "avatartMainMenuText", "playersArrayObject", "shopDot", "shopCategoryPanel", "shopCategoryAnimators",
          "shopCategoryAnimatorStates"})
        EXPECT_TRUE(names.count(name)) << name;
}

TEST_F(CloudVariablesTest, InspectorShowsDatesAsTextAndEnumsAsNumbers) {
    CloudVariables r(&services);
    engine::FieldList fields;
    r.ListFields(fields);
    // Dates travel as day.month.year with a time. The setter refuses other forms, such as the
    // year-first date tried below.
    EXPECT_EQ(fields.Find("saveDate")->get(), engine::FieldValue("01.01.0001 00:00:00"));
    EXPECT_TRUE(fields.Find("streakSaveDate")->set(engine::FieldValue("31.05.2026 23:00:00")));
    EXPECT_EQ(r.streakSaveDate, MakeLocalTime(2026, 5, 31, 23, 0, 0));
    EXPECT_FALSE(fields.Find("streakSaveDate")->set(engine::FieldValue("2026-05-31")));

    const auto status = fields.Find("rewardsStatus")->get();
    const auto* items = std::get_if<engine::FieldArray>(&status.value);
    ASSERT_NE(items, nullptr);
    // Statuses are exposed by number: 3 is INACTIVE, the starting value, and the 1 written below
    // is CAUGHT.
    EXPECT_EQ(items->front(), engine::FieldValue(3));
    engine::FieldArray changed = *items;
    changed[0] = engine::FieldValue(1);
    EXPECT_TRUE(fields.Find("rewardsStatus")->set(engine::FieldValue(changed)));
    EXPECT_EQ(r.rewardsStatus[0], RS::CAUGHT);
    // The tables keep their length and their enum range.
    changed.pop_back();
    EXPECT_FALSE(fields.Find("rewardsStatus")->set(engine::FieldValue(changed)));
    EXPECT_FALSE(fields.Find("missionsProgress")->set(engine::FieldValue(engine::FieldArray{1, 2})));
    EXPECT_EQ(r.rewardsStatus.size(), Configuration::missionsList().size());

    // The shop state goes back in the shape it comes out, and changes only the statuses.
    auto shop = fields.Find("shopList")->get();
    // These references point into the local value, so the edits below reach the record only when
    // the whole value is passed to set.
    auto& categories = std::get<engine::FieldArray>(shop.value);
    auto& crafts = std::get<engine::FieldObject>(categories[0].value);
    EXPECT_EQ(crafts.at("name"), engine::FieldValue("AVATARS"));
    auto& first = std::get<engine::FieldArray>(crafts.at("elements").value);
    std::get<engine::FieldObject>(first[1].value)["itemStatus"] = engine::FieldValue(2);
    EXPECT_TRUE(fields.Find("shopList")->set(shop));
    EXPECT_EQ(r.shopList[0].elements[1].itemStatus, ItemStatus::BOUGHT);
    // Statuses end at 2, so 5 is out of range and the whole shop value is refused.
    std::get<engine::FieldObject>(first[1].value)["itemStatus"] = engine::FieldValue(5);
    EXPECT_FALSE(fields.Find("shopList")->set(shop));
}

TEST_F(CloudVariablesTest, InspectorMethodsRunTheOperations) {
    CloudVariables r(&services);
    r.livesCount = 2;
    engine::MethodList methods;
    r.ListMethods(methods);
    EXPECT_EQ(methods.Find("GetLivesCount")->call({}), engine::FieldValue(3));
    const auto save = methods.Find("ConvertClassToString")->call({});
    // Stops here if there is no text, because the save is dereferenced further down.
    ASSERT_TRUE(save && save->AsString() && !save->AsString()->empty());

    CloudVariables other(&services);
    engine::MethodList otherMethods;
    other.ListMethods(otherMethods);
    // ConvertStringToClass expects the save inside a longer text: four pieces stand before it and
    // one after, separated by {?}. The lives count of 2 differs from the starting value of 1, so
    // finding it in the other record proves the save was read.
    otherMethods.Find("ConvertStringToClass")->call({engine::FieldValue("d{?}a{?}i{?}f{?}" + *save->AsString() + "{?}p")});
    EXPECT_EQ(other.livesCount, 2);
    EXPECT_TRUE(other.isUserReady);
    for (const char* name : {"MergeSave", "EncryptString", "DecryptString", "getSessionLenght", "SetSoundVolume",
                             "GetLivesCountNumber", "ShowShopObjects", "UpdateCoins", "UpdateGems", "getPlayer",
                             "setMainMenuAnimation"})
        EXPECT_NE(methods.Find(name), nullptr) << name;
    // With no craft objects set, the null result reaches the inspector as an empty object
    // reference.
    EXPECT_EQ(methods.Find("getPlayer")->call({engine::FieldValue(-1)}), engine::FieldValue(engine::ObjectReference{}));
}

TEST_F(CloudVariablesTest, EncryptStringUsesTheGivenKeyAndNeverLogsIt) {
    CloudVariables r(&services);
    // Has 32 characters. The five-character key below is refused with an empty result, and so is a
    // text that cannot be decrypted.
    const std::string key = "0123456789abcdef0123456789ABCDEF";
    const std::string cipher = r.EncryptString(key, "OnlineScore|7");
    EXPECT_EQ(r.DecryptString(key, cipher), "OnlineScore|7");
    EXPECT_EQ(r.EncryptString("short", "x"), "");
    EXPECT_EQ(r.DecryptString(key, "###"), "");
    // Runs last so that it also covers whatever the refused calls logged.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(key), std::string::npos) << line;
}

}  // namespace
}  // namespace vortello
