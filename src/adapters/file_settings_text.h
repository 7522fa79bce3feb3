#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/memory_settings.h"

namespace vortello {

// The text of a settings file as far as it could be read.
struct ParsedSettings {
    SettingValues values;
    // Entries whose value cannot be read (wrong type, out of range, unknown kind), by key, each as its
    // JSON text. They go back into the file as they are, so a newer build or a hand edit loses nothing.
    std::map<std::string, std::string> unreadable;
    // Entries that cannot be carried over at all: no readable key, or a key given again further on.
    // Before the file is replaced, a copy of it must be kept.
    int dropped = 0;
};

// Reads the text of a settings file. Returns nullopt when the text is not a settings file at all.
// Every fault found is appended to problems as one line; the lines name keys, never values.
// Safe on any bytes.
std::optional<ParsedSettings> ParseSettingsText(std::string_view text, std::vector<std::string>& problems);

// The text of a settings file holding these values and the unreadable entries kept from the last read.
std::string FormatSettingsText(const SettingValues& values,
                               const std::map<std::string, std::string>& unreadable = {});

}  // namespace vortello
