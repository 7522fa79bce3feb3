#include "adapters/settings_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

namespace vortello {

namespace fs = std::filesystem;

namespace {

// A save takes milliseconds; a temporary file this old belongs to no save still running.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(1);
constexpr int kMaxNameAttempts = 1000;
constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::string_view kCopyMark = ".corrupt-";

std::string ErrnoText(int error) {
    return std::strerror(error);
}

std::string WithSuffix(const fs::path& path, const std::string& suffix) {
    return path.string() + suffix;
}

fs::path DirectoryOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t written = ::write(fd, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Creates a new file under the first free name nameFor(attempt) gives, never opening one that exists:
// two processes cannot end up writing into the same file. Returns the descriptor, or -1 with errno.
template <typename NameFor>
int CreateNewFile(NameFor nameFor, fs::path& created) {
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        created = nameFor(attempt);
        int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Writes, syncs and closes a file just created; on failure removes it. Returns an error text, empty on
// success.
std::string FillNewFile(int fd, const fs::path& path, const std::string& data) {
    std::string error;
    if (!WriteAll(fd, data)) {
        error = "cannot write " + path.string() + ": " + ErrnoText(errno);
    } else if (::fsync(fd) != 0) {
        error = "cannot sync " + path.string() + ": " + ErrnoText(errno);
    }
    if (::close(fd) != 0 && error.empty()) {
        error = "cannot close " + path.string() + ": " + ErrnoText(errno);
    }
    if (!error.empty()) {
        ::unlink(path.c_str());
    }
    return error;
}

// A new name is durable only once its directory is synced. The content is in place either way, so a
// failure here is worth a warning, not a failed write.
void SyncDirectory(const fs::path& directory, Log& log) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        log.Warning("App: Settings: cannot sync directory " + directory.string() + ": " + ErrnoText(errno));
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

fs::path TemporaryName(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    return WithSuffix(path, std::string(kTemporaryMark) + "-" + std::to_string(::getpid()) + "-" +
                                std::to_string(counter++));
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    char text[32] = "00000000-000000";
    if (::gmtime_r(&now, &parts) != nullptr) {
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    }
    return text;
}

bool ProcessIsAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Takes a decimal number off the front of text.
std::optional<long> TakeNumber(std::string_view& text) {
    long number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || number < 0) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return number;
}

bool TakeDash(std::string_view& text) {
    if (text.empty() || text.front() != '-') return false;
    text.remove_prefix(1);
    return true;
}

// The process that wrote a save's temporary file "<file>.tmp-<pid>-<n>"; 0 for "<file>.tmp", the name
// earlier builds used; nullopt for any other name.
std::optional<pid_t> TemporaryFileOwner(std::string_view name, const std::string& fileName) {
    std::string prefix = fileName + std::string(kTemporaryMark);
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    name.remove_prefix(prefix.size());
    if (name.empty()) return 0;
    if (!TakeDash(name)) return std::nullopt;
    std::optional<long> pid = TakeNumber(name);
    bool wellFormed =
        pid && *pid > 0 && *pid <= INT_MAX && TakeDash(name) && TakeNumber(name) && name.empty();
    if (!wellFormed) return std::nullopt;
    return static_cast<pid_t>(*pid);
}

bool TemporaryFileIsStale(const fs::directory_entry& entry, pid_t owner) {
    std::error_code error;
    auto written = entry.last_write_time(error);
    if (!error && fs::file_time_type::clock::now() - written > kStaleTemporaryAge) {
        return true;
    }
    return owner > 0 && owner != ::getpid() && !ProcessIsAlive(owner);
}

}  // namespace

// The rename is atomic; syncing the temporary file first makes sure its content is there before its name.
std::string WriteFileAtomically(const fs::path& path, const std::string& data, Log& log) {
    fs::path directory = DirectoryOf(path);
    std::error_code ignored;
    fs::create_directories(directory, ignored);

    fs::path temporary;
    int fd = CreateNewFile([&path](int) { return TemporaryName(path); }, temporary);
    if (fd < 0) {
        std::string cause = ErrnoText(errno);
        return "cannot create " + temporary.string() + ": " + cause;
    }
    std::string error = FillNewFile(fd, temporary, data);
    if (!error.empty()) {
        return error;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        std::string cause = ErrnoText(errno);
        error = "cannot replace " + path.string() + ": " + cause;
        ::unlink(temporary.c_str());
        return error;
    }
    SyncDirectory(directory, log);
    return {};
}

std::string WriteCopyAside(const fs::path& path, const std::string& data, Log& log, fs::path& copy) {
    std::string base = WithSuffix(path, std::string(kCopyMark) + UtcStamp());
    auto nameFor = [&base](int attempt) {
        return fs::path(attempt == 0 ? base : base + "-" + std::to_string(attempt + 1));
    };
    int fd = CreateNewFile(nameFor, copy);
    if (fd < 0) {
        std::string cause = ErrnoText(errno);
        return "cannot create " + copy.string() + ": " + cause;
    }
    std::string error = FillNewFile(fd, copy, data);
    if (error.empty()) {
        SyncDirectory(DirectoryOf(path), log);
    }
    return error;
}

FileRead ReadWholeFile(const fs::path& path) {
    // Non-blocking, so a pipe in the file's place cannot hang the game at start.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // With no folder, or a file where the folder should be, there is no file either.
        if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::string>();
        return ErrnoText(errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::string("not a regular file");
    }
    std::string text;
    char buffer[16384];
    while (true) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            std::string error = ErrnoText(errno);
            ::close(fd);
            return error;
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return std::optional<std::string>(std::move(text));
}

std::string AppendDurably(const fs::path& path, const std::string& data, Log& log) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const bool created = fd < 0 && errno == ENOENT;
    if (created) fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::string cause = ErrnoText(errno);
        return "cannot open " + path.string() + ": " + cause;
    }
    std::string error;
    if (!WriteAll(fd, data)) {
        error = "cannot write " + path.string() + ": " + ErrnoText(errno);
    } else if (::fdatasync(fd) != 0) {
        error = "cannot sync " + path.string() + ": " + ErrnoText(errno);
    }
    if (::close(fd) != 0 && error.empty()) {
        error = "cannot close " + path.string() + ": " + ErrnoText(errno);
    }
    if (error.empty() && created) {
        SyncDirectory(DirectoryOf(path), log);
    }
    return error;
}

std::string RemoveFile(const fs::path& path, Log& log) {
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT) return {};
        std::string cause = ErrnoText(errno);
        return "cannot remove " + path.string() + ": " + cause;
    }
    SyncDirectory(DirectoryOf(path), log);
    return {};
}

void RemoveStaleTemporaryFiles(const fs::path& path, Log& log) {
    std::string fileName = path.filename().string();
    std::error_code error;
    for (fs::directory_iterator it(DirectoryOf(path), error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code ignored;
        auto owner = TemporaryFileOwner(entry.path().filename().string(), fileName);
        if (owner && entry.is_regular_file(ignored) && TemporaryFileIsStale(entry, *owner) &&
            fs::remove(entry.path(), ignored)) {
            log.Info("App: Settings: removed " + entry.path().string() +
                     ", left by a save that did not finish");
        }
    }
}

}  // namespace vortello
