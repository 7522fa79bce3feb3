/*
 * Checks a local push service that hands out a device token and delivers injected messages through
 * the main loop. Registering supplies both callbacks, and nothing reaches them until a later
 * Drain. The token is kept in the settings, so runs that share settings share the token, while a
 * message injected before registration waits for it.
 */
#include "adapters/local_push_messaging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/memory_settings.h"
#include "adapters/queued_main_loop.h"
#include "adapters/seeded_crypto.h"

namespace vortello {
namespace {

// One run of the game on a device whose settings outlive it.
struct PushRun {
    // The push service refers to loop and crypto, so both must stay declared above it.
    PushRun(MemorySettings& settings, std::uint64_t seed) : crypto(seed), push(loop, settings, crypto) {}

    void Register() {
        push.Register([this](const std::string& token) { tokens.push_back(token); },
                      [this](const PushMessage& message) { messages.push_back(message); });
    }

    QueuedMainLoop loop;
    SeededCrypto crypto;
    LocalPushMessaging push;
    std::vector<std::string> tokens;
    std::vector<PushMessage> messages;
};

TEST(LocalPushMessagingTest, TheTokenIsMadeOnceAndKeptAcrossRuns) {
    MemorySettings settings;
    std::string first;
    {
        PushRun run(settings, 1);
        run.Register();
        EXPECT_TRUE(run.tokens.empty());
        run.loop.Drain();
        ASSERT_EQ(run.tokens.size(), 1u);
        first = run.tokens[0];
    }
    // The token is 64 lowercase hex digits, which is the length of 32 bytes written as hex.
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Killed without the game saving: the token was saved when it was made.
    settings.DiscardUnsaved();
    EXPECT_EQ(settings.GetString(LocalPushMessaging::kTokenKey), first);

    // Another run draws other random bytes, yet keeps the device's token.
    PushRun next(settings, 2);
    next.Register();
    next.loop.Drain();
    EXPECT_EQ(next.tokens, std::vector<std::string>{first});
}

TEST(LocalPushMessagingTest, MessagesArriveInALaterFrameAndWaitForARegistration) {
    MemorySettings settings;
    PushRun run(settings, 1);
    run.push.Inject({.from = "relay", .title = "early", .body = "kept"});
    // With no registration this frame has nobody to deliver to, and the message must survive it.
    run.loop.Drain();
    EXPECT_TRUE(run.messages.empty());

    run.Register();
    run.push.Inject({.from = "relay", .title = "Your Reward Has Landed!", .body = "Open the game"});
    EXPECT_TRUE(run.messages.empty());
    run.loop.Drain();
    const std::vector<PushMessage> expected{
        {"relay", "early", "kept"},
        {"relay", "Your Reward Has Landed!", "Open the game"},
    };
    // The message that waited comes first, then the one injected after registering, both in the
    // same frame.
    EXPECT_EQ(run.messages, expected);
}

}  // namespace
}  // namespace vortello
