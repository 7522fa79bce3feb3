// The player's session on the real store: games-service sign-in, the record loads and saves, the
// new-player path, outside grants, the save log and the connectivity probe, in the whole game.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "adapters/curl_web_requests.h"
#include "cloud_world.h"
#include "engine/image.h"
#include "engine/text.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/request_flags.h"
#include "flight/wall_manager.h"
#include "menus/main_menu.h"
#include "progress/cloud_game_variables.h"
#include "progress/configuration.h"

namespace vortello::testing {
namespace {

using namespace std::chrono_literals;

// The tests use this id both to sign in and as the value of "android" in the player's record.
// Where it goes into a document field it is wrapped in std::string: those fields also take bool,
// and a bare pointer converts to bool.
constexpr const char* kPlayerId = "g12345678901234567890";

// Describes who is signed in when the world starts; the other setup values keep their defaults. An
// empty id gives a world whose player counts as not signed in, which the probe tests use.
TestWorld::Setup Player(const std::string& id, const std::string& name = "Zoe") {
    return {.player = {.id = id, .name = name}};
}

// Looks the instance up on every call, so a test that builds several worlds in turn gets the
// session of the current one. A world must exist, and the reference must not be kept past it.
User& Session() {
    return *User::instance;
}
CloudVariables& Progress() {
    return *CloudVariables::instance;
}

// A save made by a progress record of its own, with what an operator granted from outside.
std::string SaveWithGrants(TestWorld& world, int coins, int coinsReceived, int gemsReceived) {
    // Only the three numbers below are set, and the rest is what a fresh record holds. Gems
    // therefore start at 0, which is why a grant of 7 gems is later expected to give exactly 7.
    CloudVariables other(&world.Service(), CloudVariables::TemporaryRecord{});
    other.coins = coins;
    other.coinsReceived = coinsReceived;
    other.gemsReceived = gemsReceived;
    return other.ConvertClassToString();
}

// The defaults are -1 so that a missing record cannot pass for one that stores zeros: a check for
// 0 or 340 fails on it.
struct StoredProgress {
    int coins = -1;
    int coinsReceived = -1;
    int gems = -1;
    int gemsReceived = -1;
};

// Reads the store itself, not the running game. The stored fields are parsed to the save's text,
// and the text is decoded into a temporary record, so Progress() is not the target and no grant is
// credited on the way: coinsReceived comes back as it is stored.
StoredProgress ReadStored(CloudWorld& cloud, const std::string& documentId) {
    const std::optional<DocumentFields> fields = cloud.StoredUser(documentId);
    if (!fields) return {};
    Document record{documentId, *fields};
    CloudVariables other(&cloud.world.Service(), CloudVariables::TemporaryRecord{});
    other.ConvertStringToClass(cloud.Firebase().LoadUserParse(record));
    return {other.coins, other.coinsReceived, other.gems, other.gemsReceived};
}

// With no record under the id, the load ends in the new-player path: a referral code is claimed,
// the record is created, and a further load reads that record back. Only then does
// isCloudDataLoaded turn true, so the wait covers the whole chain.
TEST(UserSessionTest, ANewPlayerGetsAReferralCodeThenARecordThatIsLoaded) {
    CloudWorld cloud(Player(kPlayerId));
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));

    EXPECT_TRUE(Session().IsUserAuthenticated());
    EXPECT_TRUE(CloudGameVariables::instance->isGameDataLoaded);
    const std::vector<Document> records = cloud.UsersWhere("android", kPlayerId);
    ASSERT_EQ(records.size(), 1u) << "one record, made once";
    EXPECT_EQ(CloudWorld::Text(records[0].fields, "user"), "Zoe");
    EXPECT_EQ(Progress().documentId, records[0].id);

    const std::string code = Progress().refferalCode;
    ASSERT_EQ(code.size(), 8u);
    // A code is claimed by a document whose id is the code and whose "user" is the owner. The
    // answer is checked for both Ok and exists, since a look-up can succeed and still find no
    // document.
    const auto claimed = cloud.Await<Result<DocumentSnapshot>>(
        [&](DocumentDatabase& db, auto done) { db.Get({"refferalCodes", code}, std::move(done)); });
    ASSERT_TRUE(claimed.Ok() && claimed.Value().exists);
    EXPECT_EQ(CloudWorld::Text(claimed.Value().document.fields, "user"), kPlayerId);

    const std::vector<std::string> logs = cloud.world.Logs();
    // The sign-in's own reload may find no record yet either; one record and one code are made.
    EXPECT_GE(CountLines(logs, "App: Firebase: Load: Data received: Inverse: Failed: New user is created"), 1);
    EXPECT_EQ(CountLines(logs, "App: Firebase: Create new user"), 1);
    // Searches by owner instead of by code: a second code claimed by mistake would have another
    // document id, and the look-up above would not show it.
    auto codes = cloud.Await<Result<QueryResult>>([](DocumentDatabase& db, auto done) {
        db.Query({.collection = "refferalCodes", .conditions = {{"user", std::string(kPlayerId)}}}, std::move(done));
    });
    ASSERT_TRUE(codes.Ok());
    EXPECT_EQ(codes.Value().Count(), 1u);
    EXPECT_EQ(CountLines(logs, "App: Save data: Read success"), 1);
    const auto& relayed = cloud.world.Adapters().WebRequests().Requests();
    // The size is compared first, so that fields 1 and 2 are read only when the request has them.
    // The first field is not compared.
    const bool announced = std::any_of(relayed.begin(), relayed.end(), [](const RecordedWebRequest& request) {
        return request.fields.size() == 3 && request.fields[1].value == "New account created!" &&
               request.fields[2].value == "Zoe just joined the game.";
    });
    EXPECT_TRUE(announced);
    EXPECT_TRUE(FirebaseInterface::instance->loadDataAfterSave);
}

TEST(UserSessionTest, AReferralCodeAlreadyTakenIsDrawnAgain) {
    // The same seed draws the same first code: taken by someone else before this player arrives.
    std::string firstCode;
    {
        // This world has a scope of its own, so it is gone before the second one is built; the
        // code is copied out because Progress() refers to the world that is alive.
        CloudWorld probe(Player("g-other"));
        ASSERT_TRUE(probe.world.FramesUntil([] { return Session().isCloudDataLoaded; }));
        firstCode = Progress().refferalCode;
    }
    CloudWorld cloud(Player(kPlayerId));
    // The claim has to be in the store before the new player's sign-in comes to draw a code, so it
    // is written before the test waits for the load.
    auto written = cloud.Await<Status>([&](DocumentDatabase& db, auto done) {
        db.Set({"refferalCodes", firstCode}, {{"user", std::string("someone-else")}}, std::move(done));
    });
    ASSERT_TRUE(written.Ok());
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));

    // Two things must hold: the player ends up with another code, and the taken document still
    // names its first owner. A claim that overwrote it would change "user" to the player's id.
    EXPECT_NE(Progress().refferalCode, firstCode);
    const auto kept = cloud.Await<Result<DocumentSnapshot>>(
        [&](DocumentDatabase& db, auto done) { db.Get({"refferalCodes", firstCode}, std::move(done)); });
    ASSERT_TRUE(kept.Ok());
    EXPECT_EQ(CloudWorld::Text(kept.Value().document.fields, "user"), "someone-else") << "never taken over";
}

// An empty id and "1000" both count as nobody. The sign-in may be answered, but no record may be
// made under such an id.
TEST(UserSessionTest, IdsThatCountAsNotSignedIn) {
    struct Case {
        std::string id;
        bool signedIn;
    };
    for (const Case& c : {Case{"1000", false}, Case{"", false}, Case{kPlayerId, true}}) {
        SCOPED_TRACE("id \"" + c.id + "\"");
        CloudWorld cloud(Player(c.id));
        // A fixed number of frames, because two of the cases expect nothing to happen and so offer
        // no condition to wait for.
        cloud.world.Frames(30);
        EXPECT_EQ(Session().IsUserAuthenticated(), c.signedIn);
        // Both sides are negated: for "1000" signedIn is false, so the search has to come back
        // empty; for the real id it has to find something.
        EXPECT_EQ(cloud.UsersWhere("android", c.id).empty(), !c.signedIn) << "a record only when signed in";
    }
}

// The fallback name depends on isAdmin, which is set by hand here: the same nameless player is ""
// before and "TestUser" after.
TEST(UserSessionTest, AnAdministratorWithoutANameIsTestUser) {
    CloudWorld cloud(Player(kPlayerId, ""));
    cloud.world.Frame();
    EXPECT_EQ(Session().GetUserName(), "");
    Session().isAdmin = true;
    EXPECT_EQ(Session().GetUserName(), "TestUser");
}

TEST(UserSessionTest, ARefusedSignInShowsItsMessageOnceAndTheButtonSignsIn) {
    for (const SignInStatus refusal : {SignInStatus::InternalError, SignInStatus::Canceled}) {
        SCOPED_TRACE(std::string(SignInStatusName(refusal)));
        CloudWorld cloud(Player(kPlayerId));
        // Covers one sign-in only and must be set before the first frame, as the session signs in
        // by itself. The last press below succeeds because no refusal is queued for it.
        cloud.world.Adapters().GamesService().SetNextAnswer(refusal);
        ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isMessageShown; }));
        EXPECT_EQ(MainMenu::instance->messageTitle, "Login failed");
        EXPECT_EQ(MainMenu::instance->messageText, "Your progress will not be saved.");
        EXPECT_TRUE(cloud.world.IsActive("Menu/SignInButton"));
        EXPECT_FALSE(MainMenu::instance->saveOptionsEnabled);
        EXPECT_TRUE(cloud.world.Logged("App: Login: Login Failed: " + std::string(SignInStatusName(refusal))));

        // No silent retries while the message stands; a second refusal from the button adds nothing.
        MainMenu::instance->HideMessage();
        // Sixty frames give an automatic retry ample time to show; the count of 1 is the first,
        // refused attempt.
        cloud.world.Frames(60);
        EXPECT_EQ(cloud.world.Adapters().GamesService().SignInCount(), 1);
        // The message was hidden above, so if this second refusal showed it again the panel would
        // be active, which the check after the press rules out.
        cloud.world.Adapters().GamesService().SetNextAnswer(refusal);
        cloud.world.Press("Menu/SignInButton");
        cloud.world.Frames(10);
        EXPECT_FALSE(cloud.world.IsActive("Menu/MessagePanel")) << "shown once";
        EXPECT_FALSE(Session().IsUserAuthenticated());

        // The third attempt is accepted and runs on to a full load. That hides the button and
        // clears isMessageShown.
        cloud.world.Press("Menu/SignInButton");
        ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));
        EXPECT_FALSE(cloud.world.IsActive("Menu/SignInButton"));
        EXPECT_FALSE(Session().isMessageShown);
    }
}

// The record holds 40 coins and a grant of 300. The load adds the grant, 40 + 300 = 340, and sets
// coinsReceived to 0; the reward panel shows the 300 granted, not the new total.
TEST(UserSessionTest, ReceivedCoinsAreCreditedShownAndSavedAtOnce) {
    CloudWorld cloud(Player(kPlayerId));
    const std::string id = cloud.AddUser({{"android", std::string(kPlayerId)},
                                          {"user", std::string("Zoe")},
                                          {"save", SaveWithGrants(cloud.world, 40, 300, 0)}});
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));
    EXPECT_EQ(Progress().coins, 340);
    EXPECT_EQ(Progress().coinsReceived, 0);
    EXPECT_TRUE(cloud.world.IsActive("Menu/RewardPanel/CoinsCenter"));
    EXPECT_EQ(cloud.world.Object("Menu/RewardPanel/CoinsCenter/Text")->GetComponent<engine::Text>()->text, "300");
    // The credit is already visible in memory, but its write may still be under way. Reading the
    // store before it has settled could find the old 40 and 300.
    cloud.Settle();
    const StoredProgress stored = ReadStored(cloud, id);
    EXPECT_EQ(stored.coins, 340);
    EXPECT_EQ(stored.coinsReceived, 0);
}

// A save started while the load runs, or right after the credit, reads the record before the
// credit's own write lands; a credit write that fails leaves the grant in the store. None may credit
// the grant a second time.
TEST(UserSessionTest, AGrantIsCreditedOnceWhenASaveRacesTheLoadOrTheCreditWriteFails) {
    // In all three cases the record starts with 40 coins, 300 granted coins and 7 granted gems. A
    // grant credited twice would end at 640 coins and 14 gems, where 340 and 7 are expected.
    enum class Race { SaveDuringLoad, SaveBeforeTheCreditLands, CreditWriteFails };
    for (const Race race : {Race::SaveDuringLoad, Race::SaveBeforeTheCreditLands, Race::CreditWriteFails}) {
        SCOPED_TRACE(race == Race::SaveDuringLoad             ? "save during the load"
                     : race == Race::SaveBeforeTheCreditLands ? "save before the credit lands"
                                                              : "the credit's write fails");
        CloudWorld cloud(Player(kPlayerId));
        const std::string id = cloud.AddUser({{"android", std::string(kPlayerId)},
                                              {"user", std::string("Zoe")},
                                              {"save", SaveWithGrants(cloud.world, 40, 300, 7)}});
        // Waits until the load has begun but not ended, the window in which a second save can
        // overlap it.
        ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoadSaveInProgress; }));
        if (race == Race::SaveDuringLoad) Session().LoadSaveGameSQL(true);
        // Armed only now that the load is under way: set any earlier, the single failure could be
        // spent on the load's own look-up.
        if (race == Race::CreditWriteFails) cloud.Faults().FailNext(1, FailureKind::Offline, "users");
        if (race == Race::SaveBeforeTheCreditLands) {
            // The credit's save has read the record and not written yet: this save's look-up still
            // finds the grant in the stored save.
            ASSERT_TRUE(cloud.world.FramesUntil([] { return Progress().coins == 340; }));
            Session().LoadSaveGameSQL(true);
        }
        // The overlapping requests all have to finish before the second load is forced below, or
        // the check would measure an unfinished save and not the final state.
        ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));
        cloud.Settle();
        // After the failed write memory holds 340 while the store still has 40 and the grant of
        // 300. This later save has to write 340 and clear the grant as well; if it kept the 300,
        // the next load would make 640 of it.
        if (race == Race::CreditWriteFails) {
            Session().LoadSaveGameSQL(true);
            cloud.Settle();
        }
        // The next load, as the next start would make it.
        Session().isCloudDataLoadFailed = true;
        // The flag set above makes the dispatcher load once more within these frames. That reload
        // is the real test: a grant left in the store by mistake would be credited here.
        cloud.world.Frames(20);
        ASSERT_TRUE(Session().isCloudDataLoaded);

        EXPECT_EQ(Progress().coins, 340);
        EXPECT_EQ(Progress().gems, 7);
        const StoredProgress stored = ReadStored(cloud, id);
        EXPECT_EQ(stored.coins, 340);
        EXPECT_EQ(stored.coinsReceived, 0);
        EXPECT_EQ(stored.gems, 7);
        EXPECT_EQ(stored.gemsReceived, 0);
    }
}

// The game's memory knows nothing of the new grant, so the save has to take it over from the
// stored record it looks up before writing. Writing its own coinsReceived of 0 would wipe out the
// 500.
TEST(UserSessionTest, ASaveKeepsAGrantMadeAfterTheLoad) {
    CloudWorld cloud(Player(kPlayerId));
    const std::string id = cloud.AddUser({{"android", std::string(kPlayerId)},
                                          {"user", std::string("Zoe")},
                                          {"save", SaveWithGrants(cloud.world, 40, 0, 0)}});
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));
    cloud.Settle();
    // The operator grants 500 coins while the player plays.
    auto granted = cloud.Await<Status>([&](DocumentDatabase& db, auto done) {
        // Merge replaces the "save" field and leaves "android" and "user" alone, so the record is
        // still found under the player's id.
        db.Merge({"users", id}, {{"save", SaveWithGrants(cloud.world, 40, 500, 0)}}, std::move(done));
    });
    ASSERT_TRUE(granted.Ok());
    // A value that neither the old save (40) nor a credited grant (555) would give, so the stored
    // 55 proves that the game's own save was written.
    Progress().coins = 55;
    Session().LoadSaveGameSQL(true);
    cloud.Settle();
    const StoredProgress stored = ReadStored(cloud, id);
    EXPECT_EQ(stored.coins, 55);
    EXPECT_EQ(stored.coinsReceived, 500) << "waits for the next load";
}

// Being blocked stops the record at every stage: its save is not applied, the load does not count
// as done, and nothing is written back. It still counts as the player's record, so no new one is
// made.
TEST(UserSessionTest, ABlockedRecordIsNeverAppliedAndEveryReloadEndsTheSame) {
    CloudWorld cloud(Player(kPlayerId));
    const std::string id = cloud.AddUser({{"android", std::string(kPlayerId)},
                                          {"user", std::string("Zoe")},
                                          {"blocked", true},
                                          {"save", SaveWithGrants(cloud.world, 999, 0, 0)}});
    // Taken before the first frame, so that any write during sign-in or loading shows up as a
    // difference later.
    const std::optional<DocumentFields> before = cloud.StoredUser(id);
    // The load can never succeed here, so the test runs a fixed time, long enough for the
    // dispatcher to reload more than once.
    cloud.world.Frames(120);
    EXPECT_NE(Progress().coins, 999);
    EXPECT_FALSE(Session().isCloudDataLoaded);
    EXPECT_TRUE(cloud.world.IsActive("Menu/BlockedPanel"));
    EXPECT_TRUE(User::isInternetMessageShown);
    EXPECT_GT(CountLines(cloud.world.Logs(), "App: Firebase: Load: Data received " + id), 1) << "reloaded";
    EXPECT_EQ(cloud.StoredUser(id), before) << "never saved over";
    EXPECT_TRUE(cloud.UsersWhere("android", kPlayerId).size() == 1) << "not taken for a new player";
}

// A save written under another key (a deployment whose GAME_KEY changed) reads as damage: the game
// plays on as with a save that is not newer, and the first save over it keeps the damaged text in
// the record. An empty save is a new record's, with nothing to keep.
TEST(UserSessionTest, AnUnreadableSaveIsKeptInTheRecordAndTheGameSavesOn) {
    struct Case {
        std::string stored;
        bool kept;
    };
    for (const Case& c : {Case{"bm90IGEgc2F2ZSBvZiB0aGlzIGRlcGxveW1lbnQ=", true}, Case{"", false}}) {
        // Loading succeeds in both cases although neither text holds progress: an unreadable save
        // must not keep the player out of the game.
        CloudWorld cloud(Player(kPlayerId));
        const std::string id = cloud.AddUser(
            {{"android", std::string(kPlayerId)}, {"user", std::string("Zoe")}, {"save", c.stored}});
        ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; })) << c.stored;
        cloud.Settle();
        // Two saves with different coins. The first one replaces the unreadable text and sets it
        // aside; the second one finds a readable save and must neither overwrite the text set
        // aside nor log the damage again. The stored 78 shows that the second one landed.
        Progress().coins = 77;
        Session().LoadSaveGameSQL(true);
        cloud.world.Frames(30);
        Progress().coins = 78;
        Session().LoadSaveGameSQL(true);
        cloud.world.Frames(30);
        const std::optional<DocumentFields> stored = cloud.StoredUser(id);
        EXPECT_EQ(ReadStored(cloud, id).coins, 78) << c.stored;
        EXPECT_EQ(CloudWorld::Text(stored, User::kUnreadableSaveField), c.kept ? c.stored : "") << "kept once";
        // For the empty save the text expected above is "" too, which does not tell an absent
        // field from an empty one. The presence of the date field beside it does.
        EXPECT_EQ(stored->contains(std::string(User::kUnreadableSaveField) + "Date"), c.kept) << c.stored;
        EXPECT_EQ(cloud.UsersWhere("android", kPlayerId).size(), 1u) << "no new record";
        EXPECT_EQ(CountLines(cloud.world.Logs(), "the stored save cannot be read"), c.kept ? 1 : 0) << c.stored;
    }
}

// Each of the game's writes to the player's record in "users".
struct RecordWrite {
    // Printed with failed checks, since the tests run all the writes through the same loop.
    const char* name;
    // Only starts the write. The caller has to run frames afterwards for it to reach the store,
    // and has to keep the world alive meanwhile.
    std::function<void(CloudWorld&)> write;
};
// The entries capture nothing and get the world as an argument, so one list serves a new world for
// each write. A new kind of write to the record belongs here, and both tests of blocked records
// then cover it.
std::vector<RecordWrite> RecordWrites() {
    return {
        {"the save after a flight", [](CloudWorld&) { Session().LoadSaveGameSQL(true); }},
        {"a save through the document id", [](CloudWorld& cloud) { cloud.Firebase().SaveUser(kPlayerId, "Zoe", "fresh"); }},
        {"a Facebook link",
         [](CloudWorld& cloud) { cloud.Firebase().UpdateFacebookCredentials("10158", std::nullopt, true, std::nullopt); }},
        {"a referral code", [](CloudWorld& cloud) { cloud.Firebase().SetPlayerRefferedBy("FRIEND42", [](const auto&) {}); }},
        {"the account's deletion", [](CloudWorld& cloud) { cloud.Firebase().DeleteAccount(); }},
    };
}

// Puts the code into the store that the referral write names. Without it that write could end at
// the unknown code and never get as far as the player's record, and the tests would pass without
// testing it.
void AddFriendsCode(CloudWorld& cloud) {
    cloud.Await<Status>([](DocumentDatabase& db, auto done) {
        db.Set({"refferalCodes", "FRIEND42"}, {{"user", std::string("g-friend")}}, std::move(done));
    });
}

// A blocked record is never written, by whichever of the game's writes to "users".
TEST(UserSessionTest, EveryWriteToTheRecordRefusesABlockedOne) {
    for (const RecordWrite& c : RecordWrites()) {
        CloudWorld cloud(Player(kPlayerId));
        // Stored under an id chosen by the test, which the document id and the expected log line
        // below then name.
        cloud.PutUser("blocked-1", {{"android", std::string(kPlayerId)},
                                    {"user", std::string("Zoe")},
                                    {"blocked", true},
                                    {"save", SaveWithGrants(cloud.world, 999, 0, 0)}});
        AddFriendsCode(cloud);
        const std::optional<DocumentFields> before = cloud.StoredUser("blocked-1");
        cloud.world.Frames(60);
        // Set by hand because a blocked record is never applied to the progress. Without it, the
        // writes that go by document id would not be aimed at this record.
        Progress().documentId = "blocked-1";
        c.write(cloud);
        cloud.world.Frames(30);
        EXPECT_EQ(cloud.StoredUser("blocked-1"), before) << c.name;
        EXPECT_EQ(ReadStored(cloud, "blocked-1").coins, 999) << c.name;
        // An unchanged record alone could also mean that the write never got that far. The log
        // line proves that it was attempted and refused.
        EXPECT_TRUE(cloud.world.Logged("App: Firebase: The record is blocked, nothing is written to it: blocked-1"))
            << c.name;
    }
}

// An operator's block that lands after the game read the record, which had no "blocked" at all,
// and before its write: the write still leaves the record as the operator left it.
TEST(UserSessionTest, ABlockLandingBetweenTheReadAndTheWriteHolds) {
    // Unlike the test before, the record is open at first, so the load succeeds and the write
    // passes any check made on what it read. Only a check made together with the commit can still
    // stop it.
    for (const RecordWrite& c : RecordWrites()) {
        CloudWorld cloud(Player(kPlayerId));
        const std::string id = cloud.AddUser({{"android", std::string(kPlayerId)},
                                              {"user", std::string("Zoe")},
                                              {"save", SaveWithGrants(cloud.world, 999, 0, 0)}});
        AddFriendsCode(cloud);
        ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; })) << c.name;
        // Lets writes that follow the load finish first; otherwise one of them could use up the
        // interleaved block, and the snapshot would not be the settled record.
        cloud.world.Frames(60);
        // The expected end is this snapshot with "blocked" added and nothing else changed. The
        // comparison at the end also covers the deletion, which would leave no record at all.
        std::optional<DocumentFields> expected = cloud.StoredUser(id);
        ASSERT_TRUE(expected && !expected->contains("blocked")) << c.name;
        (*expected)["blocked"] = true;

        // The block is written to the store just before the next commit on "users", after the game
        // has done its reading. The id is captured by value because the callback runs later.
        cloud.Faults().InterleaveBeforeNextCommit(
            [id](DocumentDatabase& store) { store.Merge({"users", id}, {{"blocked", true}}, [](Status) {}); },
            "users");
        // Differs from the stored 999, so a save that slipped past the block would change the
        // "save" text and fail the comparison.
        Progress().coins = 5;
        c.write(cloud);
        cloud.world.Frames(30);
        EXPECT_EQ(cloud.StoredUser(id), expected) << c.name;
    }
}

// A failed save says so; the look-up of the record before it too. A load that keeps failing in the
// same way says it once, not on every retry of the dispatcher.
TEST(UserSessionTest, FailedSavesAreLoggedAndARepeatedLoadFailureOnce) {
    CloudWorld cloud(Player(kPlayerId));
    cloud.AddUser({{"android", std::string(kPlayerId)}, {"save", SaveWithGrants(cloud.world, 12, 0, 0)}});
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));
    cloud.Settle();
    // Drops the lines logged so far, so that the counts below concern this test's own failures.
    cloud.world.TakeLogs();
    cloud.Faults().FailNext(1, FailureKind::Offline, "users");
    Session().LoadSaveGameSQL(true);
    cloud.Settle();
    EXPECT_EQ(CountLines(cloud.world.Logs(), "App: Save data: the look-up of the record before a save failed"), 1);
    cloud.Faults().FailNext(1, FailureKind::Offline, "users");
    // Calls the save directly, without the session's look-up before it, so the failure is logged
    // as that of the save itself. The failure armed earlier was spent on the look-up and logged
    // under its own text.
    cloud.Firebase().SaveUser(kPlayerId, "Zoe", Progress().ConvertClassToString());
    cloud.Settle();
    EXPECT_EQ(CountLines(cloud.world.Logs(), "App: Save data: Save to SQL failed: "), 1);
    cloud.world.TakeLogs();

    // Far more failures than one retry could use up, so that the load keeps failing in the same
    // way while the dispatcher tries again.
    cloud.Faults().FailNext(200, FailureKind::Offline, "users");
    Session().LoadDataNeeded();
    cloud.world.Frames(120);
    const std::vector<std::string> logs = cloud.world.TakeLogs();
    // The short line comes with every failed attempt, the one with the reason only for the first
    // of a row of equal failures. Together they show that the retries go on while the log stays
    // readable.
    EXPECT_GT(CountLines(logs, "App: Save data: Read failed"), 5) << "the dispatcher retried";
    EXPECT_EQ(CountLines(logs, "App: Firebase: Load: Data received: Task not completed "), 1);
}

// A save of the player's made elsewhere (another device), with the ghost craft, the second world and
// the second wall skin bought, and these selected.
std::string SaveSelecting(TestWorld& world, int craft, int backdrop, int wallSkin) {
    CloudVariables other(&world.Service(), CloudVariables::TemporaryRecord{});
    // The three items are marked as bought whatever is selected, so saves made with (5, 1, 1) and
    // (0, 0, 0) own the same things and differ in the selection alone.
    other.SaveItemStatus(Configuration::SHOP_CATEGORY_AVATARS, 5, ItemStatus::BOUGHT);
    other.SaveItemStatus(Configuration::SHOP_CATEGORY_WORLDS, 1, ItemStatus::BOUGHT);
    other.SaveItemStatus(Configuration::SHOP_CATEGORY_BLOCKS, 1, ItemStatus::BOUGHT);
    other.planeNumber = craft;
    other.backgroundNumber = backdrop;
    other.wallNumber = wallSkin;
    return other.ConvertClassToString();
}

struct FlownSelection {
    std::string craft;
    std::string backdrop;
    std::string wallSkin;
    // Compares all three names, so one check notices a change of craft, backdrop or wall.
    bool operator==(const FlownSelection&) const = default;
    // GoogleTest finds this by its name and prints the three parts when a comparison fails, where
    // it would otherwise print raw bytes.
    friend void PrintTo(const FlownSelection& flown, std::ostream* out) {
        *out << flown.craft << " over " << flown.backdrop << " between " << flown.wallSkin;
    }
};

// Reads what is on the flight screen, not the numbers in Progress(). The two may differ during a
// flight, and that difference is what the test below is about.
FlownSelection Flown() {
    const GameManager& flight = *GameManager::instance;
    const auto* backdrop = flight.BackgroundPanel->GetComponent<engine::Image>();
    return {flight.getPlayer()->Name(), backdrop->sprite, WallManager::instance->wall->Name()};
}

// Every save of a run is followed by a reload, and another device may have chosen another craft: a
// selection that comes in during a flight waits for the next flight, and the powers used stay used.
TEST(UserSessionTest, ASelectionReloadedDuringAFlightTakesEffectAtTheNextFlight) {
    CloudWorld cloud(Player(kPlayerId));
    const std::string id = cloud.AddUser(
        {{"android", std::string(kPlayerId)}, {"user", std::string("Zoe")}, {"save", SaveSelecting(cloud.world, 5, 1, 1)}});
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));
    cloud.world.Frames(60);
    cloud.world.Press("Menu/PlayButton");
    // The ghost is flown, however the flight screen came to it.
    GameManager::instance->setPlayer(5);
    GameManager::instance->RestartGame();
    cloud.world.Tap();
    const FlownSelection before = Flown();
    ASSERT_EQ(before.craft, "Ghost");
    // Uses up the power press by press. The limit of 10 ends the loop if a press stops having an
    // effect, and the assertion after it then reports the failure.
    for (int i = 0; i < 10 && Player::instance->specialPowerCounter > 0.0f; ++i) cloud.world.Press("Game/SpecialPowerButton");
    ASSERT_EQ(Player::instance->specialPowerCounter, 0.0f);
    ASSERT_FALSE(cloud.world.IsActive("Game/SpecialPowerButton"));

    // Saved a little later than anything this game has applied.
    cloud.world.SetDeviceTime(cloud.world.DeviceTime() + std::chrono::seconds(5));
    // The save is made after the clock was moved on, so it carries the later time. It selects
    // craft 0, the green plane, in place of craft 5, the ghost.
    auto written = cloud.Await<Status>([&](DocumentDatabase& db, auto done) {
        db.Merge({"users", id}, {{"save", SaveSelecting(cloud.world, 0, 0, 0)}}, std::move(done));
    });
    ASSERT_TRUE(written.Ok());
    Session().LoadDataNeeded();
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));
    // Needed before the flight is compared: if the reload had brought nothing, an unchanged flight
    // would prove nothing.
    ASSERT_EQ(Progress().planeNumber, 0) << "the other device's save is applied";
    cloud.world.Frames(5);
    EXPECT_EQ(Flown(), before);
    // Setting up the craft again in mid-flight would refill its power, so the counter must still
    // be 0 as well.
    EXPECT_EQ(Player::instance->specialPowerCounter, 0.0f);
    EXPECT_FALSE(cloud.world.IsActive("Game/SpecialPowerButton")) << "the used-up power stays hidden";

    // The restart is where the waiting selection is taken over. The old craft has to be switched
    // off too, or two of them would be on the screen.
    GameManager::instance->RestartGame();
    cloud.world.Frame();
    EXPECT_EQ(Flown().craft, "GreenPlane");
    EXPECT_TRUE(cloud.world.IsActive("Game/Players/GreenPlane"));
    EXPECT_FALSE(cloud.world.IsActive("Game/Players/Ghost"));
}

TEST(UserSessionTest, TheOwnLoadUsesOnlyTheAndroidLookUp) {
    CloudWorld cloud(Player(kPlayerId));
    // The player's id stands in "ios" while "android" is empty, and 999 coins mark the save. If
    // the load searched "ios" as well, it would take this record and no new one would be made.
    const std::string iosOnly = cloud.AddUser({{"android", std::string()},
                                               {"ios", std::string(kPlayerId)},
                                               {"save", SaveWithGrants(cloud.world, 999, 0, 0)}});
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));
    EXPECT_NE(Progress().documentId, iosOnly);
    EXPECT_EQ(cloud.UsersWhere("android", kPlayerId).size(), 1u) << "the new-player path made a record";
    EXPECT_NE(Progress().coins, 999);
}

// Two records share one id, and the log must name each of them once for a single load. Which of
// the two saves stays in the progress is left open here.
TEST(UserSessionTest, EveryMatchingRecordIsHandedToTheCallbackInTurn) {
    CloudWorld cloud(Player(kPlayerId));
    const std::string first = cloud.AddUser({{"android", std::string(kPlayerId)}, {"save", SaveWithGrants(cloud.world, 1, 0, 0)}});
    const std::string second = cloud.AddUser({{"android", std::string(kPlayerId)}, {"save", SaveWithGrants(cloud.world, 2, 0, 0)}});
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));
    const std::vector<std::string> logs = cloud.world.Logs();
    EXPECT_EQ(CountLines(logs, "App: Firebase: Load: Data received " + first), 1);
    EXPECT_EQ(CountLines(logs, "App: Firebase: Load: Data received " + second), 1);
}

TEST(UserSessionTest, AFailedLookUpShowsNoInternetOnceAndTheDispatcherRetries) {
    CloudWorld cloud(Player(kPlayerId));
    cloud.AddUser({{"android", std::string(kPlayerId)}, {"save", SaveWithGrants(cloud.world, 12, 0, 0)}});
    // Waits for the sign-in first, so that the failures queued next meet the loading of the
    // record.
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().IsUserAuthenticated(); }));
    cloud.Faults().FailNext(3, FailureKind::Offline, "users");
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));
    const std::vector<std::string> logs = cloud.world.Logs();
    EXPECT_GE(CountLines(logs, "App: Save data: Read failed"), 2);
    EXPECT_EQ(Progress().coins, 12);
    EXPECT_TRUE(MainMenu::instance->saveOptionsEnabled);
    // The successful retry clears the flag, but the title keeps the last text shown. That is how
    // the test can still see that the message appeared.
    EXPECT_FALSE(User::isInternetMessageShown);
    EXPECT_EQ(MainMenu::instance->messageTitle, "No internet") << "the last message shown";
}

TEST(UserSessionTest, AFailedSaveLookUpWritesNothingAndEndsTheSave) {
    CloudWorld cloud(Player(kPlayerId));
    const std::string id = cloud.AddUser({{"android", std::string(kPlayerId)}, {"save", SaveWithGrants(cloud.world, 12, 0, 0)}});
    ASSERT_TRUE(cloud.world.FramesUntil([] { return Session().isCloudDataLoaded; }));
    cloud.Settle();
    const std::optional<DocumentFields> before = cloud.StoredUser(id);
    // The save begins with a look-up of the record, and this one failure hits it. The save must
    // then stop, as it cannot know about a block or a new grant.
    cloud.Faults().FailNext(1, FailureKind::Offline, "users");
    Progress().coins = 77;
    Session().LoadSaveGameSQL(true);
    cloud.Settle();
    EXPECT_EQ(cloud.StoredUser(id), before);
    // Both flags have to fall on the failing path too, as they mark work that has ended.
    EXPECT_FALSE(Session().isCloudDataLoadSaveInProgress);
    EXPECT_FALSE(Session().isGameDataLoadInProgress);
}

TEST(UserSessionTest, TheSaveLogIsARingOf1001SlotsAndGetLogStopsAtTheFirstGap) {
    CloudWorld cloud(Player(kPlayerId));
    cloud.world.Frame();
    LocalSettings& settings = *cloud.world.Service().settings;
    // The slots run from 0 to 1000, so a counter of 1001 is one past the last. The next entry goes
    // to slot 0 and the counter continues at 1, with no slot 1001 created.
    settings.SetInt("LogNumber", 1001);
    Session().CreateLog("wrapped");
    EXPECT_EQ(settings.GetString("LogNumber_0"), "wrapped");
    EXPECT_EQ(settings.GetInt("LogNumber"), 1);
    EXPECT_FALSE(settings.HasKey("LogNumber_1001"));

    // Fills slots 0 to 5 and leaves 6 empty before the entry in 7. GetLog reads upwards from 0,
    // ends each entry with a line break and stops at 6, so slot 7 is not part of the result.
    for (int slot = 0; slot < 6; ++slot) settings.SetString("LogNumber_" + std::to_string(slot), "e" + std::to_string(slot));
    settings.SetString("LogNumber_7", "after the gap");
    EXPECT_EQ(Session().GetLog(), "e0\ne1\ne2\ne3\ne4\ne5\n");
}

TEST(UserSessionTest, TheFirstProbeAnswerComesWithTheNextCall) {
    CloudWorld cloud(Player(""));
    cloud.world.Frame();
    std::vector<std::string> errors;
    ASSERT_TRUE(Configuration::ApplyDeploymentSettings({{"CONNECTIVITY_PROBE_ADDRESS", "https://probe.example/"}}, &errors));
    auto& web = cloud.world.Adapters().WebRequests();
    web.TakeRequests();
    // Queued before the first call, because that call starts the probe which takes this answer.
    web.AnswerNext(Result<int>(Fail(FailureKind::Refused, "503")));
    // The call does not wait for the network: it starts a probe and returns the status known so
    // far, which is true at first. The refusal arrives during the frames below and shows in the
    // next call.
    EXPECT_TRUE(Session().IsInternetAvailable()) << "the answer of no probe yet";
    cloud.world.Frames(3);
    EXPECT_FALSE(Session().IsInternetAvailable());
    EXPECT_TRUE(RequestFlags::instance->internetConnectionProblem);
    const auto sent = web.TakeRequests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].method, "HEAD");
    EXPECT_EQ(sent[0].url, Configuration::Deployment().CONNECTIVITY_PROBE_ADDRESS);
    EXPECT_EQ(sent[0].timeout, 5000ms);

    // With no network the answer is false at once and no request is sent. The list was emptied
    // above, so anything in it now would be a new probe.
    web.SetReachability(NetworkReachability::NotReachable);
    cloud.world.Frames(3);
    EXPECT_FALSE(Session().IsInternetAvailable());
    EXPECT_TRUE(web.TakeRequests().empty()) << "no probe without a network";
}

// The embedded cloud needs no internet: without a probe address the network's reachability decides.
TEST(UserSessionTest, WithoutAProbeAddressReachabilityAloneDecides) {
    CloudWorld cloud(Player(""));
    cloud.world.Frames(3);
    ASSERT_EQ(Configuration::Deployment().CONNECTIVITY_PROBE_ADDRESS, "");
    auto& web = cloud.world.Adapters().WebRequests();
    web.TakeRequests();
    // Every request would now fail, so a probe sent in spite of the empty address would turn the
    // result to false after the frames below.
    web.AnswerAll(Result<int>(Fail(FailureKind::Offline, "no internet")));
    EXPECT_TRUE(Session().IsInternetAvailable());
    cloud.world.Frames(3);
    EXPECT_TRUE(Session().IsInternetAvailable());
    EXPECT_TRUE(web.TakeRequests().empty());
    // No frame is run before the next check: reachability is read in the call itself, unlike a
    // probe's answer.
    web.SetReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(Session().IsInternetAvailable());
}

// The probe over real HTTP, against a server of the test's own on loopback.
TEST(UserSessionTest, TheProbeCountsAnErrorStatusAsNotConnected) {
    httplib::Server server;
    int status = 204;
    server.Get("/probe", [&status](const httplib::Request&, httplib::Response& response) { response.status = status; });
    // The system picks a free port, so runs side by side do not collide. The port must be known
    // before the address is put into the settings.
    const int port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until the server is stopped, so it needs a thread of its own. The
    // loop after it waits until requests are accepted.
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);

    CloudWorld cloud(Player(""));
    cloud.world.Frame();
    std::vector<std::string> errors;
    ASSERT_TRUE(Configuration::ApplyDeploymentSettings(
        {{"CONNECTIVITY_PROBE_ADDRESS", "http://127.0.0.1:" + std::to_string(port) + "/probe"}}, &errors));
    CurlWebRequests curl(*cloud.world.Service().mainLoop, *cloud.world.Service().log);
    cloud.world.Service().webRequests = &curl;

    // Each probe is started by a call and answered a few frames later, while the game runs on.
    const auto probeFinds = [&](bool connected) {
        // Stops as soon as the status matches, or after 400 rounds, at least 0.8 seconds of sleep.
        // The sleep matters: frames alone could pass faster than a real HTTP answer arrives.
        for (int i = 0; i < 400 && Session().internetStatus != connected; ++i) {
            Session().IsInternetAvailable();
            cloud.world.Frame();
            std::this_thread::sleep_for(2ms);
        }
        return Session().internetStatus == connected;
    };
    // Each step expects the opposite of the one before. probeFinds returns at once when the status
    // already matches, so expecting the same result twice would pass without a new probe.
    status = 500;
    EXPECT_TRUE(probeFinds(false)) << "an error status is no connection";
    status = 204;
    EXPECT_TRUE(probeFinds(true));
    status = 503;
    EXPECT_TRUE(probeFinds(false));
    // The order matters: join waits for the listening call to return, which it does only after
    // stop, and a thread that is destroyed without being joined ends the program.
    server.stop();
    serving.join();
}

}  // namespace
}  // namespace vortello::testing
