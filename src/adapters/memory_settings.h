#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/local_settings.h"

namespace vortello {

using SettingValue = std::variant<int, float, std::string>;
using SettingValues = std::map<std::string, SettingValue>;

// Local settings held in memory. Like the device store, each key keeps the type it was last set with,
// and reading it as another type gives the fallback.
class MemorySettings : public LocalSettings {
public:
    explicit MemorySettings(SettingValues initial = {});

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int fallback = 0) const override;
    float GetFloat(const std::string& key, float fallback = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    bool Save() override;
    // Both keep what is set at once, as Save does, without counting as a Save.
    void SaveNow() override { Keep(); }
    bool Flush() override { return Keep(); }
    std::optional<std::string> PersistenceProblem() const override { return persistenceProblem_; }

    // Every Save call, failed ones included.
    int SaveCount() const { return saveCount_; }
    // While set, Save returns false and keeps nothing, as a full disk would.
    void FailNextSaves(bool fail) { failSaves_ = fail; }
    // Drops what was set since the last successful Save, as an app killed before saving would.
    void DiscardUnsaved() { values_ = saved_; }
    // Makes the store report a persistence problem and refuse every Save, as a file store that could
    // not read its file does; nullopt ends it.
    void SetPersistenceProblem(std::optional<std::string> problem) {
        persistenceProblem_ = std::move(problem);
    }

    const SettingValues& Values() const { return values_; }

private:
    bool Keep();

    SettingValues values_;
    SettingValues saved_;
    int saveCount_ = 0;
    bool failSaves_ = false;
    std::optional<std::string> persistenceProblem_;
};

}  // namespace vortello
