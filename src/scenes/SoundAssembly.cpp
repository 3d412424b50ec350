/*
 * Gives the game its music and effects without audio files: sounds are computed from short recipes
 * in code, and music from composed scores. Two tables pair a member of SoundManager with a clip
 * name and a way to make the samples; the build step walks both, creates one child object with a
 * player per entry and stores a reference to that player in the member. Effects go through the
 * clip cache as deferred clips. Themes start on a shared silent clip and are rendered on a worker,
 * with instrument samples or the built-in synthesiser.
 */
#include "scenes/SoundAssembly.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/BackgroundClips.hpp"
#include "engine/audio/ClipCache.hpp"
#include "engine/audio/ClipSynth.hpp"
#include "engine/audio/MusicSynth.hpp"
#include "engine/audio/PendingClip.hpp"
#include "engine/core/Scene.hpp"
#include "gameplay/SoundManager.hpp"
#include "scenes/MusicComposer.hpp"

namespace velmaro {

namespace {

using engine::ClipSynth;
using Samples = ClipSynth::Samples;
using Wave = ClipSynth::Wave;

// Both renderers end at this peak, so a theme is equally high whichever of them made it.
constexpr float kMusicPeak = 0.8f;
// Starts with a semicolon because it is appended to the reason the instrument samples could not be
// used.
constexpr const char* kFallback = "; playing the music on the game's own synthesiser";

// One synthesiser serves the build and the theme workers. A function-local static is initialised
// exactly once even if several threads arrive together, and being const it offers them only const
// methods.
const ClipSynth& synth() {
    static const ClipSynth s;
    return s;
}

// A theme rendered with instrument samples, or on the game's own synthesiser when the
// SoundFont is missing or unreadable, or the build has no FluidSynth. Runs on a worker: it
// touches nothing but its own data.
engine::BackgroundClips::Made render_theme(const ThemePlan& plan, const std::string& clip,
                                           engine::StopFlag stop) {
    // Composed before a renderer is chosen, since both play the same score.
    const engine::MusicScore score = MusicComposer::compose(plan);
    engine::BackgroundClips::Made made;
    Samples samples;
    if (!engine::MusicSynth::available()) {
        made.note = std::string("Music: ") + engine::MusicSynth::kNoFluidSynth + kFallback;
    } else if (const auto soundfont = engine::MusicSynth::find_soundfont()) {
        engine::MusicSynth::Result r = engine::MusicSynth::render(score, *soundfont, stop);
        // No samples and no problem means the stop flag ended the render. Returning without a clip
        // or a note here keeps the fallback from starting work nobody waits for.
        if (r.samples.empty() && r.problem.empty()) return made;  // stopped
        if (!r.problem.empty()) made.note = "Music: " + r.problem + kFallback;
        samples = std::move(r.samples);
    } else {
        made.note = std::string("Music: no General MIDI SoundFont (set ") +
                    engine::MusicSynth::kSoundFontVariable + " or install fluid-soundfont-gm)" +
                    kFallback;
    }
    // Three routes arrive here empty: no FluidSynth, no SoundFont, or a render that failed without
    // samples. The note set on the way travels with the finished clip, so a note does not mean
    // there is no music. The stop flag is not passed on, so this rendering runs to its end.
    if (samples.empty()) samples = synth().play(score);
    ClipSynth::normalize(samples, kMusicPeak);
    // The clip is given MusicSynth's rate even when the fallback made the samples. The two
    // synthesisers must therefore agree on it, or fallback music would play at the wrong speed and
    // pitch.
    made.clip = std::make_shared<const engine::AudioClip>(clip, std::move(samples),
                                                          engine::MusicSynth::kSampleRate);
    return made;
}

// Holds the plan as a function pointer rather than a finished plan, so composing waits until the
// worker calls it.
struct Theme {
    SoundManager::Player SoundManager::*player;
    const char* clip;
    ThemePlan (*plan)();
};

const Theme kThemes[] = {
    {&SoundManager::gp, "music.gameplay", &MusicComposer::play_theme},
    {&SoundManager::mm, "music.menu", &MusicComposer::menu_theme},
    {&SoundManager::ss, "music.selection", &MusicComposer::selection_theme},
};

// An explosion: the crack, a falling boom under it and a long dark rumble after it.
Samples blast(float seconds, float brightness) {
    // The layers stretch with the length asked for: at 1.2 seconds the crack and first sweep get
    // 1.2, the second sweep 1.44 and the rumble 2.16.
    const ClipSynth& s = synth();
    Samples b = s.noise(seconds, 0.9f, {0.002f, 0.15f, 0.3f, seconds * 0.5f}, brightness, 7);
    s.mix(b, s.sweep(120.0f, 40.0f, seconds, Wave::sine, 0.6f));
    s.mix(b, s.sweep(70.0f, 28.0f, seconds * 1.2f, Wave::sine, 0.8f,
                     {0.002f, 0.3f, 0.4f, seconds * 0.6f}));
    s.mix(b, s.noise(seconds * 1.8f, 0.5f, {0.05f, 0.4f, 0.4f, seconds}, 0.08f, 9), 0.05f);
    // The layers' levels, 0.9, 0.6, 0.8 and 0.5, add up to far more than 1, so the peak is set
    // once, after the last mix.
    ClipSynth::normalize(b);
    return b;
}

Samples chime(const char* score, Wave wave = Wave::triangle) {
    return synth().melody(ClipSynth::parse_notes(score), wave, 0.4f, {0.005f, 0.08f, 0.5f, 0.08f});
}

struct Recipe {
    SoundManager::Player SoundManager::*player;
    const char* clip;
    std::function<Samples()> make;
    // A looping clip has to join its own end. The car engine's 55 Hz over 2 seconds is exactly 110
    // cycles, so none is cut at the seam.
    bool loop = false;
};

std::vector<Recipe> recipes() {
    return {
        {&SoundManager::buttonClickSound, "fx.click",
         [] { return synth().tone(1400.0f, 0.04f, Wave::square, 0.4f, {0.001f, 0.02f, 0.2f, 0.01f}); }},
        {&SoundManager::blastSound, "fx.blast", [] { return blast(1.2f, 0.35f); }},
        {&SoundManager::enemyDieSound, "fx.enemy_die",
         [] { return synth().sweep(600.0f, 90.0f, 0.5f, Wave::saw, 0.5f); }},
        {&SoundManager::stampSound, "fx.stamp",
         [] { return synth().noise(0.18f, 0.8f, {0.001f, 0.05f, 0.2f, 0.08f}, 0.2f, 3); }},
        {&SoundManager::coinSound, "fx.coin", [] { return chime("B5:0.06 E6:0.18", Wave::square); }},
        {&SoundManager::robotDeath, "fx.robot_death",
         [] { return synth().sweep(300.0f, 40.0f, 1.5f, Wave::saw, 0.6f, {0.01f, 0.2f, 0.7f, 0.5f}); }},
        {&SoundManager::carCrash, "fx.car_crash", [] { return blast(0.9f, 0.8f); }},
        {&SoundManager::dialogueBox, "fx.dialog", [] { return chime("G5:0.07 D6:0.12"); }},
        {&SoundManager::levelComplete, "fx.level_complete",
         [] { return chime("C5:0.15 E5:0.15 G5:0.15 C6:0.5", Wave::square); }},
        {&SoundManager::levelFail, "fx.level_fail",
         [] { return chime("G4:0.25 F#4:0.25 F4:0.25 E4:0.7", Wave::saw); }},
        {&SoundManager::ouch, "fx.ouch",
         [] { return synth().sweep(520.0f, 260.0f, 0.25f, Wave::triangle, 0.6f); }},
        {&SoundManager::flyTakeOff, "fx.take_off",
         [] { return synth().sweep(150.0f, 900.0f, 0.8f, Wave::saw, 0.4f, {0.05f, 0.2f, 0.6f, 0.3f}); }},
        {&SoundManager::claimReward, "fx.claim_reward",
         [] { return chime("E5:0.1 G5:0.1 B5:0.1 E6:0.4", Wave::square); }},
        {&SoundManager::scrollSound, "fx.scroll",
         [] { return synth().noise(0.12f, 0.3f, {0.01f, 0.05f, 0.3f, 0.04f}, 0.6f, 5); }},
        // Twenty rounds a second, each a crack over a low thump.
        {&SoundManager::miniGunFireSound, "fx.minigun",
         [] {
             const ClipSynth& s = synth();
             Samples burst;
             for (int i = 0; i < 12; ++i) {
                 Samples shot = s.noise(0.04f, 0.6f, {0.001f, 0.012f, 0.25f, 0.015f}, 0.6f, 11 + i);
                 s.mix(shot, s.sweep(110.0f, 45.0f, 0.045f, Wave::sine, 0.7f,
                                     {0.001f, 0.01f, 0.4f, 0.02f}));
                 ClipSynth::append(burst, shot);
                 ClipSynth::append(burst, s.silence(0.01f));
             }
             // Crack and thump, at 0.6 and 0.7, can add up to 1.3. Limiting comes first so that
             // the halving works on peaks already held in.
             ClipSynth::limit(burst);
             ClipSynth::scale(burst, 0.5f);  // under the music's peaks: it plays for seconds on end
             return burst;
         }, true},
        // The launch thump, the motor's hiss and its rumble going away.
        {&SoundManager::rocketFireSound, "fx.rocket",
         [] {
             const ClipSynth& s = synth();
             Samples r = s.noise(1.0f, 0.7f, {0.02f, 0.3f, 0.5f, 0.4f}, 0.45f, 13);
             s.mix(r, s.noise(1.2f, 0.6f, {0.005f, 0.4f, 0.5f, 0.5f}, 0.1f, 15));
             s.mix(r, s.sweep(80.0f, 40.0f, 0.5f, Wave::sine, 0.6f, {0.002f, 0.1f, 0.4f, 0.3f}));
             ClipSynth::normalize(r);
             return r;
         }},
        {&SoundManager::ignitionFailure, "fx.ignition_failure",
         [] {
             const ClipSynth& s = synth();
             Samples crank;
             // Each turn is 0.22 seconds of grind and 0.08 of gap, about 1.2 seconds for four. The
             // gap after the last turn keeps the rhythm even when the clip loops.
             for (int i = 0; i < 4; ++i) {
                 ClipSynth::append(crank, s.sweep(90.0f, 60.0f, 0.22f, Wave::saw, 0.5f));
                 ClipSynth::append(crank, s.silence(0.08f));
             }
             return crank;
         }, true},
        {&SoundManager::carEngine, "fx.car_engine",
         [] { return synth().tone(55.0f, 2.0f, Wave::saw, 0.35f, {0.0f, 0.0f, 1.0f, 0.0f}); }, true},
        {&SoundManager::warningBeep, "fx.warning_beep",
         [] {
             const ClipSynth& s = synth();
             Samples beep = s.tone(880.0f, 0.15f, Wave::square, 0.35f);
             // The pause is part of the clip because the player repeats it whole: 0.15 seconds of
             // tone and 0.35 of silence give two beeps a second.
             ClipSynth::append(beep, s.silence(0.35f));
             return beep;
         }, true},
        {&SoundManager::spark, "fx.spark",
         [] { return synth().noise(0.6f, 0.5f, {0.001f, 0.05f, 0.2f, 0.2f}, 1.0f, 17); }, true},
        {&SoundManager::robotOff, "fx.robot_off",
         [] { return synth().sweep(440.0f, 55.0f, 1.2f, Wave::square, 0.35f); }},
        {&SoundManager::enemyFireSound, "fx.enemy_fire",
         [] { return synth().noise(0.12f, 0.8f, {0.001f, 0.03f, 0.3f, 0.05f}, 0.55f, 19); }},
    };
}

}  // namespace

void SoundAssembly::build(engine::GameObject& root) {
    auto& manager = root.add_component<SoundManager>();
    // Each theme's player holds a second of silence until its music has been rendered; the
    // first time it is played asks for the music.
    auto standby = engine::ClipCache::get(
        "music.standby", [] { return synth().make("music.standby", synth().silence(1.0f)); });
    for (const Theme& t : kThemes) {
        engine::GameObject& o = root.scene().create_object(t.clip, &root);
        auto& player = o.add_component<engine::SoundPlayer>(standby);
        player.set_loop(true);
        // The worker's lambda takes copies of the name and the plan, not the loop's reference,
        // because it runs after this pass has ended.
        const std::string clip = t.clip;
        const auto plan = t.plan;
        o.add_component<engine::PendingClip>(
            clip, [clip, plan](engine::StopFlag stop) { return render_theme(plan(), clip, stop); });
        // Member access binds tighter than the pointer-to-member operator, so this reads t.player
        // first and then assigns that member of the manager. Two entries naming the same member
        // would leave only the later player reachable through it.
        manager.*t.player = engine::Ref<engine::SoundPlayer>(player);
    }
    for (const Recipe& r : recipes()) {
        // The recipe list is a temporary that dies with this loop, so the deferred lambda owns a
        // copy of the make function. The name may stay a bare pointer because it refers to a
        // string literal.
        auto clip = engine::ClipCache::get_deferred(
            r.clip, [name = r.clip, make = r.make] { return synth().make(name, make()); });
        engine::GameObject& o = root.scene().create_object(r.clip, &root);
        auto& player = o.add_component<engine::SoundPlayer>(clip);
        player.set_loop(r.loop);
        manager.*r.player = engine::Ref<engine::SoundPlayer>(player);
    }
}

}  // namespace velmaro
