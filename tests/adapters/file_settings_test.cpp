#include "adapters/file_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "adapters/capturing_log.h"

namespace vortello {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class FileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vortello-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        path_ = directory_ / "settings.json";
    }
    void TearDown() override { fs::remove_all(directory_); }

    fs::path Sibling(const char* suffix) const { return fs::path(path_.string() + suffix); }

    fs::path directory_;
    fs::path path_;
    CapturingLog log_;
};

TEST_F(FileSettingsTest, NoFileIsAnEmptyStoreWithoutComplaint) {
    FileSettings settings(path_, log_);
    EXPECT_FALSE(settings.HasKey("anything"));
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FileSettingsTest, SavedValuesComeBackInANewInstanceWithTheirTypes) {
    {
        FileSettings settings(path_, log_);
        settings.SetInt("min", INT_MIN);
        settings.SetInt("max", INT_MAX);
        settings.SetFloat("tenth", 0.1f);
        settings.SetFloat("whole", 2.0f);
        settings.SetFloat("big", FLT_MAX);
        settings.SetFloat("tiny", FLT_TRUE_MIN);
        settings.SetFloat("negativeZero", -0.0f);
        settings.SetFloat("infinite", -INFINITY);
        settings.SetFloat("nan", NAN);
        settings.SetString("text", "quote \" backslash \\ newline \n snow \u2603");
        settings.SetString("empty", "");
        settings.SetString("nul", std::string("a\0b", 3));
        settings.SetString("notUtf8", "\xff\xfe\x80");
        settings.SetString(std::string("key\xc0", 4), "odd key");
        settings.SetInt("deleted", 1);
        settings.DeleteKey("deleted");
        ASSERT_TRUE(settings.Save());
    }
    FileSettings settings(path_, log_);
    EXPECT_EQ(settings.GetInt("min"), INT_MIN);
    EXPECT_EQ(settings.GetInt("max"), INT_MAX);
    EXPECT_EQ(settings.GetFloat("tenth"), 0.1f);
    EXPECT_EQ(settings.GetFloat("big"), FLT_MAX);
    EXPECT_EQ(settings.GetFloat("tiny"), FLT_TRUE_MIN);
    EXPECT_TRUE(std::signbit(settings.GetFloat("negativeZero")));
    EXPECT_EQ(settings.GetFloat("infinite"), -INFINITY);
    EXPECT_TRUE(std::isnan(settings.GetFloat("nan")));
    // A float with a whole value stays a float, not an int.
    EXPECT_EQ(settings.GetFloat("whole"), 2.0f);
    EXPECT_EQ(settings.GetInt("whole", -1), -1);
    EXPECT_EQ(settings.GetString("max", "fallback"), "fallback");
    EXPECT_EQ(settings.GetString("text"), "quote \" backslash \\ newline \n snow \u2603");
    EXPECT_TRUE(settings.HasKey("empty"));
    EXPECT_EQ(settings.GetString("nul"), std::string("a\0b", 3));
    EXPECT_EQ(settings.GetString("notUtf8"), "\xff\xfe\x80");
    EXPECT_EQ(settings.GetString(std::string("key\xc0", 4)), "odd key");
    EXPECT_FALSE(settings.HasKey("deleted"));
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FileSettingsTest, ValuesNotSavedAreNotOnDisk) {
    FileSettings first(path_, log_);
    first.SetInt("kept", 1);
    ASSERT_TRUE(first.Save());
    first.SetInt("lost", 2);

    FileSettings second(path_, log_);
    EXPECT_EQ(second.GetInt("kept"), 1);
    EXPECT_FALSE(second.HasKey("lost"));
}

TEST_F(FileSettingsTest, ReadsAFileWrittenByAnEarlierBuild) {
    // The format lives on players' devices; a change that cannot read this any more loses their progress.
    WriteAll(path_, R"({
  "version": 1,
  "values": [
    {"key": "HighScore", "int": 1250},
    {"key": "Volume", "float": 0.75},
    {"key": "SaveString", "string": "U2F2ZQ=="},
    {"key": "Raw", "bytes": "ff00"},
    {"keyBytes": "c0", "int": -4}
  ]
})");
    FileSettings settings(path_, log_);
    EXPECT_EQ(settings.GetInt("HighScore"), 1250);
    EXPECT_EQ(settings.GetFloat("Volume"), 0.75f);
    EXPECT_EQ(settings.GetString("SaveString"), "U2F2ZQ==");
    EXPECT_EQ(settings.GetString("Raw"), std::string("\xff\0", 2));
    EXPECT_EQ(settings.GetInt("\xc0"), -4);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FileSettingsTest, CrashMidWriteLeavesTheLastGoodFile) {
    {
        FileSettings settings(path_, log_);
        settings.SetInt("gems", 300);
        ASSERT_TRUE(settings.Save());
    }
    // A crash after the temporary file was started but before the rename leaves it half written.
    WriteAll(Sibling(".tmp"), "{\"version\": 1, \"values\": [{\"key\": \"gems\", \"int\": 9");

    FileSettings settings(path_, log_);
    EXPECT_EQ(settings.GetInt("gems"), 300);
    EXPECT_TRUE(log_.Lines().empty());

    settings.SetInt("gems", 310);
    ASSERT_TRUE(settings.Save());
    EXPECT_FALSE(fs::exists(Sibling(".tmp")));
    EXPECT_EQ(FileSettings(path_, log_).GetInt("gems"), 310);
}

TEST_F(FileSettingsTest, CorruptFileIsLoggedAndKeptAsideUntilTheNextSave) {
    std::string good;
    {
        FileSettings settings(path_, log_);
        settings.SetInt("gems", 300);
        settings.SetString("name", "Ada");
        ASSERT_TRUE(settings.Save());
        good = ReadAll(path_);
    }
    const std::string cases[] = {
        good.substr(0, good.size() / 2),  // truncated
        "",
        std::string("\0\0\0\0", 4),
        "[]",
        "{\"values\": []}",
        "{\"version\": 2, \"values\": []}",
        "{\"version\": 1, \"values\": {}}",
        "{\"version\": 1, \"values\": [{\"key\": \"a\"}]}",
        "{\"version\": 1, \"values\": [{\"key\": \"a\", \"long\": 1}]}",
        "{\"version\": 1, \"values\": [{\"key\": \"a\", \"int\": 2147483648}]}",
        "{\"version\": 1, \"values\": [{\"key\": \"a\", \"int\": 18446744073709551615}]}",
        "{\"version\": 1, \"values\": [{\"key\": \"a\", \"int\": 1.5}]}",
        "{\"version\": 1, \"values\": [{\"key\": \"a\", \"float\": 1e39}]}",
        "{\"version\": 1, \"values\": [{\"key\": \"a\", \"float\": \"fast\"}]}",
        "{\"version\": 1, \"values\": [{\"key\": \"a\", \"string\": 5}]}",
        "{\"version\": 1, \"values\": [{\"key\": \"a\", \"bytes\": \"abc\"}]}",
        "{\"version\": 1, \"values\": [{\"key\": \"a\", \"int\": 1, \"float\": 1}]}",
        "{\"version\": 1, \"values\": [{\"keyBytes\": \"zz\", \"int\": 1}]}",
        "{\"version\": 1, \"values\": [{\"key\": \"\xff\", \"int\": 1}]}",
    };
    for (const auto& corrupt : cases) {
        SCOPED_TRACE(corrupt);
        WriteAll(path_, corrupt);
        log_.TakeLines();

        FileSettings settings(path_, log_);
        EXPECT_FALSE(settings.HasKey("gems"));
        EXPECT_TRUE(log_.Contains(LogLevel::Error, "App: Settings: "));
        EXPECT_EQ(ReadAll(path_), corrupt);
        EXPECT_EQ(ReadAll(Sibling(".corrupt")), corrupt);
    }

    FileSettings settings(path_, log_);
    settings.SetInt("gems", 5);
    ASSERT_TRUE(settings.Save());
    log_.TakeLines();
    EXPECT_EQ(FileSettings(path_, log_).GetInt("gems"), 5);
    EXPECT_TRUE(log_.Lines().empty());
    EXPECT_EQ(ReadAll(Sibling(".corrupt")), cases[std::size(cases) - 1]);
}

TEST_F(FileSettingsTest, UnreadableFileIsLoggedAndSaveReportsFailure) {
    fs::create_directory(path_);
    FileSettings settings(path_, log_);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "App: Settings: cannot read"));
    settings.SetInt("gems", 1);
    EXPECT_FALSE(settings.Save());
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "App: Settings: cannot save"));
    EXPECT_TRUE(fs::is_directory(path_));
}

TEST_F(FileSettingsTest, SaveCreatesMissingDirectoriesAndFailsCleanlyWhenItCannot) {
    FileSettings nested(directory_ / "a" / "b" / "settings.json", log_);
    nested.SetInt("gems", 1);
    EXPECT_TRUE(nested.Save());
    EXPECT_EQ(FileSettings(directory_ / "a" / "b" / "settings.json", log_).GetInt("gems"), 1);

    WriteAll(directory_ / "file", "not a directory");
    FileSettings blocked(directory_ / "file" / "settings.json", log_);
    blocked.SetInt("gems", 1);
    EXPECT_FALSE(blocked.Save());
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "App: Settings: cannot save"));
    EXPECT_EQ(blocked.GetInt("gems"), 1);
}

}  // namespace
}  // namespace vortello
