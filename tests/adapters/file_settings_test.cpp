/*
 * Checks what FileSettings leaves on disk and reads back: types and odd bytes, delayed writes,
 * crashes part way through a save, two processes saving at once, and files that are damaged or
 * cannot be read. The usual path is to put bytes in place with WriteAll or an earlier instance,
 * open an instance on the same path, then compare its values, the log and the names left in the
 * directory. The settings file may have a journal of later changes beside it, so some tests read
 * the file's raw text to tell which of the two a change went to. Instances in one test usually
 * share the fixture's log, so checks that count lines or expect silence depend on clearing it with
 * TakeLines after earlier complaints.
 */
#include "adapters/file_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdint>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "adapters/capturing_log.h"
#include "adapters/file_settings_text.h"

namespace vortello {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps NUL bytes and line ends as they are, which the byte-for-byte comparisons with
// damaged files need. A path that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, and an
// instance opened on the next line sees the whole text. Existing content is cut off first.
void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Matches only at the start of a name, and an empty prefix matches every entry. Folders and links
// count as well as files. The result is sorted because directory iteration has no defined order.
std::vector<fs::path> FilesStartingWith(const fs::path& directory, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Counts lines, not occurrences: a line holding the part twice still counts once. This is how the
// tests prove that a complaint is made once and not on every read.
int CountLinesWith(const CapturingLog& log, const std::string& part) {
    auto lines = log.Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const auto& line) { return line.find(part) != line.npos; }));
}

// The id of a process that has ended, for files that claim to belong to a crashed run.
pid_t EndedProcess() {
    pid_t pid = fork();
    // _exit skips the exit handlers and the output buffers copied from the test process, which
    // would otherwise run or be printed a second time.
    if (pid == 0) _exit(0);
    // Waiting reaps the child. Until then it would remain as a zombie whose id still counts as an
    // existing process, and a file named after it would not look abandoned.
    waitpid(pid, nullptr, 0);
    return pid;
}

// The entries are pasted in unchecked, already separated by commas, so a test can put malformed
// ones inside an otherwise valid version 1 file.
std::string SettingsFile(const std::string& entries) {
    return R"({"version": 1, "values": [)" + entries + "]}";
}

// Gives each test a new directory, so counts of the files left in it are exact. Nothing exists at
// path_ until a test or an instance creates it.
class FileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vortello-settings-XXXXXX").string();
        // mkdtemp replaces the six X characters in the buffer itself, so pattern holds the real
        // name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        path_ = directory_ / "settings.json";
    }
    void TearDown() override {
        std::error_code ignored;
        // The permission test leaves the file with no access rights. The error is dropped because
        // path_ may be missing or a link that leads nowhere by now, and that must not stop the
        // directory from being removed.
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(directory_);
    }

    // Appends to the full name instead of swapping the extension: ".journal" gives
    // settings.json.journal, not settings.journal.
    fs::path Sibling(const std::string& suffix) const { return fs::path(path_.string() + suffix); }
    // Finds copies of the settings file only. Copies of the journal start with
    // settings.json.journal.corrupt- and are looked up separately.
    std::vector<fs::path> Copies() const { return FilesStartingWith(directory_, "settings.json.corrupt-"); }

    // A file that cannot be read must survive the run untouched, whatever the game sets and saves.
    void ExpectLeftAloneAndNotSaved(const std::string& unchanged, const std::function<std::string()>& look) {
        // The caller passes look because path_ may be a folder, a looping link or a file without
        // read permission, so each case needs its own way to describe what is there. The counts
        // below expect a log with no such lines from earlier cases.
        FileSettings settings(path_, log_);
        EXPECT_EQ(CountLinesWith(log_, "App: Settings: cannot read " + path_.string()), 1);
        EXPECT_TRUE(log_.Contains(LogLevel::Error, "nothing is saved this run"));
        EXPECT_NE(settings.PersistenceProblem().value_or("").find(path_.string()), std::string::npos);

        // The store must go on working in memory: the value set here is readable although Save and
        // Flush both refuse.
        settings.SetInt("HighScore", 3);
        EXPECT_EQ(settings.GetInt("HighScore"), 3);
        EXPECT_FALSE(settings.Save());
        EXPECT_FALSE(settings.Flush());
        // Two refused attempts, Save and then Flush, may produce only one line between them.
        EXPECT_EQ(CountLinesWith(log_, "App: Settings: not saved: cannot read " + path_.string()), 1);
        EXPECT_EQ(look(), unchanged);
        // The single name left is path_ itself, so no copy, journal or temporary file was made
        // either.
        EXPECT_EQ(FilesStartingWith(directory_, "settings.json").size(), 1u);
    }

    fs::path directory_;
    fs::path path_;
    CapturingLog log_;
};

TEST_F(FileSettingsTest, NoFileIsAnEmptyStoreWithoutComplaint) {
    FileSettings settings(path_, log_);
    EXPECT_FALSE(settings.HasKey("anything"));
    EXPECT_FALSE(settings.PersistenceProblem().has_value());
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
        // The length is given because a plain literal would end at the NUL and store only "a". The
        // odd key below is built with its length as well.
        settings.SetString("nul", std::string("a\0b", 3));
        settings.SetString("notUtf8", "\xff\xfe\x80");
        settings.SetString(std::string("key\xc0", 4), "odd key");
        settings.SetInt("deleted", 1);
        settings.DeleteKey("deleted");
        ASSERT_TRUE(settings.Flush());
    }
    FileSettings settings(path_, log_);
    EXPECT_EQ(settings.GetInt("min"), INT_MIN);
    EXPECT_EQ(settings.GetInt("max"), INT_MAX);
    EXPECT_EQ(settings.GetFloat("tenth"), 0.1f);
    EXPECT_EQ(settings.GetFloat("big"), FLT_MAX);
    EXPECT_EQ(settings.GetFloat("tiny"), FLT_TRUE_MIN);
    // Negative zero compares equal to zero, so only the sign bit shows that it survived. NaN needs
    // isnan for a similar reason: it is unequal even to itself.
    EXPECT_TRUE(std::signbit(settings.GetFloat("negativeZero")));
    EXPECT_EQ(settings.GetFloat("infinite"), -INFINITY);
    EXPECT_TRUE(std::isnan(settings.GetFloat("nan")));
    EXPECT_EQ(settings.GetFloat("whole"), 2.0f);
    EXPECT_EQ(settings.GetString("text"), "quote \" backslash \\ newline \n snow \u2603");
    EXPECT_TRUE(settings.HasKey("empty"));
    EXPECT_EQ(settings.GetString("nul"), std::string("a\0b", 3));
    EXPECT_EQ(settings.GetString("notUtf8"), "\xff\xfe\x80");
    EXPECT_EQ(settings.GetString(std::string("key\xc0", 4)), "odd key");
    EXPECT_FALSE(settings.HasKey("deleted"));
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FileSettingsTest, ChangesWaitForOneWriteOfThemAll) {
    // An hour's delay keeps the timed write out of the test, so only Flush can bring a change to
    // disk here.
    FileSettings first(path_, log_, {.delay = std::chrono::hours(1)});
    first.SetInt("kept", 1);
    ASSERT_TRUE(first.Flush());
    first.SetInt("later", 2);
    first.SetInt("kept", 3);
    EXPECT_TRUE(first.Save());
    // Neither a change nor Save writes by itself; the write comes once the delay is over.
    EXPECT_FALSE(FileSettings(path_, log_).HasKey("later"));
    // The temporary instance reads the disk while first still holds 3 in memory, so seeing the
    // flushed 1 proves that the newer value has not been written.
    EXPECT_EQ(FileSettings(path_, log_).GetInt("kept"), 1);

    ASSERT_TRUE(first.Flush());
    FileSettings second(path_, log_);
    EXPECT_EQ(second.GetInt("kept"), 3);
    EXPECT_EQ(second.GetInt("later"), 2);
}

TEST_F(FileSettingsTest, ChangesAreWrittenWithinTheDelayWithoutBeingAskedFor) {
    FileSettings settings(path_, log_, {.delay = std::chrono::milliseconds(20)});
    settings.SetString("LastBackground", "Night");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Each pass opens a new instance, since settings itself would answer from memory at once. The
    // ten seconds only bound a failing run; the loop normally ends soon after the 20 ms delay.
    while (!FileSettings(path_, log_).HasKey("LastBackground") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(FileSettings(path_, log_).GetString("LastBackground"), "Night");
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
    // Hexadecimal "ff00" stands for the two bytes 0xff and 0x00, so the expected string needs its
    // length. The "keyBytes" entry works the same way for a key: "c0" is the one-byte key read on
    // the next line.
    EXPECT_EQ(settings.GetString("Raw"), std::string("\xff\0", 2));
    EXPECT_EQ(settings.GetInt("\xc0"), -4);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FileSettingsTest, CrashMidWriteLeavesTheLastGoodFile) {
    {
        FileSettings settings(path_, log_);
        settings.SetInt("gems", 300);
        ASSERT_TRUE(settings.Flush());
    }
    // A crash after the temporary file was started but before the rename leaves it half written.
    fs::path leftover = Sibling(".tmp-" + std::to_string(EndedProcess()) + "-0");
    // The name carries the id of a process that has ended, which marks the file as abandoned. Its
    // content stops inside the number, so if it were ever taken for the settings, gems would not
    // be 300.
    WriteAll(leftover, "{\"version\": 1, \"values\": [{\"key\": \"gems\", \"int\": 9");

    FileSettings settings(path_, log_);
    EXPECT_EQ(settings.GetInt("gems"), 300);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "removed " + leftover.string()));

    settings.SetInt("gems", 310);
    ASSERT_TRUE(settings.Flush());
    EXPECT_EQ(FilesStartingWith(directory_, "settings.json").size(), 1u);
    EXPECT_EQ(FileSettings(path_, log_).GetInt("gems"), 310);
}

// A name ending in a process id and a number is removed at any age if that process has ended, but
// only when old if it still runs. The bare .tmp name says nothing about its process, so age alone
// decides. Names that do not fit, such as a non-numeric last part or another file's prefix, stay
// however old they are.
TEST_F(FileSettingsTest, OnlyTemporaryFilesOfEndedOrLongPastSavesAreRemoved) {
    WriteAll(path_, SettingsFile(R"({"key": "gems", "int": 300})"));
    const std::string ended = std::to_string(EndedProcess());
    // The parent process stands in for another running program: it is alive during the test and is
    // not the process opening the settings.
    const std::string running = std::to_string(getppid());
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    struct Case {
        std::string name;
        bool old;
        bool removed;
    };
    const Case cases[] = {
        {"settings.json.tmp-" + ended + "-3", false, true},
        {"settings.json.tmp-" + running + "-3", false, false},  // a save going on in another process
        {"settings.json.tmp-" + running + "-4", true, true},
        {"settings.json.tmp", false, false},  // an earlier build's name, maybe still saving
        {"settings.json.tmp", true, true},
        {"settings.json.tmpfile", true, false},
        {"settings.json.tmp-" + ended + "-x", true, false},
        {"other.json.tmp-" + ended + "-1", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (c.old ? " (old)" : " (new)"));
        fs::path file = directory_ / c.name;
        WriteAll(file, "partial");
        if (c.old) fs::last_write_time(file, longAgo);

        FileSettings settings(path_, log_);
        EXPECT_EQ(settings.GetInt("gems"), 300);
        EXPECT_EQ(!fs::exists(file), c.removed);
        // Clears the files that were meant to survive, so they cannot affect the next case.
        // Removing a name that is already gone is not an error.
        fs::remove(file);
    }
}

TEST_F(FileSettingsTest, ProcessesSavingAtOnceNeverTearTheFile) {
    constexpr int kSaves = 60;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        // The child must leave through _exit below. Falling out of this block would let it run the
        // rest of the test, and the tests after it, as a second test process.
        if (writers[w] == 0) {
            CapturingLog log;
            FileSettings settings(path_, log);
            int failed = 0;
            for (int i = 0; i < kSaves; ++i) {
                // Each writer fills 32 KiB with one letter of its own, so a file cut short or
                // mixed from both writers matches neither of the two strings compared below.
                settings.SetString("text", std::string(32 * 1024, w == 0 ? 'a' : 'b'));
                settings.SetInt("round", i);
                failed += settings.Flush() ? 0 : 1;
            }
            _exit(failed == 0 ? 0 : 1);
        }
    }
    // Meanwhile every read must find one whole file, all from one writer.
    int reads = 0;
    int torn = 0;
    // Reaps finished writers without blocking and sets their slots to 0 through the reference, so
    // none is waited for twice. It is true while at least one writer is still running, which keeps
    // the reads below overlapping with the saves.
    auto running = [&] {
        int stillRunning = 0;
        for (pid_t& writer : writers) {
            int status = 0;
            if (writer > 0 && waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
                writer = 0;
            }
            stillRunning += writer > 0 ? 1 : 0;
        }
        return stillRunning > 0;
    };
    while (running()) {
        // Until the first save finishes there is no file, and that is not a torn read.
        if (!fs::exists(path_)) continue;
        std::vector<std::string> problems;
        auto parsed = ParseSettingsText(ReadAll(path_), problems);
        // A file that does not parse leaves text null, which then counts as torn.
        const std::string* text = parsed ? std::get_if<std::string>(&parsed->values["text"]) : nullptr;
        ++reads;
        bool whole =
            text != nullptr && (*text == std::string(32 * 1024, 'a') || *text == std::string(32 * 1024, 'b'));
        torn += whole ? 0 : 1;
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(FilesStartingWith(directory_, "settings.json").size(), 1u);
}

// A player's full save log: 1,001 slots of about a save's size.
void FillSaveLog(LocalSettings& settings) {
    for (int slot = 0; slot < 1001; ++slot) {
        // The letter follows from the slot, so an untouched slot can be checked later: slot 3
        // holds 1700 times 'd'. The values alone come to 1001 × 1700 = 1,701,700 bytes, which is
        // why the file must be larger than 1,700,000.
        settings.SetString("LogNumber_" + std::to_string(slot), std::string(1700, static_cast<char>('a' + slot % 26)));
    }
    settings.SetInt("LogNumber", 1001);
}

TEST_F(FileSettingsTest, AChangeToAFullSaveLogIsAppendedNotTheWholeFileRewritten) {
    const fs::path journal = Sibling(".journal");
    {
        FileSettings settings(path_, log_);
        FillSaveLog(settings);
        ASSERT_TRUE(settings.Flush());
    }
    const std::string whole = ReadAll(path_);
    ASSERT_GT(whole.size(), 1'700'000u);
    {
        // Makes four flushes on the reopened store, three with changed values and one with a
        // deletion. The file must stay identical byte for byte throughout, while the journal
        // holding all four stays under 1000 bytes.
        FileSettings settings(path_, log_);
        for (int point = 1; point <= 3; ++point) {
            settings.SetString("LogNumber_" + std::to_string(point - 1), "Save: " + std::to_string(point));
            settings.SetInt("LogNumber", point);
            settings.SetInt("HighScore", point);
            ASSERT_TRUE(settings.Flush());
            EXPECT_EQ(ReadAll(path_), whole);
        }
        settings.DeleteKey("LogNumber_1000");
        ASSERT_TRUE(settings.Flush());
    }
    EXPECT_EQ(ReadAll(path_), whole);
    EXPECT_LT(fs::file_size(journal), 1000u);

    // Opening again has to combine both files: slot 2 and the missing slot 1000 come from the
    // journal, while slot 3 comes from the file.
    FileSettings settings(path_, log_);
    EXPECT_EQ(settings.GetString("LogNumber_2"), "Save: 3");
    EXPECT_EQ(settings.GetString("LogNumber_3"), std::string(1700, 'd'));
    EXPECT_EQ(settings.GetInt("LogNumber"), 3);
    EXPECT_EQ(settings.GetInt("HighScore"), 3);
    EXPECT_FALSE(settings.HasKey("LogNumber_1000"));
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FileSettingsTest, AJournalPastTheFileSizeIsFoldedIntoTheFile) {
    const SettingsWriter::Timing timing{.delay = std::chrono::milliseconds(0), .journalFrom = 1000};
    const fs::path journal = Sibling(".journal");
    {
        FileSettings settings(path_, log_, timing);
        // The padding alone makes the file larger than the journalFrom of 1000, so the bound
        // checked after each flush is set by the file's own size.
        settings.SetString("padding", std::string(2000, 'p'));
        ASSERT_TRUE(settings.Flush());
        for (int round = 0; round < 100; ++round) {
            settings.SetInt("round", round);
            ASSERT_TRUE(settings.Flush());
            // Folding removes the journal, and a missing one counts as size 0 because asking for
            // its size would throw.
            ASSERT_LE(fs::exists(journal) ? fs::file_size(journal) : 0, fs::file_size(path_));
        }
    }
    EXPECT_EQ(FileSettings(path_, log_).GetInt("round"), 99);
    std::vector<std::string> problems;
    auto parsed = ParseSettingsText(ReadAll(path_), problems);
    ASSERT_TRUE(parsed.has_value());
    // Folded at least once: the file alone holds a later round than the first.
    EXPECT_GT(std::get<int>(parsed->values["round"]), 0);
}

// A file holding gems 300 and coins 5, and a journal of changes made after it.
class JournalReplayTest : public FileSettingsTest {
protected:
    // The generation written into the file decides which journal lines belong to it: lines
    // carrying the same number are replayed, others are passed over.
    void WriteStore(std::uint64_t generation, const std::string& journal) {
        SettingValues values{{"gems", 300}, {"coins", 5}};
        WriteAll(path_, FormatSettingsText(values, {}, generation));
        WriteAll(Sibling(".journal"), journal);
    }
    // A change with a value sets the key; one with std::nullopt deletes it.
    static std::string Line(std::uint64_t generation, SettingChanges changes) {
        return FormatChangeLine({generation, std::move(changes)});
    }
};

TEST_F(JournalReplayTest, EachLineOfTheFilesGenerationIsReplayedAndNothingElse) {
    const std::string gems310 = Line(7, {{"gems", SettingValue(310)}});
    const std::string noCoins = Line(7, {{"coins", std::nullopt}});
    std::string damaged = gems310;
    // Flipping one bit keeps the line's length and its end, so it must be recognised as damaged
    // and not as cut off by a crash.
    damaged[30] ^= 0x01;
    struct Case {
        std::string what;
        std::string journal;
        int gems;
        bool coins;
        std::string logged;  // a line the start must log, empty for none
        bool copied;         // a copy of the journal kept aside
    };
    // A bad line does not stop the replay: with the gems line damaged, gems stays 300 but the
    // deletion of coins after it still applies. An unfinished last line is dropped with a message
    // and no copy, since a crash during an append explains it. With noCoins cut by five
    // characters, gems becomes 310 and coins remains.
    const Case cases[] = {
        {"whole lines", gems310 + noCoins, 310, false, "", false},
        {"cut off by a crash", gems310 + noCoins.substr(0, noCoins.size() - 5), 310, true, "was not finished", false},
        {"a line without its end", gems310.substr(0, gems310.size() - 1), 300, true, "was not finished", false},
        {"a damaged line", damaged + noCoins, 300, false, "has 1 damaged line(s)", true},
        {"not a journal", "garbage\n" + noCoins, 300, false, "has 1 damaged line(s)", true},
        // The file was replaced after these (a crash before the journal was removed): they are in it.
        {"lines of the file before", Line(6, {{"gems", SettingValue(1)}}) + noCoins, 300, false, "", false},
        {"empty", "", 300, true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies from the previous case must go first, or the exact count below would include
        // them.
        for (const auto& copy : FilesStartingWith(directory_, "settings.json.journal.corrupt-")) fs::remove(copy);
        WriteStore(7, c.journal);
        log_.TakeLines();
        {
            FileSettings settings(path_, log_);
            EXPECT_EQ(settings.GetInt("gems"), c.gems);
            EXPECT_EQ(settings.HasKey("coins"), c.coins);
            EXPECT_FALSE(settings.PersistenceProblem().has_value());
            if (c.logged.empty()) {
                EXPECT_TRUE(log_.Lines().empty());
            } else {
                EXPECT_TRUE(log_.Contains(c.logged));
            }
            const auto copies = FilesStartingWith(directory_, "settings.json.journal.corrupt-");
            ASSERT_EQ(copies.size(), c.copied ? 1u : 0u);
            if (c.copied) {
                EXPECT_EQ(ReadAll(copies.front()), c.journal);
            }
            // What could not be appended to is folded into the file at once.
            ASSERT_TRUE(settings.Flush());
            // Only a journal of whole lines of this generation, or an empty one, may remain after
            // the flush. In the other cases its usable changes move into the file and the journal
            // is removed, although no key was set.
            EXPECT_EQ(fs::exists(Sibling(".journal")), c.journal == gems310 + noCoins || c.journal.empty());
        }
        log_.TakeLines();
        // A second start must find the same values and nothing to report, which shows that the
        // repair reached the disk and is not repeated.
        FileSettings again(path_, log_);
        EXPECT_EQ(again.GetInt("gems"), c.gems);
        EXPECT_EQ(again.HasKey("coins"), c.coins);
        EXPECT_TRUE(log_.Lines().empty());
    }
}

TEST_F(JournalReplayTest, AJournalBesideADamagedFileIsKeptWithIt) {
    WriteAll(path_, "{\"version\": 1, \"values\": [{\"key\": \"gems\"");
    const std::string journal = Line(3, {{"gems", SettingValue(310)}});
    WriteAll(Sibling(".journal"), journal);
    FileSettings settings(path_, log_);
    // The file is cut off before any generation can be read, so nothing shows that the journal's
    // line belongs to it. It is set aside instead of replayed, and gems is absent.
    EXPECT_FALSE(settings.HasKey("gems"));
    const auto copies = FilesStartingWith(directory_, "settings.json.journal.corrupt-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadAll(copies.front()), journal);
    settings.SetInt("coins", 1);
    ASSERT_TRUE(settings.Flush());
    EXPECT_FALSE(fs::exists(Sibling(".journal")));
    EXPECT_EQ(FileSettings(path_, log_).GetInt("coins"), 1);
}

TEST_F(JournalReplayTest, AnUnreadableJournalStopsAllWrites) {
    WriteStore(7, "");
    fs::remove(Sibling(".journal"));
    // A folder under the journal's name exists but cannot be read as a file. Changes might be
    // recorded there, so the settings file must not be replaced without them.
    fs::create_directory(Sibling(".journal"));
    const std::string before = ReadAll(path_);
    FileSettings settings(path_, log_);
    EXPECT_NE(settings.PersistenceProblem().value_or("").find("settings.json.journal"), std::string::npos);
    settings.SetInt("gems", 1);
    EXPECT_FALSE(settings.Flush());
    EXPECT_EQ(ReadAll(path_), before);
    EXPECT_TRUE(fs::is_directory(Sibling(".journal")));
}

// "settings.json.corrupt-YYYYMMDD-HHMMSS", with "-N" when that name was taken.
bool IsCopyName(std::string_view name) {
    constexpr std::string_view prefix = "settings.json.corrupt-";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    // Takes count digits off the front of name, or returns false and leaves name as it was. The
    // checks below therefore work through the name from left to right.
    auto digits = [&](std::size_t count) {
        if (name.size() < count) return false;
        for (std::size_t i = 0; i < count; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        name.remove_prefix(count);
        return true;
    };
    if (!digits(8) || !name.starts_with('-')) return false;
    name.remove_prefix(1);
    if (!digits(6)) return false;
    if (name.empty()) return true;
    // A lone dash is refused here because digits(0) would accept the empty rest.
    if (!name.starts_with('-') || name.size() < 2) return false;
    name.remove_prefix(1);
    return digits(name.size());
}

TEST_F(FileSettingsTest, EachDamagedFileIsKeptAsideUnderItsOwnName) {
    std::string good;
    {
        FileSettings settings(path_, log_);
        settings.SetInt("gems", 300);
        settings.SetString("name", "Ada");
        ASSERT_TRUE(settings.Flush());
        good = ReadAll(path_);
    }
    // Covers text that is not JSON, JSON of the wrong shape, a missing or unknown version, a key
    // that is not valid UTF-8, a number too large for a double, and nesting 100,000 deep, which
    // could exhaust the stack of a recursive parser. All texts differ, which the final count
    // relies on.
    const std::string cases[] = {
        good.substr(0, good.size() / 2),  // truncated
        "",
        std::string("\0\0\0\0", 4),
        "[]",
        "{\"values\": []}",
        "{\"version\": 2, \"values\": []}",
        "{\"version\": 1, \"values\": {}}",
        "{\"version\": 1, \"values\": [{\"key\": \"\xff\", \"int\": 1}]}",
        "{\"version\": 1, \"values\": [{\"key\": \"a\", \"int\": 1e400}]}",
        std::string(100000, '[') + std::string(100000, ']'),
    };
    std::vector<fs::path> copies;
    for (const auto& corrupt : cases) {
        SCOPED_TRACE(corrupt.substr(0, 80));
        WriteAll(path_, corrupt);
        log_.TakeLines();

        FileSettings settings(path_, log_);
        EXPECT_FALSE(settings.HasKey("gems"));
        // The damaged content is held in a copy, so saving may go on and no problem is reported.
        // Opening alone still leaves the file itself untouched.
        EXPECT_FALSE(settings.PersistenceProblem().has_value());
        EXPECT_EQ(ReadAll(path_), corrupt);
        // Several damaged files within one second each get a name of their own.
        auto now = Copies();
        ASSERT_EQ(now.size(), copies.size() + 1);
        // Finds the one name that was not there before this case. The size check above guarantees
        // that it exists, so added can be dereferenced.
        auto added = std::find_if(now.begin(), now.end(), [&](const fs::path& p) {
            return std::find(copies.begin(), copies.end(), p) == copies.end();
        });
        EXPECT_TRUE(IsCopyName(added->filename().string())) << *added;
        EXPECT_EQ(ReadAll(*added), corrupt);
        EXPECT_TRUE(log_.Contains(LogLevel::Error, path_.string() + " is corrupt"));
        EXPECT_TRUE(log_.Contains(LogLevel::Error, "kept as " + added->string()));
        copies = now;
    }

    FileSettings settings(path_, log_);
    settings.SetInt("gems", 5);
    ASSERT_TRUE(settings.Flush());
    log_.TakeLines();
    EXPECT_EQ(FileSettings(path_, log_).GetInt("gems"), 5);
    EXPECT_TRUE(log_.Lines().empty());
    std::vector<std::string> kept;
    for (const auto& copy : copies) kept.push_back(ReadAll(copy));
    for (const auto& corrupt : cases) {
        // Exactly one copy per text shows that no copy was overwritten by a later one, even when
        // several were made in the same second.
        EXPECT_EQ(std::count(kept.begin(), kept.end(), corrupt), 1) << corrupt.substr(0, 80);
    }
}

TEST_F(FileSettingsTest, DamagedFileThatCannotBeCopiedIsLeftAlone) {
    // Room for the file and a temporary file beside it, but the copy's longer name is too long.
    path_ = directory_ / (std::string(235, 's') + ".json");
    // The file name takes 240 of the 255 bytes usual on Linux. The copy's suffix adds 24 and makes
    // 264, which is too long, while a temporary suffix with a seven-digit process id and one final
    // digit adds 14 and still fits at 254.
    const std::string corrupt = "{\"version\": 1, \"values\": [{\"key\": \"gems\", \"int\": 30";
    WriteAll(path_, corrupt);

    FileSettings settings(path_, log_);
    EXPECT_FALSE(log_.Contains("kept as"));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "no copy of it can be kept"));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "nothing is saved this run"));
    ASSERT_TRUE(settings.PersistenceProblem().has_value());
    EXPECT_NE(settings.PersistenceProblem()->find(path_.string()), std::string::npos);

    settings.SetInt("gems", 1);
    EXPECT_FALSE(settings.Flush());
    EXPECT_EQ(settings.GetInt("gems"), 1);
    EXPECT_EQ(ReadAll(path_), corrupt);
    // The empty prefix lists the whole directory, so a leftover under any name would be noticed.
    EXPECT_EQ(FilesStartingWith(directory_, "").size(), 1u);
}

TEST_F(FileSettingsTest, UnreadableFileIsNeverReplaced) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a folder in its place", [](const fs::path& p) { fs::create_directory(p); }},
        {"a link that loops", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
        // Reading the start of a process's own memory fails with an I/O error, even for root.
        {"a file whose reads fail", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself and not its target, so the /proc case can be cleared like the
        // others.
        fs::remove_all(path_);
        log_.TakeLines();
        c.make(path_);
        // symlink_status describes what lies at path_ without following it. Following would fail
        // on the looping link and would describe the target instead of the link in the /proc case.
        // The link's target text is added so that a replaced link is noticed too.
        auto look = [this] {
            auto status = fs::symlink_status(path_);
            return std::to_string(static_cast<int>(status.type())) +
                   (fs::is_symlink(status) ? fs::read_symlink(path_).string() : "");
        };
        ExpectLeftAloneAndNotSaved(look(), look);
    }
}

TEST_F(FileSettingsTest, FileWithoutReadPermissionIsNeverReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const std::string saved = SettingsFile(R"({"key": "HighScore", "float": 98765})");
    WriteAll(path_, saved);
    fs::permissions(path_, fs::perms::none);
    // Gives the owner read access just long enough to compare the content, then takes it away
    // again so the file is left as the test set it up.
    ExpectLeftAloneAndNotSaved(saved, [this] {
        fs::permissions(path_, fs::perms::owner_read);
        std::string text = ReadAll(path_);
        fs::permissions(path_, fs::perms::none);
        return text;
    });
    EXPECT_TRUE(log_.Contains("Permission denied"));
    EXPECT_FALSE(log_.Contains("98765"));
}

TEST_F(FileSettingsTest, UnreadableValuesAreReportedOnceAndKeptInTheFile) {
    struct Case {
        std::string entry;
        std::string expected;
    };
    // Each entry is valid JSON but gives no usable value: 2147483648 is one more than INT_MAX,
    // 1e39 is above FLT_MAX, and "abc" has an odd number of hexadecimal digits. The second field
    // is a fragment the warning must contain.
    const Case cases[] = {
        {R"({"key": "HighScore", "int": "abc"})", "int"},
        {R"({"key": "HighScore", "int": 1.5})", "int"},
        {R"({"key": "HighScore", "int": true})", "int"},
        {R"({"key": "HighScore", "int": {"a": [1]}})", "int"},
        {R"({"key": "HighScore", "int": 2147483648})", "int"},
        {R"({"key": "HighScore", "int": "nan"})", "int"},
        {R"({"key": "HighScore", "float": 1e39})", "float"},
        {R"({"key": "HighScore", "float": "Infinity"})", "float"},
        {R"({"key": "HighScore", "string": 5})", "string"},
        {R"({"key": "HighScore", "bytes": "abc"})", "bytes"},
        {R"({"key": "HighScore", "double": 1.5})", "\"double\""},
        {R"({"key": "HighScore"})", "no value"},
        {R"({"key": "HighScore", "int": 1, "float": 1})", "more than one value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        WriteAll(path_, SettingsFile(R"({"key": "gems", "int": 300}, )" + c.entry));
        log_.TakeLines();
        {
            FileSettings settings(path_, log_);
            EXPECT_EQ(settings.GetInt("gems"), 300);
            // The key counts as present although its value cannot be read. The six reads below
            // return the caller's default, and the log still names the key only once.
            EXPECT_TRUE(settings.HasKey("HighScore"));
            for (int read = 0; read < 3; ++read) {
                EXPECT_EQ(settings.GetFloat("HighScore", 7.0f), 7.0f);
                EXPECT_EQ(settings.GetInt("HighScore", 7), 7);
            }
            EXPECT_EQ(CountLinesWith(log_, "\"HighScore\""), 1);
            EXPECT_TRUE(log_.Contains(LogLevel::Warning, c.expected));
            EXPECT_TRUE(Copies().empty());
            // Changing another key causes a write while the unreadable entry is held. The checks
            // below parse the file itself and not the journal, so the new gems value and the kept
            // entry must both be there.
            settings.SetInt("gems", 301);
            ASSERT_TRUE(settings.Flush());
        }
        std::vector<std::string> problems;
        auto parsed = ParseSettingsText(ReadAll(path_), problems);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(std::get<int>(parsed->values["gems"]), 301);
        ASSERT_EQ(parsed->unreadable.count("HighScore"), 1u);
        // Compared as parsed JSON because the entry may be written back with different spacing.
        EXPECT_EQ(nlohmann::json::parse(parsed->unreadable["HighScore"]), nlohmann::json::parse(c.entry));

        // Once the game sets the key, its new value replaces the unreadable one.
        FileSettings settings(path_, log_);
        settings.SetFloat("HighScore", 2.5f);
        ASSERT_TRUE(settings.Flush());
        log_.TakeLines();
        EXPECT_EQ(FileSettings(path_, log_).GetFloat("HighScore"), 2.5f);
        EXPECT_TRUE(log_.Lines().empty());
    }
}

TEST_F(FileSettingsTest, ReadingAValueAsAnotherTypeIsReportedOncePerKey) {
    WriteAll(path_, SettingsFile(
                        R"({"key": "HighScore", "string": "s3cr3t"}, {"key": "SoundSource", "float": 1.5})"));
    FileSettings settings(path_, log_);
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(settings.GetFloat("HighScore", 5.0f), 5.0f);
        // No conversion takes place: 1.5 read as an int gives the default 2, not 1. The messages
        // name the key and both types but not the stored value, and reading with the right type
        // still works afterwards.
        EXPECT_EQ(settings.GetInt("SoundSource", 2), 2);
    }
    EXPECT_EQ(CountLinesWith(log_, "\"HighScore\" holds a string but is read as a float"), 1);
    EXPECT_EQ(CountLinesWith(log_, "\"SoundSource\" holds a float but is read as an int"), 1);
    EXPECT_FALSE(log_.Contains("s3cr3t"));
    EXPECT_EQ(settings.GetString("HighScore"), "s3cr3t");
    EXPECT_EQ(settings.GetFloat("SoundSource"), 1.5f);
}

TEST_F(FileSettingsTest, EntriesThatCannotBeKeptAreCopiedAsideAndTheRestIsRead) {
    const std::string text = SettingsFile(
        R"({"key": "gems", "int": 300}, 7, {"keyBytes": "zz", "int": 1}, {"key": "coins", "int": 1},)"
        R"( {"key": "coins", "int": 2})");
    WriteAll(path_, text);
    FileSettings settings(path_, log_);
    EXPECT_EQ(settings.GetInt("gems"), 300);
    // The later of two entries with the same key wins. The bare 7 and the key with "zz" for its
    // bytes cannot be carried into a new file, so the whole text is copied aside before it is
    // replaced.
    EXPECT_EQ(settings.GetInt("coins"), 2);
    EXPECT_FALSE(settings.PersistenceProblem().has_value());
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(ReadAll(Copies().front()), text);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "kept as " + Copies().front().string()));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "\"coins\" appears more than once"));

    // The file is written over at once, unasked, so the next start finds nothing to copy again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ReadAll(path_) == text && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    log_.TakeLines();
    FileSettings next(path_, log_);
    EXPECT_EQ(next.GetInt("coins"), 2);
    EXPECT_EQ(Copies().size(), 1u);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FileSettingsTest, SaveCreatesMissingDirectoriesAndFailsCleanlyWhenItCannot) {
    FileSettings nested(directory_ / "a" / "b" / "settings.json", log_);
    nested.SetInt("gems", 1);
    EXPECT_TRUE(nested.Flush());
    EXPECT_EQ(FileSettings(directory_ / "a" / "b" / "settings.json", log_).GetInt("gems"), 1);

    // A plain file stands where the folder would have to be, so the missing directory cannot be
    // created and the save must fail.
    WriteAll(directory_ / "file", "not a directory");
    FileSettings blocked(directory_ / "file" / "settings.json", log_);
    blocked.SetInt("gems", 1);
    EXPECT_FALSE(blocked.Flush());
    // Save reports the failure of the write before it. In ChangesWaitForOneWriteOfThemAll it
    // returns true with changes still waiting, because no write has failed there.
    EXPECT_FALSE(blocked.Save());
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "App: Settings: cannot save"));
    EXPECT_EQ(blocked.GetInt("gems"), 1);
}

}  // namespace
}  // namespace vortello
