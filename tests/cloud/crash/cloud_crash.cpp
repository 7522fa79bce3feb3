// Crash test of the cloud store: a child process writes documents and prints each one once its
// write is acknowledged; the parent kills it with SIGKILL at a random moment, again and again (the
// first kills land while the database is still being made). Afterwards the database must open and
// hold every acknowledged write.
//
//   cloud_crash_test [--kills N] [--seed S] [--folder DIR]
//
// Prints the figures and exits 0 when nothing acknowledged was lost.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

// The number of unanswered writes at which the child stops to wait, so that a kill can hit several
// open writes and not just one.
constexpr int kInFlight = 8;

// One line of the child's output: where a document was stored and the value its "seq" field must
// hold when read back.
struct Acknowledged {
    std::string collection;
    std::string id;
    int seq = 0;
};

// Writes straight to the descriptor: once write() returns, the bytes are in the pipe and outlive a
// SIGKILL, whereas text in a stdio buffer would die with the process. A call may take just part of
// the line, hence the loop.
void Say(const std::string& line) {
    std::string whole = line + "\n";
    for (std::size_t done = 0; done < whole.size();) {
        ssize_t written = ::write(STDOUT_FILENO, whole.data() + done, whole.size() - done);
        if (written <= 0) std::_Exit(3);
        done += static_cast<std::size_t>(written);
    }
}

// The child: writes for ever, in the four ways a write can be made, each acknowledged on a line.
int Child(const fs::path& file, const std::string& run) {
    QueuedMainLoop loop;
    CapturingLog log;
    SqliteDocumentDatabase database(file, {}, loop, log);
    int inFlight = 0;
    // Runs from loop.Drain() on the child's main thread, so the counter needs no lock. The line is
    // printed after the store reports success; any earlier and it would claim a write that the
    // kill may still undo.
    auto acknowledge = [&](const std::string& collection, const std::string& id, int seq,
                           const Failure* failure) {
        --inFlight;
        if (failure != nullptr) {
            Say("FAIL " + failure->reason);
            std::_Exit(2);
        }
        Say(collection + " " + id + " " + std::to_string(seq));
    };
    for (int seq = 0;; ++seq) {
        // The run name keeps ids of different runs apart in the shared database. The fifth write
        // of run r12 is "r12-4", and as 4 % 4 is 0 it is made with Set().
        const std::string id = run + "-" + std::to_string(seq);
        const DocumentFields fields{
            {"seq", std::int32_t{seq}}, {"run", run}, {"payload", std::string(200, 'p')}};
        // The completion takes its own copies of collection, id and seq, because it runs in a
        // later frame when this pass of the loop is over.
        auto written = [&, id, seq](const std::string& collection) {
            return [&, collection, id, seq](Status done) {
                acknowledge(collection, id, seq, done.Ok() ? nullptr : &done.Error());
            };
        };
        switch (seq % 4) {
            case 0:
                database.Set({"crashSet", id}, fields, written("crashSet"));
                break;
            case 1:
                database.Merge({"crashMerge", id}, fields, written("crashMerge"));
                break;
            case 2:
                // Add() is given no id, so the one it returns goes on the line for the parent to
                // find the document by.
                database.Add("crashAdd", fields, [&, seq](Result<std::string> done) {
                    acknowledge("crashAdd", done.Ok() ? done.Value() : "", seq,
                                done.Ok() ? nullptr : &done.Error());
                });
                break;
            default:
                // One commit covers both the new document and the run's "last" value. The
                // read-back looks up the new document.
                database.Commit({.conditions = {WriteCondition::DocumentMissing({"crashCommit", id})},
                                 .writes = {{DocumentWrite::Kind::Set, {"crashCommit", id}, fields},
                                            {DocumentWrite::Kind::Merge,
                                             {"crashRuns", run},
                                             {{"last", std::int32_t{seq}}}}}},
                                written("crashCommit"));
        }
        // Frames as the game runs them: the answers that came are taken, nobody waits for the rest.
        for (++inFlight; inFlight >= kInFlight; loop.Drain())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

struct Outcome {
    std::vector<Acknowledged> acknowledged;
    std::string failure;
};

// Takes complete lines out of the buffer and leaves a partial last one for the next read. If a
// read ends in "crashMe", that stays until the rest of its line arrives.
void TakeLines(std::string& buffer, Outcome& outcome) {
    std::size_t end;
    while ((end = buffer.find('\n')) != std::string::npos) {
        const std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 1);
        if (line.starts_with("FAIL ")) {
            outcome.failure = line;
            continue;
        }
        std::istringstream in(line);
        Acknowledged ack;
        if (in >> ack.collection >> ack.id >> ack.seq) outcome.acknowledged.push_back(ack);
    }
}

// Starts a child, lets it write for `lifetime`, kills it and returns what it acknowledged.
Outcome RunAndKill(const std::string& self, const fs::path& file, const std::string& run,
                   std::chrono::milliseconds lifetime) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) std::exit(4);
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execl(self.c_str(), self.c_str(), "--child", file.c_str(), run.c_str(),
                static_cast<char*>(nullptr));
        // Reached only if execl fails. _Exit leaves the stdio buffers copied from the parent
        // alone, so the parent's pending output is not printed twice.
        std::_Exit(5);
    }
    ::close(pipeEnds[1]);
    Outcome outcome;
    std::string buffer;
    char chunk[65536];
    const auto deadline = std::chrono::steady_clock::now() + lifetime;
    bool killed = false;
    // Reads until end of file, which can come because the parent has closed its own copy of the
    // write end. Lines still in the pipe after the kill are read too, since they were acknowledged
    // and must be found later.
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!killed && left.count() <= 0) {
            ::kill(child, SIGKILL);
            killed = true;
        }
        pollfd wanted{pipeEnds[0], POLLIN, 0};
        ::poll(&wanted, 1, killed ? -1 : static_cast<int>(std::max<long>(left.count(), 0)));
        // A timeout leaves revents at 0 and leads back to the deadline check. POLLHUP must reach
        // read() as well: once the child is dead and the pipe empty it can be the only event, and
        // read() then returns 0 and ends the loop.
        if ((wanted.revents & (POLLIN | POLLHUP)) == 0) continue;
        ssize_t count = ::read(pipeEnds[0], chunk, sizeof chunk);
        if (count <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(count));
        TakeLines(buffer, outcome);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // End of file before the kill means the writer ended although it should write for ever. The
    // number is the raw wait status, so exit code 3 shows as 768.
    if (!killed) outcome.failure = "the writer stopped by itself (status " + std::to_string(status) + ")";
    return outcome;  // a line cut off by the kill was never acknowledged
}

// Reads every acknowledged document back; returns the number missing or wrong.
int Missing(const fs::path& file, const std::vector<Acknowledged>& acknowledged, std::string& problem) {
    QueuedMainLoop loop;
    CapturingLog log;
    SqliteDocumentDatabase database(file, {}, loop, log);
    int missing = 0;
    // Batches of 1000 limit how many requests and answers are queued at once. Each batch is waited
    // for and drained before the next, so the callbacks run while the locals they refer to still
    // exist.
    for (std::size_t start = 0; start < acknowledged.size(); start += 1000) {
        for (std::size_t i = start; i < std::min(acknowledged.size(), start + 1000); ++i) {
            const Acknowledged& ack = acknowledged[i];
            database.Get({ack.collection, ack.id}, [&missing, &problem, ack](Result<DocumentSnapshot> got) {
                if (!got.Ok()) problem = got.Error().reason;
                // A document must hold the very seq that was acknowledged; one with another value
                // counts the same as a missing one.
                const bool kept =
                    got.Ok() && got.Value().exists && got.Value().document.fields.count("seq") == 1 &&
                    got.Value().document.fields.at("seq") == DocumentValue(std::int32_t{ack.seq});
                if (!kept) ++missing;
            });
        }
        database.WaitIdle();
        loop.Drain();
    }
    if (database.Problem()) problem = database.Problem()->reason;
    return missing;
}

// Runs the kills one after another on the same file, so each child opens what the last kill left
// behind. The read-back comes once, after the final kill, and covers the acknowledged writes of
// every run.
int Parent(int kills, unsigned seed, const fs::path& folder) {
    // The link holds the full path of the running program, so execl can start it again however it
    // was called.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const fs::path file = folder / "cloud.db";
    std::mt19937 random(seed);
    // Early runs die young, so some kills land while the database is being made or opened.
    std::uniform_int_distribution<int> lifetime(1, 250);
    std::vector<Acknowledged> acknowledged;
    const auto started = std::chrono::steady_clock::now();
    for (int kill = 0; kill < kills; ++kill) {
        // The first ten lifetimes are 0, 3, 6 and so on up to 27 ms; later ones are drawn from 1
        // to 250 ms and repeat for the same seed.
        const int ms = kill < 10 ? kill * 3 : lifetime(random);
        Outcome outcome = RunAndKill(self, file, "r" + std::to_string(kill), std::chrono::milliseconds(ms));
        if (!outcome.failure.empty()) {
            std::printf("run %d failed: %s\n", kill, outcome.failure.c_str());
            return 1;
        }
        acknowledged.insert(acknowledged.end(), outcome.acknowledged.begin(), outcome.acknowledged.end());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string problem;
    const int missing = Missing(file, acknowledged, problem);
    std::error_code ignored;
    std::printf(
        "kills: %d, acknowledged writes: %zu, missing or wrong after the kills: %d, database: %.1f MB, %.0f "
        "s\n",
        kills, acknowledged.size(), missing, static_cast<double>(fs::file_size(file, ignored)) / 1e6,
        seconds);
    if (!problem.empty()) std::printf("problem: %s\n", problem.c_str());
    // Counted after Missing() has opened and closed the database. A file of this kind that is
    // still there fails the test even if no write was lost.
    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("cloud.db.new-")) ++leftovers;
    }
    if (leftovers > 0) std::printf("unfinished new databases left behind: %d\n", leftovers);
    return missing == 0 && problem.empty() && leftovers == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    // This form must match the arguments RunAndKill() passes to execl: the flag, the database file
    // and the run name.
    if (args.size() == 3 && args[0] == "--child") return Child(std::string(args[1]), std::string(args[2]));
    int kills = 200;
    unsigned seed = 1;
    std::optional<fs::path> folder;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--kills")
            kills = std::atoi(std::string(args[i + 1]).c_str());
        else if (args[i] == "--seed")
            seed = static_cast<unsigned>(std::atoi(std::string(args[i + 1]).c_str()));
        else if (args[i] == "--folder")
            folder = std::string(args[i + 1]);
        else {
            std::fprintf(stderr, "usage: cloud_crash_test [--kills N] [--seed S] [--folder DIR]\n");
            return 2;
        }
    }
    if (folder) {
        // The folder should hold no cloud.db from an earlier test: run names start at r0 again,
        // and the child's commits require ids that do not exist yet.
        fs::create_directories(*folder);
        return Parent(kills, seed, *folder);
    }
    // Lives until Parent() has returned, so the file is in place for the read-back.
    TemporaryFolder temporary("vortello-cloud-crash");
    return Parent(kills, seed, temporary.Path());
}
