/*
 * Keeps the saves in a ring of numbered local settings; the position is itself a setting, so a new
 * SaveLog object continues where the last one stopped.
 */
#include "accounts/save_log.h"

namespace vortello {

void SaveLog::Add(const std::string& save) {
    int slot = settings_.HasKey(kLogCounterKey) ? settings_.GetInt(kLogCounterKey) : 0;
    // A counter damaged outside the game must not name a slot outside the ring.
    if (slot < 0) slot = 0;
    settings_.SetInt(kLogCounterKey, slot + 1);
    log_.Info("App: Create log: Log number:" + std::to_string(slot) + " Save: " + save);
    // After slot 1000 the ring starts over: a counter of 1001 writes slot 0 and is set to 1 for
    // the next save.
    if (slot > kLogSlots - 1) {
        slot = 0;
        settings_.SetInt(kLogCounterKey, 1);
    }
    settings_.SetString(kLogSlotKey + std::to_string(slot), save);
}

std::string SaveLog::Text() const {
    std::string log;
    for (int slot = 0; slot < kLogSlots - 1; ++slot) {
        const std::string key = kLogSlotKey + std::to_string(slot);
        if (!settings_.HasKey(key)) break;
        log += settings_.GetString(key) + "\n";
    }
    return log;
}

}  // namespace vortello
