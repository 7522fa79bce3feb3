#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "adapters/memory_settings.h"
#include "adapters/settings_writer.h"
#include "platform/local_settings.h"
#include "platform/log.h"

namespace vortello {

// Local settings kept in a JSON file (the text is in file_settings_text.h) and the journal of changes
// beside it (settings_writer.h). Both are read once, at construction; from then on the values live in
// memory and a worker thread writes each second's changes, so no call here waits for the disk except
// Flush. The file is only ever replaced whole and atomically, so a crash, or another process writing at
// the same time, leaves one whole file, never a mix.
//
// Nothing on the disk is lost:
// - A file or journal that cannot be read (no permission, not a file) is never written: the store works
//   in memory and Save reports false. PersistenceProblem says why.
// - A damaged file, or a journal with damaged lines, is copied aside as "<name>.corrupt-<UTC time>"
//   (with "-2", "-3"... when that name is taken) before the store starts without it (the journal: without
//   those lines). When no copy can be made, the files are left alone as above.
// - An entry whose value cannot be read stays in the file as it is until the game sets that key.
class FileSettings : public LocalSettings {
public:
    FileSettings(std::filesystem::path path, Log& log, SettingsWriter::Timing timing = {});
    // Writes what is still pending.
    ~FileSettings() override;

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int fallback = 0) const override;
    float GetFloat(const std::string& key, float fallback = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    bool Save() override;
    void SaveNow() override;
    bool Flush() override;
    std::optional<std::string> PersistenceProblem() const override;

    const std::filesystem::path& Path() const { return path_; }

private:
    struct JournalReplay {
        int damaged = 0;
        int stale = 0;
        bool cutOff = false;
    };

    SettingsWriter::Stored Load();
    bool ReadFileText(const std::string& text, SettingsWriter::Stored& stored);
    void ReadJournal(SettingsWriter::Stored& stored, bool fileDamaged);
    static JournalReplay ReplayJournal(std::string_view text, SettingsWriter::Stored& stored);
    void StartFromDamagedFile(const std::filesystem::path& file, const std::string& text,
                              const std::string& damage);
    void StopSaving(std::string problem);
    void ReportRefusedSave();
    // Forgets what was kept or reported about a key the game now sets or deletes.
    void Forget(const std::string& key);
    template <typename T>
    T Read(const std::string& key, T fallback) const;

    std::filesystem::path path_;
    Log& log_;
    MemorySettings values_;
    // Keys whose stored entry could not be read; the writer keeps the entries themselves.
    std::set<std::string> unreadable_;
    std::optional<std::string> persistenceProblem_;
    bool refusedSaveLogged_ = false;
    // Keys already reported as read with the wrong type, so a value read every frame is reported once.
    mutable std::set<std::string> typeMismatchReported_;
    // None while nothing may be written (a persistence problem).
    std::unique_ptr<SettingsWriter> writer_;
};

}  // namespace vortello
