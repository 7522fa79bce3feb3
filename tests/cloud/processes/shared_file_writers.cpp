// Several processes share one cloud file, as the simulator (two stores of its own), the operator tool
// and the game do. Each child opens two stores on the file, writes through both and prints each
// write once it is acknowledged; children overlap, and each either ends by itself (closing its
// stores, which may fold the log into the file) or is killed with SIGKILL. Afterwards every
// acknowledged write must be in the file and SQLite's integrity check must pass.
//
//   cloud_shared_file_test [--runs N] [--together N] [--seed S]
//
// Prints the figures and exits 0 when nothing acknowledged was lost.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "adapters/capturing_log.h"
#include "adapters/queued_main_loop.h"
#include "adapters/sqlite_document_database.h"
#include "adapters/temporary_folder.h"

namespace {

using namespace vortello;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kInFlight = 4;

void Say(const std::string& line) {
    const std::string whole = line + "\n";
    for (std::size_t done = 0; done < whole.size();) {
        const ssize_t written = ::write(STDOUT_FILENO, whole.data() + done, whole.size() - done);
        if (written <= 0) std::_Exit(3);
        done += static_cast<std::size_t>(written);
    }
}

// Writes through both stores in turn until `lifetime` has passed, then closes them and ends.
int Child(const fs::path& file, const std::string& run, int lifetimeMs) {
    QueuedMainLoop loop;
    CapturingLog log(false, false);
    SqliteDocumentDatabase first(file, {}, loop, log);
    // The first store holds its connection's locks before the second one opens.
    first.WaitIdle();
    SqliteDocumentDatabase second(file, {}, loop, log);
    SqliteDocumentDatabase* stores[] = {&first, &second};
    int inFlight = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(lifetimeMs);
    for (int seq = 0; Clock::now() < end; ++seq) {
        const std::string id = run + "-" + std::to_string(seq);
        const DocumentFields fields{{"seq", std::int32_t{seq}}, {"payload", std::string(300, 'p')}};
        auto acknowledge = [&inFlight, id](Status done) {
            --inFlight;
            if (!done.Ok()) {
                Say("FAIL " + done.Error().reason);
                std::_Exit(2);
            }
            Say(id);
        };
        SqliteDocumentDatabase& store = *stores[seq % 2];
        if (seq % 3 == 0) {
            store.Commit({.conditions = {WriteCondition::DocumentMissing({"shared", id})},
                          .writes = {{DocumentWrite::Kind::Set, {"shared", id}, fields},
                                     {DocumentWrite::Kind::Merge, {"sharedRuns", run}, {{"last", std::int32_t{seq}}}}}},
                         acknowledge);
        } else {
            store.Set({"shared", id}, fields, acknowledge);
        }
        for (++inFlight; inFlight >= kInFlight; loop.Drain())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    first.WaitIdle();
    second.WaitIdle();
    loop.Drain();
    return 0;
}

struct Running {
    pid_t pid;
    fs::path output;
    bool killed;  // killed at `end`; otherwise it ends by itself after its lifetime
    Clock::time_point end;
};

pid_t Start(const std::string& self, const fs::path& file, const std::string& run, int lifetimeMs,
            const fs::path& output) {
    std::fflush(stdout);  // else the child would print what is buffered again
    const pid_t child = ::fork();
    if (child == 0) {
        std::FILE* out = std::freopen(output.c_str(), "w", stdout);
        if (out == nullptr) std::_Exit(5);
        ::execl(self.c_str(), self.c_str(), "--child", file.c_str(), run.c_str(),
                std::to_string(lifetimeMs).c_str(), static_cast<char*>(nullptr));
        std::_Exit(5);
    }
    return child;
}

// The writes a child acknowledged: its complete lines (one cut off by a kill was never acknowledged).
bool TakeAcknowledged(const Running& child, int status, std::vector<std::string>& acknowledged,
                      std::string& failure) {
    std::ifstream in(child.output, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("FAIL ")) {
            failure = line;
            return false;
        }
        acknowledged.push_back(line);
    }
    const bool expected = child.killed ? WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL
                                       : WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!expected) failure = "a writer ended unexpectedly (status " + std::to_string(status) + ")";
    return expected;
}

int Missing(const fs::path& file, const std::vector<std::string>& acknowledged, std::string& problem) {
    QueuedMainLoop loop;
    CapturingLog log(false, false);
    SqliteDocumentDatabase database(file, {}, loop, log);
    int missing = 0;
    for (const std::string& id : acknowledged) {
        database.Get({"shared", id}, [&missing, &problem](Result<DocumentSnapshot> got) {
            if (!got.Ok()) problem = got.Error().reason;
            if (!got.Ok() || !got.Value().exists) ++missing;
        });
    }
    database.WaitIdle();
    loop.Drain();
    if (database.Problem()) problem = database.Problem()->reason;
    return missing;
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        answer = "cannot run";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW) {
            answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        }
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return answer;
}

int Parent(int runs, int together, unsigned seed, const fs::path& folder) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const fs::path file = folder / "cloud.db";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lifetime(20, 300);
    std::vector<std::string> acknowledged;
    std::map<pid_t, Running> running;
    int started = 0, kills = 0;
    std::string failure;
    const auto began = Clock::now();
    while ((started < runs || !running.empty()) && failure.empty()) {
        while (started < runs && static_cast<int>(running.size()) < together) {
            const int ms = lifetime(random);
            const bool kill = random() % 2 == 0;
            const fs::path output = folder / ("run" + std::to_string(started) + ".out");
            // A writer to be killed is told to live far longer, so only the kill ends it.
            const pid_t pid = Start(self, file, "r" + std::to_string(started), kill ? 600000 : ms, output);
            running[pid] = {pid, output, kill, Clock::now() + std::chrono::milliseconds(ms)};
            kills += kill ? 1 : 0;
            ++started;
        }
        for (auto& [pid, child] : running) {
            if (child.killed && Clock::now() >= child.end) ::kill(pid, SIGKILL);
        }
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, WNOHANG);
        if (ended <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        TakeAcknowledged(running.at(ended), status, acknowledged, failure);
        running.erase(ended);
    }
    for (auto& [pid, child] : running) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    if (!failure.empty()) {
        std::printf("%s\n", failure.c_str());
        return 1;
    }
    std::string problem;
    const int missing = Missing(file, acknowledged, problem);
    const std::string integrity = IntegrityCheck(file);
    std::printf(
        "writers: %d (%d killed, up to %d at once), acknowledged writes: %zu, missing: %d, integrity: %s, "
        "%.1f s\n",
        runs, kills, together, acknowledged.size(), missing, integrity.c_str(),
        std::chrono::duration<double>(Clock::now() - began).count());
    if (!problem.empty()) std::printf("problem: %s\n", problem.c_str());
    return missing == 0 && problem.empty() && integrity == "ok" ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "--child")
        return Child(std::string(args[1]), std::string(args[2]), std::atoi(std::string(args[3]).c_str()));
    int runs = 60, together = 6;
    unsigned seed = 1;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        const int value = std::atoi(std::string(args[i + 1]).c_str());
        if (args[i] == "--runs")
            runs = value;
        else if (args[i] == "--together")
            together = value;
        else if (args[i] == "--seed")
            seed = static_cast<unsigned>(value);
        else {
            std::fprintf(stderr, "usage: cloud_shared_file_test [--runs N] [--together N] [--seed S]\n");
            return 2;
        }
    }
    TemporaryFolder folder("vortello-cloud-shared");
    return Parent(runs, together, seed, folder.Path());
}
