#pragma once

#include <cstdio>
#include <mutex>

#include "platform/log.h"

namespace vortello {

// Writes each line whole to a stream (stderr unless told otherwise). Info lines are written as they
// are; warnings and errors get a "warning: " or "error: " prefix so they stand out.
class StderrLog : public Log {
public:
    explicit StderrLog(std::FILE* out = stderr);

    void Write(LogLevel level, std::string_view line) override;

private:
    std::FILE* out_;
    std::mutex mutex_;
};

}  // namespace vortello
