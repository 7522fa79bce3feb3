#pragma once

#include <cstdint>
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
    // Which write of the file this is; 0 in files of earlier builds, which had none.
    std::uint64_t generation = 0;
};

// Reads the text of a settings file. Returns nullopt when the text is not a settings file at all.
// Every fault found is appended to problems as one line; the lines name keys, never values.
// Safe on any bytes.
std::optional<ParsedSettings> ParseSettingsText(std::string_view text, std::vector<std::string>& problems);

// The text of a settings file holding these values and the unreadable entries kept from the last read.
std::string FormatSettingsText(const SettingValues& values,
                               const std::map<std::string, std::string>& unreadable = {},
                               std::uint64_t generation = 0);

// What one write of the store changes: a key's new value, or nullopt where the key was deleted.
using SettingChanges = std::map<std::string, std::optional<SettingValue>>;

// One line of a change journal: the changes of one write, made after the file of that generation.
struct ChangeLine {
    std::uint64_t generation = 0;
    SettingChanges changes;
};

// The line's text, '\n' included: a checksum, then the changes as JSON. The checksum tells a line that a
// crash cut off or the disk damaged from a whole one.
std::string FormatChangeLine(const ChangeLine& line);

// One journal line (without its '\n'); nullopt when it is not a whole line of ours. Safe on any bytes.
std::optional<ChangeLine> ParseChangeLine(std::string_view text);

}  // namespace vortello
