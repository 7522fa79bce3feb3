// Twelve simulators on one cloud file redeem the same gift code of K uses at the same moment, round
// after round. Each round exactly K players must win, the code must show K uses taken and K
// redemptions must be recorded.
//
//   cloud_gift_race_test SIMULATOR [--rounds N] [--players N] [--uses K]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

constexpr int kFramesApart = 300;
constexpr int kMoments = 6;
constexpr std::chrono::milliseconds kStartsApart{5};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The operator's part: the code, and afterwards what the file says about it.
class Operator {
public:
    explicit Operator(const fs::path& file) : database_(file, {}, loop_, log_) {}

    bool MakeGift(const std::string& code, int uses) {
        bool made = false;
        database_.Set({"gifts", code},
                      {{"maxUses", std::int32_t{uses}},
                       {"currentUses", std::int32_t{0}},
                       {"coins", std::int32_t{10}},
                       {"gems", std::int32_t{0}},
                       {"premium", std::int32_t{0}}},
                      [&made](Status done) { made = done.Ok(); });
        Finish();
        return made;
    }

    // The uses taken and the redemptions recorded; -1 when they cannot be read.
    std::pair<int, int> Taken(const std::string& code) {
        int uses = -1, redemptions = -1;
        database_.Get({"gifts", code}, [&uses](Result<DocumentSnapshot> got) {
            if (!got.Ok() || !got.Value().exists) return;
            if (auto* n = std::get_if<std::int32_t>(&got.Value().document.fields.at("currentUses"))) uses = *n;
        });
        database_.Query({.collection = "giftsUses", .conditions = {{"code", code}}},
                        [&redemptions](Result<QueryResult> found) {
                            if (found.Ok()) redemptions = static_cast<int>(found.Value().documents.size());
                        });
        Finish();
        return {uses, redemptions};
    }

private:
    void Finish() {
        database_.WaitIdle();
        loop_.Drain();
    }

    QueuedMainLoop loop_;
    CapturingLog log_{false, false};
    SqliteDocumentDatabase database_;
};

pid_t StartPlayer(const std::string& simulator, const fs::path& cloud, const fs::path& data, int player,
                  const fs::path& script, const fs::path& output) {
    std::fflush(stdout);  // else the child would print what is buffered again
    const pid_t child = ::fork();
    if (child == 0) {
        if (std::freopen(output.c_str(), "w", stdout) == nullptr) std::_Exit(5);
        const std::string who = "race-" + std::to_string(player) + ":Racer";
        const std::string seed = std::to_string(player + 1);
        ::execl(simulator.c_str(), simulator.c_str(), "--cloud", cloud.c_str(), "--data", data.c_str(), "--seed",
                seed.c_str(), "--now", "2026-06-01 12:00:00", "--player", who.c_str(), "--script", script.c_str(),
                static_cast<char*>(nullptr));
        std::_Exit(5);
    }
    return child;
}

// One round: every player tries the code once; returns the number of winners, -1 when a run failed.
int Round(const std::string& simulator, const fs::path& folder, const std::string& code, int players) {
    std::vector<pid_t> children;
    for (int player = 0; player < players; ++player) {
        // Each player tries at another moment, so some end and close the file while others redeem.
        const fs::path script = folder / (code + "-" + std::to_string(player) + ".vsim");
        std::ofstream(script) << "wait 1\n"
                              << "frames " << kFramesApart * (player % kMoments) << "\n"
                              << "call FirebaseInterface.CheckGiftCode \"" << code << "\"\n"
                              << "frames 10\n"
                              << "print CloudVariables.giftsCodeCounter\n";
        // Started apart too, so some open the file after others have closed it.
        std::this_thread::sleep_for(kStartsApart);
        const fs::path data = folder / ("player" + std::to_string(player));
        children.push_back(StartPlayer(simulator, folder / "cloud.db", data, player, script,
                                       folder / (code + "-" + std::to_string(player) + ".out")));
    }
    int winners = 0;
    bool failed = false;
    for (int player = 0; player < players; ++player) {
        int status = 0;
        ::waitpid(children[static_cast<std::size_t>(player)], &status, 0);
        const std::string out = ReadText(folder / (code + "-" + std::to_string(player) + ".out"));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("player %d ended with status %d:\n%s\n", player, status, out.c_str());
            failed = true;
        }
        if (out.find("CloudVariables.giftsCodeCounter = 1") != std::string::npos) ++winners;
    }
    return failed ? -1 : winners;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr, "usage: cloud_gift_race_test SIMULATOR [--rounds N] [--players N] [--uses K]\n");
        return 2;
    }
    const std::string simulator(args[0]);
    int rounds = 20, players = 12, uses = 3;
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
        const int value = std::atoi(std::string(args[i + 1]).c_str());
        if (args[i] == "--rounds") rounds = value;
        if (args[i] == "--players") players = value;
        if (args[i] == "--uses") uses = value;
    }
    TemporaryFolder folder("vortello-gift-race");
    const fs::path cloud = folder.Path() / "cloud.db";
    int wrong = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string code = "RACE" + std::to_string(round);
        if (!Operator(cloud).MakeGift(code, uses)) {
            std::printf("cannot make the gift code %s\n", code.c_str());
            return 1;
        }
        const int winners = Round(simulator, folder.Path(), code, players);
        const auto [taken, redemptions] = Operator(cloud).Taken(code);
        std::printf("round %d: %d players, %d uses: %d winners, %d uses taken, %d redemptions\n", round, players,
                    uses, winners, taken, redemptions);
        if (winners != uses || taken != uses || redemptions != uses) ++wrong;
    }
    std::printf("%d of %d rounds wrong\n", wrong, rounds);
    return wrong == 0 ? 0 : 1;
}
