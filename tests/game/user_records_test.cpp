// The player records in "users": look-ups, their text views, saves, account links and deletion, on
// the real store, in the whole game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/apple_user.h"
#include "accounts/facebook_user.h"
#include "cloud_world.h"
#include "flight/request_flags.h"
#include "menus/main_menu.h"
#include "progress/cloud_game_variables.h"
#include "progress/configuration.h"

namespace vortello::testing {
namespace {

// The tests call the cloud interface's record methods directly and then compare the stored
// documents with what the menu and the log show. SetUp removes the dispatcher, because its own
// loads would mix with the calls under test, and clears the buttons and the message, so whatever
// shows later is an answer. Most tests start from OwnRecord, which stores a record and puts its id
// into the progress; without that id a save has to look records up by player, and a link fails.
// Failures are queued for the next accesses to "users", so it matters when they are queued: before
// a call they hit its look-up, after it the write that follows.
constexpr const char* kPlayer = "player-7";

class UserRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        cloud.StartBackend();
        cloud.world.Frame();  // the push token arrives
        // The dispatcher would start loads of its own on the stand-in session; records are driven here.
        cloud.world.Scene().Destroy(*RequestFlags::instance);
        // A frame passes between the removal and the sign-in, so the dispatcher is gone before
        // there is a session it could react to.
        cloud.world.Frame();
        cloud.SignIn();
        // Starting up and signing in leave logs and events behind. They are dropped because
        // several tests compare whole lists.
        cloud.world.TakeLogs();
        cloud.world.TakeEvents();
        ForgetAnswers();
    }

    FirebaseInterface& Firebase() { return cloud.Firebase(); }
    User& Player() { return *User::instance; }
    CloudVariables& Progress() { return *CloudVariables::instance; }
    // What the links showed after the cloud answered: "linked" (the unlink or sign-out button),
    // "unlinked" (the link or sign-in button) or "" (nothing), then the message shown with it.
    static std::string Shown(const engine::GameObject* linkButton, const engine::GameObject* unlinkButton) {
        // The unlink button is looked at first, so it decides if both are active. With neither
        // active the text stays empty, which means that the links gave no answer.
        std::string shown = unlinkButton->ActiveSelf() ? "linked" : linkButton->ActiveSelf() ? "unlinked" : "";
        const MainMenu& menu = *MainMenu::instance;
        // The message is added after the state, as in "unlinked: This facebook account is already
        // used in game."
        if (menu.messagePanel->ActiveSelf()) shown += ": " + menu.messageTextFull;
        return shown;
    }
    std::string FacebookAnswer() {
        return Shown(Player().facebookLogInObjUserMenu, Player().facebookLogOutObjUserMenu);
    }
    std::string AppleAnswer() { return Shown(Player().appleLogInObjUserMenu, Player().appleLogOutObjUserMenu); }
    // All four buttons are hidden, a state the menu does not show by itself, so a button that is
    // active later was switched on by an answer. A test that asks twice has to call this in
    // between.
    void ForgetAnswers() {
        for (engine::GameObject* button : {Player().facebookLogInObjUserMenu, Player().facebookLogOutObjUserMenu,
                                           Player().appleLogInObjUserMenu, Player().appleLogOutObjUserMenu})
            button->SetActive(false);
        MainMenu::instance->HideMessage();
    }
    // Reads from the store and not from the game's memory. A field that is missing gives an empty
    // text, the same as one that was cleared.
    std::string Text(const std::string& id, const std::string& field) {
        return CloudWorld::Text(cloud.StoredUser(id), field);
    }
    // A record the player has, loaded into the progress record.
    std::string OwnRecord() {
        // Each call adds another record, and the latest becomes the player's. The "refferedBy"
        // field is there to show whether a save keeps fields it does not write.
        const std::string id = cloud.AddUser({{"android", std::string(kPlayer)},
                                              {"user", std::string("Zoe")},
                                              {"save", std::string("old save")},
                                              {"refferedBy", std::string("FRIEND42")}});
        // The id is what directs saves and links to this record. The save text is not read into
        // the progress.
        Progress().documentId = id;
        return id;
    }

    // A device with Apple sign-in, so that its answers show.
    CloudWorld cloud{{.player = {.id = kPlayer, .name = "Zoe"}, .appleSignIn = true}};
};

TEST_F(UserRecordsTest, TheInverseLookUpFindsARecordWhoseAndroidIsEmpty) {
    // The id is stored under "ios" and the android field is empty, so the same id must be found by
    // one query and missed by the other.
    const std::string id = cloud.AddUser({{"android", std::string()}, {"ios", std::string("G:1234")}});
    // LoadUser builds and logs the query without running it; the test runs both itself further
    // down.
    const DocumentQuery byIos = Firebase().LoadUser("G:1234", true);
    const DocumentQuery byAndroid = Firebase().LoadUser("G:1234", false);
    const std::vector<std::string> lines{
        "App: Firebase: Load User query start", "App: Firebase: Load ios user G:1234",
        "App: Firebase: Load User query start", "App: Firebase: Load android user G:1234"};
    EXPECT_EQ(cloud.world.TakeLogs(), lines);

    auto run = [&](const DocumentQuery& query) {
        auto found = cloud.Await<Result<QueryResult>>(
            [&](DocumentDatabase& db, auto done) { db.Query(query, std::move(done)); });
        // A failed query would look like no match, which is why the expected hit is checked as
        // well as the expected miss.
        return found.Ok() ? found.Value().documents : std::vector<Document>{};
    };
    const auto inverse = run(byIos);
    ASSERT_EQ(inverse.size(), 1u);
    EXPECT_EQ(inverse[0].id, id);
    EXPECT_TRUE(run(byAndroid).empty());
}

TEST_F(UserRecordsTest, TheRecordTextAndAccountInfoTakeEveryFieldAsTextAndMissingOnesAsEmpty) {
    const Document full{"doc1",
                        {{"android", std::string("a1")},
                         {"ios", std::string("i1")},
                         {"facebook", std::string("f1")},
                         {"save", std::string("s1")},
                         {"appleId", std::string("p1")},
                         {"refferedBy", std::string("r1")},
                         {"user", std::string("Zoe")}}};
    // The parts are joined in a fixed order: document id, android, ios, facebook, save, appleId,
    // refferedBy. The user's name is left out.
    EXPECT_EQ(Firebase().LoadUserParse(full), "doc1{?}a1{?}i1{?}f1{?}s1{?}p1{?}r1");
    // The android id stands both first and last in the info, and the name comes before the save.
    const FirebaseInterface::AccountInfo info{"a1", "i1", "f1", "Zoe", "s1", "a1"};
    EXPECT_EQ(Firebase().GetAccountInfo(full), info);
    EXPECT_TRUE(cloud.world.Logged("App: Firebase: Load scores: GetAccountInfo: a1 i1"));

    // Fields of another type still read as text; missing ones keep their place.
    const Document sparse{"doc2", {{"ios", std::int32_t{42}}, {"save", true}}};
    // Six separators remain however many fields are missing, so a reader can go by position:
    // android is empty, ios is 42, facebook is empty, save is True and the last two are empty.
    EXPECT_EQ(Firebase().LoadUserParse(sparse), "doc2{?}{?}42{?}{?}True{?}{?}");
    const FirebaseInterface::AccountInfo sparseInfo{"", "42", "", "", "True", ""};
    EXPECT_EQ(Firebase().GetAccountInfo(sparse), sparseInfo);
}

TEST_F(UserRecordsTest, ASaveThroughTheDocumentIdMergesTheFieldSetAndEndsTheLoad) {
    struct Case {
        std::string name;
        std::string stored;
    };
    // The second case has no name, and the record then gets "Adam" instead of an empty one.
    for (const Case& c : {Case{"Zoe", "Zoe"}, Case{"", "Adam"}}) {
        SCOPED_TRACE(c.name);
        // A new record is made for each case and becomes the current one, so the second case
        // cannot pass on what the first one wrote.
        const std::string id = OwnRecord();
        Progress().unityId = "unity-9";
        // Set by hand, because the successful save is what must clear it.
        Player().isGameDataLoadInProgress = true;
        Firebase().SaveUser(kPlayer, c.name, "new save");
        cloud.Settle();

        const auto stored = cloud.StoredUser(id);
        EXPECT_EQ(CloudWorld::Text(stored, "user"), c.stored);
        EXPECT_EQ(CloudWorld::Text(stored, "android"), kPlayer);
        EXPECT_EQ(CloudWorld::Text(stored, "save"), "new save");
        EXPECT_EQ(CloudWorld::Text(stored, "unity"), "unity-9");
        EXPECT_EQ(CloudWorld::Text(stored, "firebaseToken"), Firebase().firebaseToken);
        EXPECT_EQ(CloudWorld::Text(stored, "refferedBy"), "FRIEND42") << "a merge keeps the other fields";
        ASSERT_TRUE(stored && stored->contains("date"));
        // The date is stored as a timestamp and not as text. Its value depends on the clock, so
        // the type alone is checked.
        EXPECT_TRUE(std::holds_alternative<Timestamp>(stored->at("date")));
        EXPECT_TRUE(cloud.world.Logged("App: Firebase: Load: Document ID: " + id));
        EXPECT_TRUE(cloud.world.Logged("App: Save data: Save to SQL success"));
        EXPECT_FALSE(Player().isGameDataLoadInProgress);
        // Otherwise the success line of this case would satisfy the check in the next one.
        cloud.world.TakeLogs();
    }
}

TEST_F(UserRecordsTest, OnceAReloadIsWantedEverySuccessfulSaveAsksForIt) {
    OwnRecord();
    // This is the flag a merge sets. It turns a successful save into a request to load the record
    // again.
    Firebase().loadDataAfterSave = true;
    Player().isCloudDataLoaded = true;
    Player().isCloudDataLoadFailed = false;
    Firebase().SaveUser(kPlayer, "Zoe", "new save");
    cloud.Settle();
    EXPECT_TRUE(cloud.world.Logged("App: Save data: Merge requested - load data is needed - End"));
    // The request is made by marking the cloud data as not loaded and the load as failed, the
    // reverse of how both were set above.
    EXPECT_FALSE(Player().isCloudDataLoaded);
    EXPECT_TRUE(Player().isCloudDataLoadFailed);
    EXPECT_TRUE(Firebase().loadDataAfterSave) << "never cleared";
}

TEST_F(UserRecordsTest, AFailedSaveWriteReportsAFailureAndLeavesTheRecord) {
    // The record is added before the failure is queued; the other way round, adding it would use
    // the failure up.
    const std::string id = OwnRecord();
    Player().isGameDataLoadInProgress = true;
    cloud.Faults().FailNext(1, FailureKind::Offline, "users");
    Firebase().SaveUser(kPlayer, "Zoe", "new save");
    cloud.Settle();
    EXPECT_EQ(Text(id, "save"), "old save");
    EXPECT_FALSE(cloud.world.Logged("App: Save data: Save to SQL success"));
    // A successful save ends the load, a failed one leaves it open, so the flag still says that
    // the progress is not settled.
    EXPECT_TRUE(Player().isGameDataLoadInProgress);
}

TEST_F(UserRecordsTest, WithoutADocumentIdEveryRecordOfThePlayerReceivesTheSave) {
    // Two records carry the same player and no document id is set, so the save has to search by
    // player and writes to both matches.
    const std::string first =
        cloud.AddUser({{"android", std::string(kPlayer)}, {"save", std::string("one")}});
    const std::string second =
        cloud.AddUser({{"android", std::string(kPlayer)}, {"save", std::string("two")}});
    // A record of another player shows that the search is not too wide.
    const std::string other =
        cloud.AddUser({{"android", std::string("player-8")}, {"save", std::string("three")}});
    Player().isGameDataLoadInProgress = true;
    Firebase().SaveUser(kPlayer, "Zoe", "new save");
    cloud.Settle();

    EXPECT_EQ(Text(first, "save"), "new save");
    EXPECT_EQ(Text(second, "save"), "new save");
    EXPECT_EQ(Text(other, "save"), "three");
    EXPECT_EQ(cloud.UsersWhere("android", kPlayer).size(), 2u) << "nothing added";
    EXPECT_TRUE(Player().isGameDataLoadInProgress) << "left to the reload that brings the id in";
}

TEST_F(UserRecordsTest, WithoutADocumentIdAndNoRecordANewOneIsAdded) {
    // Nothing is stored for the player and no document id is known, so the look-up succeeds with
    // no match and a record is added. The empty name becomes "Adam" here too.
    Firebase().SaveUser(kPlayer, "", "first save");
    cloud.Settle();
    const auto found = cloud.UsersWhere("android", kPlayer);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(CloudWorld::Text(found[0].fields, "user"), "Adam");
    EXPECT_EQ(CloudWorld::Text(found[0].fields, "save"), "first save");
    // Adding the record does not fill in the id. Until a reload does, a further save searches by
    // player again and finds this record.
    EXPECT_TRUE(Progress().documentId.empty()) << "the id comes with the reload";
    EXPECT_TRUE(cloud.world.Logged("App: Save data: Save to SQL success"));
}

TEST_F(UserRecordsTest, AFailedLookUpBeforeASaveWritesNothing) {
    // The failure hits the look-up. It must not be taken for "no record found", or a player whose
    // record could not be read would get a second one.
    cloud.Faults().FailNext(1, FailureKind::Offline, "users");
    Firebase().SaveUser(kPlayer, "Zoe", "first save");
    cloud.Settle();
    // The one queued failure is spent by now, so this search really reads the store.
    EXPECT_TRUE(cloud.UsersWhere("android", kPlayer).empty());
    EXPECT_FALSE(cloud.world.Logged("App: Save data: Save to SQL success"));
}

// This test builds its own world, because the fixture's SetUp runs a frame that already brings the
// token.
TEST(UserRecordsStartTest, ASaveBeforeAnyPushTokenWritesAnEmptyToken) {
    CloudWorld cloud({.player = {.id = kPlayer, .name = "Zoe"}});
    cloud.SignIn();
    cloud.StartBackend();
    ASSERT_EQ(cloud.Firebase().firebaseToken, "") << "the token comes a frame after registration";
    cloud.Firebase().SaveUser(kPlayer, "Zoe", "first save");
    cloud.Settle();
    auto found = cloud.UsersWhere("android", kPlayer);
    ASSERT_EQ(found.size(), 1u);
    // The field must exist and be empty: a missing field would read as empty too, so its presence
    // is asserted first.
    ASSERT_TRUE(found[0].fields.contains("firebaseToken"));
    EXPECT_EQ(CloudWorld::Text(found[0].fields, "firebaseToken"), "");

    // The token has come in while the first save was settling, so the second save can carry it.
    ASSERT_FALSE(cloud.Firebase().firebaseToken.empty());
    // With the id set the second save goes straight to the record found above, which then gets the
    // real token.
    CloudVariables::instance->documentId = found[0].id;
    cloud.Firebase().SaveUser(kPlayer, "Zoe", "second save");
    cloud.Settle();
    EXPECT_EQ(CloudWorld::Text(cloud.StoredUser(found[0].id), "firebaseToken"),
              cloud.Firebase().firebaseToken);
}

// Account links ---------------------------------------------------------------------------------

TEST_F(UserRecordsTest, LinkingAFacebookIdNoRecordCarriesWritesItIntoThePlayersRecordOnly) {
    const std::string own = OwnRecord();
    // This record has no Facebook id either. It must stay without one, so a write that reached
    // more than the player's record would show.
    const std::string other = cloud.AddUser({{"android", std::string("player-8")}});
    Firebase().SaveFacebookCredentials(kPlayer, "fb-1");
    cloud.Settle();
    EXPECT_EQ(Text(own, "facebook"), "fb-1");
    EXPECT_EQ(Text(other, "facebook"), "");
    EXPECT_EQ(FacebookAnswer(), "linked");
    const auto events = cloud.world.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "game_account_fb");
    // The same event serves linking and unlinking; the type "log in" or "log out" tells which.
    const std::vector<AnalyticsParameter> parameters{{"userid", std::string(kPlayer)},
                                                     {"type", std::string("log in")}};
    EXPECT_EQ(events[0].parameters, parameters);
}

TEST_F(UserRecordsTest, AFacebookIdOnOneRecordIsKnownMineOrSomeoneElses) {
    struct Case {
        const char* name;
        std::string owner;
        const char* answer;
    };
    // Ownership is decided by the android field of the record that carries the id. The player's
    // own record just confirms the link, while another player's refuses it with a message. No
    // document id is needed, since neither case writes.
    for (const Case& c : {Case{"mine", kPlayer, "linked"},
                          Case{"someone else's", "player-8", "unlinked: This facebook account is already used in game."}}) {
        SCOPED_TRACE(c.name);
        const std::string id =
            cloud.AddUser({{"android", c.owner}, {"facebook", std::string("fb-") + c.name}});
        Firebase().SaveFacebookCredentials(kPlayer, std::string("fb-") + c.name);
        cloud.Settle();
        EXPECT_EQ(FacebookAnswer(), c.answer);
        EXPECT_EQ(Text(id, "android"), c.owner);
        EXPECT_TRUE(cloud.world.TakeEvents().empty()) << "nothing written";
        // The answer "linked" of the first case would otherwise still show in the second.
        ForgetAnswers();
    }
}

TEST_F(UserRecordsTest, AFacebookOnlyRecordIsMergedIntoThePlayersAndDeleted) {
    const std::string own = OwnRecord();
    // The progress record is used to make the other record's save: coins are set to 700, written
    // out as text and then put back to 100. Both saves therefore differ in their coins alone.
    Progress().coins = 100;
    const int ownCoins = Progress().coins;
    // The other record's progress, as the game would have saved it.
    Progress().coins = 700;
    const std::string otherSave = Progress().ConvertClassToString();
    Progress().coins = ownCoins;
    // The android field is empty, so no player owns the record. That is what lets it be merged
    // instead of refused as someone else's.
    const std::string facebookOnly = cloud.AddUser({{"android", std::string()},
                                                    {"ios", std::string("G:55")},
                                                    {"facebook", std::string("fb-2")},
                                                    {"save", otherSave}});
    cloud.world.TakeLogs();
    Firebase().SaveFacebookCredentials(kPlayer, "fb-2");
    cloud.Settle();

    EXPECT_EQ(Text(own, "facebook"), "fb-2");
    // The ids the other record has are taken over where they are not empty, so ios is filled in
    // and android keeps the player's id.
    EXPECT_EQ(Text(own, "ios"), "G:55");
    EXPECT_EQ(Text(own, "android"), kPlayer) << "an empty id is not carried over";
    EXPECT_FALSE(cloud.StoredUser(facebookOnly).has_value());
    EXPECT_TRUE(cloud.world.Logged("App: Firebase: Facebook login: duplicated account is deleted"));
    // Coins are added up and not replaced: 100 and 700 make 800.
    EXPECT_EQ(Progress().coins, ownCoins + 700) << "the other record's progress is merged in";
    // From now on a successful save asks for a reload.
    EXPECT_TRUE(Firebase().loadDataAfterSave);
    EXPECT_EQ(CountLines(cloud.world.Logs(), "App: Firebase: Load Temporary user: Data received: " + own), 1)
        << "the merged progress is saved";
    EXPECT_EQ(FacebookAnswer(), "linked");
}

TEST_F(UserRecordsTest, AMergedRecordsScoresLandInTheSeasonsTheyWereReadFrom) {
    const std::string own = OwnRecord();
    // Three names stand for seasons 0, 1 and 2, so the merge has a season in the middle without a
    // score.
    CloudGameVariables::instance->sezonName = {"World", "Winter", "Spring"};
    const std::string facebookOnly =
        cloud.AddUser({{"android", std::string()}, {"facebook", std::string("fb-3")}, {"save", std::string()}});
    struct Score {
        int season;
        std::string user;
        std::int32_t score;
    };
    // The player's own best stays where it is better; the merged record's wins where it is.
    for (const Score& s : {Score{0, facebookOnly, 40}, Score{2, facebookOnly, 25}, Score{0, own, 60}}) {
        auto added = cloud.Await<Result<std::string>>([&](DocumentDatabase& db, auto done) {
            // Each season has its own collection, named by its number.
            db.Add("scores" + std::to_string(s.season),
                   {{"user", s.user}, {"score", s.score}, {"date", MakeLocalTime(2026, 5, 2, 8, 30, 0)}},
                   std::move(done));
        });
        ASSERT_TRUE(added.Ok());
    }
    Firebase().SaveFacebookCredentials(kPlayer, "fb-3");
    cloud.Settle();

    const auto bestOf = [&](int season) {
        auto found = cloud.Await<Result<QueryResult>>([&](DocumentDatabase& db, auto done) {
            // Scores are looked up under the player's own record id, so a merged score is found
            // only if it was moved to that id.
            db.Query({.collection = "scores" + std::to_string(season), .conditions = {{"user", own}}}, std::move(done));
        });
        std::vector<DocumentValue> scores;
        if (found.Ok())
            for (const Document& d : found.Value().documents) scores.push_back(d.fields.at("score"));
        return scores;
    };
    // One score of 60 and no second entry: the lower 40 is not added beside it.
    EXPECT_EQ(bestOf(0), std::vector<DocumentValue>{DocumentValue(std::int32_t{60})});
    // The empty season must stay empty. If the results were numbered by their order of arrival,
    // the 25 would land here instead of in season 2.
    EXPECT_EQ(bestOf(1), std::vector<DocumentValue>{});
    EXPECT_EQ(bestOf(2), std::vector<DocumentValue>{DocumentValue(std::int32_t{25})});
}

TEST_F(UserRecordsTest, AnIdFoundOnTwoRecordsChangesNothing) {
    struct Case {
        const char* field;
        bool facebook;
        const char* log;
    };
    // Both kinds of account follow the same rule: two records with one id are an error, and
    // neither is linked, merged or deleted.
    for (const Case& c :
         {Case{"facebook", true, "App: Firebase: Facebook login: To much facebook account! ERROR"},
          Case{"appleId", false, "App: Firebase: Apple login: To much apple accounts! ERROR"}}) {
        SCOPED_TRACE(c.field);
        const std::string own = OwnRecord();
        // One of the two has no player and could be merged if it stood alone. The second match is
        // what prevents that.
        const std::string one = cloud.AddUser({{"android", std::string()}, {c.field, std::string("twice")}});
        const std::string two =
            cloud.AddUser({{"android", std::string("player-8")}, {c.field, std::string("twice")}});
        c.facebook ? Firebase().SaveFacebookCredentials(kPlayer, "twice")
                   : Firebase().SaveAppleCredentials(kPlayer, "twice");
        cloud.Settle();
        EXPECT_TRUE(cloud.world.Adapters().CapturedLog().Contains(LogLevel::Error, c.log));
        EXPECT_EQ(Text(own, c.field), "");
        EXPECT_TRUE(cloud.StoredUser(one).has_value());
        EXPECT_EQ(Text(two, "android"), "player-8");
        // No button and no message appears. The error goes to the log alone.
        EXPECT_EQ(FacebookAnswer(), "");
        EXPECT_EQ(AppleAnswer(), "");
        EXPECT_FALSE(Firebase().loadDataAfterSave);
        // Clean for the next case.
        for (const auto& id : {one, two}) {
            cloud.Await<Status>([&](DocumentDatabase& db, auto done) {
                db.Delete({"users", id}, std::move(done));
            });
        }
    }
}

TEST_F(UserRecordsTest, AnAppleIdOnARecordWithoutPlayerIsAlreadyInUseNotMerged) {
    const std::string own = OwnRecord();
    // The same state with a Facebook id leads to a merge. An Apple id on a record without a player
    // is refused, and that record stays as it is.
    const std::string appleOnly =
        cloud.AddUser({{"android", std::string()}, {"appleId", std::string("ap-1")}});
    Firebase().SaveAppleCredentials(kPlayer, "ap-1");
    cloud.Settle();
    EXPECT_EQ(AppleAnswer(), "unlinked: This apple account is already used in game.");
    ForgetAnswers();
    EXPECT_TRUE(cloud.StoredUser(appleOnly).has_value());
    EXPECT_EQ(Text(own, "appleId"), "");

    // An id that no record carries links as usual, so the refusal above came from the match and
    // not from Apple links in general.
    Firebase().SaveAppleCredentials(kPlayer, "ap-2");
    cloud.Settle();
    EXPECT_EQ(Text(own, "appleId"), "ap-2");
    EXPECT_EQ(AppleAnswer(), "linked");
    EXPECT_TRUE(cloud.world.Events().empty()) << "the Apple link logs no event";
}

TEST_F(UserRecordsTest, AFailedCredentialWriteCallsTheFailCallback) {
    struct Case {
        bool facebook;
        const char* log;
        const char* answer;
    };
    // The player needs a loaded record here, since without a document id a link fails anyway and
    // the queued failure would prove nothing.
    OwnRecord();
    for (const Case& c : {Case{true, "App: Firebase: Facebook login: result of update credentials failed",
                               "unlinked: Log-in not possible, please check your internet connection."},
                          Case{false, "App: Firebase: Apple login: result of update credentials failed",
                               "unlinked: Log-in not possible, please check your internet connection."}}) {
        // The look-up is on its way; the write it leads to fails.
        c.facebook ? Firebase().SaveFacebookCredentials(kPlayer, "id-x")
                   : Firebase().SaveAppleCredentials(kPlayer, "id-x");
        cloud.Faults().FailNext(1, FailureKind::Offline, "users");
        cloud.Settle();
        EXPECT_TRUE(cloud.world.Logged(c.log));
        // A failed write shows the link button again with a message, so the player can try once
        // more.
        EXPECT_EQ(c.facebook ? FacebookAnswer() : AppleAnswer(), c.answer);
        ForgetAnswers();
    }
}

TEST_F(UserRecordsTest, UnlinkingClearsEveryMatchAndAnUnknownIdGivesNoAnswer) {
    const std::string own = OwnRecord();
    // The record is written again under the same id, now with a Facebook id to remove.
    cloud.PutUser(own, {{"android", std::string(kPlayer)}, {"facebook", std::string("fb-3")}});
    // The call takes the account's id and not the player's, so the records to clear are found by
    // that id.
    Firebase().DeleteFacebookCredentials("fb-3");
    cloud.Settle();
    EXPECT_EQ(Text(own, "facebook"), "");
    EXPECT_EQ(FacebookAnswer(), "unlinked");
    const auto events = cloud.world.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters.back(), (AnalyticsParameter{"type", std::string("log out")}));

    ForgetAnswers();
    // An id that no record carries succeeds at the look-up and finds nothing to clear. It is
    // neither a success nor a failure to the player: no button, message or event follows.
    Firebase().DeleteFacebookCredentials("fb-nobody");
    Firebase().DeleteAppleCredentials("ap-nobody");
    cloud.Settle();
    EXPECT_EQ(FacebookAnswer(), "");
    EXPECT_EQ(AppleAnswer(), "");
    EXPECT_TRUE(cloud.world.Events().empty());
}

TEST_F(UserRecordsTest, AFailedUnlinkLookUpAsksToCheckTheConnection) {
    for (const bool facebook : {true, false}) {
        // Both passes expect the same text, so it is emptied first; otherwise the second would
        // pass on the message of the first.
        MainMenu::instance->messageTextFull = "";
        cloud.Faults().FailNext(1, FailureKind::Offline, "users");
        facebook ? Firebase().DeleteFacebookCredentials("fb-3") : Firebase().DeleteAppleCredentials("ap-3");
        cloud.Settle();
        EXPECT_EQ(MainMenu::instance->messageTextFull,
                  "Log-out not possible, please check your internet connection.");
    }
}

TEST_F(UserRecordsTest, AFailedLinkLookUpEndsSilently) {
    const std::string own = OwnRecord();
    for (const bool facebook : {true, false}) {
        // The failure is queued before the call, so it hits the look-up and no write follows.
        // Unlinking shows a message in this case, while linking stays silent.
        cloud.Faults().FailNext(1, FailureKind::Offline, "users");
        facebook ? Firebase().SaveFacebookCredentials(kPlayer, "fb-5")
                 : Firebase().SaveAppleCredentials(kPlayer, "ap-5");
        cloud.Settle();
    }
    EXPECT_EQ(Text(own, "facebook"), "");
    EXPECT_EQ(Text(own, "appleId"), "");
    EXPECT_EQ(FacebookAnswer(), "");
    EXPECT_EQ(AppleAnswer(), "");
    EXPECT_TRUE(cloud.world.Events().empty());
}

TEST_F(UserRecordsTest, AMergeWhoseWritesFailKeepsTheOtherRecordAndSaysSo) {
    const std::string own = OwnRecord();
    // A record without a player is one that would be merged and then deleted, which makes its
    // survival the point of the test.
    const std::string facebookOnly =
        cloud.AddUser({{"android", std::string()}, {"facebook", std::string("fb-6")}});
    Firebase().SaveFacebookCredentials(kPlayer, "fb-6");
    // The look-up is on its way; the link and the deletion after it both fail.
    cloud.Faults().FailNext(2, FailureKind::Offline, "users");
    cloud.Settle();
    EXPECT_EQ(Text(own, "facebook"), "");
    // The other record is still there although the merge was begun. Its progress is not lost from
    // the store when neither the link nor the deletion gets through.
    EXPECT_TRUE(cloud.StoredUser(facebookOnly).has_value());
    EXPECT_TRUE(cloud.world.Logged("App: Firebase: Facebook login: duplicated account deletion failed"));
    EXPECT_EQ(FacebookAnswer(), "unlinked: Log-in not possible, please check your internet connection.");
}

// Before the player's record is loaded there is no document id to write to.
TEST_F(UserRecordsTest, WithoutALoadedRecordALinkFailsAndNoRecordIsMade) {
    ASSERT_TRUE(Progress().documentId.empty());
    // No record carries the id, so the look-up allows the link; it is the empty document id that
    // leaves nothing to write to.
    Firebase().SaveFacebookCredentials(kPlayer, "fb-7");
    cloud.Settle();
    EXPECT_EQ(FacebookAnswer(), "unlinked: Log-in not possible, please check your internet connection.");
    // Neither a document under an empty id nor a new record with the Facebook id may appear.
    EXPECT_FALSE(cloud.StoredUser("").has_value());
    EXPECT_TRUE(cloud.UsersWhere("facebook", "fb-7").empty());
}

// Account deletion ------------------------------------------------------------------------------

TEST_F(UserRecordsTest, DeletingTheAccountEmptiesTheRecordTellsTheOwnerAndEndsTheGame) {
    for (const bool writeFails : {false, true}) {
        SCOPED_TRACE(writeFails ? "write failed" : "write done");
        // The device keeps the request to quit from one pass to the next, so it is taken back
        // before the second.
        cloud.world.Scene().DeviceInfo().quitRequested = false;
        cloud.world.Adapters().WebRequests().TakeRequests();
        const std::string id = OwnRecord();
        // The record gets a value in each field that deletion clears, and a save that it must
        // leave alone.
        cloud.PutUser(id, {{"android", std::string(kPlayer)},
                           {"facebook", std::string("fb-4")},
                           {"ios", std::string("G:4")},
                           {"user", std::string("Zoe")},
                           {"unity", std::string("u-4")},
                           {"firebaseToken", std::string("tok")},
                           {"save", std::string("kept save")}});
        // Queued after the record is written and before the deletion, so it hits the deletion's
        // own write.
        if (writeFails) cloud.Faults().FailNext(1, FailureKind::Offline, "users");
        Firebase().DeleteAccount();
        cloud.Settle();

        const auto stored = cloud.StoredUser(id);
        for (const char* field : {"android", "facebook", "ios", "unity", "firebaseToken"}) {
            // Both passes share this check: the field must be empty if the write went through and
            // must not be if it failed.
            EXPECT_EQ(CloudWorld::Text(stored, field) == "", !writeFails) << field;
        }
        EXPECT_EQ(CloudWorld::Text(stored, "user"), writeFails ? "Zoe" : "Inactive");
        // The record is emptied of its ids and name but not removed, and the saved progress stays
        // in it.
        EXPECT_EQ(CloudWorld::Text(stored, "save"), "kept save");
        // The game ends in both passes, so the player is not held back by a failed write.
        EXPECT_TRUE(cloud.world.Scene().DeviceInfo().quitRequested);
        EXPECT_TRUE(cloud.world.Logged("App: Quit!"));
        const auto sent = cloud.world.Adapters().WebRequests().Requests();
        ASSERT_EQ(sent.size(), 1u);
        // The notice goes to the configured owner whether or not the write succeeded.
        const WebForm notice{{"recipientId", Configuration::Deployment().APP_OWNER_ID_IOS},
                             {"title", "Account removed!"},
                             {"message", "Zoe just deleted an account."}};
        EXPECT_EQ(sent[0].fields, notice);
        // Taking the events leaves the list empty for the second pass, where the deletion must
        // come first again.
        const auto events = cloud.world.TakeEvents();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].name, "game_account_delete");
        EXPECT_EQ(events[0].parameters, (std::vector<AnalyticsParameter>{{"userid", std::string(kPlayer)}}));
    }
}

TEST_F(UserRecordsTest, DeletingAnAccountWhoseRecordIsNotLoadedStillEndsTheGame) {
    // With no document id there is no record to empty. The owner is still told and the game still
    // quits.
    ASSERT_TRUE(Progress().documentId.empty());
    cloud.world.Adapters().WebRequests().TakeRequests();
    Firebase().DeleteAccount();
    cloud.Settle();
    EXPECT_TRUE(cloud.world.Scene().DeviceInfo().quitRequested);
    EXPECT_EQ(cloud.world.Adapters().WebRequests().Requests().size(), 1u);
    EXPECT_FALSE(cloud.StoredUser("").has_value()) << "no record made under an empty id";
}

}  // namespace
}  // namespace vortello::testing
