/*
 * Turns the state of the scene's audio sources into mixer calls, one Sync at a time. Sync takes
 * the queued one-shots, works out from play counts which clips have started since the last call,
 * and picks one source as music. Sounds are synthesized on first use and kept until the
 * destructor. Without a device the counts and the current music clip are still tracked, but the
 * mixer is not called.
 */
#include "sound_player.h"

#include "quiet_stderr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio_source.h"
#include "engine/scene.h"
#include "sound_synth.h"

namespace vortello::desktop {

namespace {
constexpr int kMusicChannel = 0;
constexpr int kChannels = 16;

// Clamps first, then scales to SDL_mixer's 0 to 128: 0.5 gives 64, and 1.7 gives 128.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

SoundPlayer::SoundPlayer(bool openDevice) {
    if (!openDevice) return;
    bool opened = false;
    {
        const QuietStderr quiet;
        opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }
    if (!opened) {
        std::fprintf(stderr, "vortello: no sound, the audio device did not open: %s\n", SDL_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    // The music keeps its own channel so effects never cut it off.
    Mix_ReserveChannels(1);
}

SoundPlayer::~SoundPlayer() {
    if (!open_) return;
    // Playback must stop before the chunks are freed, and the chunks must go before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SoundPlayer::Chunk(const std::string& clip, bool music) {
    const std::string key = (music ? "music:" : "effect:") + clip;
    if (const auto it = chunks_.find(key); it != chunks_.end()) return it->second;
    const auto wave = WaveFile(music ? SynthesizeMusic(clip) : SynthesizeEffect(clip));
    // The loader decodes into its own buffer, so `wave` may go out of scope; the 1 makes it close
    // the reader.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
    // A failed load is stored as null too, so it is not tried again.
    return chunks_[key] = chunk;
}

void SoundPlayer::PlayEffect(const std::string& clip, float volume) {
    // Counted before the checks, so silent effects count as well.
    ++effectsStarted_;
    if (!open_ || volume <= 0.0f) return;
    Mix_Chunk* chunk = Chunk(clip, false);
    if (chunk == nullptr) return;
    // Takes a free channel outside the reserved one; with all 15 busy it returns -1 and the effect
    // is dropped.
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SoundPlayer::Cue(const std::string& clip) { PlayEffect(clip, musicVolume_); }

void SoundPlayer::PlayMusic(const std::string& clip, float volume) {
    // Stopping passes volume 0, which must not replace the level Cue uses.
    if (!clip.empty()) musicVolume_ = volume;
    if (clip != musicClip_) {
        musicClip_ = clip;
        if (open_) {
            Mix_HaltChannel(kMusicChannel);
            if (!clip.empty())
                if (Mix_Chunk* chunk = Chunk(clip, true)) Mix_PlayChannel(kMusicChannel, chunk, -1);
        }
    }
    // Muting sets the source's volume to 0, so the volume follows every frame.
    if (open_) Mix_Volume(kMusicChannel, MixVolume(volume));
}

void SoundPlayer::Sync(engine::Scene& scene) {
    effectsStarted_ = 0;
    for (auto& [source, seen] : seen_) seen.alive = false;
    const engine::AudioSource* music = nullptr;
    // The scene keeps the sources on its active tree listed; hidden ones queue nothing meanwhile.
    for (engine::AudioSource* source : scene.AudioSources()) {
        const bool audible = source->IsActiveAndEnabled();
        // Taken even when inaudible, so old shots don't sound once the source is heard again.
        const auto shots = source->TakeOneShots();
        for (const auto& shot : shots)
            if (audible) PlayEffect(shot.clip, source->volume * shot.volume);

        auto [it, isNew] = seen_.try_emplace(source);
        Seen& seen = it->second;
        // The play count also counts one-shots; what is left over are plays of the source's own clip.
        const int plays = source->PlayCount() - seen.playCount - static_cast<int>(shots.size());
        const bool played = isNew ? source->IsPlaying() && plays > 0 : plays > 0;
        seen.playCount = source->PlayCount();
        seen.alive = true;
        if (!audible || !source->IsPlaying()) continue;
        if (source->loop || LooksLikeMusic(source->clip)) {
            if (music == nullptr) music = source;
        } else if (played && !source->clip.empty()) {
            PlayEffect(source->clip, source->volume);
        }
    }
    // Forgets sources no longer listed; one that returns counts as new.
    std::erase_if(seen_, [](const auto& entry) { return !entry.second.alive; });
    if (music != nullptr)
        PlayMusic(music->clip.empty() ? std::string("music") : music->clip, music->volume);
    else
        PlayMusic("", 0.0f);
}

}  // namespace vortello::desktop
