// A process writing local settings is killed with SIGKILL at random moments, again and again, on one
// file holding a full save log. Each change the writer was told is durable must be there afterwards,
// and every start must read the file and its journal without finding damage.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "adapters/capturing_log.h"
#include "adapters/file_settings.h"
#include "adapters/temporary_folder.h"

namespace vortello {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 30;
constexpr int kLogSlots = 1001;
// A value this large in each write makes the journal outgrow the file every few writes, so
// kills land in appends and in rewrites of the whole file alike.
constexpr std::size_t kBlobSize = 256 * 1024;

void Say(int fd, const std::string& line) {
    for (std::size_t done = 0; done < line.size();) {
        ssize_t written = ::write(fd, line.data() + done, line.size() - done);
        if (written <= 0) std::_Exit(3);
        done += static_cast<std::size_t>(written);
    }
}

// The child: changes for ever, flushing every few changes and then telling the parent each change
// that flush made durable, one "key value" line each.
[[noreturn]] void Writer(const fs::path& file, int round, int out) {
    CapturingLog log;
    FileSettings settings(file, log, {.delay = std::chrono::milliseconds(2)});
    if (!settings.HasKey("LogNumber_" + std::to_string(kLogSlots - 1))) {
        for (int slot = 0; slot < kLogSlots; ++slot) {
            settings.SetString("LogNumber_" + std::to_string(slot), std::string(1700, 's'));
        }
    }
    std::string unacknowledged;
    for (int i = 0;; ++i) {
        const std::string key = "r" + std::to_string(round) + "-" + std::to_string(i);
        settings.SetInt(key, i);
        settings.SetString("LogNumber_" + std::to_string(i % kLogSlots), std::string(1600 + i % 200, 'a' + i % 26));
        settings.SetString("Blob", std::string(kBlobSize, 'a' + i % 26));
        unacknowledged += key + " " + std::to_string(i) + "\n";
        if (i % 3 != 2) continue;
        if (!settings.Flush()) std::_Exit(2);
        Say(out, unacknowledged);
        unacknowledged.clear();
    }
}

// Reads the child's lines until the deadline.
void ReadUntil(int fd, std::chrono::steady_clock::time_point deadline, std::string& received) {
    char buffer[4096];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) return;
        received.append(buffer, static_cast<std::size_t>(count));
    }
}

// What the child said before it died; a line it was still writing is not an acknowledgement.
void TakeAcknowledged(std::string& received, std::map<std::string, int>& acknowledged) {
    const std::size_t whole = received.rfind('\n');
    if (whole == std::string::npos) return;
    std::istringstream lines(received.substr(0, whole + 1));
    std::string key;
    int value = 0;
    while (lines >> key >> value) acknowledged[key] = value;
    received.clear();
}

TEST(FileSettingsCrashTest, KillsLoseNoAcknowledgedChangeAndNeverDamageTheFile) {
    const TemporaryFolder folder("vortello-settings-crash");
    const fs::path file = folder.Path() / "settings.json";
    std::mt19937 random(20260601);
    std::uniform_int_distribution<int> lifetime(20, 250);
    std::map<std::string, int> acknowledged;
    int damagedStarts = 0;
    int lost = 0;
    int cutOff = 0;
    for (int round = 0; round < kRounds; ++round) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            Writer(file, round, pipe[1]);
        }
        ::close(pipe[1]);
        std::string received;
        ReadUntil(pipe[0], std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetime(random)), received);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ReadUntil(pipe[0], std::chrono::steady_clock::now() + std::chrono::milliseconds(50), received);
        ::close(pipe[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with status " << WEXITSTATUS(status);
        TakeAcknowledged(received, acknowledged);

        CapturingLog log;
        FileSettings settings(file, log);
        const bool damaged = settings.PersistenceProblem().has_value() || log.Contains(LogLevel::Error, "");
        damagedStarts += damaged ? 1 : 0;
        cutOff += log.Contains("was not finished") ? 1 : 0;
        for (const auto& [key, value] : acknowledged) lost += settings.GetInt(key, -1) == value ? 0 : 1;
        EXPECT_FALSE(damaged) << "round " << round;
    }
    std::printf("%d kills, %zu acknowledged changes, %d lost, %d damaged starts, %d journals cut off\n", kRounds,
                acknowledged.size(), lost, damagedStarts, cutOff);
    EXPECT_EQ(lost, 0);
    EXPECT_GT(acknowledged.size(), 100u);
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace vortello
