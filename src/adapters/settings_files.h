#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/log.h"

namespace vortello {

// The file operations of the local settings store: whole files read without hanging on odd files,
// files replaced atomically, copies of damaged files kept under names of their own, and appends made
// durable. Each returns an error text naming the file and the cause, empty on success.

// The whole file, nullopt when there is none (a first run), or the reason it cannot be read.
using FileRead = std::variant<std::optional<std::string>, std::string>;
FileRead ReadWholeFile(const std::filesystem::path& path);

// Writes a temporary file of this process beside the target, makes it durable, then renames it over
// the target: readers see the old content or the new, whatever happens mid-way and whoever else
// writes at the same time.
std::string WriteFileAtomically(const std::filesystem::path& path, const std::string& data, Log& log);

// Keeps data under "<file>.corrupt-<UTC time>", or that name with "-2", "-3"... when it is taken, so no
// earlier copy is ever replaced. copy is set to the name used.
std::string WriteCopyAside(const std::filesystem::path& path, const std::string& data, Log& log,
                           std::filesystem::path& copy);

// Appends data to the file (created when missing) and syncs it, and its folder when the file is new.
std::string AppendDurably(const std::filesystem::path& path, const std::string& data, Log& log);

// Removes the file; a file already gone is no error.
std::string RemoveFile(const std::filesystem::path& path, Log& log);

// Removes the temporary files that writes which crashed before their rename left beside path.
void RemoveStaleTemporaryFiles(const std::filesystem::path& path, Log& log);

}  // namespace vortello
