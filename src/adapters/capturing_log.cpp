/*
 * Stores log lines and, in a parallel vector, whether the creating thread wrote each, all under
 * one mutex. Readers return copies or computed answers, which stay valid while other threads
 * write.
 */
#include "adapters/capturing_log.h"

#include <algorithm>

namespace vortello {

CapturingLog::CapturingLog(bool echo, bool keep) : echo_(echo), keep_(keep) {}

void CapturingLog::Write(LogLevel level, std::string_view line) {
    // Echoing happens outside the lock, so lines from two threads can reach stderr in another
    // order than they are stored.
    if (echo_) {
        echoLog_.Write(level, line);
    }
    if (!keep_) return;
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(line)});
    // Pushed under the same lock as the line, because LinesByCreatingThread reads both vectors at
    // one index.
    byCreatingThread_.push_back(std::this_thread::get_id() == creatingThread_);
}

int CapturingLog::LinesByCreatingThread(std::string_view part) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        count += byCreatingThread_[i] && lines_[i].text.find(part) != std::string::npos ? 1 : 0;
    return count;
}

std::vector<std::string> CapturingLog::Lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    for (const auto& line : lines_) {
        texts.push_back(line.text);
    }
    return texts;
}

std::vector<CapturedLine> CapturingLog::Entries() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> CapturingLog::TakeLines() {
    std::vector<CapturedLine> taken;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short, as the strings are moved out after it; the flags are
        // cleared with the lines so later indexes still match.
        taken.swap(lines_);
        byCreatingThread_.clear();
    }
    std::vector<std::string> texts;
    texts.reserve(taken.size());
    for (auto& line : taken) {
        texts.push_back(std::move(line.text));
    }
    return texts;
}

bool CapturingLog::Contains(std::string_view part) const {
    std::lock_guard lock(mutex_);
    // An empty part is found in every line, so the result is then true once anything is stored.
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const CapturedLine& line) { return line.text.find(part) != std::string::npos; });
}

bool CapturingLog::Contains(LogLevel level, std::string_view part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const CapturedLine& line) {
        return line.level == level && line.text.find(part) != std::string::npos;
    });
}

}  // namespace vortello
