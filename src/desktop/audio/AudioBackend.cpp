/*
 * Plays the scene's sound players through OpenAL, on a device or mixed into a WAV file. The
 * constructor opens the output and then a context; if either fails, context_ stays null and the
 * game goes on silently. update() compares each player's play, stop and change counters with the
 * copies in its voice and brings that voice's source into line. One-shots share a fixed pool of
 * sources and the cue has its own, while buffer_for() gives all of them one cached buffer per
 * clip. When recording, mix() turns elapsed seconds into samples for the file.
 */
#include "desktop/audio/AudioBackend.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"

namespace velmaro::desktop {

namespace {

ALCdevice* as_device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* as_context(void* p) { return static_cast<ALCcontext*>(p); }

bool source_playing(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace

std::vector<std::int16_t> AudioBackend::to_pcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        out[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

AudioBackend::AudioBackend(std::optional<std::filesystem::path> wav_out) {
    const bool opened = wav_out ? open_recording(*wav_out) : open_device();
    // From here on context_ tells the other methods whether there is anything to play on.
    if (!opened || !make_context()) return;
    alListenerf(AL_GAIN, 1.0f);
    shots_.resize(kOneShotVoices);
    for (Shot& s : shots_) {
        alGenSources(1, &s.source);
        // Positions count from the listener, and the source stays at the default origin, so
        // distance does not change its loudness.
        alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    alGenSources(1, &cue_source_);
    alSourcei(cue_source_, AL_SOURCE_RELATIVE, AL_TRUE);
    if (wav_out) engine::Log::write("Sound: writing the mix to " + wav_out->string());
}

void AudioBackend::set_cue(const std::shared_ptr<const engine::AudioClip>& clip, bool on) {
    if (context_ == nullptr || !clip || clip->frame_count() == 0) return;
    // Repeating the same request leaves a looping cue running instead of restarting it.
    if (on == cue_on_ && clip.get() == cue_clip_) return;
    // OpenAL refuses a new buffer on a source that is playing or paused, so the stop comes before
    // the AL_BUFFER change.
    alSourceStop(cue_source_);
    cue_on_ = on;
    if (!on) return;
    if (cue_clip_ != clip.get()) {
        alSourcei(cue_source_, AL_BUFFER, static_cast<ALint>(buffer_for(clip)));
        cue_clip_ = clip.get();
    }
    alSourcei(cue_source_, AL_LOOPING, AL_TRUE);
    alSourcePlay(cue_source_);
}

bool AudioBackend::open_device() {
    device_ = alcOpenDevice(nullptr);
    if (device_ == nullptr) engine::Log::write("Sound: no audio device; the game runs silently");
    return device_ != nullptr;
}

// OpenAL Soft's loopback device mixes only when asked, so the file gets exactly the game's
// time. Float samples, no limiter: what the voices add up to, rounded once at the end.
bool AudioBackend::open_recording(const std::filesystem::path& wav) {
    const auto fail = [&wav](const std::string& why) {
        engine::Log::write("Sound: cannot write " + wav.string() + " (" + why +
                           "); the game runs silently");
        return false;
    };
#ifdef __EMSCRIPTEN__
    return fail("the browser's sound has no loopback device");
#else
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
        return fail("OpenAL has no loopback device");
    // Extension functions are not exported by name in a portable way, so they are looked up at run
    // time. A non-null render_samples_ also marks recording mode for make_context() and mix().
    const auto open_loopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    const auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    render_samples_ = reinterpret_cast<void (*)()>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open_loopback == nullptr || supported == nullptr || render_samples_ == nullptr)
        return fail("OpenAL has no loopback device");
    ALCdevice* device = open_loopback(nullptr);
    if (device == nullptr) return fail("the loopback device would not open");
    // Stored before the remaining checks, so that the destructor closes the device if one of them
    // fails.
    device_ = device;
    if (supported(device, kFrequency, ALC_MONO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE)
        return fail("OpenAL cannot mix mono floats");
    std::string error;
    if (!wav_.open(wav, kFrequency, error)) return fail(error);
    return true;
#endif
}

bool AudioBackend::make_context() {
    std::vector<ALCint> attributes;
#ifndef __EMSCRIPTEN__
    // A loopback device has no hardware format to fall back on, so channels, sample type and rate
    // are spelled out, matching what mix() asks for.
    if (render_samples_ != nullptr) {
        attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                      ALC_FREQUENCY, kFrequency, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE};
    }
#endif
    // The zero ends the attribute list; for a normal device it is the whole list.
    attributes.push_back(0);
    ALCcontext* context = alcCreateContext(as_device(device_), attributes.data());
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        engine::Log::write("Sound: the audio device would not start; the game runs silently");
        // Puts the object back in its silent state: nothing is left for the destructor to close
        // twice, and mix() has no renderer to call.
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(as_device(device_));
        device_ = nullptr;
        render_samples_ = nullptr;
        wav_.close();
        return false;
    }
    context_ = context;
    return true;
}

void AudioBackend::mix(float seconds) {
    if (context_ == nullptr || render_samples_ == nullptr || seconds <= 0.0f) return;
    // Carries the fraction of a sample over to the next call, so rounding does not shorten the
    // file. If each frame comes to 735.6 samples, the first mixes 735 and keeps 0.6; the second
    // has 736.2, mixes 736 and keeps 0.2.
    owed_samples_ += static_cast<double>(seconds) * kFrequency;
    const auto count = static_cast<std::size_t>(owed_samples_);
    if (count == 0) return;
    owed_samples_ -= static_cast<double>(count);
    mix_buffer_.resize(count);
#ifndef __EMSCRIPTEN__  // no recording there: the renderer stays unset
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_samples_)(
        as_device(device_), mix_buffer_.data(), static_cast<ALCsizei>(count));
#endif
    wav_.append(to_pcm16(mix_buffer_));
}

AudioBackend::~AudioBackend() {
    // The order matters: sources go first because a buffer still attached to one cannot be
    // deleted, then the buffers, then the context, which must not be current when destroyed, and
    // last the device.
    if (context_ != nullptr) {
        for (auto& [key, v] : voices_) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
        }
        for (Shot& s : shots_) {
            alSourceStop(s.source);
            alDeleteSources(1, &s.source);
        }
        alSourceStop(cue_source_);
        alDeleteSources(1, &cue_source_);
        for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.second);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(as_context(context_));
    }
    if (device_ != nullptr) alcCloseDevice(as_device(device_));
    if (!wav_.close()) engine::Log::write("Sound: the recording could not be completed");
}

// Converts and uploads a clip on first use and returns the same buffer afterwards. Entries, and
// the clips they hold, stay until the destructor.
unsigned AudioBackend::buffer_for(const std::shared_ptr<const engine::AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second.second;
    const std::vector<std::int16_t> pcm = to_pcm16(clip->samples());
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sample_rate());
    // Keeping the clip keeps its address from being reused by another one.
    buffers_.emplace(clip.get(), std::make_pair(clip, buffer));
    return buffer;
}

// Plays the voice from the player's present time, with its current loop, volume and pitch. An
// empty clip leaves the source stopped.
void AudioBackend::start(Voice& v, engine::SoundPlayer& p) {
    alSourceStop(v.source);
    // Back to its start before the offset is set: the browser's OpenAL fails to seek a source
    // that stopped at its end.
    alSourceRewind(v.source);
    const auto& clip = p.clip();
    if (!clip || clip->frame_count() == 0) return;
    if (v.clip != clip.get()) {
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer_for(clip)));
        v.clip = clip.get();
    }
    alSourcei(v.source, AL_LOOPING, p.loop() ? AL_TRUE : AL_FALSE);
    alSourcef(v.source, AL_GAIN, p.volume());
    // OpenAL accepts only pitches above zero; update() handles a pitch of zero by pausing.
    alSourcef(v.source, AL_PITCH, std::max(p.pitch(), 0.01f));
    alSourcef(v.source, AL_SEC_OFFSET, std::clamp(p.time(), 0.0f, clip->length()));
    alSourcePlay(v.source);
    // Lets update() pause the source again in the same pass if the pitch is zero.
    v.held_by_zero_pitch = false;
}

// The player's state changed in place (pause, unpause, pitch, loop, a jump in time).
void AudioBackend::sync(Voice& v, engine::SoundPlayer& p) {
    alSourcei(v.source, AL_LOOPING, p.loop() ? AL_TRUE : AL_FALSE);
    switch (p.state()) {
        case engine::SoundPlayer::State::stopped:
            alSourceStop(v.source);
            break;
        case engine::SoundPlayer::State::paused:
            alSourcePause(v.source);
            break;
        case engine::SoundPlayer::State::playing: {
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // A paused source still has its buffer and settings, so it needs just the position and
            // a play; one that has stopped goes through start().
            if (state == AL_PAUSED) {
                alSourcef(v.source, AL_SEC_OFFSET, p.time());
                alSourcePlay(v.source);
            } else if (state != AL_PLAYING) {
                start(v, p);
            } else {
                float at = 0.0f;
                alGetSourcef(v.source, AL_SEC_OFFSET, &at);
                // Small differences between the player's clock and the source's are left alone,
                // since each seek can be heard. A source at 4.05 s with the player at 4.00 s plays
                // on; with the player at 6.00 s it jumps.
                if (std::abs(at - p.time()) > 0.1f) alSourcef(v.source, AL_SEC_OFFSET, p.time());
            }
            break;
        }
    }
}

// Compares addresses without following them, so it also works for a player that no longer exists.
void AudioBackend::silence_shots_of(const engine::SoundPlayer* owner) {
    for (Shot& s : shots_) {
        if (s.owner == owner) {
            alSourceStop(s.source);
            s.owner = nullptr;
        }
    }
}

void AudioBackend::play_one_shot(const engine::SoundPlayer& owner,
                                 const engine::SoundPlayer::OneShot& shot) {
    if (!shot.clip || shot.clip->frame_count() == 0 || shot.pitch <= 0.0f || shot.volume <= 0.0f)
        return;
    // A free voice, else the one that started longest ago.
    Shot* voice = nullptr;
    // Begins at the slot after the last one used. With 4 voices and slot 2 used last, it tries 3,
    // 0, 1, 2, and takes 3 if all are busy.
    for (std::size_t i = 0; i < shots_.size() && voice == nullptr; ++i) {
        Shot& s = shots_[(next_shot_ + i) % shots_.size()];
        if (!source_playing(s.source)) voice = &s;
    }
    if (voice == nullptr) voice = &shots_[next_shot_ % shots_.size()];
    // Can equal shots_.size() after the last slot, hence the modulo wherever it is read.
    next_shot_ = static_cast<std::size_t>(voice - shots_.data()) + 1;
    alSourceStop(voice->source);
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buffer_for(shot.clip)));
    alSourcef(voice->source, AL_GAIN, std::clamp(shot.volume, 0.0f, 1.0f));
    alSourcef(voice->source, AL_PITCH, std::max(shot.pitch, 0.01f));
    alSourcePlay(voice->source);
    voice->owner = &owner;
}

void AudioBackend::update(engine::Scene* scene) {
    if (context_ == nullptr || scene == nullptr) {
        // Still drain the queues so that they do not grow while nobody plays them.
        if (scene != nullptr) {
            for (engine::SoundPlayer* p : scene->find_components<engine::SoundPlayer>())
                p->take_one_shots();
        }
        return;
    }
    for (engine::SoundPlayer* p : scene->find_components<engine::SoundPlayer>()) {
        auto [it, fresh] = voices_.try_emplace(p);
        Voice& v = it->second;
        // Voices are keyed by address, and a new player may sit where a destroyed one was. The
        // stored reference then no longer yields this player, so the voice is reset, keeping its
        // source for reuse rather than leaking it.
        if (!fresh && v.player.get() != p) {
            alSourceStop(v.source);
            silence_shots_of(p);
            const ALuint keep = v.source;
            v = Voice{};
            v.source = keep;
            fresh = true;
        }
        if (fresh) {
            if (v.source == 0) {
                alGenSources(1, &v.source);
                alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            }
            v.player = engine::Ref<engine::SoundPlayer>(*p);
            // Takes over the counters as they stand, so that the comparisons below do not treat an
            // earlier play as new and start it twice.
            v.play_count = p->play_count();
            v.stop_count = p->stop_count();
            v.serial = p->serial();
            // Started before we first saw it (music playing on awake): join in where it is.
            if (p->is_playing()) start(v, *p);
        }
        v.seen = frame_;
        // Stops are handled before plays: after a stop and a play between two updates, the old
        // sound and its one-shots end and the new one starts.
        if (p->stop_count() != v.stop_count) {
            v.stop_count = p->stop_count();
            alSourceStop(v.source);
            silence_shots_of(p);
        }
        // Counting plays rather than looking at the state also catches a replay of a sound that
        // was already playing. The serial is taken along, so the next update does not sync the
        // same change again.
        if (p->play_count() != v.play_count) {
            v.play_count = p->play_count();
            v.serial = p->serial();
            start(v, *p);
        } else if (p->serial() != v.serial) {
            v.serial = p->serial();
            sync(v, *p);
        }
        alSourcef(v.source, AL_GAIN, p->volume());
        // OpenAL has no pitch 0; the player's "hold the position" becomes a pause.
        if (p->pitch() <= 0.0f && p->is_playing() && !v.held_by_zero_pitch) {
            alSourcePause(v.source);
            v.held_by_zero_pitch = true;
        } else if (p->pitch() > 0.0f) {
            alSourcef(v.source, AL_PITCH, p->pitch());
            // Resumes where the pause held the source, unless the player was paused or stopped in
            // the meantime.
            if (v.held_by_zero_pitch) {
                v.held_by_zero_pitch = false;
                if (p->is_playing()) alSourcePlay(v.source);
            }
        }
        // Comes after the stop handling, so a stop seen in this update silences earlier shots and
        // not the ones queued here.
        for (const auto& shot : p->take_one_shots()) play_one_shot(*p, shot);
    }
    // Players no longer active (or gone with their scene) fall silent.
    for (auto it = voices_.begin(); it != voices_.end();) {
        // A voice whose `seen` was not set to the current frame number belongs to a player the
        // scene did not return this time.
        if (it->second.seen != frame_ || !it->second.player.alive()) {
            alSourceStop(it->second.source);
            alDeleteSources(1, &it->second.source);
            silence_shots_of(it->first);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    // Advances after the sweep, so each voice must be marked anew in the next update to be kept.
    ++frame_;
}

}  // namespace velmaro::desktop
