#pragma once
// The few conversions every HUD drawing on an ImGui draw list needs: a point as ImGui takes
// it, and a colour from 0..1 parts (alpha clamped, as fades overshoot).

#include <imgui.h>

#include <algorithm>
#include <glm/vec2.hpp>

namespace velmaro::desktop {

inline ImVec2 im(glm::vec2 v) { return {v.x, v.y}; }

inline ImU32 rgba(float r, float g, float b, float a) {
    return IM_COL32(static_cast<int>(r * 255.0f), static_cast<int>(g * 255.0f),
                    static_cast<int>(b * 255.0f),
                    static_cast<int>(std::clamp(a, 0.0f, 1.0f) * 255.0f));
}

}  // namespace velmaro::desktop
