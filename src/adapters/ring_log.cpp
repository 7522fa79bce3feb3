/*
 * Echoing happens before and outside the lock, which guards only the kept lines.
 */
#include "adapters/ring_log.h"

namespace vortello {

RingLog::RingLog(std::size_t keep, LogLevel echoFrom) : keep_(keep), echoFrom_(echoFrom) {}

void RingLog::Write(LogLevel level, std::string_view line) {
    if (level >= echoFrom_) echo_.Write(level, line);
    // With keep_ at 0, the size check below would pop an empty deque.
    if (keep_ == 0) return;
    std::lock_guard lock(mutex_);
    if (lines_.size() == keep_) lines_.pop_front();
    lines_.emplace_back(line);
}

std::vector<std::string> RingLog::Lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

}  // namespace vortello
