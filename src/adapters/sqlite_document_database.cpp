#include "adapters/sqlite_document_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "adapters/sqlite_document_sql.h"
#include "adapters/sqlite_statement.h"
#include "documents/document_json.h"

namespace vortello {

using namespace sqlite_store;

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr int kAddAttempts = 16;
constexpr std::string_view kMemory = ":memory:";
// A file this large is read whole by its check only after the first answers (about 40 ms a 64 MB).
constexpr std::uintmax_t kCheckLaterFrom = 64u << 20;

std::string PathText(const DocumentPath& path) {
    return "\"" + path.collection + "/" + path.id + "\"";
}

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
void RemoveAbandonedBuilds(const fs::path& file, SqliteDocumentDatabase::Store& store);

std::string RandomId(std::mt19937_64& random) {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string id(20, ' ');
    for (char& c : id) c = kAlphabet[pick(random)];
    return id;
}

// A stored body as a JSON object, or in `why` what it is instead. Never the body's text: it may hold
// a player's save or token.
std::optional<DocumentJson> ParseBody(std::string_view body, std::string& why) {
    try {
        DocumentJson tree = DocumentJson::parse(body);
        if (tree.is_object()) return tree;
        why = "not a JSON object";
    } catch (const DocumentJson::parse_error& error) {
        why = "not JSON (at byte " + std::to_string(error.byte) + ")";
    } catch (const DocumentJson::out_of_range&) {
        why = "JSON with a number beyond the range of a double";
    } catch (const DocumentJson::exception&) {
        why = "not JSON";
    }
    return std::nullopt;
}

}  // namespace

// The connection and everything done on it; used by the worker thread only, apart from Problem().
class SqliteDocumentDatabase::Store {
public:
    Store(fs::path file, fs::path seed, MainLoop& mainLoop, Log& log, std::optional<std::uint64_t> idSeed)
        : file_(std::move(file)),
          seed_(std::move(seed)),
          mainLoop_(mainLoop),
          log_(log),
          random_(idSeed ? *idSeed : std::random_device{}()) {}
    ~Store() { Close(); }

    void Open();
    // A large file is checked whole after opening, once the first operations are answered: the worker
    // runs the check when it has nothing else to do, or before anything is written.
    bool CheckPending() const { return checkPending_; }
    void CheckWholeFile();
    std::optional<Failure> Problem() const {
        std::lock_guard lock(problemMutex_);
        return problem_;
    }

    Result<DocumentSnapshot> Get(const DocumentPath& path);
    Status Set(const DocumentPath& path, const DocumentFields& fields);
    Status Merge(const DocumentPath& path, const DocumentFields& fields);
    Result<std::string> Add(const std::string& collection, const DocumentFields& fields);
    Status Delete(const DocumentPath& path);
    Result<QueryResult> Query(const DocumentQuery& query);
    Status Stream(const DocumentQuery& query, DocumentSink& sink);
    Status Commit(const ConditionalWrite& write);

    void PostLog(LogLevel level, std::string line) {
        mainLoop_.Post([&log = log_, level, line = std::move(line)] { log.Write(level, line); });
    }

private:
    std::optional<Failure> OpenFile();
    std::optional<Failure> OpenExisting(const fs::path& path);
    std::optional<Failure> CreateSeeded();
    std::optional<Failure> LinkInPlace(const fs::path& building);
    void SetAsideLeftovers();
    std::optional<Failure> Initialise();
    enum class WholeCheck { Now, Later };
    std::optional<Failure> Check(sqlite3* db, WholeCheck wholeCheck);
    std::optional<Failure> Usable();
    std::optional<Failure> FinishOpening();
    std::optional<Failure> Exec(sqlite3* db, const char* sql, const std::string& doing);
    std::optional<Failure> Prepare();
    void Close();
    void Unavailable(Failure failure);

    std::optional<Failure> WriteSet(const DocumentPath& path, const DocumentFields& fields);
    std::optional<Failure> WriteMerge(const DocumentPath& path, const DocumentFields& fields);
    std::optional<Failure> WriteDelete(const DocumentPath& path);
    std::optional<Failure> Apply(const DocumentWrite& write);
    std::optional<Failure> Read(const DocumentPath& path, std::optional<Stored>& document);
    // `only`: the fields to read, all when empty (see ReadPlainFields).
    std::optional<Failure> Parse(const DocumentPath& path, std::string_view body, Stored& document,
                                 const std::vector<std::string>& only = {});
    std::optional<Failure> Holds(const WriteCondition& condition);
    Status Transaction(const std::function<std::optional<Failure>()>& steps);
    Statement& QueryStatement(const std::string& sql);
    // True when every document was handed over in the stored order, which was the query's.
    Result<bool> StreamInStoredOrder(const DocumentQuery& query, DocumentSink& sink);
    DocumentFields Decode(const DocumentPath& path, const DocumentJson& body);
    Failure Error(int code, const std::string& doing) const { return FailureOf(db_, code, doing); }

    fs::path file_;
    fs::path seed_;
    MainLoop& mainLoop_;
    Log& log_;
    std::mt19937_64 random_;
    sqlite3* db_ = nullptr;
    mutable std::mutex problemMutex_;
    std::optional<Failure> problem_;
    bool checkPending_ = false;
    std::unique_ptr<Statement> select_, upsert_, insert_, merge_, delete_, begin_, commit_, rollback_;
    std::map<std::string, std::unique_ptr<Statement>> queries_;
};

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

DocumentFields SqliteDocumentDatabase::Store::Decode(const DocumentPath& path, const DocumentJson& body) {
    std::vector<std::string> problems;
    DocumentFields fields = FieldsFromJson(body, problems);
    for (const std::string& problem : problems) {
        PostLog(LogLevel::Warning,
                "App: Cloud: document " + PathText(path) + ": " + problem + "; it is skipped");
    }
    return fields;
}

std::optional<Failure> SqliteDocumentDatabase::Store::Parse(const DocumentPath& path, std::string_view body,
                                                            Stored& document,
                                                            const std::vector<std::string>& only) {
    document.id = path.id;
    if (std::optional<DocumentFields> fields = ReadPlainFields(body, only)) {
        document.fields = std::move(*fields);
        return std::nullopt;
    }
    std::string why;
    std::optional<DocumentJson> tree = ParseBody(body, why);
    if (!tree) return Fail(FailureKind::Corrupt, "document " + PathText(path) + " cannot be read: it is " + why);
    document.fields = Decode(path, *tree);
    document.tree = std::move(tree);
    return std::nullopt;
}

// The stored document, nullopt in `document` when there is none.
std::optional<Failure> SqliteDocumentDatabase::Store::Read(const DocumentPath& path,
                                                           std::optional<Stored>& document) {
    Use select(*select_);
    select->Blob(1, path.collection);
    select->Blob(2, path.id);
    int code = select->Step();
    document.reset();
    if (code == SQLITE_DONE) return std::nullopt;
    if (code != SQLITE_ROW) return Error(code, "cannot read " + PathText(path));
    std::optional<Failure> failure = Parse(path, select->Column(0), document.emplace());
    if (failure) PostLog(LogLevel::Error, "App: Cloud: " + failure->reason);
    return failure;
}

Result<DocumentSnapshot> SqliteDocumentDatabase::Store::Get(const DocumentPath& path) {
    if (problem_) return *problem_;
    std::optional<Stored> document;
    if (auto failure = Read(path, document)) return *failure;
    DocumentSnapshot snapshot{.exists = document.has_value(), .document = {.id = path.id, .fields = {}}};
    if (document) snapshot.document.fields = std::move(document->fields);
    return snapshot;
}

std::optional<Failure> SqliteDocumentDatabase::Store::WriteSet(const DocumentPath& path,
                                                               const DocumentFields& fields) {
    std::string problem;
    std::optional<std::string> text = FieldsToJsonText(fields, problem);
    if (!text) return Fail(FailureKind::Refused, "cannot store " + PathText(path) + ": " + problem);
    Use upsert(*upsert_);
    upsert->Blob(1, path.collection);
    upsert->Blob(2, path.id);
    upsert->Text(3, *text);
    int code = upsert->Step();
    if (code != SQLITE_DONE) return Error(code, "cannot write " + PathText(path));
    return std::nullopt;
}

std::optional<Failure> SqliteDocumentDatabase::Store::WriteMerge(const DocumentPath& path,
                                                                 const DocumentFields& fields) {
    std::string problem;
    std::optional<std::string> text = FieldsToJsonText(fields, problem);
    if (!text) return Fail(FailureKind::Refused, "cannot store " + PathText(path) + ": " + problem);
    Use merge(*merge_);
    merge->Blob(1, path.collection);
    merge->Blob(2, path.id);
    merge->Text(3, *text);
    int code = merge->Step();
    if (code != SQLITE_DONE) return Error(code, "cannot write " + PathText(path));
    return std::nullopt;
}

std::optional<Failure> SqliteDocumentDatabase::Store::WriteDelete(const DocumentPath& path) {
    Use erase(*delete_);
    erase->Blob(1, path.collection);
    erase->Blob(2, path.id);
    int code = erase->Step();
    if (code != SQLITE_DONE) return Error(code, "cannot delete " + PathText(path));
    return std::nullopt;
}

Status SqliteDocumentDatabase::Store::Set(const DocumentPath& path, const DocumentFields& fields) {
    if (auto problem = Usable()) return *problem;
    if (auto failure = WriteSet(path, fields)) return *failure;
    return Done{};
}

Status SqliteDocumentDatabase::Store::Merge(const DocumentPath& path, const DocumentFields& fields) {
    if (auto problem = Usable()) return *problem;
    if (auto failure = WriteMerge(path, fields)) return *failure;
    return Done{};
}

Status SqliteDocumentDatabase::Store::Delete(const DocumentPath& path) {
    if (auto problem = Usable()) return *problem;
    if (auto failure = WriteDelete(path)) return *failure;
    return Done{};
}

Result<std::string> SqliteDocumentDatabase::Store::Add(const std::string& collection,
                                                       const DocumentFields& fields) {
    if (auto unusable = Usable()) return *unusable;
    std::string problem;
    std::optional<std::string> text = FieldsToJsonText(fields, problem);
    if (!text) return Fail(FailureKind::Refused, "cannot add to \"" + collection + "\": " + problem);
    for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
        std::string id = RandomId(random_);
        Use insert(*insert_);
        insert->Blob(1, collection);
        insert->Blob(2, id);
        insert->Text(3, *text);
        int code = insert->Step();
        if (code != SQLITE_DONE) return Error(code, "cannot add to \"" + collection + "\"");
        if (sqlite3_changes(db_) == 1) return id;
    }
    return Fail(FailureKind::Conflict, "no free id found in \"" + collection + "\"");
}

Statement& SqliteDocumentDatabase::Store::QueryStatement(const std::string& sql) {
    auto& statement = queries_[sql];
    if (!statement) statement = std::make_unique<Statement>(db_, sql);
    return *statement;
}

Result<QueryResult> SqliteDocumentDatabase::Store::Query(const DocumentQuery& query) {
    if (problem_) return *problem_;
    const std::vector<std::string> read = FieldsToRead(query);
    const CoveredRead* covered = CoveredReadFor(query, read);
    if (covered != nullptr) {
        if (auto problem = Usable()) return *problem;  // its index may be made only then
    }
    Statement& statement = QueryStatement(covered != nullptr ? CoveredSql(*covered) : QuerySql(query));
    if (!statement.Prepared()) return Error(statement.PrepareCode(), "cannot prepare a query");
    std::vector<Stored> documents;
    std::string body;
    {
        Use use(statement);
        int index = 1;
        use->Blob(index++, query.collection);
        for (const FieldEquals& condition : query.conditions) {
            if (NarrowsInSql(condition)) BindConditionValue(statement, index++, condition.value);
        }
        int code;
        while ((code = use->Step()) == SQLITE_ROW) {
            Stored document;
            const std::string_view stored = covered != nullptr ? CoveredBody(*covered, *use, body) : use->Column(1);
            // One document another program made unreadable does not take the rest of the read with it.
            if (auto failure = Parse({query.collection, std::string(use->Column(0))}, stored, document, read)) {
                PostLog(LogLevel::Warning, "App: Cloud: " + failure->reason + "; it is left out of the query");
                continue;
            }
            const bool meets =
                std::all_of(query.conditions.begin(), query.conditions.end(),
                            [&](const FieldEquals& c) { return FieldIs(document, c.field, c.value); });
            if (meets) documents.push_back(std::move(document));
        }
        if (code != SQLITE_DONE) return Error(code, "cannot query \"" + query.collection + "\"");
    }
    // SQL's order is the stored order for fields of one kind; anything else is put right here.
    auto before = [&query](const Stored& left, const Stored& right) {
        return CompareDocuments(left, right, query.order) < 0;
    };
    GiveEveryoneATree(documents);
    if (!std::is_sorted(documents.begin(), documents.end(), before)) {
        std::stable_sort(documents.begin(), documents.end(), before);
    }
    QueryResult result;
    result.documents.reserve(documents.size());
    for (Stored& document : documents)
        result.documents.push_back(
            {std::move(document.id), Projected(std::move(document.fields), query.fields)});
    return result;
}

// Query's read without the list: each document goes to the sink as its row is read, so a million of
// them never live at once. The stored order is the query's for fields of one kind; a document whose
// JSON tree is kept (a number beyond 32 bits), or one out of order, sends the read through Query.
Status SqliteDocumentDatabase::Store::Stream(const DocumentQuery& query, DocumentSink& sink) {
    if (problem_) return *problem_;
    Result<bool> streamed = StreamInStoredOrder(query, sink);
    if (!streamed.Ok()) return streamed.Error();
    if (streamed.Value()) return Done{};
    sink.Restart();
    Result<QueryResult> sorted = Query(query);
    if (!sorted.Ok()) return sorted.Error();
    for (const Document& document : sorted.Value().documents) sink.Take(document);
    return Done{};
}

Result<bool> SqliteDocumentDatabase::Store::StreamInStoredOrder(const DocumentQuery& query, DocumentSink& sink) {
    const std::vector<std::string> read = FieldsToRead(query);
    const CoveredRead* covered = CoveredReadFor(query, read);
    if (covered != nullptr) {
        if (auto problem = Usable()) return *problem;  // its index may be made only then
    }
    Statement& statement = QueryStatement(covered != nullptr ? CoveredSql(*covered) : QuerySql(query));
    if (!statement.Prepared()) return Error(statement.PrepareCode(), "cannot prepare a query");
    Use use(statement);
    int index = 1;
    use->Blob(index++, query.collection);
    for (const FieldEquals& condition : query.conditions) {
        if (NarrowsInSql(condition)) BindConditionValue(statement, index++, condition.value);
    }
    // Fields read only for the conditions or the order are not handed over.
    const bool projects = std::any_of(read.begin(), read.end(), [&query](const std::string& field) {
        return std::find(query.fields.begin(), query.fields.end(), field) == query.fields.end();
    });
    // Two documents, the one read and the one before it, swapped rather than copied.
    Stored document, previous;
    bool first = true;
    Document handed;
    std::string body;
    int code;
    while ((code = use->Step()) == SQLITE_ROW) {
        document.tree.reset();
        const std::string_view stored = covered != nullptr ? CoveredBody(*covered, *use, body) : use->Column(1);
        // As in Query: one document another program made unreadable is left out, not the whole read.
        if (auto failure = Parse({query.collection, std::string(use->Column(0))}, stored, document, read)) {
            PostLog(LogLevel::Warning, "App: Cloud: " + failure->reason + "; it is left out of the query");
            continue;
        }
        const bool meets = std::all_of(query.conditions.begin(), query.conditions.end(),
                                       [&](const FieldEquals& c) { return FieldIs(document, c.field, c.value); });
        if (!meets) continue;
        if (document.tree || (!first && CompareDocuments(previous, document, query.order) > 0)) return false;
        if (projects) {
            handed.id = document.id;
            handed.fields = Projected(document.fields, query.fields);
            sink.Take(handed);
        } else {
            handed.id.swap(document.id);
            handed.fields.swap(document.fields);
            sink.Take(handed);
            handed.id.swap(document.id);
            handed.fields.swap(document.fields);
        }
        std::swap(previous, document);
        first = false;
    }
    if (code != SQLITE_DONE) return Error(code, "cannot query \"" + query.collection + "\"");
    return true;
}

std::optional<Failure> SqliteDocumentDatabase::Store::Holds(const WriteCondition& condition) {
    std::optional<Stored> body;
    if (auto failure = Read(condition.path, body)) return failure;
    const std::string where = PathText(condition.path);
    switch (condition.kind) {
        case WriteCondition::Kind::Exists:
            if (!body) return Fail(FailureKind::Conflict, where + " does not exist");
            break;
        case WriteCondition::Kind::Missing:
            if (body) return Fail(FailureKind::Conflict, where + " exists");
            break;
        case WriteCondition::Kind::FieldEquals:
            if (!body || !FieldIs(*body, condition.field, condition.value)) {
                return Fail(FailureKind::Conflict,
                            where + " \"" + condition.field + "\" no longer holds the value expected");
            }
            break;
    }
    return std::nullopt;
}

std::optional<Failure> SqliteDocumentDatabase::Store::Apply(const DocumentWrite& write) {
    switch (write.kind) {
        case DocumentWrite::Kind::Set:
            return WriteSet(write.path, write.fields);
        case DocumentWrite::Kind::Merge:
            return WriteMerge(write.path, write.fields);
        case DocumentWrite::Kind::Delete:
            return WriteDelete(write.path);
    }
    return std::nullopt;
}

Status SqliteDocumentDatabase::Store::Transaction(const std::function<std::optional<Failure>()>& steps) {
    {
        Use begin(*begin_);
        int code = begin->Step();
        if (code != SQLITE_DONE) return Error(code, "cannot start a conditional write");
    }
    std::optional<Failure> failure = steps();
    if (!failure) {
        Use commit(*commit_);
        int code = commit->Step();
        if (code == SQLITE_DONE) return Done{};
        failure = Error(code, "cannot commit a conditional write");
    }
    Use rollback(*rollback_);
    rollback->Step();
    return *failure;
}

Status SqliteDocumentDatabase::Store::Commit(const ConditionalWrite& write) {
    if (auto problem = Usable()) return *problem;
    return Transaction([&]() -> std::optional<Failure> {
        for (const WriteCondition& condition : write.conditions) {
            if (auto failure = Holds(condition)) return failure;
        }
        for (const DocumentWrite& each : write.writes) {
            if (auto failure = Apply(each)) return failure;
        }
        return std::nullopt;
    });
}

namespace {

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

SqliteDocumentDatabase::SqliteDocumentDatabase(fs::path file, fs::path seed, MainLoop& mainLoop, Log& log,
                                               std::optional<std::uint64_t> idSeed)
    : mainLoop_(mainLoop),
      store_(std::make_unique<Store>(std::move(file), std::move(seed), mainLoop, log, idSeed)) {
    Enqueue([](Store& store) { store.Open(); });
    worker_ = std::thread([this] { Run(); });
}

SqliteDocumentDatabase::~SqliteDocumentDatabase() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    worker_.join();
}

void SqliteDocumentDatabase::Enqueue(std::function<void(Store&)> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    work_.notify_one();
}

void SqliteDocumentDatabase::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        work_.wait(lock, [this] { return stopping_ || !tasks_.empty() || store_->CheckPending(); });
        if (tasks_.empty() && stopping_) return;
        std::function<void(Store&)> task = [](Store& store) { store.CheckWholeFile(); };
        if (!tasks_.empty()) {
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        busy_ = true;
        lock.unlock();
        task(*store_);
        lock.lock();
        busy_ = false;
        // Only once all is done: waking a waiter after every operation would cost more than them.
        if (tasks_.empty()) idle_.notify_all();
    }
}

void SqliteDocumentDatabase::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

std::optional<Failure> SqliteDocumentDatabase::Problem() const {
    return store_->Problem();
}

namespace {

// Hands a worker's answer to the main loop.
template <class Answer, class Done>
void PostAnswer(MainLoop& mainLoop, Done& done, Answer answer) {
    mainLoop.Post(
        [done = std::move(done), answer = std::move(answer)]() mutable { done(std::move(answer)); });
}

}  // namespace

void SqliteDocumentDatabase::Get(DocumentPath path, GetDone done) {
    Enqueue([this, path = std::move(path), done = std::move(done)](Store& store) mutable {
        PostAnswer(mainLoop_, done, store.Get(path));
    });
}

void SqliteDocumentDatabase::Set(DocumentPath path, DocumentFields fields, WriteDone done) {
    Enqueue([this, path = std::move(path), fields = std::move(fields), done = std::move(done)](
                Store& store) mutable { PostAnswer(mainLoop_, done, store.Set(path, fields)); });
}

void SqliteDocumentDatabase::Merge(DocumentPath path, DocumentFields fields, WriteDone done) {
    Enqueue([this, path = std::move(path), fields = std::move(fields), done = std::move(done)](
                Store& store) mutable { PostAnswer(mainLoop_, done, store.Merge(path, fields)); });
}

void SqliteDocumentDatabase::Add(std::string collection, DocumentFields fields, AddDone done) {
    Enqueue([this, collection = std::move(collection), fields = std::move(fields), done = std::move(done)](
                Store& store) mutable { PostAnswer(mainLoop_, done, store.Add(collection, fields)); });
}

void SqliteDocumentDatabase::Delete(DocumentPath path, WriteDone done) {
    Enqueue([this, path = std::move(path), done = std::move(done)](Store& store) mutable {
        PostAnswer(mainLoop_, done, store.Delete(path));
    });
}

void SqliteDocumentDatabase::Query(DocumentQuery query, QueryDone done) {
    Enqueue([this, query = std::move(query), done = std::move(done)](Store& store) mutable {
        PostAnswer(mainLoop_, done, store.Query(query));
    });
}

void SqliteDocumentDatabase::Stream(DocumentQuery query, std::shared_ptr<DocumentSink> sink, WriteDone done) {
    Enqueue([this, query = std::move(query), sink = std::move(sink), done = std::move(done)](Store& store) mutable {
        PostAnswer(mainLoop_, done, store.Stream(query, *sink));
    });
}

void SqliteDocumentDatabase::Commit(ConditionalWrite write, WriteDone done) {
    Enqueue([this, write = std::move(write), done = std::move(done)](Store& store) mutable {
        PostAnswer(mainLoop_, done, store.Commit(write));
    });
}

}  // namespace vortello
