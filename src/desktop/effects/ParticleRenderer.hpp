#pragma once
// Every ParticleSystem of the scene simulated and drawn as camera-facing sprites: glowing
// effects additively, smoke and dust blended back to front, two draw calls in all. A system
// that goes inactive or dies takes its particles with it, as the engine's model says.

#include "desktop/render/GlApi.hpp"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/effects/ParticleSimulation.hpp"
#include "desktop/render/ShaderProgram.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace velmaro::desktop {

class ParticleRenderer {
public:
    ParticleRenderer();
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    // Steps every active system by the frame's scaled time.
    void update(engine::Scene& scene, float seconds);
    void draw(const glm::mat4& view, const glm::mat4& projection, glm::vec3 camera,
              glm::vec3 fog_color, float fog_density);
    std::size_t particle_count() const;
    std::size_t draw_calls() const { return draw_calls_; }
    // The share of the particles drawn (0..1), the same ones from picture to picture.
    void set_share(float share) { share_ = share; }
    // Whether a particle of lifetime `lifetime` (each its own) is among `share` of them.
    static bool drawn(float lifetime, float share);

private:
    struct System {
        engine::Ref<engine::ParticleSystem> ref;
        std::uint64_t play_count = 0;
        std::uint64_t seen = 0;
        std::unique_ptr<ParticleSimulation> simulation;
    };
    struct Sprite {
        glm::vec4 position_size;
        glm::vec4 color;
        glm::vec4 velocity_stretch;
    };

    std::unordered_map<const engine::ParticleSystem*, System> systems_;
    std::set<std::string> reported_;
    std::uint64_t frame_ = 1;
    std::uint32_t next_seed_ = 1;
    std::unique_ptr<ShaderProgram> program_;
    GLuint vao_ = 0, corners_ = 0, indices_ = 0, sprites_ = 0;
    std::vector<Sprite> blended_, glowing_;
    std::size_t draw_calls_ = 0;
    float share_ = 1.0f;
};

}  // namespace velmaro::desktop
