#include "adapters/stderr_log.h"

#include <string>

namespace vortello {

StderrLog::StderrLog(std::FILE* out) : out_(out) {}

void StderrLog::Write(LogLevel level, std::string_view line) {
    std::string text;
    switch (level) {
        case LogLevel::Info:
            break;
        case LogLevel::Warning:
            text = "warning: ";
            break;
        case LogLevel::Error:
            text = "error: ";
            break;
    }
    text.append(line);
    text += '\n';
    // One write per line under the lock keeps lines from different threads from interleaving.
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

}  // namespace vortello
