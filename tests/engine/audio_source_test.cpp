#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The presenter plays the scene's listed sources instead of searching the tree each frame: the list
// must hold exactly the sources a walk of the live, active tree meets, enabled or not.
TEST(AudioSourceTest, TheSceneListsTheSourcesOfItsActiveTreeInTreeOrder) {
    Scene scene;
    GameObject& menu = scene.CreateObject("menu");
    GameObject& game = scene.CreateObject("game");
    auto& music = menu.AddComponent<AudioSource>();
    auto& effects = game.AddComponent<AudioSource>();
    GameObject& hidden = scene.CreateObject("hidden", &game);
    auto& gems = hidden.AddComponent<AudioSource>();
    hidden.SetActive(false);
    auto& muted = scene.CreateObject("muted", &menu).AddComponent<AudioSource>();
    muted.SetEnabled(false);
    using List = std::vector<AudioSource*>;
    EXPECT_EQ(scene.AudioSources(), (List{&music, &muted, &effects}));

    hidden.SetActive(true);
    EXPECT_EQ(scene.AudioSources(), (List{&music, &muted, &effects, &gems}));
    game.SetActive(false);
    EXPECT_EQ(scene.AudioSources(), (List{&music, &muted}));
    game.SetActive(true);
    GameObject& copy = scene.Instantiate(game);
    auto* copiedEffects = copy.GetComponent<AudioSource>();
    auto* copiedGems = copy.Children().at(0)->GetComponent<AudioSource>();
    scene.Destroy(menu);
    scene.Step(1.0 / 60.0);
    EXPECT_EQ(scene.AudioSources(), (List{&effects, &gems, copiedEffects, copiedGems}));
}

// A request on a hidden source would otherwise be heard whenever its object shows again.
TEST(AudioSourceTest, AHiddenOrDisabledSourceCountsOneShotsButKeepsNoneForLater) {
    Scene scene;
    GameObject& object = scene.CreateObject("effects");
    auto& source = object.AddComponent<AudioSource>();
    source.PlayOneShot("Sounds/Score", 1.0f);
    object.SetActive(false);
    source.PlayOneShot("Sounds/Gem", 1.0f);
    object.SetActive(true);
    EXPECT_TRUE(source.TakeOneShots().empty()) << "the one queued before hiding went with it";
    source.SetEnabled(false);
    source.PlayOneShot("Sounds/Gem", 1.0f);
    source.SetEnabled(true);
    EXPECT_TRUE(source.TakeOneShots().empty());
    EXPECT_EQ(source.PlayCount(), 3);
    source.PlayOneShot("Sounds/Win", 1.0f);
    EXPECT_EQ(source.TakeOneShots().size(), 1u);
}

}  // namespace
}  // namespace vortello::engine
