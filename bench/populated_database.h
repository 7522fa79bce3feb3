#pragma once

#include <filesystem>

namespace vortello::bench {

// A cloud database of `players` made by the operator tool's own populate (its default seasons and
// seed), kept in the bench build folder's cache. It is built under a name of its own and takes its
// final name only once complete, so an interrupted run leaves nothing half made to be reused.
// Empty when it could not be made.
std::filesystem::path PopulatedDatabase(int players);

}  // namespace vortello::bench
