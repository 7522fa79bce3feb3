#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "adapters/stderr_log.h"
#include "platform/log.h"

namespace vortello {

struct CapturedLine {
    LogLevel level = LogLevel::Info;
    std::string text;

    bool operator==(const CapturedLine&) const = default;
};

// Keeps every line so tests can read what was logged; safe to write from any thread.
class CapturingLog : public Log {
public:
    // With echo set, lines also go to stderr, which helps when reading a failing test's output.
    // Without keep, lines are dropped (benchmarks, fuzzing: long runs nobody reads).
    explicit CapturingLog(bool echo = false, bool keep = true);

    void Write(LogLevel level, std::string_view line) override;

    std::vector<std::string> Lines() const;
    std::vector<CapturedLine> Entries() const;
    // Returns the lines so far and forgets them.
    std::vector<std::string> TakeLines();
    bool Contains(std::string_view part) const;
    bool Contains(LogLevel level, std::string_view part) const;
    // How many lines holding `part` the thread that made this log wrote (the main thread, in a game):
    // tests of work that must stay off the main loop look at it.
    int LinesByCreatingThread(std::string_view part) const;

private:
    mutable std::mutex mutex_;
    std::vector<CapturedLine> lines_;
    std::vector<bool> byCreatingThread_;  // one for each of lines_
    std::thread::id creatingThread_ = std::this_thread::get_id();
    bool echo_;
    bool keep_;
    StderrLog echoLog_;
};

}  // namespace vortello
