#pragma once

#include <optional>
#include <string>

namespace vortello {

// The device's key/value store of local settings.
class LocalSettings {
public:
    virtual ~LocalSettings() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
    virtual float GetFloat(const std::string& key, float fallback = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Makes the values written so far durable; returns false when the store could not be written.
    virtual bool Save() = 0;
    // Why nothing set in this run will outlast it (the store could not be read and so is never
    // written), in a sentence naming the place and the cause; nullopt while values are being kept. A
    // single Save that fails is told by its result instead.
    virtual std::optional<std::string> PersistenceProblem() const = 0;
};

}  // namespace vortello
