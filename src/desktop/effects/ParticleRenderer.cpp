/*
 * Simulates the scene's particle systems and draws their particles as sprites that face the
 * camera. update keeps one simulation per enabled system, feeds it the emitter's present state and
 * drops those it did not step in this frame. draw reads the particles update left behind, sorts
 * them into covering and glowing sprites, uploads both into one buffer and draws each group with a
 * single instanced call. The layer's additive flag decides the group, and with it the blending and
 * the shader's branch.
 */
#include "desktop/effects/ParticleRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace velmaro::desktop {

namespace {

// The quad is built in view space, so it faces the camera without a rotation. A stretched sprite
// trails behind its particle: shifting the centre back by half the length puts the leading edge at
// the particle's position. Only the velocity across the view counts, so a round flying straight at
// the camera stays a dot. At speed 220, size 0.09 and stretch 0.035 the streak is 7.79 m long.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_position_size;
layout(location = 2) in vec4 i_color;
layout(location = 3) in vec4 i_velocity_stretch;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec4 v_color;
out vec2 v_uv;
out float v_distance;
void main() {
    vec4 centre = u_view * vec4(i_position_size.xyz, 1.0);
    float size = i_position_size.w;
    vec3 velocity = mat3(u_view) * i_velocity_stretch.xyz;
    vec2 offset = a_corner * size;
    float speed = length(velocity.xy);
    if (i_velocity_stretch.w > 0.0 && speed > 0.001) {
        vec2 along = velocity.xy / speed;
        vec2 across = vec2(-along.y, along.x);
        float length_ = size + speed * i_velocity_stretch.w;
        offset = along * a_corner.y * length_ + across * a_corner.x * size;
        centre.xy -= along * length_ * 0.5;
    }
    centre.xy += offset;
    v_color = i_color;
    v_uv = a_corner + 0.5;
    v_distance = length(centre.xyz);
    gl_Position = u_projection * centre;
}
)";

// Draws a soft disc, full to 0.35 of the radius and gone at the rim. Fog works differently by
// group: a glowing sprite is dimmed towards black, since adding the fog colour would brighten the
// picture, while a covering one is mixed towards the fog colour. Where distance times density is
// 1, the fog share is 0.63.
constexpr const char* kFragment = R"(
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform float u_additive;
in vec4 v_color;
in vec2 v_uv;
in float v_distance;
layout(location = 0) out vec4 o_color;
// The scene's glow, when it has a target for it: fire and sparks glow, smoke covers the glow
// behind it.
layout(location = 1) out vec4 o_glow;
void main() {
    float d = length(v_uv - 0.5) * 2.0;
    float a = v_color.a * (1.0 - smoothstep(0.35, 1.0, d));
    float fog = 1.0 - exp(-pow(v_distance * u_fog_density, 2.0));
    if (u_additive > 0.5) {
        o_color = vec4(v_color.rgb * a * (1.0 - fog), 1.0);
        o_glow = vec4(o_color.rgb * 0.2, 1.0);
    } else {
        o_color = vec4(mix(v_color.rgb, u_fog_color, fog), a);
        o_glow = vec4(0.0, 0.0, 0.0, a);
    }
}
)";

// With a buffer bound, glVertexAttribPointer reads its pointer argument as a byte offset into that
// buffer.
const void* at(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

}  // namespace

// Needs a current GL context. The vertex array remembers the corner attribute and the index
// buffer; the pointers of attributes 1 to 3 are left to draw, because they move with each group.
ParticleRenderer::ParticleRenderer() {
    program_ = std::make_unique<ShaderProgram>("particles", kVertex, kFragment);
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &corners_);
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &indices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    glGenBuffers(1, &sprites_);
    for (GLuint i = 1; i <= 3; ++i) {
        glEnableVertexAttribArray(i);
        // Advances these attributes once per instance, so the four corners of a quad share one
        // sprite.
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
}

ParticleRenderer::~ParticleRenderer() {
    glDeleteBuffers(1, &corners_);
    glDeleteBuffers(1, &indices_);
    glDeleteBuffers(1, &sprites_);
    glDeleteVertexArrays(1, &vao_);
}

void ParticleRenderer::update(engine::Scene& scene, float seconds) {
    for (engine::ParticleSystem* ps : scene.find_components<engine::ParticleSystem>()) {
        // A skipped system is not marked as seen, so its simulation is erased below; once enabled
        // again it starts with no old particles.
        if (!ps->is_active_and_enabled()) continue;
        auto [it, fresh] = systems_.try_emplace(ps);
        System& s = it->second;
        // Systems are keyed by address, and a new one may be allocated where a destroyed one
        // stood. The reference tells them apart, and the stale simulation is replaced.
        if (!fresh && s.ref.get() != ps) {
            s = System{};
            fresh = true;
        }
        bool restarted = false;
        if (fresh) {
            bool known = false;
            const ParticleEffect& effect = ParticleEffect::get(ps->effect, &known);
            // insert reports true only the first time, so an unknown name is logged once however
            // many systems use it.
            if (!known && reported_.insert(ps->effect).second) {
                engine::Log::write("Renderer: no particle effect named '" + ps->effect +
                                   "'; drawing a soft puff");
            }
            s.ref = engine::Ref<engine::ParticleSystem>(*ps);
            // The multiplier spreads consecutive seeds far apart, so that systems created together
            // do not start from neighbouring seeds. The effect is chosen here only: a later change
            // of ps->effect does not reach a running simulation.
            s.simulation = std::make_unique<ParticleSimulation>(effect, next_seed_++ * 2654435761u);
            s.play_count = ps->play_count();
            // Seen for the first time just after it started playing (an explosion spawned this
            // frame).
            restarted = ps->is_playing() && ps->time() < 0.25f;
        } else if (ps->play_count() != s.play_count) {
            // Comparing counts also catches a system that was stopped and started again between
            // two updates, which looking at is_playing() alone would miss.
            s.play_count = ps->play_count();
            restarted = true;
        }
        s.seen = frame_;
        ParticleSimulation::Emitter e;
        e.world = ps->transform().world_matrix();
        e.rate = ps->rate;
        e.start_lifetime = ps->start_lifetime;
        e.emitting = ps->is_emitting();
        e.burst = ps->take_burst();
        e.restarted = restarted;
        s.simulation->step(seconds, e);
    }
    // Must run before frame_ advances, since an entry stepped in this update carries the present
    // number.
    std::erase_if(systems_, [this](const auto& entry) {
        return entry.second.seen != frame_ || !entry.second.ref.alive();
    });
    ++frame_;
}

// Thins out particles when only a share is to be drawn. The choice depends on the lifetime alone,
// so a particle does not flicker in and out between frames. A lifetime of 1.0 hashes to about
// 0.37: drawn at a share of 0.5, left out at 0.25. A share of 0 draws none.
bool ParticleRenderer::drawn(float lifetime, float share) {
    if (share >= 1.0f) return true;
    // The lifetime's spread picks the particles: a hash of it is even over 0..1.
    const float h = std::fmod(std::abs(lifetime) * 7919.37f, 1.0f);
    return h < share;
}

// Counts what is simulated, including particles that a share below 1 keeps from being drawn.
std::size_t ParticleRenderer::particle_count() const {
    std::size_t n = 0;
    for (const auto& [key, s] : systems_) n += s.simulation->particles().size();
    return n;
}

void ParticleRenderer::draw(const glm::mat4& view, const glm::mat4& projection, glm::vec3 camera,
                            glm::vec3 fog_color, float fog_density) {
    draw_calls_ = 0;
    blended_.clear();
    glowing_.clear();
    for (const auto& [key, s] : systems_) {
        const ParticleSimulation& sim = *s.simulation;
        for (const Particle& p : sim.particles()) {
            if (!drawn(p.lifetime, share_)) continue;
            const ParticleLayer& layer = sim.effect().layers[p.layer];
            Sprite sprite{glm::vec4(p.position, sim.size(p)), sim.color(p),
                          glm::vec4(p.velocity, layer.stretch)};
            (layer.additive ? glowing_ : blended_).push_back(sprite);
        }
    }
    // Leaves before any GL state is touched; draw_calls_ is then 0.
    if (blended_.empty() && glowing_.empty()) return;
    // Smoke and dust cover what is behind them: farthest first.
    std::sort(blended_.begin(), blended_.end(), [camera](const Sprite& a, const Sprite& b) {
        return glm::distance(glm::vec3(a.position_size), camera) >
               glm::distance(glm::vec3(b.position_size), camera);
    });

    program_->use();
    glUniformMatrix4fv(program_->uniform("u_view"), 1, GL_FALSE, &view[0][0]);
    glUniformMatrix4fv(program_->uniform("u_projection"), 1, GL_FALSE, &projection[0][0]);
    glUniform3fv(program_->uniform("u_fog_color"), 1, &fog_color[0]);
    glUniform1f(program_->uniform("u_fog_density"), fog_density);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sprites_);
    const std::size_t total = blended_.size() + glowing_.size();
    // Passing null gives the buffer fresh storage each frame, so the driver need not wait for a
    // draw still reading the old contents. Covering sprites go first and glowing ones right
    // behind: with 3 and 2 of them, the glowing group starts at sprite 3.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Sprite)), nullptr,
                 GL_STREAM_DRAW);
    // No empty uploads: WebGL takes one for a copy to the end of the heap.
    if (!blended_.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(blended_.size() * sizeof(Sprite)),
                        blended_.data());
    }
    if (!glowing_.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(blended_.size() * sizeof(Sprite)),
                        static_cast<GLsizeiptr>(glowing_.size() * sizeof(Sprite)), glowing_.data());
    }
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Solid things still hide particles through the depth test, but particles write no depth, or
    // the transparent rim of one quad would cut holes in those drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Draws one run of the shared buffer. The instanced call takes no first instance, so the run
    // is chosen by moving the attribute pointers to its first byte; this needs sprites_ still
    // bound as the array buffer.
    auto pass = [&](std::size_t first, std::size_t count, bool additive) {
        if (count == 0) return;
        const std::size_t base = first * sizeof(Sprite);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                              at(base + offsetof(Sprite, position_size)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                              at(base + offsetof(Sprite, color)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                              at(base + offsetof(Sprite, velocity_stretch)));
        glUniform1f(program_->uniform("u_additive"), additive ? 1.0f : 0.0f);
        if (additive) {
            // Addition gives the same sum in any order, which is why the glowing sprites are not
            // sorted.
            glBlendFunc(GL_ONE, GL_ONE);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(count));
        ++draw_calls_;
    };
    // Covering sprites go first so that the glow is added on top of them; in the other order smoke
    // would dim the sparks.
    pass(0, blended_.size(), false);
    pass(blended_.size(), glowing_.size(), true);
    // Depth writes must come back on: the mask also governs depth clears, so the next one would
    // otherwise do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace velmaro::desktop
