/*
 * Logs each uncaught line first, and records it only while fatal reporting is on.
 */
#include "adapters/local_crash_reporting.h"

namespace vortello {

void LocalCrashReporting::ReportUncaught(std::string_view line) {
    log_.Error(line);
    if (!reportingFatal_) return;
    ++fatalReports_;
    latestFatalReport_ = line;
}

}  // namespace vortello
