/*
 * Logs one line at each level into a temporary file and compares the exact text, where info lines
 * carry no prefix.
 */
#include "adapters/stderr_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace vortello {
namespace {

TEST(StderrLogTest, PrefixesOnlyWarningsAndErrors) {
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    ASSERT_NE(file, nullptr);
    StderrLog log(file.get());
    log.Info("App: WallManager: Level: 3");
    log.Warning("App: Ads: not ready");
    log.Error("App: Settings: corrupt");

    // The same stream was just written to; it must be repositioned before reading, and this also
    // moves it back to the first line.
    std::rewind(file.get());
    std::string text;
    char buffer[256];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, file.get())) {
        text.append(buffer, count);
    }
    EXPECT_EQ(text,
              "App: WallManager: Level: 3\n"
              "warning: App: Ads: not ready\n"
              "error: App: Settings: corrupt\n");
}

}  // namespace
}  // namespace vortello
