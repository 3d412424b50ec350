#include "desktop/render/RenderQuality.hpp"

#include <cstdlib>
#include <stdexcept>

namespace velmaro::desktop {

RenderQuality RenderQuality::low() {
    RenderQuality q;
    q.level = Level::low;
    q.shadow_map_size = 1024;
    q.shadow_reused_pictures = 4;
    q.shadow_taps = 1;
    q.msaa_samples = 0;
    q.fxaa = false;
    q.ssao = false;
    q.bloom = false;
    q.particle_scale = 0.5f;
    q.draw_distance = 0.75f;
    return q;
}

RenderQuality RenderQuality::medium() {
    RenderQuality q;
    q.level = Level::medium;
    // The sun's map kept a picture longer than before the presets pays for the softer shadows'
    // lookups under a software rasteriser.
    q.shadow_reused_pictures = 3;
    // Under a software rasteriser the screen passes alone cost a fifth of the busy fight's
    // frame: medium keeps to the soft shadows, and high smooths and glows.
    q.fxaa = false;
    q.bloom = false;
    return q;
}

RenderQuality RenderQuality::high() {
    RenderQuality q;
    q.level = Level::high;
    q.shadow_map_size = 2048;
    q.shadow_reused_pictures = 0;
    q.shadow_taps = 9;
    q.msaa_samples = 4;
    q.fxaa = true;
    q.ssao = true;
    q.ssao_scale = 0.5f;
    q.bloom = true;
    q.bloom_scale = 0.5f;
    return q;
}

RenderQuality RenderQuality::of(Level level) {
    switch (level) {
        case Level::low:
            return low();
        case Level::high:
            return high();
        case Level::medium:
            break;
    }
    return medium();
}

const char* RenderQuality::name(Level level) {
    switch (level) {
        case Level::low:
            return "low";
        case Level::high:
            return "high";
        case Level::medium:
            break;
    }
    return "medium";
}

std::optional<RenderQuality::Level> RenderQuality::parse(std::string_view name) {
    for (Level level : {Level::low, Level::medium, Level::high}) {
        if (name == RenderQuality::name(level)) return level;
    }
    return std::nullopt;
}

RenderQuality RenderQuality::named(std::string_view name, std::string_view source) {
    if (const std::optional<Level> level = parse(name)) return of(*level);
    throw std::invalid_argument(std::string(source) + " takes low, medium or high, not '" +
                                std::string(name) + "'");
}

RenderQuality RenderQuality::chosen(const std::optional<std::string>& option,
                                    const char* variable) {
    if (option) return named(*option, "--quality");
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
        return named(value, variable);
    }
    return medium();
}

}  // namespace velmaro::desktop
