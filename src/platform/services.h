#pragma once

#include "platform/analytics.h"
#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/local_settings.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/random.h"

namespace vortello {

// The adapters the composition root chose. Components reach outside services only through this holder;
// they never create adapters. Every pointer is set before the first component is created.
struct Services {
    Clock* clock = nullptr;
    LocalSettings* settings = nullptr;
    Log* log = nullptr;
    Analytics* analytics = nullptr;
    Crypto* crypto = nullptr;
    MainLoop* mainLoop = nullptr;
    Random* random = nullptr;
};

}  // namespace vortello
