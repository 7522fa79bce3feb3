// Opening a large cloud.db: the time from making the store to the answer of its first read (the
// goal is at most 100 ms), and to the end of its whole-file check, which runs after on the worker.
// The file (about 400 MB of "users" records) is made once and kept in the bench cache.
// Repetitions report the mean, median, min and max.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "adapters/capturing_log.h"
#include "adapters/queued_main_loop.h"
#include "adapters/sqlite_document_database.h"

namespace {

using namespace vortello;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 700'000;

void Finish(SqliteDocumentDatabase& store, QueuedMainLoop& loop) {
    store.WaitIdle();
    loop.Drain();
}

fs::path LargeDatabase() {
    const fs::path file = fs::path(VORTELLO_BENCH_CACHE) / "large-cloud.db";
    if (fs::exists(file)) return file;
    fs::create_directories(file.parent_path());
    const fs::path building = file.string() + ".building";
    fs::remove(building);
    {
        QueuedMainLoop loop;
        CapturingLog log(false, false);
        SqliteDocumentDatabase store(building, {}, loop, log);
        for (int start = 0; start < kRecords; start += 50'000) {
            ConditionalWrite batch;
            for (int i = start; i < std::min(kRecords, start + 50'000); ++i) {
                batch.writes.push_back({DocumentWrite::Kind::Set,
                                        {"users", "doc" + std::to_string(i)},
                                        {{"android", "player-" + std::to_string(i)}, {"save", std::string(500, 's')}}});
            }
            store.Commit(std::move(batch), [](Status done) {
                if (!done.Ok()) std::abort();
            });
            Finish(store, loop);
        }
    }
    fs::rename(building, file);
    return file;
}

void BM_OpenLargeCloudFile(benchmark::State& state) {
    const fs::path file = LargeDatabase();
    double checkedMs = 0;
    for (auto _ : state) {
        QueuedMainLoop loop;
        CapturingLog log(false, false);
        const auto start = Clock::now();
        SqliteDocumentDatabase store(file, {}, loop, log);
        bool answered = false;
        store.Get({"users", "doc1"}, [&answered](Result<DocumentSnapshot> got) {
            if (!got.Ok()) std::abort();
            answered = true;
        });
        while (!answered) loop.Drain();  // frames as the game runs them, as fast as they can go
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        store.WaitIdle();
        checkedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (store.Problem()) std::abort();
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
    state.counters["checked_ms"] = checkedMs;
}
BENCHMARK(BM_OpenLargeCloudFile)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
