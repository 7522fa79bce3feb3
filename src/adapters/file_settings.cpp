/*
 * Serves settings from memory and passes changes on to a SettingsWriter. Construction does all the
 * reading: Load parses the settings file, replays the journal over it and fills the values and the
 * unreadable keys, and the same Stored then seeds the writer. Setting or deleting a key updates
 * memory first and the writer second, so reads see it at once. A persistence problem and a writer
 * exclude each other: when loading finds a problem, no writer is made, the setters work in memory
 * only, and Save and Flush refuse.
 */
#include "adapters/file_settings.h"

#include <utility>
#include <variant>
#include <vector>

#include "adapters/file_settings_text.h"
#include "adapters/settings_files.h"

namespace vortello {

namespace fs = std::filesystem;

namespace {

// In the order of SettingValue's alternatives.
constexpr const char* kTypeNames[] = {"an int", "a float", "a string"};

// Builds an empty setting of type T just to ask for its index, so the names must stay in step with
// the variant's alternatives.
template <typename T>
const char* TypeName() {
    return kTypeNames[SettingValue(std::in_place_type<T>).index()];
}

}  // namespace

FileSettings::FileSettings(fs::path path, Log& log, SettingsWriter::Timing timing)
    : path_(std::move(path)), log_(log) {
    SettingsWriter::Stored stored = Load();
    if (persistenceProblem_) return;
    // Read out before stored is moved into the writer.
    const bool cleanUp = stored.rewriteAtStart;
    writer_ = std::make_unique<SettingsWriter>(path_, std::move(stored), timing, log_);
    // Damage is written over at once, not at the first change, so it is not found again at every start.
    if (cleanUp) writer_->WriteNow();
}

FileSettings::~FileSettings() = default;

SettingsWriter::Stored FileSettings::Load() {
    SettingsWriter::Stored stored;
    RemoveStaleTemporaryFiles(path_, log_);
    FileRead read = ReadWholeFile(path_);
    // An error ends loading with no values at all. Absent text is no error: the store starts empty
    // and the journal is still read.
    if (const std::string* error = std::get_if<std::string>(&read)) {
        StopSaving("cannot read " + path_.string() + ": " + *error);
        return stored;
    }
    bool damaged = false;
    if (const auto& text = std::get<std::optional<std::string>>(read)) {
        stored.fileSize = text->size();
        damaged = !ReadFileText(*text, stored);
    }
    // Reading the file can itself stop saving, when a needed copy could not be made; the journal
    // is then left unread.
    if (!persistenceProblem_) ReadJournal(stored, damaged);
    // Copied, not moved, because the writer starts from the same values.
    values_ = MemorySettings(stored.values);
    for (const auto& entry : stored.unreadable) unreadable_.insert(entry.first);
    return stored;
}

// False when the text is not a settings file at all.
bool FileSettings::ReadFileText(const std::string& text, SettingsWriter::Stored& stored) {
    std::vector<std::string> problems;
    auto parsed = ParseSettingsText(text, problems);
    if (!parsed) {
        // Taking the first problem relies on ParseSettingsText adding a reason whenever it returns
        // nullopt.
        StartFromDamagedFile(path_, text, "is corrupt (" + problems.front() + "); starting with no settings");
        return false;
    }
    for (const auto& problem : problems) {
        log_.Warning("App: Settings: " + path_.string() + ": " + problem);
    }
    stored.values = std::move(parsed->values);
    stored.unreadable = std::move(parsed->unreadable);
    stored.generation = parsed->generation;
    // Only dropped entries need a copy. Unreadable ones are carried along as text and written back
    // by the writer.
    if (parsed->dropped > 0) {
        StartFromDamagedFile(path_, text, "has entries that cannot be kept");
        stored.rewriteAtStart = true;
    }
    return true;
}

// Replays the journal's lines written after this very file. Lines of an earlier file are already in
// it; a line cut off at the end was never finished, so never reported as written.
void FileSettings::ReadJournal(SettingsWriter::Stored& stored, bool fileDamaged) {
    const fs::path journal = SettingsWriter::JournalOf(path_);
    FileRead read = ReadWholeFile(journal);
    if (const std::string* error = std::get_if<std::string>(&read)) {
        StopSaving("cannot read " + journal.string() + ": " + *error);
        return;
    }
    const auto& text = std::get<std::optional<std::string>>(read);
    if (!text) return;
    stored.journalSize = text->size();
    if (fileDamaged) {
        // Its changes belong to the file that could not be read; kept with it.
        if (!text->empty()) StartFromDamagedFile(journal, *text, "follows a damaged file");
        stored.rewriteAtStart = true;
        return;
    }
    JournalReplay replay = ReplayJournal(*text, stored);
    // Adds to the flag instead of setting it, since ReadFileText may already have asked for a
    // rewrite. One stale line is enough to ask for one.
    stored.rewriteAtStart |= replay.cutOff || replay.damaged > 0 || replay.stale > 0;
    if (replay.cutOff) {
        log_.Warning("App: Settings: " + journal.string() +
                     " ends in a change that was not finished when the game stopped; it is dropped");
    }
    if (replay.damaged > 0) {
        StartFromDamagedFile(journal, *text,
                             "has " + std::to_string(replay.damaged) + " damaged line(s); they are skipped");
    }
}

// Applies the lines in order, so the last change to a key wins. A damaged line is counted and
// skipped, and the lines after it still apply.
FileSettings::JournalReplay FileSettings::ReplayJournal(std::string_view text, SettingsWriter::Stored& stored) {
    JournalReplay replay;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A line counts only with its line break: "A\nB" gives the line A and a cut-off B, even if
        // B happens to be complete.
        if (end == std::string_view::npos) {
            replay.cutOff = true;
            break;
        }
        std::optional<ChangeLine> line = ParseChangeLine(text.substr(0, end));
        text.remove_prefix(end + 1);
        if (!line) {
            // A line of any other generation, older or newer, counts as stale; for a file of
            // generation 5, a line of generation 4 is not applied.
            ++replay.damaged;
        } else if (line->generation != stored.generation) {
            ++replay.stale;
        } else {
            SettingsWriter::Apply(line->changes, stored);
        }
    }
    return replay;
}

// The next write replaces the damaged file, so a copy of it as read goes aside first. When no copy can
// be made, nothing replaces the file.
void FileSettings::StartFromDamagedFile(const fs::path& file, const std::string& text, const std::string& damage) {
    fs::path copy;
    std::string error = WriteCopyAside(file, text, log_, copy);
    if (!error.empty()) {
        StopSaving(file.string() + " " + damage + ", and no copy of it can be kept (" + error + ")");
        return;
    }
    log_.Error("App: Settings: " + file.string() + " " + damage + "; a copy of it is kept as " + copy.string());
}

void FileSettings::StopSaving(std::string problem) {
    // Logged before the text is moved away. This runs only during loading, so the constructor sees
    // the problem before it would make a writer.
    log_.Error("App: Settings: " + problem + "; the file is left as it is and nothing is saved this run");
    persistenceProblem_ = std::move(problem);
}

// Without this, HasKey would still find a deleted key that was unreadable, and a new type mismatch
// after a set would go unreported.
void FileSettings::Forget(const std::string& key) {
    unreadable_.erase(key);
    typeMismatchReported_.erase(key);
}

template <typename T>
T FileSettings::Read(const std::string& key, T fallback) const {
    const SettingValues& values = values_.Values();
    auto found = values.find(key);
    if (found == values.end()) {
        return fallback;
    }
    // Types must match exactly, with no conversion: a key set with SetInt to 1 and read with
    // GetFloat gives the fallback, not 1.0.
    if (const T* value = std::get_if<T>(&found->second)) {
        return *value;
    }
    if (typeMismatchReported_.insert(key).second) {
        log_.Warning("App: Settings: \"" + key + "\" holds " + kTypeNames[found->second.index()] +
                     " but is read as " + TypeName<T>() + "; using the fallback");
    }
    return fallback;
}

bool FileSettings::HasKey(const std::string& key) const {
    // True also for a key whose entry could not be read, although the getters return the fallback
    // for it.
    return values_.HasKey(key) || unreadable_.count(key) != 0;
}

int FileSettings::GetInt(const std::string& key, int fallback) const {
    return Read(key, fallback);
}

float FileSettings::GetFloat(const std::string& key, float fallback) const {
    return Read(key, fallback);
}

std::string FileSettings::GetString(const std::string& key, const std::string& fallback) const {
    return Read(key, fallback);
}

void FileSettings::SetInt(const std::string& key, int value) {
    Forget(key);
    values_.SetInt(key, value);
    if (writer_) writer_->Set(key, value);
}

void FileSettings::SetFloat(const std::string& key, float value) {
    Forget(key);
    values_.SetFloat(key, value);
    if (writer_) writer_->Set(key, value);
}

void FileSettings::SetString(const std::string& key, const std::string& value) {
    Forget(key);
    values_.SetString(key, value);
    if (writer_) writer_->Set(key, value);
}

void FileSettings::DeleteKey(const std::string& key) {
    Forget(key);
    values_.DeleteKey(key);
    if (writer_) writer_->Delete(key);
}

bool FileSettings::Save() {
    if (persistenceProblem_) {
        ReportRefusedSave();
        return false;
    }
    // Starts no write and only reports how the last one went. The writer exists here because the
    // constructor makes one whenever there is no persistence problem.
    return !writer_->LastWriteFailed();
}

void FileSettings::SaveNow() {
    if (writer_) writer_->WriteNow();
}

bool FileSettings::Flush() {
    if (persistenceProblem_) {
        ReportRefusedSave();
        return false;
    }
    return writer_->Flush();
}

void FileSettings::ReportRefusedSave() {
    // Save and Flush share this flag, so a game that saves often logs the refusal once per run.
    if (!refusedSaveLogged_) {
        log_.Error("App: Settings: not saved: " + *persistenceProblem_);
        refusedSaveLogged_ = true;
    }
}

std::optional<std::string> FileSettings::PersistenceProblem() const {
    return persistenceProblem_;
}

}  // namespace vortello
