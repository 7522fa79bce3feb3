#pragma once

#include <filesystem>
#include <string>

#include "adapters/memory_settings.h"
#include "platform/local_settings.h"
#include "platform/log.h"

namespace vortello {

// Local settings kept in a JSON file. The file is read once, at construction; Save replaces it
// atomically, so a crash leaves either the old file or the new one, never a mix.
//
// A file that cannot be read or parsed is reported as an error and the store starts empty. The bad
// file is left where it is until the next successful Save replaces it, and a copy is kept beside it
// as "<file>.corrupt" so nothing is lost for good.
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

    const std::filesystem::path& Path() const { return path_; }

private:
    void Load();

    std::filesystem::path path_;
    Log& log_;
    MemorySettings values_;
};

}  // namespace vortello
