/*
 * Gathers pointers to the platform interfaces in one plain struct, so that code can be handed a
 * single object and call through it. The struct owns nothing and deletes nothing: a copy points at
 * the same adapters, and they must outlive whatever still uses them.
 */
#pragma once

#include "platform/ad_network.h"
#include "platform/analytics.h"
#include "platform/apple_sign_in.h"
#include "platform/background_work.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/cloud_sign_in.h"
#include "platform/crash_reporting.h"
#include "platform/crypto.h"
#include "platform/document_database.h"
#include "platform/games_service.h"
#include "platform/local_settings.h"
#include "platform/log.h"
#include "platform/mail.h"
#include "platform/main_loop.h"
#include "platform/push_messaging.h"
#include "platform/random.h"
#include "platform/screen_area.h"
#include "platform/web_browser.h"
#include "platform/social_login.h"
#include "platform/web_requests.h"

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
    // Each draw advances the one shared engine, so an added or removed draw shifts the later
    // results of a seeded run. Values that must be unpredictable come from crypto's
    // SecureRandomBytes instead.
    Random* random = nullptr;
    WebRequests* webRequests = nullptr;
    CloudSignIn* cloudSignIn = nullptr;
    PushMessaging* push = nullptr;
    CrashReporting* crashReporting = nullptr;
    DocumentDatabase* database = nullptr;
    GamesService* gamesService = nullptr;
    BackgroundWork* backgroundWork = nullptr;
    WebBrowser* browser = nullptr;
    ScreenArea* screenArea = nullptr;
    SocialLogin* socialLogin = nullptr;
    AppleSignIn* appleSignIn = nullptr;
    // The two ad networks have different interface types, so their adapters cannot simply be
    // swapped.
    AdUnitNetwork* firstAdNetwork = nullptr;
    AdMediationNetwork* secondAdNetwork = nullptr;
    Clipboard* clipboard = nullptr;
    Mail* mail = nullptr;
};

}  // namespace vortello
