#include "adapters/settings_writer.h"

#include <utility>

#include "adapters/settings_files.h"

namespace vortello {

namespace fs = std::filesystem;

SettingsWriter::SettingsWriter(fs::path file, Stored stored, Timing timing, Log& log)
    : file_(std::move(file)),
      journal_(JournalOf(file_)),
      timing_(timing),
      log_(log),
      stored_(std::move(stored)),
      wholeFileNeeded_(stored_.rewriteAtStart || stored_.generation == 0),
      thread_([this] { Loop(); }) {}

SettingsWriter::~SettingsWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

fs::path SettingsWriter::JournalOf(const fs::path& file) {
    return fs::path(file.string() + ".journal");
}

void SettingsWriter::Change(const std::string& key,
                            const std::function<void(std::optional<SettingValue>&)>& change) {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        first = pending_.empty();
        if (first) firstPending_ = std::chrono::steady_clock::now();
        change(pending_[key]);
    }
    // Later changes join the write the first one woke the worker for; waking it again would only
    // cost the main loop a system call.
    if (first) wake_.notify_one();
}

void SettingsWriter::WriteNow() {
    {
        std::lock_guard lock(mutex_);
        ++asked_;
        urgent_ = true;
    }
    wake_.notify_one();
}

bool SettingsWriter::Flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = ++asked_;
    urgent_ = true;
    wake_.notify_one();
    written_.wait(lock, [&] { return done_ >= ticket; });
    return !lastFailed_;
}

bool SettingsWriter::LastWriteFailed() const {
    std::lock_guard lock(mutex_);
    return lastFailed_;
}

void SettingsWriter::WaitForWork(std::unique_lock<std::mutex>& lock) {
    wake_.wait(lock, [&] { return stopping_ || !pending_.empty() || asked_ > done_; });
    if (stopping_ || urgent_) return;
    // Changes made meanwhile join this write.
    wake_.wait_until(lock, firstPending_ + timing_.delay, [&] { return stopping_ || urgent_; });
}

void SettingsWriter::Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        WaitForWork(lock);
        if (stopping_ && pending_.empty() && asked_ == done_) return;
        const std::uint64_t ticket = asked_;
        SettingChanges changes = std::exchange(pending_, {});
        urgent_ = false;
        lock.unlock();
        const std::string error = Write(changes);
        Report(error);
        lock.lock();
        lastFailed_ = !error.empty();
        done_ = ticket;
        written_.notify_all();
    }
}

void SettingsWriter::Apply(const SettingChanges& changes, Stored& stored) {
    for (const auto& [key, value] : changes) {
        stored.unreadable.erase(key);
        if (value) {
            stored.values[key] = *value;
        } else {
            stored.values.erase(key);
        }
    }
}

std::string SettingsWriter::Write(const SettingChanges& changes) {
    Apply(changes, stored_);
    if (changes.empty() && !wholeFileNeeded_) return {};
    const std::string line = FormatChangeLine({stored_.generation, changes});
    if (wholeFileNeeded_ || stored_.fileSize < timing_.journalFrom ||
        stored_.journalSize + line.size() > stored_.fileSize) {
        return WriteWholeFile();
    }
    std::string error = AppendDurably(journal_, line, log_);
    if (!error.empty()) {
        // The journal may now end in part of this line; nothing more goes after it.
        wholeFileNeeded_ = true;
        return error;
    }
    stored_.journalSize += line.size();
    return {};
}

std::string SettingsWriter::WriteWholeFile() {
    const std::uint64_t generation = stored_.generation + 1;
    const std::string text = FormatSettingsText(stored_.values, stored_.unreadable, generation);
    std::string error = WriteFileAtomically(file_, text, log_);
    if (!error.empty()) {
        wholeFileNeeded_ = true;
        return error;
    }
    stored_.generation = generation;
    stored_.fileSize = text.size();
    // The file holds every change now; the journal's lines name the generation before and would be
    // skipped, but its end is not known to be whole, so nothing is appended to it.
    std::string removal = RemoveFile(journal_, log_);
    wholeFileNeeded_ = !removal.empty();
    if (!removal.empty()) log_.Warning("App: Settings: " + removal);
    stored_.journalSize = 0;
    return {};
}

// One line when writes start failing and one when they work again, however often they are retried.
void SettingsWriter::Report(const std::string& error) {
    if (!error.empty() && !failing_) {
        log_.Error("App: Settings: cannot save: " + error);
    } else if (error.empty() && failing_) {
        log_.Info("App: Settings: saved again");
    }
    failing_ = !error.empty();
}

}  // namespace vortello
