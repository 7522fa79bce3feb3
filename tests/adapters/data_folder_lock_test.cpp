/*
 * Checks the lock that lets one program at a time use a data folder. Each test works in a fresh
 * temporary folder and makes claims in turn, asking each whether it is held and, if not, why. A
 * claim ends when its object is destroyed or its process dies, which one test shows by killing a
 * forked child.
 */
#include "adapters/data_folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vortello {
namespace {

namespace fs = std::filesystem;

class DataFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vortello-lock-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string afterwards holds the real
        // folder name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(DataFolderLockTest, ASecondClaimIsRefusedUntilTheFirstIsGiven) {
    auto first = std::make_unique<DataFolderLock>(folder_);
    EXPECT_TRUE(first->Held());
    EXPECT_FALSE(first->Problem().has_value());

    // Each claim opens the file anew, so even a second claim from this process conflicts.
    DataFolderLock second(folder_);
    EXPECT_FALSE(second.Held());
    ASSERT_TRUE(second.Problem().has_value());
    EXPECT_EQ(*second.Problem(), "the data folder " + folder_.string() + " is in use by another Vortello");

    first.reset();
    DataFolderLock third(folder_);
    EXPECT_TRUE(third.Held());
}

TEST_F(DataFolderLockTest, AProcessThatDiesGivesTheFolderUp) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        DataFolderLock lock(folder_);
        char held = lock.Held() ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        // Keeps the child, and with it the lock, alive until the signal comes.
        pause();
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of blocking forever.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');
    EXPECT_FALSE(DataFolderLock(folder_).Held());

    // Killed without a chance to clean up, as in a crash.
    kill(holder, SIGKILL);
    // Only after this wait is the child surely gone and its lock released, so the next claim
    // cannot come too soon.
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(DataFolderLock(folder_).Held());
}

TEST_F(DataFolderLockTest, AMissingFolderIsCreatedAndAnUnusableOneIsNamed) {
    DataFolderLock fresh(folder_ / "new" / "data");
    EXPECT_TRUE(fresh.Held());
    EXPECT_TRUE(fs::exists(folder_ / "new" / "data" / DataFolderLock::kFileName));

    std::ofstream(folder_ / "file") << "not a folder";
    // A regular file stands where the folder should be. Only the start of the message is compared,
    // as the rest gives the particular cause.
    DataFolderLock blocked(folder_ / "file");
    EXPECT_FALSE(blocked.Held());
    ASSERT_TRUE(blocked.Problem().has_value());
    EXPECT_EQ(
        blocked.Problem()->rfind("cannot lock the data folder " + (folder_ / "file").string() + ": ", 0), 0u)
        << *blocked.Problem();
}

}  // namespace
}  // namespace vortello
