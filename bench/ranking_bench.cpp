// Whole rankings read through the game, on databases made by the operator tool's populate (100,000
// and 1,000,000 players, each with a score in every ranking; made once and kept in the bench build
// folder's cache): every score of the world ranking and every player record read, joined into the
// ranking text and turned into rows, one HighScores::SetScore each. And the step times of a
// late-game flight while a ranking of a million loads.
//
// The cloud answers as on a device, whenever its workers are done, and the game's frames go on at
// 60 a second while it reads. Counters: seconds from the request to the last row, the frames that
// took, the longest of them, and the ratio of the million's time to the hundred thousand's (the
// goals: at most 1 s, and at most 12 times that).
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
#include "cloud/high_scores.h"
#include "documents/ranking_text.h"
#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "late_flight.h"
#include "paced_frames.h"
#include "populated_database.h"
#include "platform/date_text.h"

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

void LoadRanking(HighScores& table, Request& request, std::function<void(const std::string&)> use) {
    table.LoadScores(
        0,
        [&request, use = std::move(use)](int, const std::string& ranking) {
            use(ranking);
            request.answered = true;
        },
        [&request](int, const std::string&) { request.answered = request.empty = true; });
}

// Every entry of the ranking as a row, in its place.
std::size_t FillRows(HighScores& table, const std::string& ranking) {
    table.scoresTable.clear();
    RankingTextReader reader(ranking);
    RankingEntry entry;
    std::size_t rows = 0;
    for (auto outcome = reader.Next(entry); outcome != RankingTextReader::Outcome::End;
         outcome = reader.Next(entry)) {
        if (outcome != RankingTextReader::Outcome::Entry) continue;
        table.SetScore(reader.Place() - 1, entry, 0, true);
        ++rows;
    }
    return rows;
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
    std::size_t frames = 0, rows = 0;
    for (auto _ : state) {
        Request request;
        const auto start = Clock::now();
        LoadRanking(table, request, [&](const std::string& ranking) {
            const auto rowsStart = Clock::now();
            rows = FillRows(table, ranking);
            rowsSeconds = bench::SecondsSince(rowsStart);
        });
        bench::Pacer pacer;
        while (!request.answered) {
            pacer.Wait();
            const auto frameStart = Clock::now();
            runtime.Frame();
            longestFrame = std::max(longestFrame, bench::SecondsSince(frameStart));
            ++frames;
        }
        const double took = bench::SecondsSince(start);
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
        game::GameRuntime& runtime = flight.Runtime();
        HighScores& table =
            runtime.Scene().CreateObject("Rankings").AddComponent<HighScores>(&runtime.Service());
        Request request;
        double placeSeconds = 0.0;
        const auto start = Clock::now();
        LoadRanking(table, request, [&](const std::string& ranking) {
            // A player who is not in it yet: the whole text is looked through.
            const auto placeStart = Clock::now();
            if (!table.LoadUserScore("not-in-the-ranking", ranking)) request.rows = table.scoresTable.size();
            placeSeconds = bench::SecondsSince(placeStart);
        });
        bench::Pacer pacer;
        while (!request.answered && flight.Flying()) {
            pacer.Wait();
            flight.Step(loading);
        }
        const double answerStepMicros = loading.LastMicros();
        const double took = bench::SecondsSince(start);
        while (flight.Flying() && after.Steps() < loading.Steps()) {
            pacer.Wait();
            flight.Step(after);
        }
        if (!flight.Flying() || request.empty) {
            state.SkipWithError(request.empty ? "the ranking was empty" : "the flight ended");
            return;
        }
        state.SetIterationTime(took);
        state.counters["load_seconds"] = took;
        state.counters["steps_loading"] = static_cast<double>(loading.Steps());
        state.counters["p99_us_loading"] = loading.P99Micros();
        state.counters["max_us_loading"] = loading.MostMicros();
        state.counters["steps_over_1ms_loading"] = static_cast<double>(loading.StepsOver(1000.0));
        state.counters["answer_step_us"] = answerStepMicros;
        state.counters["own_place_us"] = placeSeconds * 1e6;
        state.counters["steps_over_1ms_after"] = static_cast<double>(after.StepsOver(1000.0));
        state.counters["p99_us_after"] = after.P99Micros();
        state.counters["max_us_after"] = after.MostMicros();
    }
}
BENCHMARK(BM_FlightWhileRankingLoads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
