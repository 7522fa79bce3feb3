// Whole rankings read through the game, on databases made by the operator tool's populate (100,000
// and 1,000,000 players, each with a score in every ranking; made once and kept in the bench build
// folder's cache): every score of the world ranking and every player record read, joined into the
// ranking text and turned into rows as the league owner's full table makes them (on the worker,
// then taken in one frame). And the step times of a late-game flight while a ranking of a million
// loads and the game looks for the player's place in it.
//
// The cloud answers as on a device, whenever its workers are done, and the game's frames go on at
// 60 a second while it reads. Counters: seconds from the request to the rows (press to rows), the
// frames that took, the longest of them (goal: at most 4 ms), the most memory the process held
// (goal: at most 400 MB at a million; run one size alone to read it), and the ratio of the
// million's time to the hundred thousand's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "adapters/memory_settings.h"
#include "cloud/firebase_interface.h"
#include "accounts/user.h"
#include "cloud/high_scores.h"
#include "cloud/league_table.h"
#include "documents/ranking_text.h"
#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "late_flight.h"
#include "paced_frames.h"
#include "populated_database.h"
#include "platform/date_text.h"
#include "progress/configuration.h"

namespace {

using namespace vortello;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLateGameGroups = 500;
// Frames a backend has to start on a database that first checks a gigabyte for damage.
constexpr int kStartFrames = 100'000;


using bench::PopulatedDatabase;

game::TestAdapters::Options DeviceLike(const fs::path& file) {
    game::TestAdapters::Options options = bench::Flight::DefaultOptions();
    options.cloudFile = file;
    options.answersInNextFrame = false;
    return options;
}

// Frames until the backend has started and the store has done what the start asked of it; false when
// it never does.
bool StartBackend(game::GameRuntime& runtime) {
    int frame = 0;
    for (; frame < kStartFrames; ++frame) {
        if (FirebaseInterface::instance != nullptr && FirebaseInterface::instance->isInitialized) break;
        runtime.Frame();
    }
    return bench::StoreSettled(runtime);
}

// A ranking request and its answer.
struct Request {
    bool answered = false;
    bool empty = false;
    std::size_t rows = 0;
};

void LoadRanking(HighScores& table, Request& request, std::function<void(std::string)> use) {
    table.LoadScores(
        0,
        [use = std::move(use)](int, std::string ranking) { use(std::move(ranking)); },
        [&request](int, const std::string&) { request.answered = request.empty = true; });
}

// Every entry of the ranking as a row, in its place, made on the worker as the owner's league table
// is; the table takes them in a later frame.
void FillRows(game::GameRuntime& runtime, HighScores& table, Request& request, std::string ranking) {
    struct Made {
        std::string ranking;
        LeagueTableRows table;
    };
    auto made = std::make_shared<Made>();
    made->ranking = std::move(ranking);
    Log& log = *runtime.Service().log;
    runtime.Service().backgroundWork->Run(
        [made, &log] {
            made->table = MakeLeagueTableRows(made->ranking, nullptr, nullptr, "", true,
                                              Configuration::LEAGUE_POSITIONS_NUMBER, log);
            std::string().swap(made->ranking);
        },
        [made, &table, &request] {
            table.ReplaceTable(std::move(made->table.rows));
            request.rows = table.scoresTable.size();
            request.answered = true;
        });
}

std::map<int, double>& ReadSeconds() {
    static std::map<int, double> seconds;
    return seconds;
}

void BM_RankingRead(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    const fs::path file = PopulatedDatabase(players);
    if (file.empty()) {
        state.SkipWithError("the database could not be populated");
        return;
    }
    // Nobody signed in: the game reads no ranking of its own for the player's place, so the read
    // measured does not wait in the store's queue behind another of the same size.
    game::TestAdapters::Options options = DeviceLike(file);
    options.player = {.id = std::string()};
    game::TestAdapters adapters(options, std::make_unique<MemorySettings>());
    game::GameRuntime runtime(adapters);
    if (!StartBackend(runtime)) {
        state.SkipWithError("the backend did not start");
        return;
    }
    HighScores& table = runtime.Scene().CreateObject("Rankings").AddComponent<HighScores>(&runtime.Service());
    double seconds = 0.0, longestFrame = 0.0, rowsSeconds = 0.0;
    bench::ThreadCost longestCost;
    std::size_t frames = 0, rows = 0;
    for (auto _ : state) {
        Request request;
        const auto start = Clock::now();
        auto rowsStart = start;
        LoadRanking(table, request, [&](std::string ranking) {
            rowsStart = Clock::now();
            FillRows(runtime, table, request, std::move(ranking));
        });
        bench::Pacer pacer;
        while (!request.answered) {
            pacer.Wait();
            const bench::ThreadCost costBefore = bench::ThreadCost::Now();
            const auto frameStart = Clock::now();
            runtime.Frame();
            if (const double frame = bench::SecondsSince(frameStart); frame > longestFrame) {
                longestFrame = frame;
                longestCost = bench::ThreadCost::Now() - costBefore;
            }
            ++frames;
        }
        const double took = bench::SecondsSince(start);
        rowsSeconds = bench::SecondsSince(rowsStart);
        rows = request.rows;
        state.SetIterationTime(took);
        seconds += took;
        if (request.empty || rows != static_cast<std::size_t>(players)) {
            state.SkipWithError(("the ranking held " + std::to_string(rows) + " rows").c_str());
            return;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    ReadSeconds()[players] = seconds / iterations;
    state.counters["seconds"] = seconds / iterations;
    state.counters["frames"] = static_cast<double>(frames) / iterations;
    state.counters["longest_frame_ms"] = longestFrame * 1e3;
    state.counters["rows_ms"] = rowsSeconds * 1e3;
    bench::ReportLongest(state, "frame", longestCost);
    state.counters["max_rss_mb"] = bench::MaxResidentMegabytes();
    if (players != 100'000 && ReadSeconds().contains(100'000))
        state.counters["ratio_to_100k"] = ReadSeconds()[players] / ReadSeconds()[100'000];
}
BENCHMARK(BM_RankingRead)->Arg(100'000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankingRead)->Arg(1'000'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A late flight, then a million-player ranking read while it flies on, as the game reads the
// player's place: the step times while it loads, and as many steps after it for comparison.
void BM_FlightWhileRankingLoads(benchmark::State& state) {
    const fs::path file = PopulatedDatabase(1'000'000);
    if (file.empty()) {
        state.SkipWithError("the database could not be populated");
        return;
    }
    for (auto _ : state) {
        bench::Flight flight(DeviceLike(file));
        bench::Phase approach, loading, after;
        while (flight.Flying() && flight.Groups() < kLateGameGroups) flight.Step(approach);
        if (FirebaseInterface::instance == nullptr || !FirebaseInterface::instance->isInitialized) {
            state.SkipWithError("the backend had not started by the late game");
            return;
        }
        // As the menu asks for the player's place: the player is not in it yet, so the whole text is
        // looked through.
        User& user = *User::instance;
        HighScores& table = user.NewScoresLoader();
        const auto start = Clock::now();
        table.LoadScores(0, user.OwnEntryReader(User::RankingAnswer::AllTime), nullptr);
        bench::Pacer pacer;
        while (user.updateScoreInProgress && flight.Flying()) {
            pacer.Wait();
            flight.Step(loading);
        }
        const double answerStepMicros = loading.LastMicros();
        const double took = bench::SecondsSince(start);
        while (flight.Flying() && after.Steps() < loading.Steps()) {
            pacer.Wait();
            flight.Step(after);
        }
        if (!flight.Flying()) {
            state.SkipWithError("the flight ended");
            return;
        }
        state.SetIterationTime(took);
        state.counters["load_seconds"] = took;
        state.counters["steps_loading"] = static_cast<double>(loading.Steps());
        state.counters["p99_us_loading"] = loading.P99Micros();
        state.counters["max_us_loading"] = loading.MostMicros();
        state.counters["steps_over_1ms_loading"] = static_cast<double>(loading.StepsOver(1000.0));
        state.counters["answer_step_us"] = answerStepMicros;
        state.counters["max_rss_mb"] = bench::MaxResidentMegabytes();
        state.counters["steps_over_1ms_after"] = static_cast<double>(after.StepsOver(1000.0));
        state.counters["p99_us_after"] = after.P99Micros();
        state.counters["max_us_after"] = after.MostMicros();
        bench::ReportLongest(state, "loading", loading.LongestCost());
        bench::ReportLongest(state, "after", after.LongestCost());
    }
}
BENCHMARK(BM_FlightWhileRankingLoads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
