#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "platform/analytics.h"

namespace vortello {

struct RecordedEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;

    bool operator==(const RecordedEvent&) const = default;
};

// Keeps the events logged, in order, so tests and the simulator can read them back. With a limit it
// keeps only the latest events, for long sessions.
class RecordingAnalytics : public Analytics {
public:
    explicit RecordingAnalytics(std::size_t keep = std::numeric_limits<std::size_t>::max()) : keep_(keep) {}

    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

    std::vector<RecordedEvent> Events() const;
    // Returns the events so far and forgets them.
    std::vector<RecordedEvent> TakeEvents();

private:
    const std::size_t keep_;
    mutable std::mutex mutex_;
    std::deque<RecordedEvent> events_;
};

}  // namespace vortello
