#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "adapters/file_settings_text.h"
#include "platform/log.h"

namespace vortello {

// The worker thread that keeps a settings file up to date. The main thread hands it each change as it
// is made and goes on at once; the worker gathers the changes of up to `delay` into one write.
//
// A write appends the changes to a journal beside the file ("<file>.journal"), one checksummed line
// each, and syncs it, so a change costs its own size, not the whole file's. The whole file is written
// instead (atomically, as a replacement, after which the journal is removed) while it is small, when the
// journal has grown past the file's own size, after a failed write, and when the journal read at start
// cannot be appended to. Each whole file has a generation, one above the last, and each journal line
// names the generation it follows: lines of an older file (a crash between replacing the file and
// removing the journal) are never replayed onto a newer one.
class SettingsWriter {
public:
    struct Stored {
        SettingValues values;
        // Entries of the file that could not be read, as their JSON text; written back as they are.
        std::map<std::string, std::string> unreadable;
        std::uint64_t generation = 0;  // 0: a file of an earlier build, never appended to
        std::size_t fileSize = 0;
        std::size_t journalSize = 0;
        // The file is to be written whole at once: nothing may be appended to its journal (a line of
        // it was cut off, damaged or stale), or the file itself lost entries (kept in a copy aside).
        bool rewriteAtStart = false;
    };
    struct Timing {
        std::chrono::milliseconds delay{1000};
        // A file smaller than this is rewritten whole at each write; at this size, appends start.
        std::size_t journalFrom = 64 * 1024;
    };

    SettingsWriter(std::filesystem::path file, Stored stored, Timing timing, Log& log);
    // Writes what is still pending, then stops.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    static std::filesystem::path JournalOf(const std::filesystem::path& file);
    // Changes as a replay of the journal or a write makes them.
    static void Apply(const SettingChanges& changes, Stored& stored);

    // Main thread; never waits for the disk.
    template <typename T>
    void Set(const std::string& key, const T& value) {
        Change(key, [&value](std::optional<SettingValue>& pending) { pending.emplace(std::in_place_type<T>, value); });
    }
    void Delete(const std::string& key) {
        Change(key, [](std::optional<SettingValue>& pending) { pending.reset(); });
    }
    // Starts a write of what is pending without the delay; does not wait for it.
    void WriteNow();
    // Waits until every change handed in so far is written; false when the write failed.
    bool Flush();
    // Whether the last write failed (its changes are written again with the next one).
    bool LastWriteFailed() const;

private:
    void Change(const std::string& key, const std::function<void(std::optional<SettingValue>&)>& change);
    void Loop();
    void WaitForWork(std::unique_lock<std::mutex>& lock);
    // On the worker: the changes into the stored copy, then onto the disk. Returns an error, empty on
    // success.
    std::string Write(const SettingChanges& changes);
    std::string WriteWholeFile();
    void Report(const std::string& error);

    const std::filesystem::path file_;
    const std::filesystem::path journal_;
    const Timing timing_;
    Log& log_;

    // The worker's own copy of what is on the disk; only the worker touches it.
    Stored stored_;
    bool wholeFileNeeded_ = false;
    bool failing_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    SettingChanges pending_;
    std::chrono::steady_clock::time_point firstPending_;
    // Flush and WriteNow ask for ticket `asked_`; the worker has finished every write up to `done_`.
    std::uint64_t asked_ = 0;
    std::uint64_t done_ = 0;
    bool urgent_ = false;
    bool stopping_ = false;
    bool lastFailed_ = false;
    std::thread thread_;
};

}  // namespace vortello
