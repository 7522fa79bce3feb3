// The Facebook and Apple account links, in the whole game on the real store: the buttons, the
// social login and Apple sign-in answers, the messages, and what the player's record keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/apple_user.h"
#include "accounts/facebook_user.h"
#include "cloud_world.h"
#include "engine/rect_layout.h"
#include "game/account_links_screen.h"
#include "menus/main_menu.h"
#include "progress/cloud_game_variables.h"

namespace vortello::testing {
namespace {

constexpr const char* kPlayer = "p-7";
// Ends in a slash so that a control's name can be appended directly to give its full path.
constexpr const char* kLinks = "Menu/userMenu/AccountLinks/";
constexpr const char* kLogInFailed = "Log-in not possible, please check your internet connection.";
constexpr const char* kLogOutFailed = "Log-out not possible, please check your internet connection.";

using SocialAnswer = LocalSocialLogin::Answer;
using AppleAnswer = LocalAppleSignIn::Answer;

// Looks the instance up on each call instead of keeping a reference, and does not check for null,
// so a world must have set it up first.
User& Session() {
    return *User::instance;
}
CloudVariables& Progress() {
    return *CloudVariables::instance;
}
MainMenu& Menu() {
    return *MainMenu::instance;
}
// A null control counts as hidden, so a check that something is not shown also passes when the
// control does not exist.
bool Shown(const engine::GameObject* control) {
    return control != nullptr && control->ActiveSelf();
}
// The message panel's full text, "" while it is hidden.
std::string Message() {
    return Menu().messagePanel->ActiveSelf() ? Menu().messageTextFull : "";
}

// A signed-in player whose record is loaded, with the account links on screen.
class AccountLinkingTest : public ::testing::Test {
protected:
    // The world is built with the fixture, before SetUp runs, so whether the device has Apple
    // sign-in must be decided here and cannot be switched on later by a derived SetUp.
    explicit AccountLinkingTest(bool appleSignIn = false)
        : cloud({.player = {.id = kPlayer, .name = "Zoe"}, .appleSignIn = appleSignIn}) {}

    // The record has to be loaded before a test starts, since Stored finds the player's record
    // through the document id in Progress.
    void SetUp() override {
        cloud.world.UntilRecordLoaded();
        ShowLinks();
    }
    // The links are on the user menu.
    void ShowLinks() {
        // Safe to call again in the middle of a test: a message left open is hidden first, and the
        // user button is pressed only when its menu is not already up.
        Menu().HideMessage();
        if (!cloud.world.IsActive("Menu/userMenu")) cloud.world.Press("Menu/UserButton");
    }

    LocalSocialLogin& Social() { return cloud.world.Adapters().SocialLogin(); }
    LocalAppleSignIn& Apple() { return cloud.world.Adapters().AppleSignIn(); }
    // Settles after the press, so the answers and writes it set off are done when the test reads
    // the result. Tests that need to look at or change something midway call cloud.world.Press
    // themselves.
    void Press(const std::string& control) {
        cloud.world.Press(kLinks + control);
        cloud.Settle();
    }
    // Reads the record as the store holds it, not the game's copy in Progress. Tests compare both,
    // because a failed write could leave the two different.
    std::string Stored(const std::string& field) {
        return CloudWorld::Text(cloud.StoredUser(Progress().documentId), field);
    }
    // The Facebook buttons: "link" or "unlink", whichever shows (both or none is a fault).
    std::string FacebookButton() {
        const bool link = Shown(Session().facebookLogInObjUserMenu);
        const bool unlink = Shown(Session().facebookLogOutObjUserMenu);
        // Equal flags mean both buttons show or neither does. That gives a third text, which
        // matches neither expected value, so the failure output tells what went wrong.
        return link == unlink ? "both or none" : link ? "link" : "unlink";
    }
    // The answer has to be scripted before the press that uses it. The ASSERT returns from this
    // helper only; a calling test carries on after a failed link, with the failure recorded.
    void Link(const std::string& facebookId) {
        Social().SetNextAnswer({.kind = SocialAnswer::Kind::Success, .userId = facebookId});
        Press("FacebookLogIn");
        ASSERT_EQ(FacebookButton(), "unlink");
    }

    // GoogleTest builds a new fixture for each test, so stored records, scripted answers and
    // settings start afresh every time.
    CloudWorld cloud;
};

TEST_F(AccountLinkingTest, TheLinkButtonLinksTheFacebookIdAndTheUnlinkButtonClearsIt) {
    EXPECT_EQ(FacebookButton(), "link") << "a record without a Facebook id offers the link";
    Link("fb-1");
    EXPECT_EQ(Stored("facebook"), "fb-1");
    EXPECT_EQ(Progress().facebookId, "fb-1");
    // Three places must agree after a link: the stored record, the loaded progress and the social
    // login's own token. The unlink below has to clear all three.
    EXPECT_EQ(Social().AccessTokenUserId(), "fb-1");
    EXPECT_EQ(Message(), "");

    Press("FacebookLogOut");
    EXPECT_EQ(FacebookButton(), "link");
    EXPECT_EQ(Stored("facebook"), "");
    EXPECT_EQ(Progress().facebookId, "");
    EXPECT_FALSE(Social().IsLoggedIn()) << "the social login is logged out too";
    EXPECT_TRUE(cloud.world.Logged("App: Facebook: User start to log-out 3"));
}

TEST_F(AccountLinkingTest, TheLoginAsksForThePublicProfileOnly) {
    Link("fb-p");
    // Another permission than the public profile is refused by the network.
    bool refused = false;
    // The game's own login has just succeeded, so it cannot have asked for a refused permission.
    // The callback writes to a local by reference, which holds because the world settles before
    // the test ends.
    Social().LogInWithReadPermissions({"email"},
                                      [&refused](const SocialLoginResult& r) { refused = !r.error.empty(); });
    cloud.Settle();
    EXPECT_TRUE(refused);
}

TEST_F(AccountLinkingTest, ALoginWithNoUserChangesNothing) {
    for (const auto kind : {SocialAnswer::Kind::Cancel, SocialAnswer::Kind::Fail}) {
        SCOPED_TRACE(kind == SocialAnswer::Kind::Cancel ? "cancelled" : "failed");
        // Logs and events are taken before each round, so that the cancelled line and the absence
        // of writes are judged for this round and not for the set-up or the round before.
        cloud.world.TakeLogs();
        cloud.world.TakeEvents();
        Social().SetNextAnswer({.kind = kind, .userId = {}});
        Press("FacebookLogIn");
        // A failed login is logged with the same line as a cancelled one, and neither shows the
        // player a message.
        EXPECT_TRUE(cloud.world.Logged("App: Facebook: User cancelled login"));
        EXPECT_EQ(FacebookButton(), "link");
        EXPECT_EQ(Message(), "");
        EXPECT_EQ(Stored("facebook"), "");
        EXPECT_EQ(Progress().facebookId, "");
        EXPECT_TRUE(cloud.world.GameEvents().empty()) << "nothing was written";
    }
}

TEST_F(AccountLinkingTest, UnlinkingOfflineAsksToCheckTheConnectionAndKeepsTheUnlinkButton) {
    Link("fb-2");
    cloud.world.Adapters().SetOnline(false);
    // The unlink has to reach the store before the game lets go of the id. Offline it cannot, so
    // the button and the id in Progress stay as they were, and the player can try again.
    Press("FacebookLogOut");
    EXPECT_EQ(Message(), kLogOutFailed);
    EXPECT_EQ(FacebookButton(), "unlink");
    EXPECT_EQ(Progress().facebookId, "fb-2");

    cloud.world.Adapters().SetOnline(true);
    EXPECT_EQ(Stored("facebook"), "fb-2") << "the record keeps its link";
    Menu().HideMessage();
    Press("FacebookLogOut");
    EXPECT_EQ(FacebookButton(), "link") << "the next unlink goes through";
    EXPECT_EQ(Stored("facebook"), "");
}

TEST_F(AccountLinkingTest, AnAccountOfAnotherPlayerIsAlreadyInUse) {
    // The player id in the android field is what makes this record another player's. With that
    // field empty, as in the merge test below, the same Facebook id would lead to a merge instead
    // of a refusal.
    const std::string other =
        cloud.AddUser({{"android", std::string("p-8")}, {"facebook", std::string("fb-3")}});
    Social().SetNextAnswer({.kind = SocialAnswer::Kind::Success, .userId = "fb-3"});
    Press("FacebookLogIn");
    EXPECT_EQ(Message(), "This facebook account is already used in game.");
    EXPECT_EQ(FacebookButton(), "link");
    EXPECT_EQ(Stored("facebook"), "");
    EXPECT_EQ(Progress().facebookId, "");
    EXPECT_EQ(CloudWorld::Text(cloud.StoredUser(other), "android"), "p-8");

    // The network still holds that login; a login the player then closes is no link attempt.
    ASSERT_TRUE(Social().IsLoggedIn());
    Menu().HideMessage();
    // With the earlier login still held by the network, a cancel must not be taken for a success
    // with fb-3, which would bring the already-in-use message up again.
    Social().SetNextAnswer({.kind = SocialAnswer::Kind::Cancel, .userId = {}});
    Press("FacebookLogIn");
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(FacebookButton(), "link");
}

TEST_F(AccountLinkingTest, ALinkWhoseWriteFailsSaysLogInIsNotPossible) {
    Social().SetNextAnswer({.kind = SocialAnswer::Kind::Success, .userId = "fb-3"});
    // Pressed without settling: the fixture's Press would let the whole link finish before the
    // failure could be armed.
    cloud.world.Press(std::string(kLinks) + "FacebookLogIn");
    // The look-up has started with the answer; the write after it fails.
    ASSERT_TRUE(cloud.world.FramesUntil(
        [this] { return cloud.world.Logged("App: Facebook: User start to log-in"); }, 10));
    // Only one call on users fails. Armed before the look-up had started, the failure would hit
    // that call and the write would go through untested.
    cloud.Faults().FailNext(1, FailureKind::Offline, "users");
    cloud.Settle();
    EXPECT_EQ(Message(), kLogInFailed);
    EXPECT_EQ(FacebookButton(), "link");
    EXPECT_EQ(Stored("facebook"), "");
    EXPECT_EQ(Progress().facebookId, "");
}

TEST_F(AccountLinkingTest, AFacebookOnlyRecordIsMergedIntoThePlayersWithItsScores) {
    // One season name is set, and the score to be moved is put in scores0 below.
    CloudGameVariables::instance->sezonName = {"World"};
    Progress().coins = 100;
    // Serves only to produce a save text with 700 coins in the game's own format; the record
    // itself is added through AddUser.
    CloudVariables other(&cloud.world.Service(), CloudVariables::TemporaryRecord{});
    other.coins = 700;
    // The empty android field marks a record made without a player id, which is what allows it to
    // be merged. Its ios id is one the player's record does not have yet, so the merge has
    // something to carry over.
    const std::string facebookOnly = cloud.AddUser({{"android", std::string()},
                                                    {"ios", std::string("G:55")},
                                                    {"facebook", std::string("fb-4")},
                                                    {"save", other.ConvertClassToString()}});
    // Await hands the lambda the database and a completion callback, which must be moved into the
    // call; its result is what Await returns.
    auto added = cloud.Await<Result<std::string>>([&](DocumentDatabase& db, auto done) {
        db.Add("scores0",
               {{"user", facebookOnly}, {"score", std::int32_t{42}}, {"date", cloud.world.DeviceTime()}},
               std::move(done));
    });
    ASSERT_TRUE(added.Ok());

    Link("fb-4");
    // The merge saves the player's progress, which asks for a reload of the record.
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }, 120));
    cloud.Settle();

    EXPECT_FALSE(cloud.StoredUser(facebookOnly).has_value()) << "the other record is gone";
    EXPECT_EQ(Stored("facebook"), "fb-4");
    EXPECT_EQ(Stored("ios"), "G:55");
    // The player's own android id wins over the empty one, while the ios id is taken from the
    // merged record.
    EXPECT_EQ(Stored("android"), kPlayer);
    // Coins are added together, 100 from the player and 700 from the merged save, and not replaced
    // by either amount.
    EXPECT_EQ(Progress().coins, 800);
    EXPECT_EQ(Progress().facebookId, "fb-4") << "as the reloaded record says";
    EXPECT_EQ(FacebookButton(), "unlink");
    const auto scores = cloud.Await<Result<QueryResult>>([&](DocumentDatabase& db, auto done) {
        // Asks by the player's document id. The score was stored under the other record's id, so
        // finding it here shows that its owner was rewritten.
        db.Query({.collection = "scores0", .conditions = {{"user", Progress().documentId}}}, std::move(done));
    });
    ASSERT_TRUE(scores.Ok());
    ASSERT_EQ(scores.Value().documents.size(), 1u);
    EXPECT_EQ(scores.Value().documents[0].fields.at("score"), DocumentValue(std::int32_t{42}));
}

TEST_F(AccountLinkingTest, OnTheDesktopTheGameStandsStillWhileTheSignInPanelAsks) {
    engine::Scene& scene = cloud.world.Scene();
    // From here on the login asks through the panel and takes its answer from the button pressed,
    // so no answer is scripted in this test.
    Social().SetAskPlayer([&scene](const std::string& name, std::function<void(bool)> choose) {
        game::AskToContinueAs(scene, name, std::move(choose));
    });
    const std::string panel = game::kSocialSignInPanelPath;
    // Cancelling comes first because it leaves the link button in place for the second round;
    // after continuing, only the unlink button would show.
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "continued" : "cancelled");
        cloud.world.Press(std::string(kLinks) + "FacebookLogIn");
        ASSERT_TRUE(cloud.world.IsActive(panel));
        // The clock stops while the panel waits and must run again after either choice, or the
        // game would stay frozen once the panel has closed.
        EXPECT_EQ(scene.Clock().timeScale, 0.0);
        const auto* caption =
            cloud.world.Object(panel + "/ContinueButton/Text")->GetComponent<engine::Text>();
        EXPECT_EQ(caption->text, "Continue as Zoe");
        cloud.world.Press(panel + (agree ? "/ContinueButton" : "/CancelButton"));
        cloud.Settle();
        EXPECT_FALSE(cloud.world.IsActive(panel));
        EXPECT_EQ(scene.Clock().timeScale, 1.0);
        EXPECT_EQ(FacebookButton(), agree ? "unlink" : "link");
    }
    EXPECT_EQ(Stored("facebook"), Social().AccessTokenUserId());
    EXPECT_EQ(Stored("facebook").size(), 21u) << "the network's kept id for this player";
}

// The panel opens over the user menu: a tap on its buttons must reach them, not the menu beneath.
TEST_F(AccountLinkingTest, TapsOnTheSignInPanelReachItsButtonsOverTheUserMenu) {
    engine::Scene& scene = cloud.world.Scene();
    Social().SetAskPlayer([&scene](const std::string& name, std::function<void(bool)> choose) {
        game::AskToContinueAs(scene, name, std::move(choose));
    });
    const std::string panel = game::kSocialSignInPanelPath;
    // Taps a point on the screen instead of pressing a control by its path, so whatever lies on
    // top there receives it. The point is the middle of the button: x 100 with width 60 gives 130.
    // The tap is only queued, and the frame after it handles it.
    const auto tapOn = [&](const std::string& control) {
        engine::GameObject* button = cloud.world.Object(panel + "/" + control);
        const engine::Rect r = button->GetComponent<engine::RectLayout>()->ScreenRect();
        scene.Pointer().QueueTap({r.x + r.width / 2, r.y + r.height / 2});
        cloud.world.Frame();
        cloud.Settle();
    };
    cloud.world.Press(std::string(kLinks) + "FacebookLogIn");
    ASSERT_TRUE(cloud.world.IsActive(panel));
    ASSERT_TRUE(cloud.world.IsActive("Menu/userMenu"));
    tapOn("CancelButton");
    EXPECT_FALSE(cloud.world.IsActive(panel));
    EXPECT_EQ(FacebookButton(), "link");

    cloud.world.Press(std::string(kLinks) + "FacebookLogIn");
    tapOn("ContinueButton");
    EXPECT_FALSE(cloud.world.IsActive(panel));
    EXPECT_EQ(FacebookButton(), "unlink");
}

// With nobody signed in, a record made through Facebook alone (no player id) would pass for the
// player's own.
TEST(AccountLinkingWithoutPlayerTest, ALoginWithNobodySignedInLinksNothing) {
    // No fixture here, because its SetUp waits for a player's record and this test must have no
    // player. The backend is started on its own.
    CloudWorld cloud;
    cloud.StartBackend();
    const std::string facebookOnly =
        cloud.AddUser({{"android", std::string()}, {"facebook", std::string("fb-x")}});
    cloud.world.Adapters().SocialLogin().SetNextAnswer(
        {.kind = SocialAnswer::Kind::Success, .userId = "fb-x"});
    // Called directly, as the link button sits in the user menu, which is not open here.
    FacebookUser::instance->LoginFacebook();
    cloud.Settle();
    EXPECT_EQ(Message(), kLogInFailed);
    EXPECT_TRUE(Shown(Session().facebookLogInObjUserMenu));
    EXPECT_FALSE(Shown(Session().facebookLogOutObjUserMenu));
    // The record must still exist: a merge or a takeover would have removed it or handed it to
    // nobody.
    EXPECT_TRUE(cloud.StoredUser(facebookOnly).has_value());
    EXPECT_EQ(Progress().facebookId, "");
}

// Apple ------------------------------------------------------------------------------------------

TEST_F(AccountLinkingTest, ADeviceWithoutAppleSignInNeverShowsAnAppleControl) {
    // Covers the controls of the main menu and the user menu together, and is run both before and
    // after the calls below.
    const auto anyAppleControl = [] {
        const User& user = Session();
        return Shown(user.appleLogInObj) || Shown(user.appleLogInObjUserMenu) ||
               Shown(user.appleLogOutObjUserMenu) || Shown(user.appleLinkGameCenterObj);
    };
    EXPECT_FALSE(anyAppleControl());
    EXPECT_TRUE(cloud.world.Logged("App: AppleUser: Current platform: False"));
    // Neither a call nor a cloud answer brings one out.
    AppleUser::instance->LoginApple();
    AppleUser::instance->LogOutApple();
    AppleUser::instance->AppleLoggedInCallback();
    AppleUser::instance->AppleLoggedInFailCallback();
    cloud.Settle();
    EXPECT_FALSE(anyAppleControl());
    // The calls above must stop before they reach the Apple service, not merely fail there.
    EXPECT_EQ(Apple().SignInCount(), 0);
}

// A device with Apple sign-in: every Apple call answers as Apple does unless scripted otherwise.
class AppleDeviceTest : public AccountLinkingTest {
protected:
    // Everything else comes from the base fixture, including the signed-in player with a loaded
    // record.
    AppleDeviceTest() : AccountLinkingTest(true) {}
    std::string AppleButton() {
        const bool signIn = Shown(Session().appleLogInObjUserMenu);
        const bool signOut = Shown(Session().appleLogOutObjUserMenu);
        return signIn == signOut ? "both or none" : signIn ? "sign in" : "sign out";
    }
};

TEST_F(AppleDeviceTest, TheSignInIsOfferedAndASignedInPlayerSkipsTheAppleService) {
    EXPECT_EQ(AppleButton(), "sign in");
    EXPECT_TRUE(Shown(Session().appleLogInObj)) << "the main menu's sign-in too";
    // Clears the lines from the set-up, so the login success looked for below belongs to this
    // press.
    cloud.world.TakeLogs();
    Press("AppleLogIn");
    EXPECT_EQ(Apple().SignInCount(), 0);
    EXPECT_TRUE(cloud.world.Logged("App: AppleUser: Already logged in"));
    EXPECT_TRUE(cloud.world.Logged("App: Login success"));
    EXPECT_EQ(AppleButton(), "sign out");
    EXPECT_FALSE(Shown(Session().appleLogInObj));
    EXPECT_FALSE(Session().isLoginInProgress);
}

TEST_F(AppleDeviceTest, SigningOutForgetsTheAppleIdOnThisDeviceOnly) {
    // The id is put in the settings and in Progress by hand, since a player who is already signed
    // in never reaches the Apple service and would get no id from it.
    cloud.world.Settings().SetString(AppleUser::kAppleUserIdKey, "ap-5");
    Progress().iosId = "ap-5";
    Press("AppleLogIn");
    // Brings the user menu back if the sign-in has left it, because the sign-out button is part of
    // it.
    ShowLinks();
    Press("AppleLogOut");
    EXPECT_EQ(cloud.world.Settings().GetString(AppleUser::kAppleUserIdKey), "");
    EXPECT_EQ(Progress().iosId, "");
    EXPECT_EQ(AppleButton(), "sign in");
    EXPECT_TRUE(cloud.world.IsActive("Menu"));
    EXPECT_EQ(Menu().messageTitle, "Login failed");
}

// Nobody is signed in with the games service: the Apple sign-in runs, and the games service's
// sign-in completes it.
class AppleSignInTest : public AppleDeviceTest {
protected:
    // Replaces the base SetUp without calling it, since its wait for a loaded record needs a
    // signed-in player. The cancel is scripted before the first frame runs and covers one sign-in
    // only, so a later one gets the default answer. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override {
        cloud.world.GamesService().SetNextAnswer(SignInStatus::Canceled);
        ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isMessageShown; }, 120));
        ASSERT_FALSE(Session().IsUserAuthenticated());
        Menu().HideMessage();
    }
    // Nobody is signed in, so the user menu is closed to the player: the main menu's Apple sign-in.
    void SignInWithApple() {
        cloud.world.Press("Menu/AppleLogInButton");
        cloud.Settle();
    }
};

TEST_F(AppleSignInTest, QuickLoginWithARevokedIdStartsAFullSignIn) {
    cloud.world.Settings().SetString(AppleUser::kAppleUserIdKey, "ap-1");
    // Answers are used up in order: the first goes to the check of ap-1, the second to the full
    // sign-in which that check leads to.
    Apple().SetNextAnswer({.kind = AppleAnswer::Kind::Revoked, .userId = {}});
    Apple().SetNextAnswer({.kind = AppleAnswer::Kind::Success, .userId = "ap-2"});

    AppleUser::instance->QuickLoginApple("ap-1");
    // Stops as soon as the sign-in has been asked for. Waiting longer would let ap-2 be stored,
    // and the emptied setting could no longer be seen.
    ASSERT_TRUE(cloud.world.FramesUntil([this] { return Apple().SignInCount() == 1; }, 30));
    EXPECT_EQ(cloud.world.Settings().GetString(AppleUser::kAppleUserIdKey), "")
        << "the revoked id is forgotten";
    EXPECT_TRUE(Session().isLoginInProgress);
    EXPECT_TRUE(Apple().LastOptions().includeEmail && Apple().LastOptions().includeFullName);

    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }, 120));
    EXPECT_TRUE(cloud.world.Logged("Login in progress: ap-2"));
    EXPECT_EQ(cloud.world.Settings().GetString(AppleUser::kAppleUserIdKey), "ap-2");
    EXPECT_EQ(AppleButton(), "sign out");
    EXPECT_TRUE(Session().IsUserAuthenticated()) << "the games service completed the sign-in";
    EXPECT_FALSE(Session().isLoginInProgress);
}

TEST_F(AppleSignInTest, ARefusedAppleSignInPutsTheSignInBackAndFailsTheLogin) {
    // A revoked answer to the sign-in itself has to end like a plain failure, without starting
    // another attempt.
    for (const auto kind : {AppleAnswer::Kind::Fail, AppleAnswer::Kind::Revoked}) {
        Session().isMessageShown = false;
        Apple().SetNextAnswer({.kind = kind, .userId = {}});
        SignInWithApple();
        cloud.Settle();
        EXPECT_TRUE(cloud.world.Logged("App: AppleUser: Login failed"));
        EXPECT_EQ(AppleButton(), "sign in");
        EXPECT_EQ(Menu().messageTitle, "Login failed");
        EXPECT_FALSE(Session().isLoginInProgress);
        EXPECT_FALSE(Session().IsUserAuthenticated());
    }
}

TEST_F(AppleSignInTest, AnAuthorisedQuickLoginSignsInWithoutTheSheet) {
    // No answer is scripted, so the Apple service authorises its default user id on the first
    // check.
    AppleUser::instance->QuickLoginApple(LocalAppleSignIn::kDefaultUserId);
    ASSERT_TRUE(cloud.world.FramesUntil([this] { return AppleButton() == "sign out"; }, 30));
    EXPECT_EQ(Progress().iosId, LocalAppleSignIn::kDefaultUserId);
    // The button changes before the record is there: Apple's answer comes first, then the games
    // service signs in and the cloud data loads.
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }, 120));
    EXPECT_EQ(Apple().SignInCount(), 0);
    // One state check and no sign-in request show that the stored id alone was enough.
    EXPECT_EQ(Apple().StateQueryCount(), 1);
    EXPECT_TRUE(Session().IsUserAuthenticated());
}

}  // namespace
}  // namespace vortello::testing
