/*
 * Settings live in one map that setters and deletes change at once, beside a second map with the
 * state of the last successful save. Keep copies the first over the second whole, deletions
 * included, unless a failure is switched on; DiscardUnsaved copies the other way.
 */
#include "adapters/memory_settings.h"

#include <utility>

namespace vortello {

namespace {

template <typename T>
T Get(const SettingValues& values, const std::string& key, T fallback) {
    auto found = values.find(key);
    if (found == values.end()) {
        return fallback;
    }
    // std::get_if gives null when the key holds another type, so an int 3 read as a float yields
    // the fallback, not 3.0.
    const T* value = std::get_if<T>(&found->second);
    return value != nullptr ? *value : fallback;
}

}  // namespace

// saved_ copies values_, so values_ has to stay declared first: members are initialised in
// declaration order.
MemorySettings::MemorySettings(SettingValues initial) : values_(std::move(initial)), saved_(values_) {}

bool MemorySettings::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

int MemorySettings::GetInt(const std::string& key, int fallback) const {
    return Get(values_, key, fallback);
}

float MemorySettings::GetFloat(const std::string& key, float fallback) const {
    return Get(values_, key, fallback);
}

std::string MemorySettings::GetString(const std::string& key, const std::string& fallback) const {
    return Get(values_, key, fallback);
}

void MemorySettings::SetInt(const std::string& key, int value) {
    values_[key] = value;
}

void MemorySettings::SetFloat(const std::string& key, float value) {
    values_[key] = value;
}

void MemorySettings::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

void MemorySettings::DeleteKey(const std::string& key) {
    values_.erase(key);
}

bool MemorySettings::Save() {
    ++saveCount_;
    return Keep();
}

bool MemorySettings::Keep() {
    if (failSaves_ || persistenceProblem_) {
        return false;
    }
    saved_ = values_;
    return true;
}

}  // namespace vortello
