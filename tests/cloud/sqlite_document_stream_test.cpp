// Streamed queries: the same documents in the same order as the query that returns them all, handed
// over on the store's thread as they are read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapters/faulty_document_database.h"
#include "adapters/sqlite_document_database.h"
#include "cloud/cloud_store_fixture.h"
#include "platform/date_text.h"

namespace vortello {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::CloudStore;

// What a stream handed over: the documents since the last restart, how often it restarted, and
// whether any came on the main thread.
class RecordingSink : public DocumentSink {
public:
    // Documents arrive on the store's thread while the test owns the sink, so the list is guarded.
    // The flag is sticky: one document taken on the constructing thread keeps it true, even after
    // a restart.
    void Take(const Document& document) override {
        std::lock_guard lock(mutex_);
        documents_.push_back(document);
        onMainThread_ = onMainThread_ || std::this_thread::get_id() == main_;
    }
    // Everything taken before a restart is dropped, so the list holds only the last pass and can
    // be compared directly with a plain query's result.
    void Restart() override {
        std::lock_guard lock(mutex_);
        documents_.clear();
        ++restarts_;
    }

    std::vector<Document> Documents() const {
        std::lock_guard lock(mutex_);
        return documents_;
    }
    // This getter and the next take no lock, so read them once the stream has reported its end.
    int Restarts() const { return restarts_; }
    bool OnMainThread() const { return onMainThread_; }

private:
    mutable std::mutex mutex_;
    std::vector<Document> documents_;
    int restarts_ = 0;
    bool onMainThread_ = false;
    // Set when the sink is built, so a sink has to be made on the test's own thread for the check
    // to mean anything.
    std::thread::id main_ = std::this_thread::get_id();
};

// Uses a connection of its own, so the store should be closed first. A failed ASSERT leaves only
// this function; the calling test goes on.
void RunSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // The error text stays null on success, hence the check before streaming it. When set, it
    // belongs to SQLite and goes back through sqlite3_free.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class SqliteDocumentStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.Open();
        const Timestamp day = MakeLocalTime(2026, 12, 1, 8, 30, 0);
        // The lambda returns nothing because ASSERT_TRUE needs a void function. A failed put is
        // recorded, but the puts after it still run.
        const auto put = [this](const std::string& collection, const std::string& id, DocumentFields fields) {
            ASSERT_TRUE(store.Set({collection, id}, fields).Ok());
        };
        put("scores0", "s1", {{"user", "u\"1,|"s}, {"score", std::int32_t{40}}, {"date", day}});
        // The scores cover the awkward cases: s1 and s4 tie at 40 and only the date parts them (s4
        // is an hour earlier, so it comes first), s3 holds text instead of a number, and s1's user
        // contains a quote, a comma and a bar.
        put("scores0", "s2", {{"user", "u2"s}, {"score", std::int32_t{90}}, {"date", day}});
        put("scores0", "s3", {{"user", "u3"s}, {"score", "not a number"s}, {"date", day}});
        put("scores0", "s4", {{"user", "u4"s}, {"score", std::int32_t{40}}, {"date", day - 1h}, {"extra", true}});
        put("scores0", "s5", {{"user", "u2"s}, {"score", std::int32_t{7}}, {"date", day + 1h}});
        // Stored as b, a, c, so insertion order differs from id order. "ios" is empty in b and
        // absent in a and c, and a's name holds a backslash followed by an n, not a line break.
        put("users", "b", {{"android", "p2"s}, {"ios", ""s}, {"user", "Bea"s}, {"save", "S"s}});
        put("users", "a", {{"android", "p1"s}, {"user", "A\\n"s}, {"blocked", false}});
        put("users", "c", {{"android", "p3"s}, {"user", "Cy"s}});
        // The order of "coins" has no index: the stored order is the ids', not the query's.
        put("gifts", "g1", {{"coins", std::int32_t{5}}});
        // By descending coins the order is g2 (50), g1 (5), g3 (1), while by id it is g1, g2, g3.
        put("gifts", "g2", {{"coins", std::int32_t{50}}});
        put("gifts", "g3", {{"coins", std::int32_t{1}}});
    }

    CloudStore store;
};

TEST_F(SqliteDocumentStreamTest, AStreamHandsOverWhatTheQueryReturnsInItsOrderOffTheMainThread) {
    const std::vector<SortKey> ranking{{"score", SortDirection::Descending}, {"date", SortDirection::Ascending}};
    struct Case {
        const char* what;
        DocumentQuery query;
        int restarts;
    };
    // The condition case matches s2 (90) and s5 (7) and returns only the score, though the order
    // also uses the date. The coins case is the one expected to restart, once.
    const std::vector<Case> cases{
        {"a whole ranking", {.collection = "scores0", .order = ranking, .fields = {"user", "score", "date"}}, 0},
        {"every player's names", {.collection = "users", .fields = {"android", "ios", "user"}}, 0},
        {"whole documents", {.collection = "users"}, 0},
        {"a condition, fields the order needs left out",
         {.collection = "scores0", .conditions = {{"user", "u2"s}}, .order = ranking, .fields = {"score"}},
         0},
        {"an order the stored one is not", {.collection = "gifts", .order = {{"coins", SortDirection::Descending}}}, 1},
        {"nothing", {.collection = "scores9", .order = ranking}, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Result<QueryResult> all = store.Query(each.query);
        ASSERT_TRUE(all.Ok());
        auto sink = std::make_shared<RecordingSink>();
        ASSERT_TRUE(store.Stream(each.query, sink).Ok());
        // Comparing the vectors checks content, count and order in one go. The plain query is the
        // reference, so no expected order is spelled out here.
        EXPECT_EQ(sink->Documents(), all.Value().documents);
        EXPECT_EQ(sink->Restarts(), each.restarts);
        // The flag starts false, so the empty collection passes this without a single document
        // being taken.
        EXPECT_FALSE(sink->OnMainThread());
    }
}

// Stored numbers read as saturated 32-bit ones, but order as stored.
TEST_F(SqliteDocumentStreamTest, ANumberBeyond32BitsComesWhereTheQueryPutsIt) {
    // The store is closed while another connection edits the file, and reopened afterwards.
    store.database.reset();
    // The score of s5 goes from 7 to 5000000000, above the 32-bit maximum of 2147483647. Ordering
    // by a saturated value or by the stored one could then differ between the stream and the
    // query.
    RunSql(store.File(),
           R"(UPDATE documents SET body = '{"user": "u9", "score": 5000000000, "date": {"$time":
              "2026-12-01 08:30:00.000"}}' WHERE id = 's5')");
    store.Open();
    const DocumentQuery query{.collection = "scores0",
                              .order = {{"score", SortDirection::Descending}, {"date", SortDirection::Ascending}},
                              .fields = {"user", "score"}};
    Result<QueryResult> all = store.Query(query);
    ASSERT_TRUE(all.Ok());
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(store.Stream(query, sink).Ok());
    EXPECT_EQ(sink->Documents(), all.Value().documents);
    // Without the count, two equally empty results would pass the comparison above.
    EXPECT_EQ(sink->Documents().size(), 5u);
}

TEST_F(SqliteDocumentStreamTest, AFailedStreamSaysSoAndTheFaultInjectorKeepsItFromTheStore) {
    // The wrapper refers to the store's current database, so it must not be used after that is
    // reset further down.
    FaultyDocumentDatabase faulty(*store.database, store.loop);
    // One failure is armed for "users": the first stream below meets it, and the second, with the
    // same query, goes through.
    faulty.FailNext(1, FailureKind::Offline, "users");
    const DocumentQuery names{.collection = "users", .fields = {"user"}};
    auto refused = std::make_shared<RecordingSink>();
    Status failed = store.Finish<Status>(faulty, [&](DocumentDatabase& db, auto done) { db.Stream(names, refused, done); });
    ASSERT_FALSE(failed.Ok());
    EXPECT_EQ(failed.Error().kind, FailureKind::Offline);
    EXPECT_TRUE(refused->Documents().empty());

    auto streamed = std::make_shared<RecordingSink>();
    ASSERT_TRUE(
        store.Finish<Status>(faulty, [&](DocumentDatabase& db, auto done) { db.Stream(names, streamed, done); }).Ok());
    EXPECT_EQ(streamed->Documents().size(), 3u);

    // A file that is no database: every stream fails and hands nothing over.
    store.database.reset();
    testing::WriteBytes(store.File(), "not a database at all, just some bytes to read");
    store.Open();
    auto broken = std::make_shared<RecordingSink>();
    EXPECT_FALSE(store.Stream(names, broken).Ok());
    EXPECT_TRUE(broken->Documents().empty());
}

}  // namespace
}  // namespace vortello
