#pragma once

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

// Keeps the events logged, in order, so tests and the simulator can read them back.
class RecordingAnalytics : public Analytics {
public:
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

    std::vector<RecordedEvent> Events() const;
    // Returns the events so far and forgets them.
    std::vector<RecordedEvent> TakeEvents();

private:
    mutable std::mutex mutex_;
    std::vector<RecordedEvent> events_;
};

}  // namespace vortello
