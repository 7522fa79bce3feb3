// The embedded cloud against bare SQLite: get, merge, add and an equality query on a store of
// 100,000 "users" documents, each next to the same statement run directly through sqlite3 on the
// same file in the same run. Operations go in batches, as a frame's worth of requests would, so the
// figures are the cost per operation (worker, JSON, main-loop hand-over), not one thread wake-up.
// Counters: direct_us and store_us per operation, ratio = store / direct (the goal is at most 1.5 for
// the get and the equality query).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "adapters/capturing_log.h"
#include "adapters/queued_main_loop.h"
#include "adapters/sqlite_document_database.h"
#include "adapters/temporary_folder.h"
#include "documents/document_json.h"
#include "platform/date_text.h"

namespace {

using namespace vortello;
using Clock = std::chrono::steady_clock;

constexpr int kUsers = 100'000;

std::string PlayerId(int i) {
    return "player-" + std::to_string(i);
}
std::string DocumentId(int i) {
    return "doc" + std::to_string(i);
}

DocumentFields UserFields(int i) {
    return {{"android", PlayerId(i)},
            {"ios", std::string()},
            {"facebook", std::string()},
            {"appleId", std::string()},
            {"user", "Pilot " + std::to_string(i)},
            {"save", std::string(300, static_cast<char>('A' + i % 26))},
            {"date", MakeLocalTime(2026, 12, 1) + std::chrono::seconds(i)},
            {"unity", std::string()},
            {"firebaseToken", std::string(40, 't')},
            {"refferedBy", std::string()}};
}

// One database file with the users in it, a store on it and a bare connection beside it.
struct Bench {
    TemporaryFolder folder{"vortello-cloud-bench"};
    CapturingLog log{false, false};
    QueuedMainLoop loop;
    std::unique_ptr<SqliteDocumentDatabase> store;
    sqlite3* direct = nullptr;
    std::mt19937 random{7};

    Bench() {
        store = std::make_unique<SqliteDocumentDatabase>(folder.Path() / "cloud.db", std::filesystem::path(),
                                                         loop, log);
        ConditionalWrite fill;
        for (int i = 0; i < kUsers; ++i)
            fill.writes.push_back({DocumentWrite::Kind::Set, {"users", DocumentId(i)}, UserFields(i)});
        bool filled = false;
        store->Commit(std::move(fill), [&](Status done) { filled = done.Ok(); });
        Finish();
        if (!filled) std::abort();
        sqlite3_open((folder.Path() / "cloud.db").c_str(), &direct);
        sqlite3_exec(direct, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    }
    ~Bench() { sqlite3_close(direct); }

    void Finish() {
        store->WaitIdle();
        loop.Drain();
    }
    int AnyUser() { return std::uniform_int_distribution<int>(0, kUsers - 1)(random); }
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

// A prepared statement of the direct side, run once per call with fresh bindings.
struct Direct {
    Direct(sqlite3* db, const char* sql) {
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    }
    ~Direct() { sqlite3_finalize(statement); }
    // Steps to the end, copying every row's columns out as a caller would; returns the rows.
    int Run() {
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
                std::string copy(bytes == nullptr ? "" : bytes,
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
                benchmark::DoNotOptimize(copy);
            }
            ++rows;
        }
        sqlite3_reset(statement);
        return rows;
    }
    void Blob(int index, const std::string& bytes) {
        sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    void Text(int index, const std::string& text) {
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    sqlite3_stmt* statement = nullptr;
};

// Times `batch` operations each way per iteration; the iteration time is the store's.
template <class DirectOne, class StoreOne>
void Compare(benchmark::State& state, int batch, DirectOne directOne, StoreOne storeOne) {
    Bench& bench = Shared();
    double directSeconds = 0, storeSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < batch; ++i) directOne(bench);
        auto middle = Clock::now();
        for (int i = 0; i < batch; ++i) storeOne(bench);
        bench.Finish();
        auto end = Clock::now();
        directSeconds += std::chrono::duration<double>(middle - start).count();
        const double storeTime = std::chrono::duration<double>(end - middle).count();
        storeSeconds += storeTime;
        state.SetIterationTime(storeTime);
    }
    const double operations = static_cast<double>(state.iterations()) * batch;
    state.counters["direct_us"] = directSeconds / operations * 1e6;
    state.counters["store_us"] = storeSeconds / operations * 1e6;
    state.counters["ratio"] = storeSeconds / directSeconds;
}

void BM_CloudGet(benchmark::State& state) {
    Direct get(Shared().direct, "SELECT body FROM documents WHERE collection = ?1 AND id = ?2");
    Compare(
        state, 200,
        [&](Bench& b) {
            get.Blob(1, "users");
            get.Blob(2, DocumentId(b.AnyUser()));
            benchmark::DoNotOptimize(get.Run());
        },
        [](Bench& b) {
            b.store->Get({"users", DocumentId(b.AnyUser())}, [](Result<DocumentSnapshot> got) {
                if (!got.Ok() || !got.Value().exists) std::abort();
            });
        });
}
BENCHMARK(BM_CloudGet)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CloudEqualityQuery(benchmark::State& state) {
    Direct query(
        Shared().direct,
        "SELECT id, body FROM documents WHERE collection = ?1 AND json_extract(body, '$.android') = ?2");
    Compare(
        state, 200,
        [&](Bench& b) {
            query.Blob(1, "users");
            query.Text(2, PlayerId(b.AnyUser()));
            if (query.Run() != 1) std::abort();
        },
        [](Bench& b) {
            b.store->Query({.collection = "users", .conditions = {{"android", PlayerId(b.AnyUser())}}},
                           [](Result<QueryResult> found) {
                               if (!found.Ok() || found.Value().Count() != 1) std::abort();
                           });
        });
}
BENCHMARK(BM_CloudEqualityQuery)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The fields a save merges into a player's record.
DocumentFields SaveFields(int i) {
    return {{"android", PlayerId(i)},        {"user", "Pilot " + std::to_string(i)},
            {"save", std::string(300, 'S')}, {"date", MakeLocalTime(2026, 12, 23, 12)},
            {"unity", std::string()},        {"firebaseToken", std::string(40, 't')}};
}

void BM_CloudMerge(benchmark::State& state) {
    Direct merge(Shared().direct,
                 "INSERT INTO documents (collection, id, body) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT (collection, id) DO UPDATE SET body = json_patch(body, excluded.body)");
    std::string problem;
    const std::string body = *FieldsToJsonText(SaveFields(0), problem);
    Compare(
        state, 20,
        [&](Bench& b) {
            merge.Blob(1, "users");
            merge.Blob(2, DocumentId(b.AnyUser()));
            merge.Text(3, body);
            merge.Run();
        },
        [](Bench& b) {
            const int user = b.AnyUser();
            b.store->Merge({"users", DocumentId(user)}, SaveFields(user), [](Status done) {
                if (!done.Ok()) std::abort();
            });
        });
}
BENCHMARK(BM_CloudMerge)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CloudAdd(benchmark::State& state) {
    Direct insert(Shared().direct,
                  "INSERT INTO documents (collection, id, body) VALUES (?1, ?2, ?3) ON CONFLICT (collection, "
                  "id) DO NOTHING");
    std::string problem;
    const std::string body = *FieldsToJsonText(UserFields(0), problem);
    // Across repetitions too: an id used before would make the insert a no-op.
    static int added = 0;
    Compare(
        state, 20,
        [&insert, &body](Bench&) {
            insert.Blob(1, "users");
            insert.Blob(2, "direct" + std::to_string(added++));
            insert.Text(3, body);
            insert.Run();
        },
        [](Bench& b) {
            b.store->Add("users", UserFields(b.AnyUser()), [](Result<std::string> done) {
                if (!done.Ok()) std::abort();
            });
        });
}
BENCHMARK(BM_CloudAdd)->UseManualTime()->Unit(benchmark::kMicrosecond);

// For scale: one get waited for on its own, the round trip through the worker thread included.
void BM_CloudGetRoundTrip(benchmark::State& state) {
    Bench& bench = Shared();
    for (auto _ : state) {
        bench.store->Get({"users", DocumentId(bench.AnyUser())}, [](Result<DocumentSnapshot>) {});
        bench.Finish();
    }
}
BENCHMARK(BM_CloudGetRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
