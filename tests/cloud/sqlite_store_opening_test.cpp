/*
 * Checks what happens when the store opens: an unusable file is reported and kept, a new database
 * is filled from a seed file, and leftovers of a dead process are cleared away. Each case prepares
 * the folder first, opens the store, and then sends an operation, whose answer shows whether the
 * database is in use. Where files are compared or counted after a failed opening, the store is
 * closed first, so that whatever closing does to the folder is seen too.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "adapters/sqlite_document_database.h"
#include "cloud/cloud_store_fixture.h"
#include "platform/date_text.h"

namespace vortello {
namespace {

namespace fs = std::filesystem;
using testing::CloudStore;
using testing::ReadBytes;
using testing::WriteBytes;

using namespace std::string_literals;

// A complete database with some documents, closed, as another run left it.
std::string MadeDatabase(CloudStore& store) {
    // About 150,000 bytes of text spread over many pages, so that half the file, or one damaged
    // page in it, really hits content. The store is closed before the bytes are read, so the file
    // is at rest and complete.
    store.Open();
    ConditionalWrite many;
    for (int i = 0; i < 300; ++i) {
        many.writes.push_back({DocumentWrite::Kind::Set,
                               {"users", "u" + std::to_string(i)},
                               {{"save", std::string(500, 'x')}}});
    }
    EXPECT_TRUE(store.Commit(many).Ok());
    store.database.reset();
    return ReadBytes(store.File());
}

// The same kind of failure has to show in four places: a read, a write, the reported problem and
// the log. The read comes first, and once it is answered the opening has been tried, so the
// problem can be looked up.
void ExpectUnusable(CloudStore& store, FailureKind kind, const std::string& why) {
    Result<DocumentSnapshot> got = store.Get({"users", "u1"});
    ASSERT_FALSE(got.Ok()) << why;
    EXPECT_EQ(got.Error().kind, kind) << why << ": " << got.Error().reason;
    Status set = store.Set({"users", "u1"}, {{"android", "p1"s}});
    ASSERT_FALSE(set.Ok()) << why;
    EXPECT_EQ(set.Error().kind, kind) << why;
    ASSERT_TRUE(store.database->Problem().has_value()) << why;
    EXPECT_EQ(store.database->Problem()->kind, kind) << why;
    EXPECT_TRUE(store.log.Contains(LogLevel::Error, "App: Cloud: the cloud database is not used this run: "))
        << why;
}

TEST(SqliteStoreOpening, ADamagedOrForeignFileIsReportedAndLeftByteForByte) {
    struct Case {
        const char* what;
        std::function<std::string(CloudStore&)> make;  // writes the file, returns its bytes
    };
    const std::vector<Case> cases{
        {"a text file",
         [](CloudStore& s) {
             WriteBytes(s.File(), "not a database\n");
             return ReadBytes(s.File());
         }},
        {"an empty file",
         [](CloudStore& s) {
             // SQLite itself would accept an empty file as a new database. Here it counts as
             // damage, so data that was cut down to nothing is not silently replaced by a fresh
             // start.
             WriteBytes(s.File(), "");
             return ""s;
         }},
        {"a cut-off database",
         [](CloudStore& s) {
             std::string whole = MadeDatabase(s);
             WriteBytes(s.File(), whole.substr(0, whole.size() / 2));
             return ReadBytes(s.File());
         }},
        {"a database with a damaged page",
         [](CloudStore& s) {
             std::string whole = MadeDatabase(s);
             // Overwrites 600 bytes from offset 12288, three blocks of 4096 into the file. The
             // header at the start stays intact, so the file still looks like a database and only
             // a check of its content can find the damage.
             for (std::size_t i = 4096 * 3; i < 4096 * 3 + 600; ++i) whole[i] = static_cast<char>(0xA5);
             WriteBytes(s.File(), whole);
             return whole;
         }},
        {"another program's database",
         [](CloudStore& s) {
             // Perfectly sound as a SQLite file, but with other tables. It is reported as Corrupt
             // like the damaged ones, and the note in it must survive.
             sqlite3* db = nullptr;
             sqlite3_open(s.File().c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
             return ReadBytes(s.File());
         }},
    };
    for (const Case& each : cases) {
        CloudStore store;
        const std::string before = each.make(store);
        store.Open();
        ExpectUnusable(store, FailureKind::Corrupt, each.what);
        // Closed before comparing, so a change written only on closing would be caught as well.
        store.database.reset();
        EXPECT_EQ(ReadBytes(store.File()), before) << each.what;
    }
}

TEST(SqliteStoreOpening, AFolderWhereTheFileShouldBeMeansOffline) {
    CloudStore store;
    // SQLite cannot open a folder as a file, and no content was found to be bad, so the kind is
    // Offline and not Corrupt.
    fs::create_directory(store.File());
    store.Open();
    ExpectUnusable(store, FailureKind::Offline, "a folder");
    EXPECT_TRUE(fs::is_directory(store.File()));
}

TEST(SqliteStoreOpening, ANewDatabaseStartsFromTheSeedAndAnOldOneIsNotSeededAgain) {
    CloudStore store;
    const fs::path seed = store.folder.Path() / "seed.json";
    // The seed nests collection, document id and fields. A time is an object with a "$time" text,
    // read as local time, and an empty object still makes a document that exists.
    WriteBytes(seed, R"({
        "users": {"vars": {"android": "VortelloGameVars", "save": "a|b", "date": {"$time": "2026-12-01 10:20:30"}}},
        "agreements1": {"test": {}},
        "gifts": {"WELCOME": {"maxUses": 100, "currentUses": 0, "coins": 50, "gems": 0, "premium": 0}}
    })");
    store.Open(seed);
    EXPECT_EQ(store.Fields({"users", "vars"}),
              (DocumentFields{{"android", "VortelloGameVars"s},
                              {"save", "a|b"s},
                              {"date", MakeLocalTime(2026, 12, 1, 10, 20, 30)}}));
    EXPECT_TRUE(store.Get({"agreements1", "test"}).Value().exists);
    EXPECT_EQ(store.Fields({"gifts", "WELCOME"}).at("coins"), DocumentValue(std::int32_t{50}));

    // Removing a seeded document tells the two openings apart: a second seeding would bring it
    // back.
    ASSERT_TRUE(store.Delete({"agreements1", "test"}).Ok());
    store.Open(seed);
    EXPECT_FALSE(store.Get({"agreements1", "test"}).Value().exists);
    EXPECT_FALSE(store.database->Problem().has_value());
}

TEST(SqliteStoreOpening, WhatAKilledStartLeftWhileMakingTheDatabaseIsRemoved) {
    CloudStore store;
    // Yields the id of a process that has certainly ended. The child leaves through _Exit, so it
    // runs none of the test program's exit handlers, and waitpid is needed because an ended child
    // keeps its id until it is collected.
    const pid_t gone = ::fork();
    if (gone == 0) std::_Exit(0);
    ::waitpid(gone, nullptr, 0);
    // The names carry the id of the process that was making the database. The parent of this test
    // is a process that is still running, so the file with its id stands for a start in progress.
    const std::string dead = store.File().string() + ".new-" + std::to_string(gone) + "-0";
    const std::string alive = store.File().string() + ".new-" + std::to_string(::getppid()) + "-0";
    for (const std::string& name : {dead, dead + "-wal", dead + "-shm", alive}) WriteBytes(name, "half made");
    store.Open();
    // Waiting for this write makes sure that the opening, and the removal with it, is over before
    // the files are checked.
    ASSERT_TRUE(store.Set({"users", "u1"}, {}).Ok());
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(dead + "-wal"));
    EXPECT_FALSE(fs::exists(dead + "-shm"));
    EXPECT_TRUE(fs::exists(alive)) << "a start still running keeps its files";
}

TEST(SqliteStoreOpening, WithoutAUsableSeedNoDatabaseIsMade) {
    struct Case {
        const char* what;
        std::optional<std::string> seed;  // nullopt: no seed file at all
        FailureKind kind;
    };
    // An absent seed is Offline, as there was nothing to read, while a seed that is there but
    // malformed is Corrupt, whether the JSON, a document or a single value is wrong.
    const std::vector<Case> cases{
        {"no seed file", std::nullopt, FailureKind::Offline},
        {"not JSON", "{\"users\": ", FailureKind::Corrupt},
        {"a document that is no object", R"({"users": {"u": 5}})", FailureKind::Corrupt},
        {"a value of no document type", R"({"users": {"u": {"list": [1, 2]}}})", FailureKind::Corrupt},
        {"a time of another form", R"({"users": {"u": {"date": {"$time": "23.12.2026"}}}})",
         FailureKind::Corrupt},
    };
    for (const Case& each : cases) {
        CloudStore store;
        const fs::path seed = store.folder.Path() / "seed.json";
        if (each.seed) WriteBytes(seed, *each.seed);
        store.Open(seed);
        ExpectUnusable(store, each.kind, each.what);
        store.database.reset();
        EXPECT_FALSE(fs::exists(store.File())) << each.what;
        // Counts every entry in the folder, so a half-made database under a temporary name is
        // noticed too. Only the seed may remain, or nothing where there was none.
        EXPECT_EQ(std::distance(fs::directory_iterator(store.folder.Path()), fs::directory_iterator()),
                  each.seed ? 1 : 0)
            << each.what << ": something was left beside the seed";
    }
}

}  // namespace
}  // namespace vortello
