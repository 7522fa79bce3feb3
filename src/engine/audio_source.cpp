/*
 * Collects one-shot requests in a bounded queue until they are taken, and publishes the source's
 * settings and play state as fields.
 */
#include "engine/audio_source.h"

#include "engine/field_table.h"
#include "engine/inspector.h"

namespace vortello::engine {

void AudioSource::PlayOneShot(const std::string& oneShotClip, float oneShotVolume) {
    ++playCount_;
    if (!IsActiveAndEnabled()) return;
    // Dropping the front before the push keeps the queue at 32 at most: a 33rd request removes the
    // first.
    if (oneShots_.size() == kMaxPendingOneShots) oneShots_.erase(oneShots_.begin());
    oneShots_.push_back({oneShotClip, oneShotVolume});
}

std::vector<AudioSource::OneShot> AudioSource::TakeOneShots() { return std::exchange(oneShots_, {}); }

void AudioSource::DeclareFields(FieldTable& fields) {
    fields.Add("clip", clip);
    fields.Add("volume", volume, Range(0, 1));
    fields.Add("loop", loop);
    fields.AddReadOnly("isPlaying", [this] { return FieldValue(playing_); });
    fields.AddReadOnly("playCount", [this] { return FieldValue(playCount_); });
}

}  // namespace vortello::engine
