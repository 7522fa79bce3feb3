#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/stderr_log.h"
#include "platform/log.h"

namespace vortello {

// The players' log: keeps only the latest lines, so a long session's memory stays flat, and writes
// lines from a chosen level on to stderr. Safe to write from any thread.
class RingLog : public Log {
public:
    RingLog(std::size_t keep, LogLevel echoFrom);

    void Write(LogLevel level, std::string_view line) override;
    // The kept lines, oldest first.
    std::vector<std::string> Lines() const;

private:
    const std::size_t keep_;
    const LogLevel echoFrom_;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    StderrLog echo_;
};

}  // namespace vortello
