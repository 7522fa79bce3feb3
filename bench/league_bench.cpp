// Opening the league on a season of a million scores (the database of the operator tool's populate,
// made once and kept in the bench build folder's cache): from the press that shows the screen to
// its rows on screen, with the game's frames going on at 60 a second meanwhile, as on a device.
// Counters: seconds from the press to the rows, the frames that took, their 99th percentile and
// longest time, the time of the frame that built the rows, and the main thread's CPU over them all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "accounts/user.h"
#include "adapters/memory_settings.h"
#include "cloud/firebase_interface.h"
#include "cloud/league.h"
#include "engine/game_object.h"
#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "late_flight.h"
#include "paced_frames.h"
#include "populated_database.h"
#include "progress/cloud_game_variables.h"

namespace {

using namespace vortello;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 1'000'000;
// The populated seasons: every player has a score in each.
constexpr int kSezon = 1;
constexpr const char* kLeagueScreen = "Menu/LeagueMenu";
// Frames a backend has to start on a database that first checks a gigabyte for damage.
constexpr int kStartFrames = 100'000;
// Ten seconds of frames for the remote game variables.
constexpr int kVariablesFrames = 600;


game::TestAdapters::Options DeviceLike(const fs::path& file) {
    game::TestAdapters::Options options = bench::Flight::DefaultOptions();
    options.cloudFile = file;
    options.answersInNextFrame = false;
    // Nobody signed in: the game reads no ranking of its own for the player's place, which would
    // sit in the store's one queue ahead of the league's read.
    options.player = {.id = std::string()};
    return options;
}

bool FramesUntil(game::GameRuntime& runtime, int limit, bool (*done)()) {
    for (int frame = 0; frame < limit; ++frame) {
        if (done()) return true;
        runtime.Frame();
    }
    return done();
}

bool BackendStarted() {
    return FirebaseInterface::instance != nullptr && FirebaseInterface::instance->isInitialized;
}

bool VariablesLoaded() {
    return CloudGameVariables::instance != nullptr && CloudGameVariables::instance->isGameDataLoaded;
}

// Rows on screen: the busy indicator gone and the first row made.
bool RowsShown() {
    const League* league = League::instance;
    return league != nullptr && league->loadingObject != nullptr && !league->loadingObject->ActiveSelf() &&
           !league->leagueObjects.empty() && league->leagueObjects.front();
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

// The press that shows the screen, then frames until its rows are on screen, over a season of
// `players`; the owner sees every place. False (the state told why) when it could not be measured.
bool OpenLeague(benchmark::State& state, int players, bool owner) {
    const fs::path file = bench::PopulatedDatabase(players);
    if (file.empty()) {
        state.SkipWithError("the database could not be populated");
        return false;
    }
    game::TestAdapters adapters(DeviceLike(file), std::make_unique<MemorySettings>());
    game::GameRuntime runtime(adapters);
    if (!FramesUntil(runtime, kStartFrames, BackendStarted)) {
        state.SkipWithError("the backend did not start");
        return false;
    }
    // Without a signed-in player the game variables may not come; the populated seasons stand in.
    CloudGameVariables& variables = *CloudGameVariables::instance;
    if (!FramesUntil(runtime, kVariablesFrames, VariablesLoaded) || variables.sezonName.size() <= kSezon)
        variables.sezonName = {"All", "Season 1", "Season 2"};
    variables.currentSezon = kSezon;
    if (!bench::StoreSettled(runtime)) {
        state.SkipWithError("the store did not finish the start's work");
        return false;
    }
    engine::GameObject* screen = runtime.Scene().FindIncludingInactive(kLeagueScreen);
    if (screen == nullptr) {
        state.SkipWithError("the game has no league screen");
        return false;
    }
    // The rights as their check leaves them for an owner.
    if (owner) User::instance->isAdmin = User::instance->isRightsReady = true;

    std::vector<double> frames;
    double shownFrame = 0.0;
    double longestFrame = 0.0;
    bench::ThreadCost longestCost;
    bench::Pacer pacer;
    const auto start = Clock::now();
    const bench::ThreadCost mainBefore = bench::ThreadCost::Now();
    screen->SetActive(true);
    while (!RowsShown()) {
        pacer.Wait();
        const bench::ThreadCost costBefore = bench::ThreadCost::Now();
        const auto frameStart = Clock::now();
        runtime.Frame();
        frames.push_back(bench::SecondsSince(frameStart));
        if (frames.back() > longestFrame) {
            longestFrame = frames.back();
            longestCost = bench::ThreadCost::Now() - costBefore;
        }
        shownFrame = frames.back();
    }
    const double took = bench::SecondsSince(start);
    state.SetIterationTime(took);
    state.counters["seconds"] = took;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["p99_frame_ms"] = Percentile(frames, 0.99) * 1e3;
    state.counters["max_frame_ms"] = longestFrame * 1e3;
    state.counters["rows_frame_ms"] = shownFrame * 1e3;
    state.counters["main_cpu_ms"] = (bench::ThreadCost::Now() - mainBefore).cpuMicros / 1e3;
    bench::ReportLongest(state, "frame", longestCost);
    state.counters["players"] = League::instance->numberOfPlayers;
    state.counters["row_objects"] = static_cast<double>(League::instance->leagueObjects.size());
    if (League::instance->numberOfPlayers != players) {
        state.SkipWithError(
            ("the league counted " + std::to_string(League::instance->numberOfPlayers) + " players").c_str());
        return false;
    }
    return true;
}

void BM_LeagueOpensOnAMillionScores(benchmark::State& state) {
    for (auto _ : state)
        if (!OpenLeague(state, kPlayers, false)) return;
}
BENCHMARK(BM_LeagueOpensOnAMillionScores)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The owner opening the same season: a row for every player, of which only those on screen are
// made. Goal: the longest frame within 4 ms, its main-thread work the rows on screen, not the players.
void BM_LeagueOwnerOpensOnAMillionScores(benchmark::State& state) {
    for (auto _ : state)
        if (!OpenLeague(state, static_cast<int>(state.range(0)), true)) return;
}
BENCHMARK(BM_LeagueOwnerOpensOnAMillionScores)
    ->Arg(kPlayers)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
