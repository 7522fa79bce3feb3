#include "adapters/recording_analytics.h"

namespace vortello {

void RecordingAnalytics::LogEvent(const std::string& name,
                                  const std::vector<AnalyticsParameter>& parameters) {
    std::lock_guard lock(mutex_);
    events_.push_back({name, parameters});
}

std::vector<RecordedEvent> RecordingAnalytics::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<RecordedEvent> RecordingAnalytics::TakeEvents() {
    std::lock_guard lock(mutex_);
    std::vector<RecordedEvent> taken;
    taken.swap(events_);
    return taken;
}

}  // namespace vortello
