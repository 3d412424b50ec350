#include "scenes/SoundAssembly.hpp"

#include <functional>
#include <string>
#include <vector>

#include "engine/ClipCache.hpp"
#include "engine/ClipSynth.hpp"
#include "engine/Scene.hpp"
#include "gameplay/SoundManager.hpp"

namespace velmaro {

namespace {

using engine::ClipSynth;
using Samples = ClipSynth::Samples;
using Wave = ClipSynth::Wave;

const ClipSynth& synth() {
    static const ClipSynth s;
    return s;
}

// A looping track: a melody over a bass line, repeated `bars` times.
Samples music(const char* lead, const char* bass, int bars, float gain) {
    const ClipSynth& s = synth();
    Samples bar = s.melody(ClipSynth::parse_notes(lead), Wave::square, 0.18f, {0.01f, 0.05f, 0.6f, 0.05f});
    s.mix(bar, s.melody(ClipSynth::parse_notes(bass), Wave::triangle, 0.3f, {0.01f, 0.1f, 0.7f, 0.05f}));
    Samples track;
    for (int i = 0; i < bars; ++i) ClipSynth::append(track, bar);
    ClipSynth::scale(track, gain);
    ClipSynth::limit(track);
    return track;
}

Samples blast(float seconds, float brightness) {
    Samples b = synth().noise(seconds, 0.9f, {0.002f, 0.15f, 0.3f, seconds * 0.5f}, brightness, 7);
    synth().mix(b, synth().sweep(120.0f, 40.0f, seconds, Wave::sine, 0.6f));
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
    bool loop = false;
};

std::vector<Recipe> recipes() {
    return {
        {&SoundManager::gp, "music.gameplay",
         [] { return music("E4:0.25 G4:0.25 A4:0.25 G4:0.25 E4:0.25 D4:0.25 E4:0.5",
                           "E2:0.5 E2:0.5 C2:0.5 D2:0.5", 4, 0.7f); }, true},
        {&SoundManager::mm, "music.menu",
         [] { return music("C5:0.375 E5:0.375 G5:0.25 E5:0.5 D5:0.5",
                           "C3:1.0 A2:1.0", 4, 0.6f); }, true},
        {&SoundManager::ss, "music.selection",
         [] { return music("A4:0.25 C5:0.25 E5:0.5 D5:0.25 C5:0.25 B4:0.5",
                           "A2:1.0 F2:1.0", 4, 0.6f); }, true},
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
        {&SoundManager::miniGunFireSound, "fx.minigun",
         [] {
             const ClipSynth& s = synth();
             Samples burst;
             for (int i = 0; i < 12; ++i) {
                 ClipSynth::append(burst, s.noise(0.035f, 0.7f, {0.001f, 0.01f, 0.2f, 0.01f}, 0.7f, 11 + i));
                 ClipSynth::append(burst, s.silence(0.015f));
             }
             return burst;
         }, true},
        {&SoundManager::rocketFireSound, "fx.rocket",
         [] { return synth().noise(1.0f, 0.7f, {0.02f, 0.3f, 0.5f, 0.4f}, 0.45f, 13); }},
        {&SoundManager::ignitionFailure, "fx.ignition_failure",
         [] {
             const ClipSynth& s = synth();
             Samples crank;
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
    for (const Recipe& r : recipes()) {
        auto clip = engine::ClipCache::get_deferred(
            r.clip, [name = r.clip, make = r.make] { return synth().make(name, make()); });
        engine::GameObject& o = root.scene().create_object(r.clip, &root);
        auto& player = o.add_component<engine::SoundPlayer>(clip);
        player.set_loop(r.loop);
        manager.*r.player = engine::Ref<engine::SoundPlayer>(player);
    }
}

}  // namespace velmaro
