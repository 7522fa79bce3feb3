#pragma once

#include <string>
#include <unordered_map>

#include "sdl.h"

namespace vortello::engine {
class AudioSource;
class Scene;
}  // namespace vortello::engine

namespace vortello::desktop {

// Plays the scene's audio sources with generated sounds: one-shots and single plays as effects,
// the first playing looped source as the music. Without an audio device it stays silent but still
// takes the queued one-shots, so they never pile up.
class SoundPlayer {
public:
    // Opens the device unless told not to; a device that will not open is reported once.
    explicit SoundPlayer(bool openDevice = true);
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;
    ~SoundPlayer();

    bool Audible() const { return open_; }
    // Call after the frames of a loop turn.
    void Sync(engine::Scene& scene);
    // An effect of the window's own (a press, a flap), at the volume of the scene's music source;
    // counted with the effects Sync started.
    void Cue(const std::string& clip);

    // What the latest Sync started, for tests: effects started and the music clip ("" for none).
    int EffectsStarted() const { return effectsStarted_; }
    const std::string& MusicClip() const { return musicClip_; }

private:
    struct Seen {
        int playCount = 0;
        bool alive = false;
    };
    void PlayEffect(const std::string& clip, float volume);
    void PlayMusic(const std::string& clip, float volume);
    Mix_Chunk* Chunk(const std::string& clip, bool music);

    bool open_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<const engine::AudioSource*, Seen> seen_;
    std::string musicClip_;
    float musicVolume_ = 0.5f;
    int effectsStarted_ = 0;
};

}  // namespace vortello::desktop
