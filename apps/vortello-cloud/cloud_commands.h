#pragma once

#include <cstdio>
#include <string>

#include "blocking_database.h"
#include "cloud_options.h"

namespace vortello::cloudtool {

inline constexpr int kSucceeded = 0;
inline constexpr int kOperationFailed = 1;
inline constexpr int kUsageError = 2;

// Runs one command on an open database: JSON and new ids on `out`, messages on `err`; the exit status.
int RunCommand(const CloudOptions& options, BlockingDatabase& database, std::FILE* out, std::FILE* err);

// Prints "vortello-cloud: message" on `err` and gives `status` back.
int Report(std::FILE* err, int status, const std::string& message);

// Text as a JSON string, so that quotes and control bytes in names show plainly.
std::string Quoted(const std::string& text);

}  // namespace vortello::cloudtool
