#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/component.h"

namespace vortello::engine {

// A sound player's state. Presenters start and stop the real sound from it and take the one-shot
// requests each frame.
class AudioSource : public ComponentOf<AudioSource> {
public:
    // Without a presenter (the simulator, tests) nobody takes the one-shots, so only the latest are
    // kept; a presenter takes them every frame, long before this many pile up.
    static constexpr std::size_t kMaxPendingOneShots = 32;

    std::string_view TypeName() const override { return "AudioSource"; }
    unsigned EngineKinds() const override { return KindAudio; }
    void DeclareFields(FieldTable& fields) override;

    struct OneShot {
        std::string clip;
        float volume = 1.0f;
    };

    std::string clip;
    float volume = 1.0f;
    bool loop = false;

    void Play() { playing_ = true; ++playCount_; }
    void Stop() { playing_ = false; }
    // Queues a one-shot for the presenter; past kMaxPendingOneShots the oldest untaken one is dropped.
    // A source that is not active and enabled counts the request but queues nothing: it would be
    // heard late, whenever its object shows again.
    void PlayOneShot(const std::string& oneShotClip, float oneShotVolume);
    bool IsPlaying() const { return playing_; }
    int PlayCount() const { return playCount_; }
    std::vector<OneShot> TakeOneShots();
    void OnDisable() override { oneShots_.clear(); }

private:
    bool playing_ = false;
    int playCount_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace vortello::engine
