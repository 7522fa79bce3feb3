#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "adapters/memory_settings.h"
#include "platform/local_settings.h"
#include "platform/log.h"

namespace vortello {

// Local settings kept in a JSON file (the text is in file_settings_text.h). The file is read once, at
// construction; Save writes a temporary file of its own and renames it over the file, so a crash, or
// another process saving at the same time, leaves one whole file, never a mix.
//
// Nothing in the file is lost:
// - A file that cannot be read (no permission, not a file) is never written: the store works in memory
//   and Save reports false. PersistenceProblem says why.
// - A damaged file is copied aside as "<file>.corrupt-<UTC time>" (with "-2", "-3"... when that name is
//   taken) before the store starts without it. When no copy can be made, the file is left alone as above.
// - An entry whose value cannot be read stays in the file as it is until the game sets that key.
class FileSettings : public LocalSettings {
public:
    FileSettings(std::filesystem::path path, Log& log);

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int fallback = 0) const override;
    float GetFloat(const std::string& key, float fallback = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    bool Save() override;
    std::optional<std::string> PersistenceProblem() const override;

    const std::filesystem::path& Path() const { return path_; }

private:
    void Load();
    void StartFromDamagedFile(const std::string& text, const std::string& damage);
    void StopSaving(std::string problem);
    // Forgets what was kept or reported about a key the game now sets or deletes.
    void Forget(const std::string& key);
    template <typename T>
    T Read(const std::string& key, T fallback) const;

    std::filesystem::path path_;
    Log& log_;
    MemorySettings values_;
    std::map<std::string, std::string> unreadable_;
    std::optional<std::string> persistenceProblem_;
    bool refusedSaveLogged_ = false;
    // Keys already reported as read with the wrong type, so a value read every frame is reported once.
    mutable std::set<std::string> typeMismatchReported_;
};

}  // namespace vortello
