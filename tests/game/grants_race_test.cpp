// Many games on one cloud database racing for the same gift uses and the same presents: each use and
// each present goes to exactly one of them. Every game has its own store (its own connection and
// worker thread) on the shared file, so the check-and-consume steps really meet in SQLite.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "adapters/temporary_folder.h"
#include "cloud_world.h"

namespace vortello::testing {
namespace {

using GiftAnswer = FirebaseInterface::GiftAnswer;

// Owns the shared database file and the games that open it. The player function decides what they
// race as: a different id per index gives rivals, and one id for all gives several games of a
// single player.
class Racers {
public:
    Racers(int count, const std::function<LocalGamesProfile(int)>& player) {
        for (int i = 0; i < count; ++i) {
            worlds_.push_back(std::make_unique<TestWorld>(
                TestWorld::Setup{.seed = static_cast<std::uint64_t>(i + 1), .player = player(i), .cloudFile = File()}));
            // One at a time: a player shared by several games gets one record, made by the first.
            worlds_.back()->UntilRecordLoaded();
        }
    }

    std::filesystem::path File() const { return folder_.Path() / "cloud.db"; }
    int Count() const { return static_cast<int>(worlds_.size()); }
    // Call this right before using FirebaseInterface::instance, which then means the backend of
    // game i until another world is reached.
    TestWorld& World(int i) {
        worlds_[i]->Scene();  // its shared instances are the ones reached
        return *worlds_[i];
    }

    // Every game runs frames, in turns, until `done` holds.
    bool FramesUntil(const std::function<bool()>& done, int limit = 200) {
        // The condition is tested between rounds only, so all games have run the same number of
        // frames when this returns. The result is false if the limit runs out first.
        for (int frame = 0; frame < limit && !done(); ++frame)
            for (auto& world : worlds_) world->Frame();
        return done();
    }

    // An operation of the test's own on the shared store, through the first game's connection.
    template <class Answer, class Start>
    Answer Await(Start start) {
        std::optional<Answer> answer;
        // Only the first game runs frames while the answer is awaited. The others stand still, so
        // arranging or reading records does not move the race along.
        TestWorld& first = World(0);
        start(*first.Service().database, [&answer](Answer given) { answer.emplace(std::move(given)); });
        first.FramesUntil([&answer] { return answer.has_value(); }, 10);
        EXPECT_TRUE(answer.has_value());
        return answer ? std::move(*answer) : Answer(Fail(FailureKind::Offline, "no answer"));
    }

private:
    // Declared before the worlds and so destroyed after them: the games have closed their
    // connections to the file by the time the folder goes.
    TemporaryFolder folder_{"vortello-race"};
    std::vector<std::unique_ptr<TestWorld>> worlds_;
};

// What the games' logs say they credited from presents, and how many marks met another game's.
struct Collected {
    int coins = 0;
    int missed = 0;
};

// Adds to the totals it is given, so calling it once per game sums up the whole group.
void Count(const std::vector<std::string>& lines, Collected& collected) {
    constexpr std::string_view kCalculated = "App: League: Check presents: Presents calculated: ";
    for (const std::string& line : lines) {
        // Reads the number that directly follows the fixed text. A line ending in "calculated:
        // 303" adds 303 coins.
        if (line.starts_with(kCalculated)) collected.coins += std::stoi(line.substr(kCalculated.size()));
    }
    collected.missed += CountLines(lines, "App: League: Check presents: Present not collected: ");
}

// 64 players go for a gift with 5 uses, in six rounds with a new code each. The outcome is checked
// from three sides: the answers given, the use records and the gift's own counter.
TEST(GrantsRaceTest, RedeemersOnOneDatabaseTakeExactlyTheUsesAGiftHas) {
    constexpr int kRedeemers = 64;
    constexpr int kUses = 5;
    constexpr int kRounds = 6;
    const auto started = std::chrono::steady_clock::now();
    Racers racers(kRedeemers, [](int i) { return LocalGamesProfile{.id = "g-racer-" + std::to_string(i)}; });
    const auto ready = std::chrono::steady_clock::now();

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string code = "RACE" + std::to_string(round);
        ASSERT_TRUE(racers.Await<Status>([&](DocumentDatabase& db, auto done) {
            db.Set({"gifts", code},
                   {{"maxUses", std::int32_t{kUses}},
                    {"currentUses", std::int32_t{0}},
                    {"coins", std::int32_t{10}},
                    {"gems", std::int32_t{1}},
                    {"premium", std::int32_t{0}}},
                   std::move(done));
        }).Ok());
        // A list per redeemer rather than a single value, so that a second answer would be seen
        // instead of overwriting the first.
        std::vector<std::vector<GiftAnswer>> answers(kRedeemers);
        for (int i = 0; i < kRedeemers; ++i) {
            // Taking the logs here drops the lines of earlier rounds, so the steps counted below
            // belong to this round alone.
            racers.World(i).TakeLogs();
            // All requests are made before any game runs another frame, which brings the redeemers
            // to the gift close together.
            FirebaseInterface::instance->CheckGiftCode(
                code, [&answers, i](const GiftAnswer& answer) { answers[i].push_back(answer); });
        }
        const auto allAnswered = [&answers] {
            for (const auto& each : answers)
                if (each.empty()) return false;
            return true;
        };
        ASSERT_TRUE(racers.FramesUntil(allAnswered));
        // The condition never holds, so this simply runs three more frames in every game.
        racers.FramesUntil([] { return false; }, 3);  // no second answer comes

        int found = 0;
        for (const auto& each : answers) {
            ASSERT_EQ(each.size(), 1u);
            // The "found" entries are summed, so with 1 for a redeemer who got the gift and 0 for
            // the rest, the total is 5.
            found += each.front().at("found");
        }
        EXPECT_EQ(found, kUses);
        int steps = 0;
        for (int i = 0; i < kRedeemers; ++i) steps += CountLines(racers.World(i).TakeLogs(), "App: Gift: Add player usage");
        // More than five games must have reached the step that takes a use. If only five had,
        // nobody would have been turned away there and the round would prove nothing about the
        // race.
        EXPECT_GT(steps, kUses) << "the redeemers never met";
        const auto uses = racers.Await<Result<QueryResult>>([&](DocumentDatabase& db, auto done) {
            db.Query({.collection = "giftsUses", .conditions = {{"code", code}}}, std::move(done));
        });
        ASSERT_TRUE(uses.Ok());
        // A set drops repeats, so five use records with five different players mean that no player
        // took two uses.
        std::set<std::string> players;
        for (const Document& use : uses.Value().documents)
            players.insert(CloudWorld::Text(use.fields, "userId"));
        EXPECT_EQ(uses.Value().Count(), static_cast<std::size_t>(kUses));
        EXPECT_EQ(players.size(), static_cast<std::size_t>(kUses));
        const auto gift = racers.Await<Result<DocumentSnapshot>>(
            [&](DocumentDatabase& db, auto done) { db.Get({"gifts", code}, std::move(done)); });
        ASSERT_TRUE(gift.Ok());
        // The counter must stop at exactly 5: a lost update would leave it lower, and a use too
        // many would push it higher.
        EXPECT_EQ(gift.Value().document.fields.at("currentUses"), DocumentValue(std::int32_t{kUses}));
    }
    const auto finished = std::chrono::steady_clock::now();
    using Ms = std::chrono::milliseconds;
    // The timings are printed for information only; no check depends on them.
    std::printf("%d redeemers, %d uses, %d rounds: games ready in %lld ms, rounds in %lld ms\n", kRedeemers, kUses,
                kRounds, static_cast<long long>(std::chrono::duration_cast<Ms>(ready - started).count()),
                static_cast<long long>(std::chrono::duration_cast<Ms>(finished - ready).count()));
}

// Sixteen games signed in as the same player look for the same three presents at once, so each
// present may be credited by only one of them.
TEST(GrantsRaceTest, GamesOfOnePlayerCollectingAtOnceCreditEachPresentOnce) {
    constexpr int kGames = 16;
    constexpr int kRounds = 4;
    constexpr int kPresents = 3;
    constexpr const char* kPlayer = "g-racer-shared";
    Racers racers(kGames, [](int) { return LocalGamesProfile{.id = kPlayer}; });

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int waiting = 0;
        for (int p = 0; p < kPresents; ++p) {
            // Every present has its own amount: round 0 uses 100, 101 and 102, which makes 303
            // waiting, and round 1 uses 200, 201 and 202, which makes 603.
            const int coins = 100 * (round + 1) + p;
            waiting += coins;
            ASSERT_TRUE(racers.Await<Result<std::string>>([&](DocumentDatabase& db, auto done) {
                db.Add("presents",
                       {{"coins", std::int32_t{coins}},
                        {"gems", std::int32_t{0}},
                        {"user", std::string(kPlayer)},
                        {"date", std::string("01.06.2026 12:00:0") + std::to_string(p)},
                        {"used", false}},
                       std::move(done));
            }).Ok());
        }
        // As with the gifts, every game starts its look before any of them runs a frame.
        for (int i = 0; i < kGames; ++i) {
            racers.World(i).TakeLogs();
            FirebaseInterface::instance->checkPresents(kPlayer);
        }
        // checkPresents is given no callback to wait for, so a fixed 40 frames are run in every
        // game.
        racers.FramesUntil([] { return false; }, 40);  // the looks, the marks, the saves and reloads
        Collected collected;
        for (int i = 0; i < kGames; ++i) Count(racers.World(i).TakeLogs(), collected);
        // The sum covers all games: a present credited twice would push it above the amount
        // waiting, and one credited by nobody would leave it below.
        EXPECT_EQ(collected.coins, waiting);
        // At least one game must have tried to mark a present that another had already taken.
        // Without that the right total could come from games that simply ran one after another.
        EXPECT_GT(collected.missed, 0) << "the games never met";
    }
}

}  // namespace
}  // namespace vortello::testing
