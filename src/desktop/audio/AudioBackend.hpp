#pragma once
// Every SoundPlayer of the scene heard through OpenAL Soft: a voice per player that follows
// its play, stop and state counters, its volume (live), pitch and loop, plus a pool of
// voices for the overlapping one-shots drained from the players' queues. Clips become mono
// 16-bit buffers once and stay cached. With no sound device the game goes on silently, said
// once in the log. With a WAV path the mix goes to the file instead of a device, rendered
// frame by frame in step with the game, so a recording is the same however busy the machine.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "desktop/audio/WavWriter.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Scene.hpp"

namespace velmaro::desktop {

class AudioBackend {
public:
    static constexpr std::size_t kOneShotVoices = 32;

    static constexpr int kFrequency = 44100;

    explicit AudioBackend(std::optional<std::filesystem::path> wav_out);
    ~AudioBackend();
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    bool active() const { return context_ != nullptr; }
    // Brings the voices in line with the scene's players; call once a frame.
    void update(engine::Scene* scene);
    // When recording, renders the next `seconds` of the mix into the file (a device plays
    // on its own clock).
    void mix(float seconds);

    // The desktop's own sound beside the scene's (the low-health heartbeat): `clip` looped
    // while `on`, silent otherwise.
    void set_cue(const std::shared_ptr<const engine::AudioClip>& clip, bool on);

    // Float samples to signed 16-bit, clamped to -1..1.
    static std::vector<std::int16_t> to_pcm16(const std::vector<float>& samples);

private:
    struct Voice {
        engine::Ref<engine::SoundPlayer> player;
        unsigned source = 0;
        const engine::AudioClip* clip = nullptr;
        std::uint64_t play_count = 0, stop_count = 0, serial = 0;
        bool held_by_zero_pitch = false;
        std::uint64_t seen = 0;
    };
    struct Shot {
        unsigned source = 0;
        const engine::SoundPlayer* owner = nullptr;
    };

    unsigned buffer_for(const std::shared_ptr<const engine::AudioClip>& clip);
    void start(Voice& v, engine::SoundPlayer& p);
    void sync(Voice& v, engine::SoundPlayer& p);
    void silence_shots_of(const engine::SoundPlayer* owner);
    void play_one_shot(const engine::SoundPlayer& owner, const engine::SoundPlayer::OneShot& shot);

    bool open_device();
    bool open_recording(const std::filesystem::path& wav);
    bool make_context();

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    // The loopback device's renderer, when recording.
    void (*render_samples_)() = nullptr;  // LPALCRENDERSAMPLESSOFT
    WavWriter wav_;
    double owed_samples_ = 0.0;
    std::vector<float> mix_buffer_;
    std::unordered_map<const engine::SoundPlayer*, Voice> voices_;
    std::vector<Shot> shots_;
    std::size_t next_shot_ = 0;
    std::map<const engine::AudioClip*,
             std::pair<std::shared_ptr<const engine::AudioClip>, unsigned>>
        buffers_;
    std::uint64_t frame_ = 1;
    unsigned cue_source_ = 0;
    const engine::AudioClip* cue_clip_ = nullptr;
    bool cue_on_ = false;
};

}  // namespace velmaro::desktop
