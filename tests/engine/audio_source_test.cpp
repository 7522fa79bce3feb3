#include <gtest/gtest.h>

#include <string>

#include "engine/audio_source.h"
#include "engine/scene.h"

namespace vortello::engine {
namespace {

// A run without a presenter plays sounds for hours; the untaken one-shots must stay bounded.
TEST(AudioSourceTest, UntakenOneShotsKeepOnlyTheLatest) {
    Scene scene;
    auto& source = scene.CreateObject("effects").AddComponent<AudioSource>();
    const int played = static_cast<int>(AudioSource::kMaxPendingOneShots) + 8;
    for (int i = 0; i < played; ++i) source.PlayOneShot("Sounds/" + std::to_string(i), 1.0f);

    const auto shots = source.TakeOneShots();
    ASSERT_EQ(shots.size(), AudioSource::kMaxPendingOneShots);
    EXPECT_EQ(shots.front().clip, "Sounds/8");
    EXPECT_EQ(shots.back().clip, "Sounds/" + std::to_string(played - 1));
    EXPECT_EQ(source.PlayCount(), played) << "every request still counts as a play";
    EXPECT_TRUE(source.TakeOneShots().empty());
}

}  // namespace
}  // namespace vortello::engine
