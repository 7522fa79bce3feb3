// Gift codes, timed boosts, presents, referral use and rights on the real store, in the whole game.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cloud_world.h"
#include "flight/request_flags.h"
#include "menus/main_menu.h"
#include "engine/text.h"
#include "platform/date_text.h"

namespace vortello::testing {
namespace {

using GiftAnswer = FirebaseInterface::GiftAnswer;
using RefferalAnswer = FirebaseInterface::RefferalAnswer;

// The id the fixture's world signs in with. It is also the owner of presents and of one referral
// code, and the tail of the use record's key, as in "SPRING26_g-grants-1".
constexpr const char* kPlayer = "g-grants-1";

// The full answer for a refused code. Tests compare whole maps, so a refusal that leaves out a key
// or still carries an amount fails, not just one with "found" set.
const GiftAnswer kNoGift{{"found", 0}, {"coins", 0}, {"gems", 0}, {"premium", 0}};

// A complete gift document in which only the use limits vary. The amounts are all different (100,
// 5, 3), so an answer that mixes up two of them shows. Cases that need a broken gift start from
// this one and spoil a single field.
DocumentFields GiftFields(int maxUses, int currentUses) {
    return {{"maxUses", std::int32_t{maxUses}},
            {"currentUses", std::int32_t{currentUses}},
            {"coins", std::int32_t{100}},
            {"gems", std::int32_t{5}},
            {"premium", std::int32_t{3}}};
}

// Within the second or two a few frames take, cut to whole seconds.
void ExpectAbout(LocalTime actual, LocalTime expected) {
    // A grant made at 12:00:00.8 is stored as 12:00:00, which is 0.8 s before the expected time,
    // so the lower bound has to reach a second back. The upper bound leaves room for the frames
    // run between taking the expected time and the write.
    EXPECT_GE(actual, expected - std::chrono::seconds{1}) << FormatDateText(actual);
    EXPECT_LE(actual, expected + std::chrono::seconds{2}) << FormatDateText(actual);
}

// Every answer a callback got; the operation must give exactly one.
template <class Answer>
struct Answers {
    // A list rather than a single slot, so that a second answer is kept and the size check can see
    // it. The callback captures this object by address: it has to stay in place until the
    // operation has answered, which is why tests settle before it leaves scope.
    std::vector<Answer> given;
    auto Callback() {
        return [this](const Answer& answer) { given.push_back(answer); };
    }
};

// Each test gets a new fixture and with it a new CloudWorld. The tests seed documents, call one
// FirebaseInterface operation, run frames so that it can finish, then compare four things: the
// stored documents, the progress in memory, the log lines and the relay's requests.
class GrantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The load comes first because it logs and starts checks of its own. Draining the logs and
        // requests afterwards lets a test count lines from zero; in the other order the load's
        // lines would end up in those counts.
        cloud.world.UntilRecordLoaded();
        cloud.world.TakeLogs();
        Relay().TakeRequests();
    }

    FirebaseInterface& Firebase() { return cloud.Firebase(); }
    // Looked up on each call rather than kept as a reference, so a test reads whatever instance is
    // current at that moment.
    CloudVariables& Progress() { return *CloudVariables::instance; }
    MainMenu& Menu() { return *MainMenu::instance; }
    RecordingWebRequests& Relay() { return cloud.world.Adapters().WebRequests(); }
    // Expected dates are worked out from the world's device time, the clock the stored dates are
    // compared with.
    LocalTime Now() { return cloud.world.DeviceTime(); }

    // Waits until the write is done, so the document is in place when the next line runs. A failed
    // ASSERT leaves just this helper: the test is marked as failed, but its body goes on.
    void Put(const DocumentPath& path, const DocumentFields& fields) {
        auto written = cloud.Await<Status>(
            [&](DocumentDatabase& db, auto done) { db.Set(path, fields, std::move(done)); });
        ASSERT_TRUE(written.Ok());
    }
    // A failed read and a document that does not exist both come back as nullopt.
    std::optional<DocumentFields> Stored(const DocumentPath& path) {
        auto read = cloud.Await<Result<DocumentSnapshot>>(
            [&](DocumentDatabase& db, auto done) { db.Get(path, std::move(done)); });
        if (!read.Ok() || !read.Value().exists) return std::nullopt;
        return read.Value().document.fields;
    }
    // A failed query looks like one that matched nothing: both give an empty list.
    std::vector<Document> Query(const DocumentQuery& query) {
        auto found = cloud.Await<Result<QueryResult>>(
            [&](DocumentDatabase& db, auto done) { db.Query(query, std::move(done)); });
        return found.Ok() ? found.Value().documents : std::vector<Document>{};
    }
    // Gives nullopt for a missing document as well as for a missing field. Compared with a plain
    // DocumentValue, nullopt is unequal, so an expected field that is absent fails the check
    // without a separate test for presence.
    std::optional<DocumentValue> StoredField(const DocumentPath& path, const std::string& field) {
        const auto fields = Stored(path);
        if (!fields || !fields->contains(field)) return std::nullopt;
        return fields->at(field);
    }

    // Runs frames until the callback has answered, then a few more to catch a second answer.
    template <class Answer>
    void Settle(const Answers<Answer>& answers) {
        // The limit ends the wait when no answer comes; the list then stays empty and the caller's
        // size check reports it.
        cloud.world.FramesUntil([&] { return !answers.given.empty(); }, 60);
        cloud.Settle();
    }
    // Redeems in the fixture's own world and hands back the first answer. With no answer at all it
    // returns an empty map, which differs from kNoGift, so silence cannot pass for a refusal.
    GiftAnswer Redeem(const std::string& code) {
        Answers<GiftAnswer> answers;
        Firebase().CheckGiftCode(code, answers.Callback());
        Settle(answers);
        EXPECT_EQ(answers.given.size(), 1u) << "the callback is called exactly once";
        return answers.given.empty() ? GiftAnswer{} : answers.given.front();
    }

    CloudWorld cloud{{.player = {.id = kPlayer, .name = "Zoe"}}};
};

// Gift codes ----------------------------------------------------------------------------------------

TEST_F(GrantsTest, ARedeemedCodeTakesOneUseRecordsThePlayerAndCountsOnce) {
    // Two uses allowed and none taken: after the first redemption one is still free, so the
    // refusal of the second try further down has to come from the player's use record and not from
    // the limit.
    Put({"gifts", "SPRING26"}, GiftFields(2, 0));
    // The counter is compared with its value before the call, so the test does not depend on what
    // the loaded record holds.
    const int counted = Progress().giftsCodeCounter;

    const GiftAnswer first = Redeem("SPRING26");
    EXPECT_EQ(first, (GiftAnswer{{"found", 1}, {"coins", 100}, {"gems", 5}, {"premium", 3}}));
    EXPECT_EQ(StoredField({"gifts", "SPRING26"}, "currentUses"), DocumentValue(std::int32_t{1}));
    // The record's key joins code and player id, which gives one document per player and code.
    // Finding it is what turns the same player away the second time.
    const auto use = Stored({"giftsUses", std::string("SPRING26_") + kPlayer});
    ASSERT_TRUE(use);
    EXPECT_EQ(CloudWorld::Text(use, "code"), "SPRING26");
    EXPECT_EQ(CloudWorld::Text(use, "userId"), kPlayer);
    EXPECT_TRUE(ParseDateText(CloudWorld::Text(use, "date")).has_value());
    EXPECT_EQ(Progress().giftsCodeCounter, counted + 1);
    const auto logs = cloud.world.TakeLogs();
    EXPECT_EQ(CountLines(logs, "App: Firebase: GetGift: CheckGiftCode"), 1);
    // This line is logged once for each run of the use-taking step, so a count of one means the
    // step was not repeated. The race test below expects two.
    EXPECT_EQ(CountLines(logs, "App: Gift: Add player usage"), 1);

    // The same player again: nothing, and the counter stays.
    EXPECT_EQ(Redeem("SPRING26"), kNoGift);
    // The log names the reason for the refusal, since the answer itself is the same for every
    // refused code.
    EXPECT_TRUE(cloud.world.Logged("App: Firebase: GetGift: CheckGiftCode: User already exist"));
    EXPECT_EQ(StoredField({"gifts", "SPRING26"}, "currentUses"), DocumentValue(std::int32_t{1}));
    EXPECT_EQ(Progress().giftsCodeCounter, counted + 1);
}

TEST_F(GrantsTest, ACodeThatGivesNothingRecordsNothingAndTheRightCodeStillWorksAfterAFailedStep) {
    // One way for a redemption to give nothing. A fault named in failing is armed before the call
    // and so hits a read; failTheStep arms it after the call, when the gift's read is already on
    // its way.
    struct Case {
        std::string name;
        std::optional<DocumentFields> gift = {};     // nullopt: no such code
        std::optional<std::string> failing = {};     // a collection whose next operation fails
        bool failTheStep = false;            // the use-taking step fails, not a read
        bool redeemableAfter = false;
    };
    DocumentFields noPremium = GiftFields(5, 0);
    noPremium.erase("premium");
    DocumentFields coinsAsText = GiftFields(5, 0);
    coinsAsText["coins"] = std::string("100");
    // The order matters: codes are numbered by position, so "lacks a field" gets CODE2 and "a
    // field of another type" gets CODE3, the two names the log checks after the loop look for.
    const std::vector<Case> cases{
        {.name = "no such code", .gift = std::nullopt},
        {.name = "used up", .gift = GiftFields(1, 1)},
        {.name = "lacks a field", .gift = noPremium},
        {.name = "a field of another type", .gift = coinsAsText},
        {.name = "gift read fails", .gift = GiftFields(5, 0), .failing = "gifts", .redeemableAfter = true},
        {.name = "use read fails", .gift = GiftFields(5, 0), .failing = "giftsUses", .redeemableAfter = true},
        {.name = "step fails", .gift = GiftFields(5, 0), .failTheStep = true, .redeemableAfter = true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A code of its own for each case keeps a use record or a count left by one case from
        // deciding the next.
        const std::string code = "CODE" + std::to_string(index++);
        if (c.gift) Put({"gifts", code}, *c.gift);
        // Stays nullopt for the case without a gift document. The later comparison is then between
        // two empty values, which are equal, so the same check serves all cases.
        const auto usesBefore = StoredField({"gifts", code}, "currentUses");
        const int counted = Progress().giftsCodeCounter;
        if (c.failing) cloud.Faults().FailNext(1, FailureKind::Offline, *c.failing);

        Answers<GiftAnswer> answers;
        Firebase().CheckGiftCode(code, answers.Callback());
        // The gift is being read; the step is the next operation on it.
        if (c.failTheStep) cloud.Faults().FailNext(1, FailureKind::Offline, "gifts");
        Settle(answers);
        ASSERT_EQ(answers.given.size(), 1u) << "the callback is called exactly once";
        EXPECT_EQ(answers.given.front(), kNoGift);
        EXPECT_EQ(StoredField({"gifts", code}, "currentUses"), usesBefore);
        // A use record left behind by a failed try would block the retry below, because the player
        // would count as having used the code already.
        EXPECT_FALSE(Stored({"giftsUses", code + "_" + kPlayer}));
        EXPECT_EQ(Progress().giftsCodeCounter, counted);
        // The fault covers a single operation and is spent by now. The retry runs against the same
        // gift and succeeds if the failed try left neither a use nor a record.
        if (c.redeemableAfter) {
            EXPECT_EQ(Redeem(code).at("found"), 1) << "the player may try again";
        }
    }
    // The logs are not drained inside the loop, so lines from the third and fourth case can still
    // be found here.
    EXPECT_TRUE(cloud.world.Logged("App: Firebase: GetGift: CheckGiftCode: Gift document lacks a number field: CODE2"));
    EXPECT_TRUE(cloud.world.Logged("App: Firebase: GetGift: CheckGiftCode: Gift document lacks a number field: CODE3"));
}

TEST_F(GrantsTest, AUseTakenBetweenTheReadAndTheStepIsReadAgain) {
    // With two uses allowed, the other player's use leaves one free, so this redemption should
    // still succeed. The first read sees 0, the repeated one sees 1 and writes 2. Writing from the
    // first read would store 1 and lose the other player's use.
    Put({"gifts", "RACE"}, GiftFields(2, 0));
    Answers<GiftAnswer> answers;
    Firebase().CheckGiftCode("RACE", answers.Callback());
    // A single frame, because the other player's write has to fall between this read and the step;
    // running more frames could let the step finish first.
    cloud.world.Frame();  // the gift is read with no use taken
    // Another player takes a use before this one's step lands.
    Put({"gifts", "RACE"}, GiftFields(2, 1));
    Settle(answers);
    ASSERT_EQ(answers.given.size(), 1u);
    EXPECT_EQ(answers.given.front().at("found"), 1);
    EXPECT_EQ(StoredField({"gifts", "RACE"}, "currentUses"), DocumentValue(std::int32_t{2}));
    // Two lines for one answer: the step ran once on the outdated gift and once more after reading
    // it again.
    EXPECT_EQ(CountLines(cloud.world.Logs(), "App: Gift: Add player usage"), 2);
}

TEST_F(GrantsTest, TheLastUseGoesToTheFirstPlayerAndASecondPlayerGetsNothing) {
    Put({"gifts", "ONCE"}, GiftFields(1, 0));
    EXPECT_EQ(Redeem("ONCE").at("found"), 1);

    // A second player in a world of its own. It is given the first world's cloud file, so the gift
    // and the use already taken are there for it too.
    CloudWorld other{{.seed = 2,
                      .player = {.id = "g-grants-2", .name = "Max"},
                      .cloudFile = cloud.world.Adapters().CloudFile()}};
    // SetUp waited for the first world's record alone, so this world has to load its own before it
    // redeems.
    other.world.UntilRecordLoaded();
    Answers<GiftAnswer> answers;
    other.Firebase().CheckGiftCode("ONCE", answers.Callback());
    // Redeem and Settle run frames in the fixture's world, so their steps are repeated here for
    // the other one.
    other.world.FramesUntil([&] { return !answers.given.empty(); }, 60);
    other.Settle();
    ASSERT_EQ(answers.given.size(), 1u);
    EXPECT_EQ(answers.given.front(), kNoGift);
    cloud.world.Scene();  // back to the first world
    EXPECT_EQ(StoredField({"gifts", "ONCE"}, "currentUses"), DocumentValue(std::int32_t{1}));
    // The query goes by code and not by player, so it would also find a record written for the
    // second player.
    EXPECT_EQ(Query({.collection = "giftsUses", .conditions = {{"code", std::string("ONCE")}}}).size(), 1u);
}

// Timed boosts --------------------------------------------------------------------------------------

TEST_F(GrantsTest, AGrantExtendsARunningBoostAndStartsALapsedOrNewOneFromNow) {
    // Where fromNow is false the grant adds to the stored end, and expectedFromBase can be
    // compared exactly because that end is in whole seconds. Where it is true, expectedFromBase is
    // unused and the end is checked within a window.
    struct Case {
        std::string name;
        std::optional<LocalTime> storedEnd;
        int months;
        int days;
        LocalTime expectedFromBase;  // when the grant extends the stored end
        bool fromNow;
    };
    // The first and last case need a stored end that is still ahead, so the world's device time
    // has to lie before 10 June 2026. Past that, those boosts would count as lapsed and start from
    // now.
    const LocalTime now = Now();
    const LocalTime tenth = MakeLocalTime(2026, 6, 10, 9, 30, 0);
    // In the last case, 31 August plus one month has no matching day and falls back to 30
    // September; two more days give 2 October. Letting the missing day run over to 1 October would
    // give 3 October instead.
    const std::vector<Case> cases{
        {"running until the 10th", tenth, 0, 7, MakeLocalTime(2026, 6, 17, 9, 30, 0), false},
        {"ended yesterday", now - std::chrono::days{1}, 0, 7, {}, true},
        {"none yet", std::nullopt, 0, 7, {}, true},
        {"a month from the 31st", MakeLocalTime(2026, 8, 31, 8, 0, 0), 1, 2, MakeLocalTime(2026, 10, 2, 8, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentPath path{"subscriptions", Progress().documentId};
        if (c.storedEnd) {
            Put(path, {{"startDate", FormatDateText(now)}, {"endDate", FormatDateText(*c.storedEnd)}, {"manual", true}});
        } else {
            // All cases share one document, so "none yet" has to delete what the case before it
            // left behind.
            cloud.Await<Status>([&](DocumentDatabase& db, auto done) { db.Delete(path, std::move(done)); });
        }
        const int vip = Progress().vipCounter;
        cloud.world.TakeLogs();
        // Taken directly before the call, because running frames moves the time on and the window
        // is narrow.
        const LocalTime grantedAt = Now();
        Firebase().AddSubscription(Progress().documentId, c.months, c.days);
        cloud.Settle();

        const auto stored = Stored(path);
        const auto end = ParseDateText(CloudWorld::Text(stored, "endDate"));
        ASSERT_TRUE(end);
        if (c.fromNow) {
            // Days alone are enough here, as the cases that start from now grant no months.
            ExpectAbout(*end, grantedAt + std::chrono::days{c.days});
        } else {
            EXPECT_EQ(*end, c.expectedFromBase);
        }
        const auto start = ParseDateText(CloudWorld::Text(stored, "startDate"));
        ASSERT_TRUE(start);
        // The start date moves to the moment of the grant even when the end is carried on from a
        // boost that is still running.
        ExpectAbout(*start, grantedAt);
        ASSERT_TRUE(stored && stored->contains("manual"));
        EXPECT_EQ(stored->at("manual"), DocumentValue(true));
        EXPECT_TRUE(Progress().subsriptionActive);
        // An exact comparison with the parsed text: the end kept in memory has to be cut to whole
        // seconds like the stored one, or the two would differ by a fraction.
        EXPECT_EQ(Progress().subsriptionEndDate, *end);
        EXPECT_EQ(Progress().vipCounter, vip + 1);
        EXPECT_TRUE(Menu().subscriptionBadge->ActiveSelf());
        const auto logs = cloud.world.TakeLogs();
        EXPECT_EQ(CountLines(logs, "App: Shop: Subscription: Add"), 1);
        EXPECT_EQ(CountLines(logs, "App: Firebase: Add subscription: Success"), 1);
    }
}

TEST_F(GrantsTest, AMultiplierGrantGoesToTheGemBoostWhenGemsAreGivenElseToTheCoinBoost) {
    // The last two arguments are the coin and the gem multiplier, and the one that is not zero
    // picks the boost. Here 0 and 3 write to gemsSubscriptions; the later call with 2 and 0 writes
    // to coinsSubscriptions.
    Firebase().AddCoinsGemsSubscription(Progress().documentId, 0, 1, 0, 3);
    cloud.Settle();
    const auto gems = Stored({"gemsSubscriptions", Progress().documentId});
    ASSERT_TRUE(gems && gems->contains("multiplier"));
    EXPECT_EQ(gems->at("multiplier"), DocumentValue(std::int32_t{3}));
    EXPECT_TRUE(Progress().gemsSubsriptionActive);
    EXPECT_EQ(Progress().gemsMultiplier, 3);
    // ParseDateText gives an optional. An unreadable text would give nullopt, which is unequal to
    // the date in memory and fails here.
    EXPECT_EQ(Progress().gemsSubsriptionEndDate, ParseDateText(CloudWorld::Text(gems, "endDate")));
    EXPECT_TRUE(Menu().gemsSubscriptionBadge->ActiveSelf());
    // By the time the badge is drawn slightly less than 24 hours remain. Plain rounding would show
    // 1, so anything under a day has to be caught first.
    EXPECT_EQ(Menu().gemsBadgeText->text, "<1") << "a day from a moment ago";
    EXPECT_FALSE(Stored({"coinsSubscriptions", Progress().documentId}));

    Firebase().AddCoinsGemsSubscription(Progress().documentId, 0, 1, 2, 0);
    cloud.Settle();
    EXPECT_EQ(StoredField({"coinsSubscriptions", Progress().documentId}, "multiplier"), DocumentValue(std::int32_t{2}));
    EXPECT_TRUE(Progress().coinsSubsriptionActive);
    EXPECT_EQ(Progress().coinsMultiplier, 2);
    EXPECT_TRUE(Menu().coinsSubscriptionBadge->ActiveSelf());
    // Both kinds of multiplier log the same success line, so the two grants of this test add up to
    // two.
    EXPECT_EQ(CountLines(cloud.world.Logs(), "App: Firebase: Add coins/gems subscription: Success"), 2);
}

TEST_F(GrantsTest, TwoGrantsAtOnceAddUpAndNeitherIsLost) {
    const LocalTime grantedAt = Now();
    // No frame runs between the two calls, so the grants overlap. If the later write simply
    // replaced the earlier one, the boost would end after 7 or 3 days instead of 10.
    Firebase().AddSubscription(Progress().documentId, 0, 7);
    Firebase().AddSubscription(Progress().documentId, 0, 3);
    cloud.world.Frames(12);
    const std::string end = CloudWorld::Text(Stored({"subscriptions", Progress().documentId}), "endDate");
    const auto parsed = ParseDateText(end);
    ASSERT_TRUE(parsed);
    // Both read "no boost" at the same moment; the second is read again and extends the first.
    ExpectAbout(*parsed, grantedAt + std::chrono::days{10});
    EXPECT_EQ(Progress().subsriptionEndDate, *parsed);
}

TEST_F(GrantsTest, AFailedGrantHidesTheBadgesAndKeepsTheProgressAndAFailedReadChangesNothing) {
    struct Case {
        std::string name;
        bool premium;
        bool readFails;
    };
    // The first two cases fail the write and the last one the read. What tells them apart is
    // whether the fault is armed before or after the grant is asked for.
    for (const Case& c : {Case{"premium write", true, false}, Case{"multiplier write", false, false},
                          Case{"premium read", true, true}}) {
        SCOPED_TRACE(c.name);
        // The badges are switched on by hand, whatever is stored, because hiding can be seen just
        // on a badge that is showing.
        Menu().subscriptionBadge->SetActive(true);
        Menu().coinsSubscriptionBadge->SetActive(true);
        Menu().gemsSubscriptionBadge->SetActive(true);
        const bool premiumBefore = Progress().subsriptionActive;
        const bool coinsBefore = Progress().coinsSubsriptionActive;
        const int vipBefore = Progress().vipCounter;
        const std::string collection = c.premium ? "subscriptions" : "coinsSubscriptions";
        cloud.world.TakeLogs();
        // Armed before the call, so the fault meets the boost's read, the first operation on that
        // collection.
        if (c.readFails) cloud.Faults().FailNext(1, FailureKind::Offline, collection);
        if (c.premium) {
            Firebase().AddSubscription(Progress().documentId, 0, 7);
        } else {
            Firebase().AddCoinsGemsSubscription(Progress().documentId, 0, 1, 2, 0);
        }
        // The boost is being read; the write is the next operation on it.
        if (!c.readFails) cloud.Faults().FailNext(1, FailureKind::Offline, collection);
        cloud.Settle();
        EXPECT_FALSE(Stored({collection, Progress().documentId}));
        EXPECT_EQ(Progress().subsriptionActive, premiumBefore);
        EXPECT_EQ(Progress().coinsSubsriptionActive, coinsBefore);
        EXPECT_EQ(Progress().vipCounter, vipBefore);
        const auto logs = cloud.world.TakeLogs();
        // A failed read ends the grant early: no "Failed" line is logged and the premium badge
        // stays as it was.
        if (c.readFails) {
            EXPECT_TRUE(Menu().subscriptionBadge->ActiveSelf()) << "nothing changes";
            EXPECT_EQ(CountLines(logs, "Failed"), 0);
        } else if (c.premium) {
            // A failed premium write hides the premium badge and leaves the coin badge showing.
            EXPECT_EQ(CountLines(logs, "App: Firebase: Add subscription: Failed"), 1);
            EXPECT_FALSE(Menu().subscriptionBadge->ActiveSelf());
            EXPECT_TRUE(Menu().coinsSubscriptionBadge->ActiveSelf());
        } else {
            // A failed multiplier write hides both the coin and the gem badge, although this grant
            // was for coins; the premium badge is left alone.
            EXPECT_EQ(CountLines(logs, "App: Firebase: Add coins/gems subscription: Failed"), 1);
            EXPECT_FALSE(Menu().coinsSubscriptionBadge->ActiveSelf());
            EXPECT_FALSE(Menu().gemsSubscriptionBadge->ActiveSelf());
            EXPECT_TRUE(Menu().subscriptionBadge->ActiveSelf());
        }
    }
}

TEST_F(GrantsTest, AStoredEndThatIsNoDateTextIsLoggedAndTheGrantStartsFromNow) {
    const DocumentPath path{"subscriptions", Progress().documentId};
    // Year first and with dashes, whereas date texts here look like "31.12.2026 10:00:00". If this
    // text were read as a date, the grant would extend it to 3 July instead of starting from now.
    Put(path, {{"endDate", std::string("2026-07-01 10:00:00")}, {"manual", true}});
    const LocalTime grantedAt = Now();
    Firebase().AddSubscription(Progress().documentId, 0, 2);
    cloud.Settle();
    // The text stops at the slash, so the document id that follows is not part of the check.
    EXPECT_TRUE(cloud.world.Logged("App: Firebase: Add boost: stored end date cannot be read, the boost starts now: subscriptions/"));
    const auto end = ParseDateText(CloudWorld::Text(Stored(path), "endDate"));
    ASSERT_TRUE(end);
    ExpectAbout(*end, grantedAt + std::chrono::days{2});
}

TEST_F(GrantsTest, EachCheckAnswersOnceWhetherTheStoredBoostRuns) {
    struct Case {
        std::string name;
        std::optional<DocumentFields> stored;
        bool readFails;
        bool running;
        std::string log;
    };
    // Kept as text, because the same string is stored and later compared with the end date in
    // memory.
    const std::string future = FormatDateText(Now() + std::chrono::hours{60});
    const std::string past = FormatDateText(Now() - std::chrono::hours{1});
    // "read fails" stores a boost that would count as running, so its answer of false can come
    // from the failed read alone. The stored multipliers 4 and 6 differ from the 2 set in memory,
    // which shows whether a check has copied them.
    const std::vector<Case> cases{
        {"none", std::nullopt, false, false, ""},
        {"read fails", DocumentFields{{"endDate", future}, {"multiplier", std::int32_t{4}}}, true, false, ""},
        {"running", DocumentFields{{"endDate", future}, {"multiplier", std::int32_t{4}}}, false, true,
         "App: Firebase: Subscription: Coins Subscription is valid"},
        {"ended", DocumentFields{{"endDate", past}, {"multiplier", std::int32_t{6}}}, false, false,
         "App: Firebase: Subscription: Coins Subscription is invalid"},
        {"no date text", DocumentFields{{"endDate", std::string("1.7.2026 10:00")}, {"multiplier", std::int32_t{4}}},
         false, false, "App: Firebase: Subscription: Boost document cannot be read, taken as not running: coinsSubscriptions/"},
        {"no multiplier", DocumentFields{{"endDate", future}}, false, false,
         "App: Firebase: Subscription: Boost document cannot be read, taken as not running: coinsSubscriptions/"},
    };
    const DocumentPath path{"coinsSubscriptions", Progress().documentId};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud.Await<Status>([&](DocumentDatabase& db, auto done) { db.Delete(path, std::move(done)); });
        if (c.stored) Put(path, *c.stored);
        // Memory is set to a running boost with multiplier 2 before each check. That makes both
        // outcomes visible: a check that switches the boost off and one that leaves it untouched.
        Progress().coinsSubsriptionActive = true;
        Progress().coinsMultiplier = 2;
        const LocalTime endBefore = Progress().coinsSubsriptionEndDate;
        cloud.world.TakeLogs();
        if (c.readFails) cloud.Faults().FailNext(1, FailureKind::Offline, "coinsSubscriptions");
        Answers<bool> answers;
        Firebase().CheckCoinsSubscription(Progress().documentId, answers.Callback());
        Settle(answers);
        // Comparing the whole list checks the answer and the number of answers at once.
        ASSERT_EQ(answers.given, std::vector<bool>{c.running});
        if (!c.log.empty()) {
            EXPECT_TRUE(cloud.world.Logged(c.log));
        }
        if (c.running) {
            EXPECT_EQ(Progress().coinsMultiplier, 4);
            // Compared as text, since the stored end has no fraction of a second while the time it
            // was made from may have one.
            EXPECT_EQ(FormatDateText(Progress().coinsSubsriptionEndDate), future);
        } else if (c.name == "ended") {
            // A boost that has ended is switched off in memory, but its stored multiplier of 6 is
            // not taken over.
            EXPECT_FALSE(Progress().coinsSubsriptionActive);
            EXPECT_EQ(Progress().coinsMultiplier, 2) << "the multiplier keeps its value";
        } else {
            // With no document, a failed read or an unreadable boost, the answer is false while
            // the progress in memory keeps its values. Callers therefore cannot tell these cases
            // from an ended boost by the answer.
            EXPECT_TRUE(Progress().coinsSubsriptionActive) << "nothing is changed";
            EXPECT_EQ(Progress().coinsSubsriptionEndDate, endBefore);
        }
    }
}

TEST_F(GrantsTest, TheDispatcherAsksEachCheckUntilItsBadgeAnswersAndTheBadgesShowTheDaysLeft) {
    const std::string id = Progress().documentId;
    EXPECT_TRUE(RequestFlags::instance->subscriptionReady) << "answered after the load";
    EXPECT_FALSE(Menu().subscriptionBadge->ActiveSelf()) << "no boost stored";
    // 61 hours are 2.54 days and stay above 2.5 after a few frames. With 60 hours the value would
    // start at exactly 2.5, drop below it at once and round to 2.
    Put({"subscriptions", id}, {{"endDate", FormatDateText(Now() + std::chrono::hours{61})}});
    Put({"coinsSubscriptions", id},
        {{"endDate", FormatDateText(Now() + std::chrono::hours{10})}, {"multiplier", std::int32_t{2}}});
    Put({"gemsSubscriptions", id},
        {{"endDate", FormatDateText(Now() - std::chrono::hours{1})}, {"multiplier", std::int32_t{2}}});
    RequestFlags& flags = *RequestFlags::instance;
    // The load has already had the checks answered. Clearing the flags after the boosts are stored
    // makes the dispatcher ask again and see them.
    flags.subscriptionReady = flags.coinsSubscriptionReady = flags.gemsSubscriptionReady = false;
    cloud.world.TakeLogs();
    cloud.world.Frames(4);

    EXPECT_TRUE(flags.subscriptionReady && flags.coinsSubscriptionReady && flags.gemsSubscriptionReady);
    EXPECT_TRUE(Menu().subscriptionBadge->ActiveSelf());
    EXPECT_EQ(Menu().subBadgeText->text, "3") << "2.54 days rounded";
    EXPECT_TRUE(Menu().coinsSubscriptionBadge->ActiveSelf());
    EXPECT_EQ(Menu().coinsBadgeText->text, "<1");
    EXPECT_FALSE(Menu().gemsSubscriptionBadge->ActiveSelf());
    const auto logs = cloud.world.TakeLogs();
    // The three checks share this beginning, so three lines over four frames mean that each was
    // asked once and not again in every frame. The coin line checked next is one of the three.
    EXPECT_EQ(CountLines(logs, "App: User logged in: Check subsription status"), 3);
    EXPECT_EQ(CountLines(logs, "App: User logged in: Check subsription status: Coins: Document ID: " + id), 1);
    EXPECT_EQ(CountLines(logs, "App: MainMenu: ShowHideGemsSubscriptionBadge: Hide badge"), 1);
    EXPECT_EQ(CountLines(logs, "App: MainMenu: ShowHideSubscriptionBadge: END"), 1);
}

// Presents ------------------------------------------------------------------------------------------

TEST_F(GrantsTest, TwoWaitingPresentsAreBothCreditedAndTheOneWithANumberSetsIt) {
    // The arguments after the player are coins, gems and the confirmation number.
    Firebase().AddPresent(kPlayer, 100, 5, 654321);
    cloud.Settle();
    EXPECT_TRUE(cloud.world.Logged("App: League: Present: Add: Success"));
    // Taking the requests also empties the relay's list, so this check covers the notice for the
    // first present.
    const auto notices = Relay().TakeRequests();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].fields, (WebForm{{"recipientId", kPlayer},
                                         {"title", "Your Reward Has Landed!"},
                                         {"message", "Open the game before the universe changes its mind."}}));
    // A bonus present carries no number; its date text sorts after the first one's.
    auto added = cloud.Await<Result<std::string>>([&](DocumentDatabase& db, auto done) {
        // Added directly to the collection rather than through AddPresent, so that the document
        // has no number field at all.
        db.Add("presents",
               {{"coins", std::int32_t{3000}},
                {"gems", std::int32_t{1000}},
                {"user", std::string(kPlayer)},
                {"date", std::string("31.12.2026 10:00:00")},
                {"used", false}},
               std::move(done));
    });
    ASSERT_TRUE(added.Ok());
    // Read after both presents are stored and before the look, so the differences below are what
    // this one look credits: 100 + 3000 coins and 5 + 1000 gems.
    const int coins = Progress().coins, gems = Progress().gems, saves = cloud.world.RecordSaves();
    cloud.world.TakeLogs();

    Firebase().checkPresents(kPlayer);
    cloud.world.Frames(12);
    EXPECT_EQ(Progress().coins, coins + 3100);
    EXPECT_EQ(Progress().gems, gems + 1005);
    // The present without a number is the later one in date order, and it must not reset the
    // number the first one set.
    EXPECT_EQ(Progress().confirmationNumber, 654321);
    EXPECT_TRUE(cloud.world.Logged("App: League: Check presents: Presents calculated: 3100 1005"));
    EXPECT_TRUE(cloud.world.IsActive("Menu/RewardPanel"));
    const auto amount = [this](const std::string& path) {
        return cloud.world.Object("Menu/RewardPanel/" + path + "/Text")->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(amount("CoinsLeft"), "3100");
    EXPECT_EQ(amount("GemsRight"), "1005");
    // One save covers both presents; saving after each of them would raise the count by two.
    EXPECT_EQ(cloud.world.RecordSaves(), saves + 1);
    EXPECT_TRUE(Query({.collection = "presents", .conditions = {{"used", false}}}).empty());

    // Collected: a later look finds nothing.
    Firebase().checkPresents(kPlayer);
    cloud.world.Frames(6);
    EXPECT_EQ(Progress().coins, coins + 3100);
}

TEST_F(GrantsTest, APresentIsCreditedOnlyOnceItsMarkIsWrittenWhileItWasUnused) {
    struct Case {
        std::string name;
        bool markFails;  // else: collected elsewhere between the look and the mark
    };
    for (const Case& c : {Case{"mark fails", true}, Case{"collected elsewhere", false}}) {
        SCOPED_TRACE(c.name);
        // The present carries 40 coins and no gems, so coins alone show whether it was credited.
        auto added = cloud.Await<Result<std::string>>([&](DocumentDatabase& db, auto done) {
            db.Add("presents",
                   {{"coins", std::int32_t{40}}, {"gems", std::int32_t{0}}, {"user", std::string(kPlayer)},
                    {"date", FormatDateText(Now())}, {"used", false}},
                   std::move(done));
        });
        ASSERT_TRUE(added.Ok());
        const DocumentPath path{"presents", added.Value()};
        const int coins = Progress().coins;
        cloud.world.TakeLogs();
        Firebase().checkPresents(kPlayer);  // the look is on its way
        if (c.markFails) {
            // Armed while the look is under way, so the fault is left for the next operation on
            // presents, which is the mark.
            cloud.Faults().FailNext(1, FailureKind::Offline, "presents");
        } else {
            // Merging just the used field leaves the amounts readable, so the present is refused
            // because of its mark and not because of its contents.
            cloud.Await<Status>([&](DocumentDatabase& db, auto done) { db.Merge(path, {{"used", true}}, std::move(done)); });
        }
        // Waits for the summary line without its amounts, so the loop ends whatever was credited.
        // The coins are checked right away, before a later look has had time to credit the
        // present.
        cloud.world.FramesUntil([&] { return cloud.world.Logged("App: League: Check presents: Presents calculated: "); });
        EXPECT_EQ(Progress().coins, coins) << "not credited by this look";
        EXPECT_TRUE(cloud.world.Logged("App: League: Check presents: Presents calculated: 0 0"));
        EXPECT_TRUE(cloud.world.Logged("App: League: Check presents: Present not collected: " + added.Value()));

        // A failed mark leaves the present waiting: the reload after the save, and any later look,
        // credit it once in all.
        cloud.world.Frames(30);
        Firebase().checkPresents(kPlayer);
        cloud.world.Frames(30);
        // The failed mark is made good by a later look, which adds the 40 once even though several
        // looks have run. The present collected elsewhere adds nothing, but both end up marked as
        // used.
        EXPECT_EQ(Progress().coins, coins + (c.markFails ? 40 : 0));
        EXPECT_EQ(StoredField(path, "used"), DocumentValue(true));
    }
}

TEST_F(GrantsTest, AnUnreadablePresentIsLoggedAndKeepsWaiting) {
    auto added = cloud.Await<Result<std::string>>([&](DocumentDatabase& db, auto done) {
        // Unreadable in two ways: the coins are a text and the gems are missing.
        db.Add("presents",
               {{"coins", std::string("40")}, {"user", std::string(kPlayer)}, {"date", FormatDateText(Now())},
                {"used", false}},
               std::move(done));
    });
    ASSERT_TRUE(added.Ok());
    const int coins = Progress().coins;
    Firebase().checkPresents(kPlayer);
    cloud.world.Frames(8);
    EXPECT_TRUE(cloud.world.Logged("App: League: Check presents: Present cannot be read, it keeps waiting: " +
                                   added.Value()));
    EXPECT_EQ(Progress().coins, coins);
    // The present is left unmarked, so it is not lost and a later look can still find it.
    EXPECT_EQ(StoredField({"presents", added.Value()}, "used"), DocumentValue(false));
}

TEST_F(GrantsTest, EveryRecordLoadCollectsThePresentsWaiting) {
    Firebase().AddPresent(kPlayer, 70, 2, 0);
    cloud.Settle();
    const int coins = Progress().coins;
    // The test does not call checkPresents itself; loading the record has to start the look.
    User::instance->LoadSaveGameSQL(false);
    cloud.world.FramesUntil([&] { return Progress().coins != coins; }, 60);
    // The extra frames come after the first change of the coins, so a present credited twice would
    // show as 140 instead of 70.
    cloud.world.Frames(10);
    EXPECT_EQ(Progress().coins, coins + 70);
}

// Referral use --------------------------------------------------------------------------------------

TEST_F(GrantsTest, AReferralCodeIsTakenOnlyWhenItExistsIsSomeoneElsesAndTheRecordIsWritten) {
    Put({"refferalCodes", "FRIEND42"}, {{"user", std::string("g-friend")}});
    Put({"refferalCodes", "MINE0001"}, {{"user", std::string(kPlayer)}});
    struct Case {
        std::string name;
        std::string code;
        std::optional<std::string> failing;
        bool failTheWrite;
        RefferalAnswer answer;
    };
    const RefferalAnswer invalid{{"success", "Something went wrong"}, {"description", "Given code is invalid"}};
    // All cases work on the same player record, so the one that takes the code has to come last:
    // the ones before it expect that no code is set yet.
    const std::vector<Case> cases{
        {"unknown code", "NOSUCH00", std::nullopt, false, invalid},
        {"read fails", "FRIEND42", "refferalCodes", false, invalid},
        {"own code", "MINE0001", std::nullopt, false, invalid},
        {"write fails", "FRIEND42", std::nullopt, true,
         {{"success", "Something went wrong"}, {"description", "Please try again"}}},
        {"taken", "FRIEND42", std::nullopt, false, {{"success", ""}, {"description", "Please try again"}}},
    };
    const std::string id = Progress().documentId;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected answer also decides what the record should hold, so the table needs no
        // separate column for it.
        const bool taken = c.answer.at("success").empty();
        if (c.failing) cloud.Faults().FailNext(1, FailureKind::Offline, *c.failing);
        Answers<RefferalAnswer> answers;
        Firebase().SetPlayerRefferedBy(c.code, answers.Callback());
        // The code is being read; the record's write is the next operation on "users".
        if (c.failTheWrite) cloud.Faults().FailNext(1, FailureKind::Offline, "users");
        Settle(answers);
        ASSERT_EQ(answers.given.size(), 1u);
        EXPECT_EQ(answers.given.front(), c.answer);
        // Memory and the stored record have to agree. After a failed write neither may hold the
        // code, or the player would appear referred in one and not in the other.
        EXPECT_EQ(Progress().refferedBy, taken ? c.code : "");
        EXPECT_EQ(CloudWorld::Text(cloud.StoredUser(id), "refferedBy"), taken ? c.code : "");
    }
    // The line is logged for each attempt, whatever comes of it, so the five cases give five
    // lines.
    EXPECT_EQ(CountLines(cloud.world.Logs(), "App: Refffered By: Add code"), 5);
}

TEST_F(GrantsTest, TheCodesOwnerIsNotifiedWhenTheCodeNamesOne) {
    Put({"refferalCodes", "FRIEND42"}, {{"user", std::string("g-friend")}});
    // This code exists, but its document has no user field, so there is nobody to notify.
    Put({"refferalCodes", "NOUSER00"}, {{"date", std::string("x")}});
    struct Case {
        std::string code;
        bool readFails;
        std::string log;
    };
    // The last case uses the same code as the first, so the missing notice there is due to the
    // failed read and not to the code.
    for (const Case& c : {Case{"FRIEND42", false, "App: Notification: Notification send start: g-friend"},
                          Case{"NOSUCH00", false, "App: Firebase: Refferal: Document does not exist"},
                          Case{"NOUSER00", false, "App: Firebase: Refferal: Error user not found"},
                          Case{"FRIEND42", true, "App: Firebase: Refferal: Failed to get document: "}}) {
        SCOPED_TRACE(c.code);
        cloud.world.TakeLogs();
        if (c.readFails) cloud.Faults().FailNext(1, FailureKind::Offline, "refferalCodes");
        Firebase().SendNotificationToRefferalOwner(c.code, "Your friend Zoe did it!", "They used your code.");
        cloud.Settle();
        EXPECT_TRUE(cloud.world.Logged("App: Firebase: Refferal: Send notification to owner"));
        EXPECT_TRUE(cloud.world.Logged(c.log));
        const auto sent = Relay().TakeRequests();
        // The expected log line also tells whether a request goes out: the first case expects one
        // and the three others none. Taking the requests inside the loop keeps one case's notice
        // out of the next count.
        EXPECT_EQ(sent.size(), c.log.starts_with("App: Notification") ? 1u : 0u);
    }
}

TEST_F(GrantsTest, TheReferralBonusIsOnePresentForTheOwnerEvenWhenAskedTwice) {
    Put({"refferalCodes", "FRIEND42"}, {{"user", std::string("g-friend")}});
    // Both calls are made before any frame runs, so neither can see a finished bonus from the
    // other. One present still has to come out, with 3000 coins and not 6000.
    Firebase().AddRefferalBonus("FRIEND42", 3000, 1000);
    Firebase().AddRefferalBonus("FRIEND42", 3000, 1000);
    Firebase().AddRefferalBonus("NOSUCH00", 3000, 1000);
    cloud.world.Frames(10);
    const auto presents = Query({.collection = "presents", .conditions = {{"user", std::string("g-friend")}}});
    ASSERT_EQ(presents.size(), 1u);
    const DocumentFields& present = presents[0].fields;
    EXPECT_EQ(present.at("coins"), DocumentValue(std::int32_t{3000}));
    EXPECT_EQ(present.at("gems"), DocumentValue(std::int32_t{1000}));
    EXPECT_EQ(present.at("used"), DocumentValue(false));
    // A bonus without this field leaves the owner's own number alone when it is collected, as the
    // test with two waiting presents shows.
    EXPECT_FALSE(present.contains("confirmationNumber"));
    EXPECT_TRUE(ParseDateText(CloudWorld::Text(present, "date")).has_value());
    // Counted without a condition on the user, so a present made for the unknown code would show
    // up here.
    EXPECT_EQ(Query({.collection = "presents"}).size(), 1u);
    const auto notices = Relay().TakeRequests();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].fields, (WebForm{{"recipientId", "g-friend"},
                                         {"title", "Your friend Zoe did it!"},
                                         {"message", "Your referral bonus is waiting for you in game!"}}));
}

// Rights --------------------------------------------------------------------------------------------

TEST_F(GrantsTest, RightsComeFromTheOperatorsListsAndAreReadyOnceBothAreRead) {
    EXPECT_TRUE(User::instance->isRightsReady) << "the dispatcher asked once the player signed in";
    struct Case {
        std::string name;
        bool admin;
        bool tester;
        bool readFails;
    };
    // In "reads fail" the player is on both lists, so the expected lack of rights can come from
    // the failed reads alone.
    for (const Case& c : {Case{"admin", true, false, false}, Case{"tester", false, true, false},
                          Case{"both", true, true, false}, Case{"neither", false, false, false},
                          Case{"reads fail", true, true, true}}) {
        SCOPED_TRACE(c.name);
        // An id of its own for each case, because the list entries stay stored through the loop.
        const std::string player = "g-rights-" + c.name;
        // The document has no fields: that it exists under the player's id is what gives the
        // right.
        if (c.admin) Put({"admin_android", player}, {});
        if (c.tester) Put({"tester_android", player}, {});
        // Cleared before each check, so finding it set afterwards shows that this check has
        // finished.
        User::instance->isRightsReady = false;
        cloud.world.TakeLogs();
        // No collection is named, so the fault covers the next two operations, which are the reads
        // of the two lists.
        if (c.readFails) cloud.Faults().FailNext(2, FailureKind::Offline);
        Firebase().CheckAdminRights(player);
        cloud.Settle();
        const bool admin = c.admin && !c.readFails, tester = c.tester && !c.readFails;
        EXPECT_EQ(User::instance->isAdmin, admin);
        EXPECT_EQ(User::instance->IsAppOwner(), admin);
        EXPECT_EQ(User::instance->isTester, tester);
        // Ready means that both reads have answered, not that they succeeded. After failed reads
        // the player counts as a normal user and the game does not go on waiting.
        EXPECT_TRUE(User::instance->isRightsReady);
        const std::vector<std::string> expected{
            "App: Firebase: Admin rights",
            admin ? "App: Firebase: Admin rights: Admin" : "App: Firebase: Admin rights: Normal user",
            "App: Firebase: Tester rights",
            tester ? "App: Firebase: Tester rights: Tester" : "App: Firebase: Tester rights: Normal user"};
        // Other parts of the game may log in the same frames, so just the lines about rights are
        // kept. Comparing the whole list then checks their order too: the admin lines come before
        // the tester lines.
        std::vector<std::string> rights;
        for (const std::string& line : cloud.world.TakeLogs())
            if (line.find("rights") != std::string::npos) rights.push_back(line);
        EXPECT_EQ(rights, expected);
    }
    User::instance->isRightsReady = false;
    Firebase().CheckAdminRights("");
    cloud.Settle();
    EXPECT_FALSE(User::instance->isRightsReady) << "an empty id asks nothing";
}

}  // namespace
}  // namespace vortello::testing
