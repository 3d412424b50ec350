/*
 * Creates the scene objects that the missions are put together from and does the geometry of
 * markers and routes. Nearly all of the builders go through object, which parents, places and
 * switches the new object, and then add their components to it. Headings are yaw in degrees about
 * the vertical axis, with 0 facing +Z and 90 facing +X; yaw_of turns a heading into a rotation,
 * and the route functions get one back with atan2(x, z). No state is kept between calls.
 */
#include "scenes/MissionKit.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "scenes/UiKit.hpp"

namespace velmaro {

using engine::GameObject;
using engine::Scene;
using glm::vec3;
using glm::vec4;
using Materials = MissionKit::Materials;

glm::quat MissionKit::yaw_of(float degrees) {
    return glm::angleAxis(glm::radians(degrees), vec3(0, 1, 0));
}

// A marker at the origin with yaw 90 and 1.5 metres gives (1.5, 0, 0). The height stays that of
// the marker.
glm::vec3 MissionKit::ahead(const Marker& m, float metres) {
    return m.position + yaw_of(m.yaw) * vec3(0.0f, 0.0f, metres);
}

// The position is given in world space even for a child: blaze passes its own point plus 3 metres
// for the smoke, not just the 3 metres.
GameObject& MissionKit::object(Scene& scene, GameObject& parent, const std::string& name, vec3 at,
                               bool active) {
    GameObject& o = scene.create_object(name, &parent);
    o.transform().set_position(at);
    o.set_active(active);
    return o;
}

GameObject& MissionKit::prop(Scene& scene, GameObject& parent, const std::string& name,
                             const char* model, const Marker& at, bool active, Materials looks) {
    GameObject& o = object(scene, parent, name, at.position, active);
    o.transform().set_rotation(yaw_of(at.yaw));
    o.add_component<engine::MeshRenderer>(model, std::move(looks));
    return o;
}

// Setting the default clip together with play_automatically makes the pose start by itself, so
// callers need not call play.
engine::AnimationPlayer& MissionKit::looping_clip(GameObject& o, const char* clip) {
    auto& player = o.add_component<engine::AnimationPlayer>();
    player.add_clip(clip, 1.0f, true);
    player.default_clip = clip;
    player.play_automatically = true;
    return player;
}

GameObject& MissionKit::person(Scene& scene, GameObject& parent, const std::string& name,
                               const Marker& at, const char* clip, bool active) {
    GameObject& o = prop(scene, parent, name, "person", at, active);
    looping_clip(o, clip);
    return o;
}

platform::SplinePathMover& MissionKit::mover(GameObject& o, const MoverRoute& route,
                                             bool on_start) {
    auto& m = o.add_component<platform::SplinePathMover>();
    m.set_route(route.points, false);
    m.speed = route.speed;
    m.move_on_start = on_start;
    return m;
}

// The heading is that of the first leg, so a vehicle placed here already faces the way it will
// drive off. The route must have at least two points.
Marker MissionKit::start_of(const MoverRoute& route) {
    const vec3 d = route.points[1] - route.points[0];
    return {route.points.front(), glm::degrees(std::atan2(d.x, d.z))};
}

// Takes the heading from the last leg, so an object placed here stands as a mover would arrive.
// This too needs two points or more.
Marker MissionKit::end_of(const MoverRoute& route) {
    const std::size_t n = route.points.size();
    const vec3 d = route.points[n - 1] - route.points[n - 2];
    return {route.points.back(), glm::degrees(std::atan2(d.x, d.z))};
}

engine::ParticleSystem& MissionKit::effect(GameObject& o, const char* kind, bool loop) {
    auto& p = o.add_component<engine::ParticleSystem>(kind);
    p.loop = loop;
    p.play_on_awake = true;
    return p;
}

// The smoke is a child of the fire, so switching the returned object on or off takes both along.
GameObject& MissionKit::blaze(Scene& scene, GameObject& parent, const std::string& name, vec3 at,
                              bool active) {
    GameObject& o = object(scene, parent, name, at, active);
    effect(o, "fire", true);
    effect(object(scene, o, "Smoke", at + vec3(0.0f, 3.0f, 0.0f)), "smoke", true);
    return o;
}

GameObject& MissionKit::film(Scene& scene, GameObject& parent, const CameraShot& shot,
                             bool active) {
    GameObject& o = object(scene, parent, "CutSceneCamera", shot.position, active);
    // The camera must already stand at its position, which object has set, because the rotation is
    // worked out from there to the target.
    o.transform().look_at(shot.lookAt);
    o.add_component<engine::Camera>().depth = kCutSceneDepth;
    return o;
}

std::shared_ptr<engine::Material> MissionKit::paint(const char* name, vec4 colour) {
    return std::make_shared<engine::Material>(name, colour);
}

// The trigger is a square box and not a cylinder: with radius 4 it is 8 metres wide, and its
// corners lie about 5.7 metres from the centre.
GameObject& MissionKit::spot(Scene& scene, GameObject& parent, const std::string& name, vec3 at,
                             float radius, const char* marker_model, bool active) {
    GameObject& o = object(scene, parent, name, at, active);
    o.set_layer(engine::PhysicsWorld::kIgnoreRaycastLayer);
    const float side = radius * 2.0f;
    // The box is centred half its height up, so with a height of 6 it reaches from the spot's own
    // level to 6 metres above it.
    o.add_component<engine::BoxCollider>(vec3(side, kSpotHeight, side),
                                         vec3(0.0f, kSpotHeight / 2.0f, 0.0f))
        .set_trigger(true);
    // The map point has to be created before the marker: MissionSite::pick_up_spot fetches it as
    // child 0.
    GameObject& point = object(scene, o, "MapPoint", at);
    point.set_tag(kMapPointTag);
    GameObject& marker = object(scene, o, "Marker", at);
    // The marker model is scaled relative to the standard spot: radius 4 gives 1, the vehicles'
    // radius 7 gives 1.75.
    marker.transform().set_local_scale(vec3(radius / kSpotRadius));
    marker.add_component<engine::MeshRenderer>(marker_model, Materials{});
    return o;
}

// Walks the legs and uses up the distance on the way. On (0,0,0), (0,0,10), (10,0,10) a distance
// of 14 leaves 4 after the first leg, which gives (4,0,10) with heading 90.
Marker MissionKit::along(const MoverRoute& route, float distance) {
    for (std::size_t i = 1; i < route.points.size(); ++i) {
        const glm::vec3 a = route.points[i - 1];
        const glm::vec3 b = route.points[i];
        const float leg = glm::distance(a, b);
        const float heading = glm::degrees(std::atan2(b.x - a.x, b.z - a.z));
        // The last leg takes whatever is left, and the min stops it at the final point: on the
        // same route a distance of 25 ends at (10,0,10).
        if (distance <= leg || i + 1 == route.points.size()) {
            return {a + (b - a) * std::min(1.0f, distance / leg), heading};
        }
        distance -= leg;
    }
    return end_of(route);
}

// Only the image is switched off, while its canvas stays active. Whoever runs the fade must
// therefore activate the image and raise its alpha, which starts at 0.
engine::Ref<engine::Image> MissionKit::fade_image(Scene& scene, GameObject& parent,
                                                  const std::string& name) {
    GameObject& canvas = object(scene, parent, name + "Canvas", glm::vec3(0.0f));
    canvas.add_component<engine::Canvas>().sort_order = kFadeCanvasOrder;
    engine::Image& image = UiKit::cover(scene, canvas, name, glm::vec4(0.0f, 0.0f, 0.0f, 0.0f));
    image.game_object().set_active(false);
    return image;
}

}  // namespace velmaro
