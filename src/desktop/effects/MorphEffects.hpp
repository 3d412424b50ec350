#pragma once
// The show of a conversion: while a morph model (robot to car, car to flying car) is on
// screen, sparks swirl up round it, a ring of light spreads from its base and a flash marks
// the moment the new form takes over. The game's own sound plays with it.

#include <unordered_map>
#include <vector>

#include "desktop/effects/GlowPiece.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace velmaro::desktop {

class MorphEffects {
public:
    static constexpr float kLength = 2.0f;  // seconds of a conversion
    static constexpr int kSparks = 16;

    // Whether a model name is one of the morph models.
    static bool is_morph(const std::string& model);

    // One picture: begin, each drawn model renderer seen, end; `seconds` of game time since
    // the last picture.
    void begin(float seconds);
    void seen(const engine::MeshRenderer& renderer);
    void end();
    const std::vector<GlowPiece>& pieces() const { return pieces_; }

private:
    struct Show {
        float age = 0.0f;
        bool seen = false;
    };

    void show(const engine::MeshRenderer& morph, float age);

    std::unordered_map<const engine::MeshRenderer*, Show> shows_;
    std::vector<GlowPiece> pieces_;
    float seconds_ = 0.0f;
};

}  // namespace velmaro::desktop
