/*
 * Keeps logged events in a deque under a mutex; readers get vectors of their own, which they can
 * use without the lock.
 */
#include "adapters/recording_analytics.h"

#include <iterator>

namespace vortello {

void RecordingAnalytics::LogEvent(const std::string& name,
                                  const std::vector<AnalyticsParameter>& parameters) {
    std::lock_guard lock(mutex_);
    // With a limit of 0 the next line would pop from an empty deque.
    if (keep_ == 0) return;
    if (events_.size() == keep_) events_.pop_front();
    events_.push_back({name, parameters});
}

std::vector<RecordedEvent> RecordingAnalytics::Events() const {
    std::lock_guard lock(mutex_);
    return {events_.begin(), events_.end()};
}

std::vector<RecordedEvent> RecordingAnalytics::TakeEvents() {
    std::lock_guard lock(mutex_);
    std::vector<RecordedEvent> taken(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
    events_.clear();
    return taken;
}

}  // namespace vortello
