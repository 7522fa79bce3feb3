#pragma once

#include <string_view>

namespace vortello {

// Crash reporting: where failures that no component caught end up.
//
// Called on the main thread. The runtime hands every exception it caught at a component boundary (a
// hook, a routine, main-loop work) to ReportUncaught as the finished log line ("App: Player: Update
// failed: ..."), before and after reporting is switched on; the line always reaches the log at error
// level. The backend switches reporting on once it is ready; from then on each such failure is also
// kept as a fatal report.
class CrashReporting {
public:
    virtual ~CrashReporting() = default;

    virtual void ReportUncaughtExceptionsAsFatal() = 0;
    virtual void ReportUncaught(std::string_view line) = 0;
};

}  // namespace vortello
