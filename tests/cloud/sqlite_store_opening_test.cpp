/*
 * Opens the document database on files in many states (damaged, foreign, missing, linked, left by
 * a dead process, on a full disk) and checks what it reports and what it leaves on disk. A test
 * usually prepares the store's folder, opens the store, asks it for something, then closes it and
 * compares bytes or folder entries. Refused files go through one shared check, which wants the
 * same failure kind from a read, a write and the database's own problem report. Forked children
 * supply what a single process can't: a dead process id, an abandoned log, and a small disk of its
 * own.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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
    // The 300 documents hold 150,000 bytes of text, enough for the file to be cut in half or
    // damaged well past its header. The database is closed before the bytes are read, so they are
    // those of a file at rest.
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

// Expects an opened store. A read, a write, the reported problem and the log must all agree. A
// failed ASSERT ends only this helper, so the caller continues with its own checks.
void ExpectUnusable(CloudStore& store, FailureKind kind, const std::string& why) {
    Result<DocumentSnapshot> got = store.Get({"users", "u1"});
    ASSERT_FALSE(got.Ok()) << why;
    EXPECT_EQ(got.Error().kind, kind) << why << ": " << got.Error().reason;
    Status set = store.Set({"users", "u1"}, {{"android", "p1"s}});
    ASSERT_FALSE(set.Ok()) << why;
    EXPECT_EQ(set.Error().kind, kind) << why;
    // Asserted, not just expected, because the next line dereferences the optional.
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
             // SQLite by itself takes a zero-length file for a new database. Here it has to be
             // reported as corrupt and stay zero bytes long.
             WriteBytes(s.File(), "");
             return ""s;
         }},
        {"a cut-off database",
         [](CloudStore& s) {
             std::string whole = MadeDatabase(s);
             // The first half keeps its intact header, so the loss shows only to a check that
             // looks beyond the header.
             WriteBytes(s.File(), whole.substr(0, whole.size() / 2));
             return ReadBytes(s.File());
         }},
        {"a database with a damaged page",
         [](CloudStore& s) {
             std::string whole = MadeDatabase(s);
             // Overwrites bytes 12288 to 12887, the first 600 of the fourth 4096-byte block. The
             // size and the header stay as they were.
             for (std::size_t i = 4096 * 3; i < 4096 * 3 + 600; ++i) whole[i] = static_cast<char>(0xA5);
             WriteBytes(s.File(), whole);
             return whole;
         }},
        {"another program's database",
         [](CloudStore& s) {
             sqlite3* db = nullptr;
             sqlite3_open(s.File().c_str(), &db);
             // A valid SQLite file, but with none of this store's own tables, so being readable is
             // not enough to be accepted.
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
        // Closed before comparing, so that a write made while closing would be caught too.
        store.database.reset();
        EXPECT_EQ(ReadBytes(store.File()), before) << each.what;
    }
}

TEST(SqliteStoreOpening, AFolderWhereTheFileShouldBeMeansOffline) {
    CloudStore store;
    // The kind expected here is Offline, not Corrupt: there is no file whose content could be
    // judged.
    fs::create_directory(store.File());
    store.Open();
    ExpectUnusable(store, FailureKind::Offline, "a folder");
    EXPECT_TRUE(fs::is_directory(store.File()));
}

TEST(SqliteStoreOpening, ANewDatabaseStartsFromTheSeedAndAnOldOneIsNotSeededAgain) {
    CloudStore store;
    const fs::path seed = store.folder.Path() / "seed.json";
    // "agreements1/test" has no fields at all and must still exist after seeding. The time has no
    // milliseconds.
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

    // Deleting a seeded document makes a second seeding visible: if the seed were applied again at
    // the next open, the document would be back.
    ASSERT_TRUE(store.Delete({"agreements1", "test"}).Ok());
    store.Open(seed);
    EXPECT_FALSE(store.Get({"agreements1", "test"}).Value().exists);
    EXPECT_FALSE(store.database->Problem().has_value());
}

TEST(SqliteStoreOpening, WhatAKilledStartLeftWhileMakingTheDatabaseIsRemoved) {
    CloudStore store;
    // The child exits at once and is waited for, which yields the id of a process that no longer
    // runs. _Exit keeps it from running the test program's exit handlers.
    const pid_t gone = ::fork();
    if (gone == 0) std::_Exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = store.File().string() + ".new-" + std::to_string(gone) + "-0";
    // The parent process is certainly not this one and is still running, so files carrying its id
    // must survive.
    const std::string alive = store.File().string() + ".new-" + std::to_string(::getppid()) + "-0";
    for (const std::string& name : {dead, dead + "-wal", dead + "-shm", alive}) WriteBytes(name, "half made");
    store.Open();
    // A write that succeeded shows the database has been made, so the leftovers can be judged from
    // here on.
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
        // The path is passed even when no seed was written there. A named but missing seed is a
        // failure, whereas opening with no seed at all does make a database, as in MadeDatabase.
        store.Open(seed);
        ExpectUnusable(store, each.kind, each.what);
        store.database.reset();
        EXPECT_FALSE(fs::exists(store.File())) << each.what;
        // Counts everything in the folder: the seed alone, or nothing when there was none. A
        // half-made database or its log would raise the count.
        EXPECT_EQ(std::distance(fs::directory_iterator(store.folder.Path()), fs::directory_iterator()),
                  each.seed ? 1 : 0)
            << each.what << ": something was left beside the seed";
    }
}

// Leaves a database as a writer killed mid-run does: its log and index beside the file.
void KilledWriter(const fs::path& file) {
    // The database is built inside the child because threads do not survive a fork. WaitIdle lets
    // the 50 writes finish, then _Exit skips the destructor, so the database is never closed and
    // its log and index stay behind.
    const pid_t writer = ::fork();
    if (writer == 0) {
        QueuedMainLoop loop;
        CapturingLog log;
        SqliteDocumentDatabase database(file, {}, loop, log);
        for (int i = 0; i < 50; ++i) database.Set({"users", "old" + std::to_string(i)}, {{"save", "s"s}}, [](Status) {});
        database.WaitIdle();
        std::_Exit(0);
    }
    ::waitpid(writer, nullptr, 0);
}

// The files of the folder whose names start with `prefix`.
std::vector<fs::path> Named(const fs::path& folder, const std::string& prefix) {
    // Directory order is unspecified, so callers should not rely on the order of the result.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
}

TEST(SqliteStoreOpening, ANewDatabaseNeverMeetsTheLogAndIndexOfAnOldOne) {
    CloudStore store;
    const fs::path seed = store.folder.Path() / "seed.json";
    WriteBytes(seed, R"({"gifts": {"WELCOME": {"maxUses": 100}}})");
    KilledWriter(store.File());
    const std::string wal = store.File().string() + "-wal", shm = store.File().string() + "-shm";
    ASSERT_TRUE(fs::exists(wal) && fs::exists(shm));
    const std::string walBytes = ReadBytes(wal), shmBytes = ReadBytes(shm);
    // Only the main file goes. The log still holds the old documents, and old1 turning up below
    // would mean it had been read into the new database.
    fs::remove(store.File());

    // The first start makes the database beside the old log. The second shows that it opens
    // normally and, through the counts below, that nothing more is set aside.
    for (int start = 0; start < 2; ++start) {
        store.Open(seed);
        EXPECT_TRUE(store.Get({"gifts", "WELCOME"}).Value().exists) << "start " << start;
        EXPECT_FALSE(store.Get({"users", "old1"}).Value().exists) << "start " << start;
        // The message is evaluated only when the check fails, which is when there is a problem to
        // dereference.
        EXPECT_FALSE(store.database->Problem().has_value()) << store.database->Problem()->reason;
    }
    // The trailing dot matters: it matches the renamed old log but not "cloud.db-wal", which the
    // open database may be using. The index below works the same way.
    const std::vector<fs::path> keptLogs = Named(store.folder.Path(), "cloud.db-wal.");
    const std::vector<fs::path> keptIndexes = Named(store.folder.Path(), "cloud.db-shm.");
    ASSERT_EQ(keptLogs.size(), 1u);
    ASSERT_EQ(keptIndexes.size(), 1u);
    EXPECT_EQ(ReadBytes(keptLogs[0]), walBytes);
    EXPECT_EQ(ReadBytes(keptIndexes[0]), shmBytes);
    EXPECT_TRUE(store.log.Contains(LogLevel::Warning, keptLogs[0].string()));
    EXPECT_TRUE(store.log.Contains(LogLevel::Warning, keptIndexes[0].string()));
}

TEST(SqliteStoreOpening, ALinkToNothingIsReportedAsSuchAndLeftAlone) {
    CloudStore store;
    const fs::path nowhere = store.folder.Path() / "gone" / "cloud.db";
    // The target's folder "gone" is missing as well as the file.
    fs::create_symlink(nowhere, store.File());
    store.Open();
    ExpectUnusable(store, FailureKind::Offline, "a dangling link");
    EXPECT_NE(store.database->Problem()->reason.find("is a link to " + nowhere.string() + ", which does not exist"),
              std::string::npos)
        << store.database->Problem()->reason;
    store.database.reset();
    // is_symlink looks at the link itself, while exists on the target shows that nothing was
    // created through it.
    EXPECT_TRUE(fs::is_symlink(store.File()));
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_EQ(std::distance(fs::directory_iterator(store.folder.Path()), fs::directory_iterator()), 1);
}

// Makes `folder` a file system of its own of `size` for this process alone; false when the system
// does not let it.
bool SmallDisk(const fs::path& folder, const char* size) {
    // The ids are read before unshare, because inside a new user namespace they show as the
    // overflow id until a mapping is written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid != 0) {
        // An ordinary user may mount only inside a user namespace of its own. unshare with
        // CLONE_NEWUSER needs a single-threaded process, which a freshly forked child is.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // The kernel accepts an unprivileged gid_map only after setgroups is denied, so this comes
        // first. Each map covers one id: "0 1000 1" makes outside user 1000 root inside.
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Mounts are made private first, all the way down. Where "/" is shared, the new tmpfs would
    // otherwise spread to the rest of the system.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
}

TEST(SqliteStoreOpening, AFullDiskAtOpenIsNamedAsTheCause) {
    CloudStore store;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // A child of its own: the small disk is mounted where only it sees it.
        ::close(pipeEnds[0]);
        // Sent unchanged when the small disk can't be mounted, which the parent turns into a
        // skipped test.
        std::string said = "SKIP";
        if (SmallDisk(store.folder.Path(), "1m")) {
            // Made after the mount, so the database lies on the 1 MiB disk. The filler then takes
            // blocks of 4096 bytes until a write fails.
            MadeDatabase(store);
            std::ofstream filler(store.folder.Path() / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size())) {
            }
            store.Open();
            // Waits for the store's work to end, so that the problem read next is the final one.
            store.database->WaitIdle();
            said = store.database->Problem() ? store.database->Problem()->reason : "opened";
            store.database.reset();
        }
        (void)!::write(pipeEnds[1], said.data(), said.size());
        std::_Exit(0);
    }
    ::close(pipeEnds[1]);
    std::string said;
    char chunk[512];
    // The parent has closed its own write end, so read returns 0 once the child is gone. Reading
    // comes before waitpid, so the child can't block on a full pipe.
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    if (said == "SKIP") GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
}

TEST(SqliteStoreOpening, ALargeFileAnswersBeforeItsWholeCheckAndADamagedOneIsStillLeftAlone) {
    CloudStore store;
    store.Open();
    ConditionalWrite many;
    // The saved text alone is 63,000,000 bytes; ids and storage overhead must lift the file to the
    // 67,108,864 asserted below.
    for (int i = 0; i < 140'000; ++i)
        many.writes.push_back({DocumentWrite::Kind::Set, {"users", "u" + std::to_string(i)}, {{"save", std::string(450, 'x')}}});
    ASSERT_TRUE(store.Commit(many).Ok());
    store.database.reset();
    std::string whole = ReadBytes(store.File());
    ASSERT_GE(whole.size(), 64u << 20);
    // A page far from the first document's: the first read does not meet it, the whole check does.
    const std::size_t damaged = whole.size() / 4096 / 2 * 4096;
    for (std::size_t i = damaged; i < damaged + 4096; ++i) whole[i] = static_cast<char>(0xA5);
    WriteBytes(store.File(), whole);

    store.Open();
    // The optionals tell a callback that never ran from one that reported a failure.
    std::optional<Result<DocumentSnapshot>> first;
    std::optional<Status> write;
    // Called on the database directly, so the write is queued without first waiting for the read's
    // answer.
    store.database->Get({"users", "u0"}, [&first](Result<DocumentSnapshot> got) { first = std::move(got); });
    store.database->Set({"users", "u0"}, {{"save", "new"s}}, [&write](Status done) { write = std::move(done); });
    // WaitIdle comes first so that the answers are queued, then Drain runs the callbacks on this
    // thread, while the locals they capture still exist.
    store.database->WaitIdle();
    store.loop.Drain();
    ASSERT_TRUE(first.has_value() && write.has_value());
    EXPECT_TRUE(first->Ok() && first->Value().exists) << "the first read is answered before the check";
    ASSERT_FALSE(write->Ok()) << "nothing is written before the check";
    EXPECT_EQ(write->Error().kind, FailureKind::Corrupt);
    ExpectUnusable(store, FailureKind::Corrupt, "a large damaged file");
    EXPECT_NE(store.database->Problem()->reason.find("is damaged"), std::string::npos);
    store.database.reset();
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files, over 64 MiB each, on
    // failure.
    EXPECT_TRUE(ReadBytes(store.File()) == whole) << "the file was written";
}

}  // namespace
}  // namespace vortello
