#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "adapters/temporary_folder.h"
#include "window_state.h"

namespace vortello::desktop {
namespace {

// The size comes back as it was left; anything else in the file leaves the default size alone.
TEST(WindowState, TheSizeComesBackAndABadFileIsIgnored) {
    TemporaryFolder folder("vortello-window");
    const auto file = folder.Path() / "window-size";
    EXPECT_FALSE(ReadWindowSize(file)) << "no file yet";
    ASSERT_TRUE(WriteWindowSize(file, {1600, 900}));
    const auto kept = ReadWindowSize(file);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 1600);
    EXPECT_EQ(kept->height, 900);
    for (const char* bad : {"", "1600", "1600x", "x900", "1600 900", "1600x900x2", "10x10", "99999x900", "-5x900"}) {
        std::ofstream(file, std::ios::trunc) << bad << '\n';
        EXPECT_FALSE(ReadWindowSize(file)) << bad;
    }
}

}  // namespace
}  // namespace vortello::desktop
