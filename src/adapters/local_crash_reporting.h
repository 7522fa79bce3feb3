#pragma once

#include <string>
#include <string_view>

#include "platform/crash_reporting.h"
#include "platform/log.h"

namespace vortello {

// Crash reporting that stays on the device: every uncaught failure goes to the log at error level, and
// once reporting is switched on it is counted as a fatal report, the latest one kept, so tests and the
// simulator can read what a crash reporter would have sent. Main thread only.
class LocalCrashReporting : public CrashReporting {
public:
    explicit LocalCrashReporting(Log& log) : log_(log) {}

    void ReportUncaughtExceptionsAsFatal() override { reportingFatal_ = true; }
    void ReportUncaught(std::string_view line) override;

    bool ReportsFatal() const { return reportingFatal_; }
    int FatalReportCount() const { return fatalReports_; }
    const std::string& LatestFatalReport() const { return latestFatalReport_; }

private:
    Log& log_;
    bool reportingFatal_ = false;
    int fatalReports_ = 0;
    std::string latestFatalReport_;
};

}  // namespace vortello
