/*
 * Makes a heartbeat clip and a red pulse from the same two constants, kBeat and kSecondBeat, so
 * sound and light share one rhythm. The constructor mixes the clip once; the rest is static and
 * works from the values passed in. The two stay in step only if the caller counts the seconds from
 * the moment the loop starts.
 */
#include "desktop/hud/LowHealthWarning.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/ClipSynth.hpp"

namespace velmaro::desktop {

namespace {

constexpr float kSecondBeat = 0.22f;  // the "dub" after the "lub"

ImU32 red(float alpha) {
    return IM_COL32(200, 0, 0, static_cast<int>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

LowHealthWarning::LowHealthWarning() {
    const engine::ClipSynth synth;
    const engine::SynthEnvelope thump{0.004f, 0.08f, 0.0f, 0.02f};
    engine::ClipSynth::Samples beat = synth.silence(kBeat);
    synth.mix(beat, synth.sweep(90.0f, 45.0f, 0.14f, engine::ClipSynth::Wave::sine, 0.9f, thump));
    synth.mix(beat, synth.sweep(80.0f, 40.0f, 0.12f, engine::ClipSynth::Wave::sine, 0.6f, thump),
              kSecondBeat);
    engine::ClipSynth::limit(beat);
    beat.resize(synth.frames(kBeat));  // exactly one beat, so the loop keeps the rhythm
    heartbeat_ = synth.clip("heartbeat", std::move(beat));
}

bool LowHealthWarning::warns(std::optional<float> health) {
    // Both bounds are strict: exactly a quarter gives no warning, and neither does 0.
    return health && *health > 0.0f && *health < kBelow;
}

float LowHealthWarning::pulse(float seconds) {
    const float t = std::fmod(std::max(seconds, 0.0f), kBeat);
    // A thump counts for nothing before its beat, then decays. The pulse is 1 at the start, about
    // 0.91 at 0.22 s (0.21 left of the first plus 0.7), and under 0.01 by the end of the beat.
    const auto thump = [](float since) { return since < 0.0f ? 0.0f : std::exp(-since * 7.0f); };
    return std::clamp(thump(t) + 0.7f * thump(t - kSecondBeat), 0.0f, 1.0f);
}

// Red from every edge, deeper than a hit's flash and breathing with the heart.
void LowHealthWarning::draw(ImDrawList* list, glm::vec2 window, float seconds) {
    const float strength = 0.3f + 0.35f * pulse(seconds);
    // The clear end is the same red at zero alpha, so the bands fade without changing hue.
    const ImU32 edge = red(strength), clear = red(0.0f);
    const float band = 0.2f * std::min(window.x, window.y);
    // ImGui takes the corner colours clockwise from the upper left, hence a different order for
    // each side.
    list->AddRectFilledMultiColor({0, 0}, {window.x, band}, edge, edge, clear, clear);
    list->AddRectFilledMultiColor({0, window.y - band}, {window.x, window.y}, clear, clear, edge,
                                  edge);
    list->AddRectFilledMultiColor({0, 0}, {band, window.y}, edge, clear, clear, edge);
    list->AddRectFilledMultiColor({window.x - band, 0}, {window.x, window.y}, clear, edge, edge,
                                  clear);
}

}  // namespace velmaro::desktop
