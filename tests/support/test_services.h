#pragma once

#include <memory>

#include "adapters/capturing_log.h"
#include "adapters/memory_settings.h"
#include "adapters/recording_analytics.h"
#include "game/test_adapters.h"
#include "platform/date_text.h"
#include "platform/services.h"

namespace vortello::testing {

// The test adapter set without a game, for tests of one component or record: settings in memory,
// a device clock that only moves when told, and a log and analytics to read back.
struct TestServices {
    explicit TestServices(LocalTime start = MakeLocalTime(2026, 6, 1, 12, 0, 0))
        : adapters({.startTime = start}, std::make_unique<MemorySettings>()),
          settings(static_cast<MemorySettings&>(adapters.Settings())),
          log(adapters.CapturedLog()),
          analytics(adapters.Analytics()),
          crypto(*adapters.Service().crypto),
          services(adapters.Service()) {}

    game::TestAdapters adapters;
    MemorySettings& settings;
    CapturingLog& log;
    RecordingAnalytics& analytics;
    Crypto& crypto;
    Services& services;
};

}  // namespace vortello::testing
