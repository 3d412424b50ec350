#pragma once
// How much of the picture's polish the renderer can afford, in one place: the three presets a
// player picks from and everything each one sets. Low draws straight to the window as a slow
// machine needs; medium smooths edges and shadows and lets lights glow for almost nothing under
// a software rasteriser; high adds multisampling, ambient occlusion and finer shadows.

#include <optional>
#include <string>
#include <string_view>

namespace velmaro::desktop {

struct RenderQuality {
    enum class Level { low, medium, high };

    Level level = Level::medium;
    // The sun's depth map: texels a side, and how many pictures after the one it was drawn
    // for it serves while the sun and the view stand about where they were.
    int shadow_map_size = 1024;
    int shadow_reused_pictures = 3;
    // Comparison lookups per shadowed point: 1 (the hardware's bilinear compare alone), 4 or 9.
    int shadow_taps = 4;
    // Samples a pixel of the multisampled scene; 0 for none. Where the driver has fewer,
    // or none, FXAA smooths the edges instead when `fxaa` is set.
    int msaa_samples = 0;
    bool fxaa = true;
    // Screen-space ambient occlusion from the depths, at this fraction of the window's size.
    bool ssao = false;
    float ssao_scale = 0.5f;
    // Glow around what is brighter than white, blurred from this fraction of the window's size.
    bool bloom = true;
    float bloom_scale = 0.25f;
    // Share of the particles drawn, and how far into the fog pieces are still drawn (1: until
    // the fog hides them wholly).
    float particle_scale = 1.0f;
    float draw_distance = 1.0f;

    static RenderQuality low();
    static RenderQuality medium();
    static RenderQuality high();
    static RenderQuality of(Level level);
    static const char* name(Level level);
    // The level named "low", "medium" or "high", if `name` is one of them.
    static std::optional<Level> parse(std::string_view name);
    // The preset named by `name`; std::invalid_argument names `source` (an option or an
    // environment variable) and the names it takes when it is none of them.
    static RenderQuality named(std::string_view name, std::string_view source);
    // The preset asked for: `option` when given, else the environment's `variable` when set
    // and not empty, else medium.
    static RenderQuality chosen(const std::optional<std::string>& option, const char* variable);

    // Off-screen passes the picture needs before it reaches the window.
    bool needs_scene_target() const { return fxaa || msaa_samples > 0 || ssao || bloom; }
};

}  // namespace velmaro::desktop
