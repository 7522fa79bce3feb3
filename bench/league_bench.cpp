// Opening the league on a season of a million scores (the database of the operator tool's populate,
// made once and kept in the bench build folder's cache): from the press that shows the screen to
// its rows on screen, with the game's frames going on at 60 a second meanwhile, as on a device.
// Counters: seconds from the press to the rows, the frames that took, their 99th percentile and
// longest time, and the time of the frame that built the rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

void BM_LeagueOpensOnAMillionScores(benchmark::State& state) {
    const fs::path file = bench::PopulatedDatabase(kPlayers);
    if (file.empty()) {
        state.SkipWithError("the database could not be populated");
        return;
    }
    for (auto _ : state) {
        game::TestAdapters adapters(DeviceLike(file), std::make_unique<MemorySettings>());
        game::GameRuntime runtime(adapters);
        if (!FramesUntil(runtime, kStartFrames, BackendStarted)) {
            state.SkipWithError("the backend did not start");
            return;
        }
        // Without a signed-in player the game variables may not come; the populated seasons stand in.
        CloudGameVariables& variables = *CloudGameVariables::instance;
        if (!FramesUntil(runtime, kVariablesFrames, VariablesLoaded) || variables.sezonName.size() <= kSezon)
            variables.sezonName = {"All", "Season 1", "Season 2"};
        variables.currentSezon = kSezon;
        if (!bench::StoreSettled(runtime)) {
            state.SkipWithError("the store did not finish the start's work");
            return;
        }
        engine::GameObject* screen = runtime.Scene().FindIncludingInactive(kLeagueScreen);
        if (screen == nullptr) {
            state.SkipWithError("the game has no league screen");
            return;
        }

        std::vector<double> frames;
        double shownFrame = 0.0;
        double longestFrame = 0.0;
        bench::ThreadCost longestCost;
        bench::Pacer pacer;
        const auto start = Clock::now();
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
        bench::ReportLongest(state, "frame", longestCost);
        state.counters["players"] = League::instance->numberOfPlayers;
        if (League::instance->numberOfPlayers != kPlayers) {
            state.SkipWithError(
                ("the league counted " + std::to_string(League::instance->numberOfPlayers) + " players")
                    .c_str());
            return;
        }
    }
}
BENCHMARK(BM_LeagueOpensOnAMillionScores)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
