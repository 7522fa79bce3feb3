/*
 * Runs a TestWorld with seeded settings and checks what the sound controllers make of them. The
 * first frame applies the stored effects volume and track index, with a fallback for values that
 * cannot be used. The music slider and the track dropdown are then driven through SetValue, whose
 * change event updates the audio source and writes the choice back to the settings. The
 * controllers are looked up after that first frame.
 */
#include <cmath>
#include <optional>

#include "engine/audio_source.h"
#include "engine/dropdown.h"
#include "engine/slider.h"
#include "flight/main_menu_sound_controller.h"
#include "flight/music_selector.h"
#include "flight/sound_controller.h"
#include "flight_fixture.h"

namespace vortello::testing {
namespace {

TEST(SoundTest, EffectsVolumeComesFromTheStoredSettingOrTheDefault) {
    struct Case {
        std::optional<float> stored;
        float expected;
        bool refused;
    };
    // A missing setting gives the default 0.5 silently, while NaN and both infinities give 0.5 and
    // a log entry.
    for (const Case& c : {Case{std::nullopt, 0.5f, false}, Case{0.8f, 0.8f, false}, Case{NAN, 0.5f, true},
                          Case{INFINITY, 0.5f, true}, Case{-INFINITY, 0.5f, true}}) {
        TestWorld::Setup setup;
        if (c.stored) setup.settings["SoundVoulume"] = *c.stored;
        TestWorld world(setup);
        world.Frame();
        // The -1 is just a label for the failure message when nothing was stored.
        const float stored = c.stored.value_or(-1.0f);
        EXPECT_FLOAT_EQ(SoundController::instance->audioData->volume, c.expected) << stored;
        EXPECT_EQ(world.Logged("App: SoundController: Stored sound volume is not a finite number"), c.refused)
            << stored;
    }
}

TEST(SoundTest, MusicMutesUnmutesAndStoresTheSliderVolume) {
    TestWorld world;
    world.Frame();
    MainMenuSoundController& music = *MainMenuSoundController::instance;
    EXPECT_FLOAT_EQ(music.volumeSlider->Value(), 0.5f);
    EXPECT_FLOAT_EQ(music.audioData->volume, 0.5f);
    music.Mute();
    EXPECT_FLOAT_EQ(music.audioData->volume, 0.0f);
    // The slider overrides the mute: the volume goes from 0 to 0.3 without a call to UnMute.
    music.volumeSlider->SetValue(0.3f);  // the slider's change event
    EXPECT_FLOAT_EQ(music.audioData->volume, 0.3f);
    EXPECT_FLOAT_EQ(CloudVariables::instance->volume, 0.3f);
    EXPECT_FLOAT_EQ(world.Settings().GetFloat("SoundVoulume"), 0.3f);
    // UnMute has to bring back the slider's 0.3, not the 0.5 the music started with.
    music.Mute();
    music.UnMute();
    EXPECT_FLOAT_EQ(music.audioData->volume, 0.3f);
    EXPECT_TRUE(world.Logged("Mute"));
    EXPECT_TRUE(world.Logged("UnMute"));
}

TEST(SoundTest, StoredTrackPlaysAndAMissingOneFallsBackToTheFirst) {
    struct Case {
        int stored;
        int expected;
    };
    // With three clips the valid indices are 0 to 2, so 7 and -2 both end at clip 0.
    for (const Case c : {Case{1, 1}, Case{7, 0}, Case{-2, 0}}) {
        TestWorld::Setup setup;
        setup.settings["SoundSource"] = c.stored;
        TestWorld world(setup);
        world.Frame();
        auto* selector = world.Object("Managers/Music")->GetComponent<MusicSelector>();
        ASSERT_EQ(selector->musicClips.size(), 3u);
        EXPECT_EQ(selector->audioSource->clip, selector->musicClips[static_cast<std::size_t>(c.expected)]);
        EXPECT_TRUE(selector->audioSource->IsPlaying());
        EXPECT_EQ(selector->musicDropdown->Value(), c.expected);
        EXPECT_EQ(selector->musicDropdown->options, selector->musicClips);
        // Restoring a track is not a choice by the player, so it must not log a change. The empty
        // check comes first because back() needs an element.
        EXPECT_TRUE(world.Events().empty() || world.Events().back().name != "game_music_change");
    }
}

TEST(SoundTest, ChosenTrackIsPlayedStoredAndLogged) {
    TestWorld world;
    world.Frame();
    auto* selector = world.Object("Managers/Music")->GetComponent<MusicSelector>();
    selector->musicDropdown->SetValue(2);
    EXPECT_EQ(selector->audioSource->clip, selector->musicClips[2]);
    EXPECT_EQ(world.Settings().GetInt("SoundSource"), 2);
    ASSERT_FALSE(world.Events().empty());
    const RecordedEvent e = world.Events().back();
    EXPECT_EQ(e.name, "game_music_change");
    ASSERT_EQ(e.parameters.size(), 2u);
    EXPECT_EQ(e.parameters[0].name, "userid");
    EXPECT_EQ(e.parameters[1].name, "index");
    const std::size_t events = world.Events().size();
    // Index 9 is past the three clips: the call must neither log an event nor replace the stored
    // 2.
    selector->OnTrackChosen(9);
    EXPECT_EQ(world.Events().size(), events);
    EXPECT_EQ(world.Settings().GetInt("SoundSource"), 2);
}

TEST(SoundTest, HintBubbleHidesAtTheFirstTap) {
    TestWorld world;
    world.Frame();
    EXPECT_TRUE(world.IsActive("Menu/HintBubble"));
    world.Tap();
    EXPECT_FALSE(world.IsActive("Menu/HintBubble"));
    EXPECT_TRUE(world.Logged("App: BubbleSript: Update! - Clicked"));
}

}  // namespace
}  // namespace vortello::testing
