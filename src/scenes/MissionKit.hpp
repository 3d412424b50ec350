#pragma once
// The small pieces the levels' missions are built from: props and people placed on a marker,
// movers along a route, fire and smoke, the camera that films an opening, the spots the player
// reaches (a trigger with its minimap point as child 0 and its marker as child 1) and the
// black image of the fades.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationPlayer.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Image.hpp"
#include "platform/pathmover/SplinePathMover.hpp"
#include "scenes/MissionContent.hpp"

namespace velmaro {

class MissionKit {
public:
    using GameObject = engine::GameObject;
    using Scene = engine::Scene;
    using Materials = std::vector<std::shared_ptr<engine::Material>>;

    static constexpr const char* kMapPointTag = "MapPoint";
    static constexpr float kPersonAhead = 1.5f;  // a person lies this far in front of the spot
    static constexpr float kSpotRadius = 4.0f;
    static constexpr float kVehicleSpotRadius = 7.0f;
    static constexpr float kSpotHeight = 6.0f;
    static constexpr float kCutSceneDepth = 10.0f;  // above every gameplay camera
    static constexpr int kFadeCanvasOrder = 30;     // over the HUD
    // The clips that pose the people (the renderer lays down a person whose clip says so).
    static constexpr const char* kLyingClip = "lie_injured";
    static constexpr const char* kCarriedClip = "carried_lie";
    static constexpr const char* kWalkClip = "walk";
    static constexpr const char* kIdleClip = "idle";

    static glm::quat yaw_of(float degrees);
    // The point `metres` ahead of a marker, along its heading.
    static glm::vec3 ahead(const Marker& m, float metres);

    static GameObject& object(Scene& scene, GameObject& parent, const std::string& name,
                              glm::vec3 at, bool active = true);
    static GameObject& prop(Scene& scene, GameObject& parent, const std::string& name,
                            const char* model, const Marker& at, bool active = true,
                            Materials looks = {});
    static engine::AnimationPlayer& looping_clip(GameObject& o, const char* clip);
    // A person standing, lying or carried: the person model and the clip that poses it.
    static GameObject& person(Scene& scene, GameObject& parent, const std::string& name,
                              const Marker& at, const char* clip, bool active);
    static std::shared_ptr<engine::Material> paint(const char* name, glm::vec4 colour);

    static platform::SplinePathMover& mover(GameObject& o, const MoverRoute& route, bool on_start);
    static Marker start_of(const MoverRoute& route);
    static Marker end_of(const MoverRoute& route);
    // Where a mover is after `distance` metres along its straight legs, facing along them.
    static Marker along(const MoverRoute& route, float distance);

    static engine::ParticleSystem& effect(GameObject& o, const char* kind, bool loop);
    static GameObject& blaze(Scene& scene, GameObject& parent, const std::string& name,
                             glm::vec3 at, bool active);
    // The camera that films an opening; it outranks the gameplay cameras while it is on.
    static GameObject& film(Scene& scene, GameObject& parent, const CameraShot& shot, bool active);
    // A trigger volume standing on the ground: child 0 its minimap point, child 1 its marker.
    static GameObject& spot(Scene& scene, GameObject& parent, const std::string& name, glm::vec3 at,
                            float radius, const char* marker_model, bool active);
    // A black image over the whole screen, on a canvas of its own above the HUD; inactive.
    static engine::Ref<engine::Image> fade_image(Scene& scene, GameObject& parent,
                                                 const std::string& name);
};

}  // namespace velmaro
