// SqliteDocumentDatabase::Store: opening the file (or making it from the seed), its checks, the
// connection's set-up and its end.
#include "adapters/sqlite_document_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <variant>

namespace vortello {

using namespace sqlite_store;

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr std::string_view kMemory = ":memory:";
// A file this large is read whole by its check only after the first answers (about 40 ms a 64 MB).
constexpr std::uintmax_t kCheckLaterFrom = 64u << 20;

std::optional<std::string> ReadWholeFile(const fs::path& path, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        problem = "cannot read " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return text.str();
}

// A SQLite file starts with these 16 bytes; with anything else SQLite is never let read it. The bytes
// are read through the connection's own file handle: closing any other descriptor of the file would
// drop every POSIX lock this process holds on it, those of its other connections included.
bool HasSqliteHeader(sqlite3* db) {
    static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with the closing NUL
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
        file->pMethods == nullptr) {
        return false;
    }
    char header[sizeof kHeader] = {};
    return file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK &&
           std::memcmp(header, kHeader, sizeof header) == 0;
}

void SyncDirectory(const fs::path& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

fs::path DirectoryOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Local time as it can stand in a file name: 20260601-120000.
std::string FileTimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

constexpr std::string_view kBuildingMark = ".new-";

fs::path BuildingName(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    return file.string() + std::string(kBuildingMark) + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
}

// The process that was building "<file>.new-<pid>-<n>" (or its "-wal" and "-shm"); 0 for other names.
pid_t Builder(const std::string& name, const std::string& fileName) {
    const std::string prefix = fileName + std::string(kBuildingMark);
    if (!name.starts_with(prefix)) return 0;
    pid_t pid = 0;
    auto [end, error] = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), pid);
    return error == std::errc() && end < name.data() + name.size() && *end == '-' ? pid : 0;
}

// A process killed while it built a new database leaves its unfinished files behind.
void RemoveAbandonedBuilds(const fs::path& file, SqliteDocumentDatabase::Store& store) {
    const std::string fileName = file.filename().string();
    std::error_code error;
    for (fs::directory_iterator it(DirectoryOf(file), error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const pid_t builder = Builder(it->path().filename().string(), fileName);
        const bool abandoned =
            builder > 0 && builder != ::getpid() && ::kill(builder, 0) != 0 && errno == ESRCH;
        std::error_code ignored;
        if (abandoned && fs::remove(it->path(), ignored)) {
            store.PostLog(LogLevel::Info, "App: Cloud: removed " + it->path().string() +
                                              ", left by a start that did not finish");
        }
    }
}

}  // namespace

void SqliteDocumentDatabase::Store::Open() {
    std::optional<Failure> failure = OpenFile();
    if (!failure) failure = Prepare();
    if (failure) Unavailable(std::move(*failure));
}

void SqliteDocumentDatabase::Store::Unavailable(Failure failure) {
    Close();
    PostLog(LogLevel::Error, "App: Cloud: the cloud database is not used this run: " + failure.reason);
    std::lock_guard lock(problemMutex_);
    problem_ = std::move(failure);
}

std::optional<Failure> SqliteDocumentDatabase::Store::OpenFile() {
    if (file_ == kMemory) {
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            return Error(SQLITE_CANTOPEN, "cannot open a database in memory");
        }
        return Initialise();
    }
    RemoveAbandonedBuilds(file_, *this);
    std::error_code error;
    fs::file_status status = fs::status(file_, error);
    if (status.type() == fs::file_type::not_found && fs::is_symlink(fs::symlink_status(file_, error))) {
        return Fail(FailureKind::Offline, file_.string() + " is a link to " + fs::read_symlink(file_, error).string() +
                                              ", which does not exist; it is left as it is");
    }
    if (status.type() == fs::file_type::not_found) {
        if (auto failure = CreateSeeded()) return failure;
    } else if (error) {
        return Fail(FailureKind::Offline, "cannot look at " + file_.string() + ": " + error.message());
    } else if (status.type() != fs::file_type::regular) {
        return Fail(FailureKind::Offline, file_.string() + " is not a regular file");
    }
    return OpenExisting(file_);
}

std::optional<Failure> SqliteDocumentDatabase::Store::OpenExisting(const fs::path& path) {
    if (int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr); code != SQLITE_OK) {
        return Fail(FailureKind::Offline, FailureOf(db_, code, "cannot open " + path.string()).reason);
    }
    if (!HasSqliteHeader(db_)) {
        return Fail(FailureKind::Corrupt, path.string() + " is not a SQLite database; it is left as it is");
    }
    // Closing the last connection folds the log into the file; a damaged file must not get that.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite quietly opens a file it may not write for reading only; every save would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        return Fail(FailureKind::Offline, path.string() + " cannot be written; it is left as it is");
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    std::error_code error;
    const WholeCheck whole = fs::file_size(path, error) >= kCheckLaterFrom ? WholeCheck::Later : WholeCheck::Now;
    if (auto failure = Check(db_, whole)) {
        failure->reason = path.string() + " " + failure->reason + "; it is left as it is";
        return failure;
    }
    // A ranking walks its index and fetches rows all over the file: with the default 2 MB page cache
    // every fetch goes back to the operating system. 64 MB holds a large ranking's pages once read.
    if (auto failure = Exec(db_, "PRAGMA cache_size = -65536", "cannot size the page cache")) return failure;
    if (auto failure = Exec(db_, "PRAGMA synchronous = FULL", "cannot make writes durable")) return failure;
    checkPending_ = whole == WholeCheck::Later;
    return checkPending_ ? std::nullopt : FinishOpening();
}

// Once the whole file is known sound: it may be written.
std::optional<Failure> SqliteDocumentDatabase::Store::FinishOpening() {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Exec(db_, kCoveringIndexes, "cannot make its reading indexes");
}

void SqliteDocumentDatabase::Store::CheckWholeFile() {
    checkPending_ = false;
    std::optional<Failure> failure = Check(db_, WholeCheck::Now);
    if (failure) failure->reason = file_.string() + " " + failure->reason + "; it is left as it is";
    if (!failure) failure = FinishOpening();
    if (failure) Unavailable(std::move(*failure));
}

// Nothing is written, and no read needs what opening writes, before the whole file has been checked.
std::optional<Failure> SqliteDocumentDatabase::Store::Usable() {
    if (checkPending_) CheckWholeFile();
    return problem_;
}

namespace {

// The one-row answer of a pragma, or why it could not be read.
std::variant<std::string, Failure> Pragma(sqlite3* db, const char* sql) {
    Statement pragma(db, sql);
    if (!pragma.Prepared()) return FailureOf(db, pragma.PrepareCode(), "cannot be read");
    int code = pragma.Step();
    if (code != SQLITE_ROW) return FailureOf(db, code, "cannot be read");
    return std::string(pragma.Column(0));
}

}  // namespace

// Reads the whole database once: an unreadable page, a cut-off file or another program's database
// is found here, before anything is written.
std::optional<Failure> SqliteDocumentDatabase::Store::Check(sqlite3* db, WholeCheck wholeCheck) {
    struct Expected {
        const char* pragma;
        std::string answer;
        const char* otherwise;
    };
    const Expected checks[] = {
        {"PRAGMA quick_check", "ok", "is damaged"},
        {"PRAGMA user_version", std::to_string(kFormatVersion), "holds no cloud documents of this format"},
        {"PRAGMA journal_mode", "wal", "is not in WAL mode"},
    };
    for (const Expected& check : checks) {
        if (&check == &checks[0] && wholeCheck == WholeCheck::Later) continue;
        auto answer = Pragma(db, check.pragma);
        if (Failure* failure = std::get_if<Failure>(&answer)) return *failure;
        const std::string& text = std::get<std::string>(answer);
        if (text != check.answer) {
            return Fail(FailureKind::Corrupt,
                        std::string(check.otherwise) + " (" + check.pragma + ": " + text + ")");
        }
    }
    return std::nullopt;
}

std::optional<Failure> SqliteDocumentDatabase::Store::Exec(sqlite3* db, const char* sql,
                                                           const std::string& doing) {
    char* message = nullptr;
    int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code == SQLITE_OK) return std::nullopt;
    Failure failure = FailureOf(nullptr, code, doing);
    if (message != nullptr) failure.reason = doing + ": " + message;
    sqlite3_free(message);
    return failure;
}

// Makes the schema and writes the seed in one transaction on the connection just opened.
std::optional<Failure> SqliteDocumentDatabase::Store::Initialise() {
    if (auto failure = Exec(db_, "BEGIN", "cannot start the new database")) return failure;
    if (auto failure = Exec(db_, kSchema, "cannot make the new database")) return failure;
    if (auto failure = Prepare()) return failure;
    if (!seed_.empty()) {
        std::string problem;
        std::optional<std::string> text = ReadWholeFile(seed_, problem);
        if (!text) return Fail(FailureKind::Offline, "no new database without its seed: " + problem);
        std::optional<std::vector<SeedDocument>> documents = ParseSeed(*text, problem);
        if (!documents)
            return Fail(FailureKind::Corrupt, "the seed " + seed_.string() + " is unusable: " + problem);
        for (const SeedDocument& document : *documents) {
            if (auto failure = WriteSet(document.path, document.fields)) {
                return Fail(failure->kind, "cannot seed the new database: " + failure->reason);
            }
        }
    }
    return Exec(db_, "COMMIT", "cannot store the new database");
}

// Builds the database under a name of its own and links it into place only when complete; link,
// unlike rename, never replaces a database another process made meanwhile.
std::optional<Failure> SqliteDocumentDatabase::Store::CreateSeeded() {
    const fs::path building = BuildingName(file_);
    std::error_code ignored;
    fs::create_directories(DirectoryOf(file_), ignored);
    fs::remove(building, ignored);
    std::optional<Failure> failure;
    if (sqlite3_open_v2(building.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        failure =
            Fail(FailureKind::Offline, "cannot create " + building.string() + ": " + sqlite3_errmsg(db_));
    } else {
        failure = Exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL",
                       "cannot set up " + building.string());
        if (!failure) failure = Initialise();
    }
    Close();
    if (!failure) failure = LinkInPlace(building);
    fs::remove(building, ignored);
    SyncDirectory(DirectoryOf(file_));
    return failure;
}

// A log and index left by an earlier database of this name (a writer killed, the file then removed)
// would be replayed onto the new one. They are kept for whoever wants to look, under the time.
void SqliteDocumentDatabase::Store::SetAsideLeftovers() {
    const std::string stamp = FileTimeStamp();
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path left = file_.string() + suffix;
        std::error_code error;
        if (!fs::exists(fs::symlink_status(left, error))) continue;
        fs::path kept = left.string() + "." + stamp;
        for (int n = 1; fs::exists(fs::symlink_status(kept, error)); ++n) kept = left.string() + "." + stamp + "-" + std::to_string(n);
        fs::rename(left, kept, error);
        if (error) {
            PostLog(LogLevel::Error, "App: Cloud: cannot move " + left.string() + " aside: " + error.message());
        } else {
            PostLog(LogLevel::Warning, "App: Cloud: moved " + left.string() + " to " + kept.string() +
                                           ": it was left by an earlier database and must not meet the new one");
        }
    }
}

// Gives the complete new database its name, unless another process made one meanwhile. Creators take
// turns on the folder (flock: no lock on the database files is touched), so what is set aside
// beforehand can be nobody's live log.
std::optional<Failure> SqliteDocumentDatabase::Store::LinkInPlace(const fs::path& building) {
    const int folder = ::open(DirectoryOf(file_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        while (::flock(folder, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    std::error_code error;
    std::optional<Failure> failure;
    if (!fs::exists(fs::symlink_status(file_, error))) {
        SetAsideLeftovers();
        if (::link(building.c_str(), file_.c_str()) != 0 && errno != EEXIST) {
            failure = Fail(FailureKind::Offline, "cannot create " + file_.string() + ": " + std::strerror(errno));
        }
    }
    if (folder >= 0) ::close(folder);
    return failure;
}

std::optional<Failure> SqliteDocumentDatabase::Store::Prepare() {
    select_ =
        std::make_unique<Statement>(db_, "SELECT body FROM documents WHERE collection = ?1 AND id = ?2");
    upsert_ = std::make_unique<Statement>(db_,
                                          "INSERT INTO documents (collection, id, body) VALUES (?1, ?2, ?3) "
                                          "ON CONFLICT (collection, id) DO UPDATE SET body = excluded.body");
    insert_ = std::make_unique<Statement>(db_,
                                          "INSERT INTO documents (collection, id, body) VALUES (?1, ?2, ?3) "
                                          "ON CONFLICT (collection, id) DO NOTHING");
    // Merge patch: the given fields replace theirs, the rest stay.
    merge_ = std::make_unique<Statement>(
        db_,
        "INSERT INTO documents (collection, id, body) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (collection, id) DO UPDATE SET body = json_patch(body, excluded.body)");
    delete_ = std::make_unique<Statement>(db_, "DELETE FROM documents WHERE collection = ?1 AND id = ?2");
    // Immediate: the write lock is taken before the conditions are read, so no one writes between.
    begin_ = std::make_unique<Statement>(db_, "BEGIN IMMEDIATE");
    commit_ = std::make_unique<Statement>(db_, "COMMIT");
    rollback_ = std::make_unique<Statement>(db_, "ROLLBACK");
    for (Statement* statement : {select_.get(), upsert_.get(), insert_.get(), merge_.get(), delete_.get(),
                                 begin_.get(), commit_.get(), rollback_.get()}) {
        if (!statement->Prepared())
            return Error(statement->PrepareCode(), "cannot prepare the cloud statements");
    }
    return std::nullopt;
}

void SqliteDocumentDatabase::Store::Close() {
    queries_.clear();
    select_.reset(), upsert_.reset(), insert_.reset(), merge_.reset(), delete_.reset();
    begin_.reset(), commit_.reset(), rollback_.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

}  // namespace vortello
