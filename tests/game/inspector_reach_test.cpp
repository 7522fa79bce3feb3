// Every field and operation of the game's data model can be read, set or called by its own name
// through the inspector that the simulator, the debug overlay and bug reports use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/inspector.h"
#include "game/state_inspector.h"
#include "support/test_world.h"

namespace vortello {
namespace {

using engine::FieldValue;
using testing::TestWorld;

// One row of the model: a component's type name and the member names that must answer under it.
// The two lists are checked by separate tests, since fields are read and operations are only
// looked up.
struct Reach {
    // Forms the part before the dot in a target, so it must be the type name the inspector knows
    // and not an object's name or path.
    const char* component;
    // May be empty, as for InterfaceUI and FacebookUser; the field test then has nothing to check
    // for that row.
    std::vector<const char*> fields;
    // May be empty too, as for Wall and Gem. Names alone are listed, without parameters, so a
    // changed signature does not show up here.
    std::vector<const char*> operations;
};

// Per component: the fields and operations its model names.
const std::vector<Reach>& ModelTable() {
    // Built on the first call and shared by the tests afterwards. The names are matched as text,
    // so they must keep the exact spelling the inspector answers to: "continueCliced" or
    // "refferalCode" cannot be tidied here alone. Near twins such as "leagePrices" and
    // "leaguePrices" are two separate entries, and both must answer. A member added to the game is
    // covered only once it is listed here, while one removed or renamed there makes its row fail.
    static const std::vector<Reach> table = {
        {"GameManager",
         {"continueCliced", "isInternetConnectionAvailable", "startGame", "updateScore", "slowDownUsed",
          "coinsDuringGame", "gemsDuringGame", "coinsVipDuringGame", "gemsVipDuringGame",
          "coinsVipDuringGameInactive", "gemsVipDuringGameInactive", "ghostModeEnabled", "clickedCounter",
          "positionSet", "players", "currentPlayer", "playerGameObject", "slowDownIcon", "specialPowerObject",
          "countObject", "finalMenu", "finalSelectMenu", "adIcon", "vipIcon", "shieldIcon", "finalSelectAdIcon",
          "finalSelectVipIcon", "finalSelectText", "finalMenuWorldScore", "finalMenuSezonScore",
          "finalMenuCoins", "finalMenuGems", "finalMenuCoinsVip", "finalMenuGemsVip",
          "finalMenuCoinsVipInactive", "finalMenuGemsVipInactive", "buttons", "BackgroundPanel", "tapToStart",
          "doubleTap", "missionsMenu", "missionsMenuHidden", "missionComplete", "characterUnlocked",
          "rewardStartBonus", "refferalBonusObj", "refferalBonusText", "continueButton", "restartButton",
          "continueText", "restartText", "additionLivesText", "nextMissionText", "endGameAudioData",
          "enabledGradient", "disabledGradient"},
         {"InitializeGame", "setPlayer", "getPlayer", "StartGame", "EndGame", "ShowFinalMenu", "ShowSelectMenu",
          "EnableDisableSlowDownWall", "EnableSpecialPower", "DisableSpecialPower", "ShowMissionComplete",
          "ShowBonusComplete"}},
        {"Player",
         {"isAlive", "isStarted", "startPosition", "gravity", "animator", "aliveImage", "deadImage",
          "moneyMultiplier", "speedMultiplier", "specialPowerObject", "specialPowerNumber", "specialPowerCounter"},
         {"ResetPlayer", "SetIdle", "SetFlying", "SetDead", "startPause", "endPause", "IncreaseGravity",
          "GetMoneyMultiplier", "GetSpeedMultiplier"}},
        {"WallManager",
         {"wallsList", "wall", "gem", "gemAudioData", "timeFromLastWallCreation", "timeToNextWall",
          "numberOfWalls", "lastNumberOfWalls", "wall_speed", "wall_scale_y", "level", "gemLevel",
          "lastSpriteIndex", "isGamePaused", "slowDownWall", "spawnGem", "wallIndex", "powerIndex", "direction",
          "directionAngle", "wallTable", "powerTable"},
         {"setWall", "SetInitials", "ResetWalls", "SlowDownWalls", "SlowDownWallsAfterContinue",
          "SpeedUpOtherObjects", "startPause", "endPause"}},
        {"Wall",
         {"wallSpeed", "spriteList", "power", "delay", "numberOfWallsInGroup", "timer", "rotationSpeed",
          "direction", "intentionallyHidden", "pulseSpeed", "pulseAmount", "objRenderer", "objCollider",
          "originalScale"},
         {}},
        {"BulletPower", {"icon", "bulletPrefab"}, {"UsePower"}},
        {"GhostPower", {"icon", "duration", "flickerStartTime", "timeRemaining", "isActive"}, {"UsePower"}},
        {"BulletPrefab",
         {"animator", "collisionObject", "isCollided"},
         {"DestroyDuringAnimation", "DestroyAfterAnimation", "SetIdle", "SetCrash"}},
        {"Gem", {"gemSpeed", "gemAudioData"}, {}},
        {"ClickToCollect", {"gemsToAdd", "speed", "velocity", "isCollected", "originalScale", "rectTransform"}, {}},
        {"ScoreCounter",
         {"scoreCount", "highScoureCount", "isCoinsLoaded", "isHighScoreLoaded", "score", "highScore",
          "positionMenu", "coins", "gems", "coinsObject", "gemsObject", "normal", "gold", "silver", "bronze",
          "missionInProgress", "missionCompleted", "dailyPoints", "dailyCoins", "dailyGems", "uniqueWorldRanking",
          "uniqueCoins", "uniqueSlowDown", "uniqueAdditionalLive", "scoreAudioData", "winAudioData"},
         {"UpdateScore", "ResetScore", "UpdateHighScore", "GetLocalHighScore", "SendHighScore", "UpdateNextMission",
          "UpdateMissionInGame", "UpdateDailyPointsMission", "UpdateDailyCoinsMission", "UpdateDailyGemsMission",
          "UpdateUniqueWorldRankingMission", "UpdateUniqueCoinsMission", "UpdateUniqueSlowDownMission",
          "UpdateUniqueAdditionalLivesMission", "UpdateMissionsProgress"}},
        {"RequestFlags",
         {"disableSaveOptions", "internetConnectionProblem", "lastCheck", "agreementsLoaded", "titleLoaded",
          "shopLoaded", "adLoaded", "giftsReady", "bugsReady", "webPagesReady", "adminReady", "testAdsReady",
          "subscriptionReady", "coinsSubscriptionReady", "gemsSubscriptionReady", "missionsLoaded",
          "confirmationNumberObj"},
         {}},
        {"Background", {"move_up_plane", "lastClickedTime", "isGamePaused"}, {"ResetBackground", "IncreaseMoveUp"}},
        {"Pause",
         {"smallPause", "bigPause", "backgroundAudio", "startPasue", "pauseState", "isTapPause"},
         {"startPause", "startTapPause", "endPause", "endTapPause"}},
        {"SoundController", {"audioData"}, {}},
        {"MainMenuSoundController", {"audioData", "volumeSlider"}, {"ChangeVolume", "Mute", "UnMute"}},
        {"MusicSelector", {"musicDropdown", "audioSource", "musicClips"}, {}},
        {"BubbleScript", {"bubblePanel"}, {}},
        {"Configuration",
         {"MOVE_UP_PLANE_START", "MOVE_UP_PLANE_MULTIPLY_BOUNDARY", "MOVE_UP_PLANE_INCREASE",
          "MOVE_UP_PLANE_INCREASE_TIME", "MOVE_UP_PLANE_INCREASE_BOUNDARY", "GRAVITY_START", "GRAVITY_DEAD",
          "GRAVITY_INCREASE", "GRAVITY_INCREASE_TIME", "GRAVITY_INCREASE_BOUNDARY", "WALL_COUNT_TO_NEXT_LEVEL",
          "MAX_SPEED_LEVEL", "WALL_SPEED_START", "WALL_SPEED_INCREASE", "WALL_TIME_TO_NEXT_WALL",
          "WALL_TIME_TO_NEXT_WALL_INCREASE", "WALL_SCALE_Y_START", "WALL_SCALE_Y_INCREASE", "MAX_WALL_SIZE_LEVEL",
          "WALL_GEM_SPAWN_START_LEVEL", "MAX_DAILY_REWARDS", "MAX_DAILY_INVALID_GIFT_TRIES",
          "MAX_DAILY_EMAIL_BUG_TRIES", "CONTINUE_AD_MASK", "CONTINUE_LIVE_MASK", "DEFAULT_VOLUME", "LOGS_NUMBER",
          "LEAGUE_POSITIONS_NUMBER", "MENU_OBJECT_DEFAULT_OFFSET", "starterBonusCondition", "starterCoins",
          "starterGems", "refferalCondition", "refferalCoins", "refferalGems", "TEST_MODE", "ENABLE_PLAYER_PREFS",
          "ENABLE_CONFIRMATION_NUMBER", "USE_SQL", "TEST_STREAK", "TEST_DAILY_REWARDS", "TEST_WALLS",
          "TEST_USER_MODE", "TEST_GOOGLE_PLAY_LOGIN", "TEST_ADS_MODE", "TEST_NO_DELETE", "UNITY_ADS_TEST_MODE",
          "MULTIPLE_ADD_SUPPLIER_TEST_MODE", "REQUEST_FLAGS_TEST_MODE", "SWITCH_OFF_BANNER_ADS",
          "CLEAR_PLAYER_PREFS", "shopList", "missionsList", "streakMissionsList", "leagePrices", "leaguePrices",
          "menuAdPrices", "subscriptionStruct", "subscriptionDescription", "coinsSubsritpionDescription",
          "gemsSubsritpionDescription"},
         {}},
        {"CloudVariables",
         {"documentId", "androidId", "iosId", "facebookId", "appleId", "refferedBy", "refferalCode", "unityId",
          "coins", "dailyCoins", "coinsOverall", "coinsReceived", "gems", "dailyGems", "gemsOverall",
          "gemsReceived", "confirmationNumber", "updateConfirmationNumber", "livesCount", "wallSpeedCount",
          "slowDownUsedCounter", "additioanlLivesUsedCounter", "planeNumber", "backgroundNumber", "wallNumber",
          "shopList", "rewardsStatus", "rewardsDates", "missionsProgress", "streakRewardsStatus",
          "streakRewardsDates", "streakSaveDate", "streakDays", "subsriptionActive", "subsriptionEndDate",
          "coinsSubsriptionActive", "coinsMultiplier", "coinsSubsriptionEndDate", "gemsSubsriptionActive",
          "gemsMultiplier", "gemsSubsriptionEndDate", "rewardsAd", "giftTries", "emailBugTries", "showTitleDate",
          "tutorial", "giftSpawnDate", "saveDate", "sessionStart", "wallsOverall", "volume", "updateMissions",
          "isUserReady", "unityAdsCounter", "unityAdsClickedCounter", "unityBannerLoadedCounter",
          "unityBannerClickedCounter", "googleAdsCounter", "googleAdsClickedCounter", "googleBannerLoadedCounter",
          "googleBannerClickedCounter", "reservedCounter1", "reservedCounter2", "reservedCounter3",
          "reservedCounter4", "vipCounter", "giftsCodeCounter", "refferalClosed", "starterBonus", "shieldObject",
          "wallSpeedObject", "shieldObjectText", "wallSpeedObjectText", "coinsObjectText", "gemsObjectText",
          "refferalCodeText", "avatartMainMenu", "avatartMainMenuText", "playersArrayObject", "shopDot",
          "shopCategoryPanel", "shopCategoryAnimators", "shopCategoryAnimatorStates"},
         {"getSessionLenght", "SetSoundVolume", "GetLivesCount", "GetLivesCountNumber", "ShowShopObjects",
          "UpdateCoins", "UpdateGems", "getPlayer", "setMainMenuAnimation", "ConvertClassToString",
          "ConvertStringToClass", "EncryptString", "DecryptString", "MergeSave", "GetShopCategory",
          "GetShopElement", "GetCloudShopElement", "GetCloudShopCategoryLength", "GetCloudShopElementsLength",
          "SaveItemStatus", "SaveButton", "GetSelectedItem", "SaveSelectedItem", "BuyItem", "CheckShop",
          "GetShopCategoryAnimator", "StartStopAnimation", "setShopAnimation", "SetMissionAsComplete",
          "checkMissionStatus", "SetMissionAsReceived", "SetStreakMissionAsComplete", "checkStreakMissionStatus",
          "SetStreakMissionAsReceived"}},
        {"ShopUI",
         {"menuTemplateObject", "menuParentObject", "categoryTemplateObject", "categoryParentObject",
          "enabledGradient", "enabledGemGradient", "disabledGradient", "selectedGradient"},
         {"Initialize", "SetButtonAsBought", "SetButtonAsSelected", "SetButtonToBuy", "BuyItem"}},
        {"Missions",
         {"missionObject", "parentObject", "dot", "scroll", "enabledMission", "missionToReward", "missionRewarded",
          "disabledMission", "enabledGradient", "enabledGemGradient", "disabledGradient", "missionsTable",
          "missionsStatus"},
         {"UpdateMissions", "CheckMissionComplete"}},
        {"StreakMissions",
         {"missionObject", "parentObject", "dot", "scroll", "enabledMission", "missionToReward",
          "missionToRewarded", "disabledMission", "enabledGradient", "enabledGemGradient", "disabledGradient",
          "icyGradient", "normalGradient", "missionsTable", "missionsStatus"},
         {"UpdateMissions", "CheckMissionComplete"}},
        {"CloudGameVariables",
         {"isGameDataLoaded", "sezonName", "startDates", "endDates", "currentSezon", "shopItemsSezon",
          "showTitleMessage", "currency", "currencyConversion", "googleAdsEnabled", "unityAdsEnabled",
          "gameWebsite", "shopWebsite", "showShopWebsite", "fanPageWebsite", "showFunPageWebsite", "bonusCode",
          "seasonPrices", "showGiftCode", "price1", "price2", "price3", "sezonObj", "highScorePanel"},
         {"LoadGameDataCallback", "ConvertStringToClass"}},
        {"InterfaceUI", {}, {"ConvertNumberToString"}},
        {"FirebaseInterface",
         {"isInitialized", "saveScoreInProgress", "loadDataAfterSave", "agreementsList",
          "updateAgreementsInProgress", "firebaseToken"},
         {"InitializeFirebase", "OnTokenReceived", "OnMessageReceived", "NotifyPlayer", "LoadUser", "SaveUser",
          "SaveFacebookCredentials", "DeleteFacebookCredentials", "SaveAppleCredentials", "DeleteAppleCredentials",
          "DeleteAccount", "SaveHighScore", "AddScore", "LoadAgreements", "LoadScores", "CheckAgreements",
          "AcceptAgreements", "DeleteAgreements", "CheckGiftCode", "SetPlayerUsage", "AddSubscription",
          "CheckSubscription", "AddCoinsGemsSubscription", "CheckCoinsSubscription", "CheckGemsSubscription",
          "AddPresent", "checkPresents", "PrepareRefferalCode", "GenerateCode", "SetPlayerRefferedBy",
          "SendNotificationToRefferalOwner", "AddRefferalBonus", "CheckAdminRights", "CheckTestersRights"}},
        {"HighScores", {"scoresTable"}, {"LoadScores", "SetScore", "LoadUserScore"}},
        {"League",
         {"titleObject", "titleDateObject", "leagueParentObject", "sezonParentObject", "loadingObject",
          "leagueObject", "sezonObject", "emptyObject", "ownLeague", "ownLeagueAgreementsNotFulfilled",
          "normalUserAgreementsNotFulfilled", "gradientGold", "gradientSilver", "gradientBronze", "playerText",
          "leagueObjects", "lastLeagueObject", "emptyObjectAddress", "scoresObj", "numberOfPlayers",
          "lastPlayerData", "initializationInProgress", "selectedSezon", "offset"},
         {"Initialize", "ChangeSezon", "RefreshSezon", "ShowSezons", "ShowDetails", "SetLastLeagueObject",
          "SetSelectWindow", "SaveData", "SaveAgreement", "DeleteAgreement", "GetSecureRandomInt"}},
        {"LeagueCounter",
         {"timerText", "normalGradient", "warningGradient", "errorGradient", "targetDate"},
         {"UpdateTimer", "FormatTimeSpan"}},
        {"User",
         {"userMenu", "facebookLogInObj", "facebookLogOutObj", "facebookLogInObjUserMenu",
          "facebookLogOutObjUserMenu", "appleLogInObj", "appleLogOutObj", "appleLogInObjUserMenu",
          "appleLogOutObjUserMenu", "appleLinkGameCenterObj", "googlePlayGamesLogInObj", "loadingObject",
          "bugSendButton", "rewardPanelPremium", "token", "isCloudDataLoaded", "isCloudDataLoadFailed",
          "isCloudDataLoadSaveInProgress", "isGameDataLoadInProgress", "isMessageShown", "isLoginInProgress",
          "isAdmin", "isTester", "isRightsReady", "internetStatus", "isInternetMessageShown", "emailInputField",
          "bugInputField", "giftInputFields", "scoresObj", "userHighScore", "userHighScoreSezon", "userPosition",
          "userPositionSezon", "updateScore", "updateScoreFailed", "updateScoreFailedMessage",
          "updateScoreInProgress", "getHighScore", "scoreCounterScriptInitialized"},
         {"GetUserId", "GetUserName", "IsUserAuthenticated", "IsAppOwner", "InGameUserLogin",
          "GooglePlayGamesManualLogIn", "LoginToGameCenter", "InGameLoginSuccess", "InGameLoginFailed",
          "LoadGameData", "LoadSaveGameSQL", "LoadGame", "SaveGameSQLTask", "SaveDataSuccess", "SaveDataFailed",
          "LoadDataNeeded", "LoadDataFailed", "CreateLog", "GetLog", "IsInternetAvailable", "SendBug",
          "IsValidEmail", "GetGift", "CheckInjection", "GetRefferedBy", "DoNotUseRefferal", "GiveRefferalBonus",
          "GetHighScore", "GetHighScoreCallback", "GetHighScoreSezonCallback", "InitializeHighScoreCallback",
          "SaveHighScore"}},
        {"FacebookUser",
         {},
         {"LoginFacebook", "LogOutFacebook", "FacebookLoggedInCallback", "FacebookLoggedOutCallback",
          "FacebookLoggedInFailCallback", "FacebookLoggedOutFailedCallback", "FacebookAccountAlreadyInUseCallback"}},
        {"AppleUser",
         {"mainMenu", "userMenu"},
         {"LoginApple", "QuickLoginApple", "LogOutApple", "AppleLoggedInCallback", "AppleLoggedOutCallback",
          "AppleLoggedInFailCallback", "AppleLoggedOutFailedCallback", "AppleAccountAlreadyInUseCallback"}},
        {"MainMenu",
         {"isTitleShown", "mainMenuActive", "highScoreType", "backgroundSezon", "currentBackgroud",
          "backgroundsSezon0", "backgroundsSezon1", "backgroundsSezon2", "backgroundsSezon3",
          "backgroundsSezonOther", "backgroundPanel", "inGameRankingSlider", "messagePanel", "messageTitle",
          "messageText", "messageTextFull", "bubblePanel", "bubbleText", "bubblePanelNoArrow", "bubbleNoArrowText",
          "bubbleBigPanel", "bubbleBigText", "bubblePanelLeagueInfo", "bubblePanelLeagueInfoPanel", "rewardPanel",
          "subscriptionBadge", "coinsSubscriptionBadge", "gemsSubscriptionBadge", "subBadgeButton",
          "coinsBadgeButton", "gemsBadgeButton", "subBadgeText", "coinsBadgeText", "gemsBadgeText", "leagueButton",
          "shopButton", "playButton", "missionsButton", "optionsButton", "homeObjDisabled", "missionObjDisabled",
          "leagueObjDisabled", "shopObjDisabled", "userObjDisabled", "optionsObjDisabled", "playObjDisabled",
          "userMenu", "calendarObj", "calendarText", "inviteFriendsButton", "refferalInput", "leagueCounter",
          "giftObject", "giftCanvas", "titleMenu", "blockedPanel", "giftCodeFrame", "gameWebPage", "shopWebPage",
          "funPage"},
         {"ShowMessage", "ShowMessageFullText", "HideMessage", "ShowReward", "ShowBubble", "ShowBubbleLeagueInfo",
          "ShowBubbleInfo", "ShowBubbleBigInfo", "ShowBubbleInfoNoArrow", "ShowBubbleBigInfoNoArrow", "HideBubble",
          "ShowHideSubscriptionBadge", "ShowHideCoinsSubscriptionBadge", "ShowHideGemsSubscriptionBadge",
          "DisableEnableSaveOptions", "DisableEnableLoginOptions", "PlayGame", "QuitGame", "GetPointerPosition"}},
        {"Buttons",
         {"homeMenu", "homeButton", "homeButtonActive", "missionsMenu", "missionsButton", "missionsButtonActive",
          "streakMissionsMenu", "leagueMenu", "leagueButton", "leagueButtonActive", "shopMenu", "shopMenuItems",
          "shopButton", "shopButtonActive", "userMenu", "userButton", "userButtonActive", "optionsMenu", "mainMenu",
          "gameMenu"},
         {"showHome", "showMissions", "showStreakMissions", "showLeague", "showShop", "showUser", "showOptions",
          "activateMenu", "QuitGame", "GetReward", "GetStreakReward", "CopyRefferalCode", "RestartGame",
          "ContinueGame", "ContinueGameLive", "ContinueGameAD"}},
        {"Browser",
         {"gamePageURL", "shopPageURL", "fanPageURL"},
         {"OpenWebsiteURL", "OpenShopURL", "OpenFanpageURL"}},
        {"PullToRefresh", {"content", "extraPullThreshold", "isTriggered", "scrollRect", "button"}, {"OnEndDrag"}},
        {"AdManager",
         {"menuAdObject", "shopAdObject", "enabledElement", "disabledElement", "rewardedAd", "rewardedAdMenu",
          "adLoadFailedStatus", "adShown", "requestRewardedAd"},
         {"RequestBanner", "DeleteBanner", "RequestRewardBasedVideo", "ShowRewardBasedVideo",
          "HandleRewardBasedVideoLoaded", "HandleRewardBasedVideoFailedToLoad", "HandleRewardBasedVideoRewarded",
          "HandleRewardBasedVideoFailedToShow_FirstStep", "HandleRewardBasedVideoFailedToShow",
          "RequestRewardBasedVideoMenu", "ShowRewardBasedVideoMenu", "HandleRewardBasedVideoLoadedMenu",
          "HandleRewardBasedVideoFailedToLoadMenu", "HandleRewardBasedVideoRewardedMenu",
          "HandleRewardBasedVideoFailedToShowMenu_FirstStep", "CheckActiveObject"}},
        {"GoogleAds",
         {"adId", "adIdMenu", "adIdBanner", "loadInProgress", "loadSuccess", "adRewarded", "initializationComplete"},
         {"LoadRewordedAd", "ShowRewardedAd", "RequestBanner", "DeleteBanner"}},
        {"UnityAds",
         {"gameId", "adId", "adIdMenu", "adIdBanner", "loadInProgress", "loadSuccess", "adRewarded",
          "initializationComplete"},
         {"LoadRewordedAd", "ShowRewardedAd", "RequestBanner", "DeleteBanner"}},
    };
    // Returning a reference is sound because the static table lives until the program ends.
    return table;
}

// The test framework builds a new fixture for each test, so values written in one test never reach
// another and the tests can run in any order.
class InspectorReachTest : public ::testing::Test {
protected:
    // Both members already exist when this body runs, so the inspector is attached before the
    // first frame. Two frames let the components start before a test reads them.
    InspectorReachTest() { world.Frames(2); }
    // Must stay declared above the inspector: members are initialised in declaration order, and
    // the inspector takes this world's scene. Destruction runs the other way, so the inspector
    // goes first.
    TestWorld world;
    // Targets give a component type and a member, as in "Player.gravity", without saying which
    // object is meant; finding a component for the type is left to the inspector.
    game::StateInspector inspector{world.Scene()};
};

// Checks reach and not content: a field passes once a read of it reports no error, whatever value
// comes back. Since a failed expectation does not stop the loops, one run names every unreachable
// field.
TEST_F(InspectorReachTest, EveryModelFieldIsReadable) {
    for (const Reach& entry : ModelTable())
        for (const char* field : entry.fields) {
            // Joins the two names with a dot: "Wall" and "delay" give "Wall.delay", the same form
            // that Write and Call take.
            const std::string target = std::string(entry.component) + "." + field;
            // The error is compared with an empty string instead of being tested for emptiness, so
            // a failure prints the inspector's own message beside the target.
            EXPECT_EQ(inspector.Read(target).error, "") << target;
        }
}

// Asks whether each operation is known and calls none of them. The table holds operations such as
// DeleteAccount, QuitGame and ShowRewardedAd, whose effects would change the world for the rows
// after them, and many others would need arguments the table does not hold.
TEST_F(InspectorReachTest, EveryModelOperationIsCallable) {
    for (const Reach& entry : ModelTable())
        for (const char* operation : entry.operations) {
            // Fields and operations share one naming scheme, so only the inspector method used
            // tells which of the two is meant.
            const std::string target = std::string(entry.component) + "." + operation;
            // A true answer says that the name is registered; it says nothing about the arguments
            // or the result. Those are tried on a few operations in the test of newly reachable
            // members.
            EXPECT_TRUE(inspector.HasOperation(target)) << target;
        }
}

// Covers more than plain numeric ranges: a refusal must also work for values inside lists and for
// text that has to be read as a date. Each case is checked twice, once for the error and once for
// the state left behind.
TEST_F(InspectorReachTest, SettersRefuseValuesOutOfRangeAndKeepTheOldOne) {
    struct Refused {
        const char* target;
        // Has the field's own kind on the outside, a number, text or list, so what gets refused is
        // the content and not simply the wrong type of value.
        FieldValue value;
    };
    // The body type is tried on both sides of its range, 7 above and -1 below, since a check of
    // the upper bound alone would let the negative through. The two list cases each wrap one bad
    // element in a valid list, so the setter has to look inside it. The date has the right
    // day.month.year shape but cannot exist: February has no 31st and no day has an hour 25.
    const std::vector<Refused> cases = {
        {"Rigidbody.bodyType", FieldValue(7)},               // names no body type
        {"Rigidbody.bodyType", FieldValue(-1)},
        {"MainMenu.highScoreType", FieldValue(2)},           // all-time or season only
        {"CloudVariables.rewardsStatus", FieldValue(engine::FieldArray{FieldValue(9)})},
        {"LeagueCounter.targetDate", FieldValue("31.02.2026 25:00:00")},
        {"FirebaseInterface.agreementsList", FieldValue(engine::FieldArray{FieldValue(1)})},
    };
    for (const Refused& c : cases) {
        // Taken as a copy for each case, so a value that slipped through in one case does not blur
        // the next one. The target has to be readable, because the result is dereferenced straight
        // away.
        const FieldValue before = *inspector.Read(c.target).value;
        // Some error is enough here, as the wording differs between kinds of field. The exact
        // range messages are pinned in the field checks test.
        EXPECT_NE(inspector.Write(c.target, c.value), "") << c.target;
        // Catches a setter that reports an error after it has already stored the value, or part of
        // a list.
        EXPECT_EQ(*inspector.Read(c.target).value, before) << c.target;
    }
}

// Goes through the inspector's three ways in, Read, Write and Call, with real values, where the
// table tests only show that a name answers.
TEST_F(InspectorReachTest, NewlyReachableMembersReadAndWriteTheGameState) {
    // An empty string from Write means the value was taken. The text is day.month.year and then
    // the time, the form that the refused date also follows.
    EXPECT_EQ(inspector.Write("LeagueCounter.targetDate", FieldValue("30.06.2026 23:59:59")), "");
    // The read must give back the very text that was written, so parsing and formatting the date
    // have to be exact opposites. Dropping a leading zero, as in "30.6.2026", would fail.
    EXPECT_EQ(*inspector.Read("LeagueCounter.targetDate").value, FieldValue("30.06.2026 23:59:59"));
    // 1 is the highest value this field takes; 2 is refused in the test above. The two together
    // fix the upper edge of the range.
    EXPECT_EQ(inspector.Write("MainMenu.highScoreType", FieldValue(1)), "");
    // Pins the constant itself, so changing the game's top speed level means changing this number
    // as well.
    EXPECT_EQ(*inspector.Read("Configuration.MAX_SPEED_LEVEL").value, FieldValue(50));
    // 7 is a plain whole number like the 50 read above, so the refusal comes from the field being
    // constant and not from the kind of value.
    EXPECT_NE(inspector.Write("Configuration.MAX_SPEED_LEVEL", FieldValue(7)), "") << "constants are read-only";
    // Seven digits come back without any grouping, whereas the five digits below are grouped. The
    // pair shows that the format changes somewhere between the two sizes, but not at which number.
    EXPECT_EQ(*inspector.Call("InterfaceUI.ConvertNumberToString", {FieldValue(1234567)}).value,
              FieldValue("1234567"));
    // Groups of three are counted from the right and parted by a space: 12345 splits into 12 and
    // 345.
    EXPECT_EQ(*inspector.Call("InterfaceUI.ConvertNumberToString", {FieldValue(12345)}).value, FieldValue("12 345"));
    // A yes-or-no result must arrive as a boolean value; the number 0 or the text "false" would
    // not be the same field value. Nothing has made the player an owner in this fresh world.
    EXPECT_EQ(*inspector.Call("User.IsAppOwner", {}).value, FieldValue(false));
    // Both indexes count from zero, so this asks for the very first shop element. The optional
    // result is kept in a variable because the next two lines both need it.
    const auto element = inspector.Call("CloudVariables.GetShopElement", {FieldValue(0), FieldValue(0)}).value;
    // Fatal, because the next line dereferences the result and must not run without one.
    ASSERT_TRUE(element.has_value());
    // A shop element comes back as an object of named fields, and std::get throws if it is any
    // other kind. Counting the key shows that the field is present without depending on what it
    // holds.
    EXPECT_EQ(std::get<engine::FieldObject>(element->value).count("coinsTable"), 1u);
    // An index past the end has to give no value at all, neither the last element nor an empty
    // object. That is how a caller tells a missing element from a real one.
    EXPECT_FALSE(inspector.Call("CloudVariables.GetShopElement", {FieldValue(0), FieldValue(999)}).value)
        << "no element there";
    // The lower bound is included and the upper one is not, so from 10 to 11 the only number that
    // can be drawn is 10. This makes a random result exact enough to compare. If the upper bound
    // were included, 11 would turn up in some runs and the test would fail now and then.
    const auto drawn = inspector.Call("League.GetSecureRandomInt", {FieldValue(10), FieldValue(11)}).value;
    EXPECT_EQ(*drawn, FieldValue(10));
}

// Holds two rules against each other: the inspector must hand out the real token when asked for
// it, while the log must never contain it. Masking the token in the field would break the first,
// and logging the stored value would break the second.
TEST_F(InspectorReachTest, TokensAreShownOnRequestButNeverLogged) {
    // The text has to be one that no ordinary log line contains, or the search below would report
    // a leak that is not there.
    const std::string token = "push-token-4f1c9a";
    // Fatal on an error: if the token never arrived, the log could not contain it and the search
    // would pass without proving anything.
    ASSERT_EQ(inspector.Call("FirebaseInterface.OnTokenReceived", {FieldValue(token)}).error, "");
    // Shows that the token was stored in full, so the game really holds the value that the log is
    // searched for.
    EXPECT_EQ(*inspector.Read("FirebaseInterface.firebaseToken").value, FieldValue(token));
    // Gives work that runs in later frames a chance to log. Searching right after the call would
    // cover only what the call itself wrote.
    world.Frames(5);
    // Looks for the token anywhere in a line, not just for lines equal to it, so one embedded in a
    // longer message is found too. The offending line is printed with the failure, which points to
    // the place that wrote it.
    for (const std::string& line : world.Logs()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

}  // namespace
}  // namespace vortello
