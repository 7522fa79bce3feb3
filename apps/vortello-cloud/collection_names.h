#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/result.h"

namespace vortello::cloudtool {

// Every collection that holds a document, in byte order. The document interface has no such list,
// so this reads it from the store's file, read-only, with one fixed statement. Only for a database
// the store has already opened and checked.
Result<std::vector<std::string>> CollectionNames(const std::filesystem::path& database);

}  // namespace vortello::cloudtool
