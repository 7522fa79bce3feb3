#pragma once

#include <string>

#include "platform/local_settings.h"
#include "platform/log.h"

namespace vortello {

// The local log of the saves written: local-setting slots "LogNumber_0" to "LogNumber_1000", the
// oldest overwritten, so that support can find an earlier save on the device.
class SaveLog {
public:
    static constexpr int kLogSlots = 1001;
    static constexpr const char* kLogCounterKey = "LogNumber";
    static constexpr const char* kLogSlotKey = "LogNumber_";

    SaveLog(LocalSettings& settings, Log& log) : settings_(settings), log_(log) {}

    void Add(const std::string& save);
    // The saves from the first slot on, one a line, up to the first empty slot.
    std::string Text() const;

private:
    LocalSettings& settings_;
    Log& log_;
};

}  // namespace vortello
