/*
 * Tests the engine's render-side components as plain data, without drawing: which camera and light
 * are current, projection to pixels, shared materials, mesh kind names, particle timing and
 * bursts, and when a post effect shows. The fixture resets the static clock, then loads an empty
 * scene, and each test adds the objects it needs through object(). Time moves only when run()
 * steps the engine, so the other tests read state right after changing it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LightSource.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/PostProcessProfile.hpp"

namespace {

using engine::Camera;
using engine::GameObject;

// A power of two is exact in binary, so summed frames carry no rounding error: 0.5 seconds is
// exactly 32 frames.
constexpr float kStep = 1.0f / 64;

class RenderModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::reset();
        eng.register_scene("T", [](engine::Scene&) {});
        eng.load_scene_now("T");
    }
    engine::Scene& scene() { return *eng.scene(); }
    GameObject& object(const std::string& name) { return scene().create_object(name); }
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) eng.frame(kStep);
    }

    engine::Engine eng;
};

TEST_F(RenderModelTest, CurrentCameraIsTheDeepestThenTheLatestEnabled) {
    auto camera = [&](const char* name, float depth) -> Camera& {
        auto& c = object(name).add_component<Camera>();
        c.depth = depth;
        return c;
    };
    EXPECT_EQ(Camera::current(scene()), nullptr);
    Camera& main = camera("mainCam", 0);
    Camera& car = camera("carCam", 0);
    Camera& cutscene = camera("cutSceneCam", 2);
    EXPECT_EQ(Camera::current(scene()), &cutscene);

    struct Step {
        const char* what;
        std::function<void()> change;
        Camera* current;
    };
    // The steps build on each other, so their order matters. After the main camera's depth becomes
    // 1, for example, it beats the car camera at 0 although that one was enabled later, and the
    // returning cutscene at 2 beats both.
    const Step steps[] = {
        {"the cutscene ends", [&] { cutscene.game_object().set_active(false); }, &car},
        {"main camera re-enabled wins the tie",
         [&] {
             main.set_enabled(false);
             main.set_enabled(true);
         },
         &main},
        {"car camera reactivated wins it back",
         [&] {
             car.game_object().set_active(false);
             car.game_object().set_active(true);
         },
         &car},
        {"a disabled camera never draws", [&] { car.set_enabled(false); }, &main},
        {"a deeper camera beats a later one",
         [&] {
             main.depth = 1;
             car.set_enabled(true);
         },
         &main},
        {"the cutscene is back", [&] { cutscene.game_object().set_active(true); }, &cutscene},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(Camera::current(scene()), s.current);
    }
}

TEST_F(RenderModelTest, CameraProjectsIntoScreenPixels) {
    auto& cam = object("cam").add_component<Camera>();
    // At 90 degrees the 360 pixels from centre to edge equal a slope of 1, so an offset is 360 ×
    // side / depth. The point (-5, -5, 10) moves 180 pixels left to 460 and 180 down to 540, since
    // screen y grows downwards.
    cam.field_of_view = 90.0f;
    const glm::vec2 screen{1280, 720};
    struct Case {
        const char* what;
        glm::vec3 world;
        float x, y, depth;
    };
    // Camera at the origin looking down +z; half the height spans 45 degrees.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, 640, 360, 10},
        {"up at the edge", {0, 10, 10}, 640, 0, 10},
        {"right", {10, 0, 10}, 640 + 360, 360, 10},
        {"left and down", {-5, -5, 10}, 640 - 180, 360 + 180, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glm::vec3 p = cam.world_to_screen(c.world, screen);
        EXPECT_NEAR(p.x, c.x, 0.01f);
        EXPECT_NEAR(p.y, c.y, 0.01f);
        EXPECT_NEAR(p.z, c.depth, 1e-4f);
    }
    // A negative z is how a caller recognises a point behind the camera.
    EXPECT_LT(cam.world_to_screen({0, 0, -5}, screen).z, 0.0f);

    // Turned to face +x, moved back: the same point is ahead again.
    cam.transform().set_position({-10, 0, 0});
    // A quarter turn about y takes +z to +x, so from x = -10 the origin lies 10 units ahead.
    cam.transform().set_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    glm::vec3 p = cam.world_to_screen({0, 0, 0}, screen);
    EXPECT_NEAR(p.x, 640, 0.01f);
    EXPECT_NEAR(p.z, 10, 1e-4f);

    cam.near_clip = 0.0f;
    EXPECT_THROW(cam.projection_matrix(16.0f / 9), std::invalid_argument);
}

TEST_F(RenderModelTest, SharedMaterialRecoloursEveryRenderer) {
    auto paint = std::make_shared<engine::Material>("carMaterial", glm::vec4(1, 0, 0, 1));
    auto wigs = std::make_shared<engine::Material>("wigsMaterial");
    auto& body = object("groundCar")
                     .add_component<engine::MeshRenderer>(
                         "car", std::vector<std::shared_ptr<engine::Material>>{paint, wigs});
    auto& door = object("door").add_component<engine::MeshRenderer>(engine::MeshKind::box, paint);
    // Both renderers hold the same shared material, so changing it here must show through each of
    // them without setting it again.
    paint->color = glm::vec4(0, 0, 1, 1);
    EXPECT_EQ(body.material()->color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(door.material()->color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(body.materials[1]->name, "wigsMaterial");
    EXPECT_EQ(body.mesh, engine::MeshKind::model);

    EXPECT_TRUE(door.drawn());
    door.visible = false;
    EXPECT_FALSE(door.drawn());
    door.visible = true;
    door.game_object().set_active(false);
    EXPECT_FALSE(door.drawn());
    EXPECT_THROW(engine::MeshRenderer("", {}), std::invalid_argument);
}

TEST_F(RenderModelTest, MeshKindNamesReadBack) {
    // The list is written by hand, so a new kind is covered only once it is added here.
    for (auto kind : {engine::MeshKind::box, engine::MeshKind::sphere, engine::MeshKind::cylinder,
                      engine::MeshKind::capsule, engine::MeshKind::plane, engine::MeshKind::wedge,
                      engine::MeshKind::model}) {
        auto name = engine::MeshRenderer::kind_name(kind);
        EXPECT_EQ(engine::MeshRenderer::kind_from_name(name), kind) << name;
    }
    try {
        engine::MeshRenderer::kind_from_name("cube");
        ADD_FAILURE() << "cube is not a mesh kind";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'cube' (known: box, sphere"), std::string::npos);
    }
}

TEST_F(RenderModelTest, ParticleSystemPlaysOnScaledTime) {
    GameObject& o = object("dustParticles");
    // The component would start playing as soon as it is added to an active object, so the object
    // is switched off until loop, duration and lifetime are set.
    o.set_active(false);
    auto& dust = o.add_component<engine::ParticleSystem>("dust");
    dust.loop = false;
    dust.duration = 0.5f;
    dust.start_lifetime = 0.25f;
    EXPECT_FALSE(dust.is_playing());
    o.set_active(true);  // plays on awake
    EXPECT_TRUE(dust.is_emitting());

    struct Check {
        float after;
        bool emitting, playing;
    };
    engine::Time::set_time_scale(0.5f);
    // At half speed each 0.5 second run adds 0.25 of scaled time. Emission ends at 0.5, and the
    // last particles live 0.25 longer, so the system still plays at 0.5 and is finished at 0.75.
    const Check checks[] = {{0.5f, true, true}, {0.5f, false, true}, {0.5f, false, false}};
    for (const Check& c : checks) {
        run(c.after);
        SCOPED_TRACE(engine::Time::time());
        EXPECT_EQ(dust.is_emitting(), c.emitting);
        EXPECT_EQ(dust.is_playing(), c.playing);
    }

    dust.play();
    dust.emission_enabled = false;  // playing, not emitting: the tracers between bursts
    EXPECT_TRUE(dust.is_playing());
    EXPECT_FALSE(dust.is_emitting());
    dust.stop();
    EXPECT_FALSE(dust.is_playing());
    // One play came from waking and one from the explicit call.
    EXPECT_EQ(dust.play_count(), 2u);
}

TEST_F(RenderModelTest, ParticleBurstsQueueForTheFrontEnd) {
    GameObject& o = object("sparks");
    auto& sparks = o.add_component<engine::ParticleSystem>("sparks");
    sparks.emit(20);
    sparks.emit(5);
    // Taking the burst returns the sum of both calls and empties the queue, so the front end gets
    // each particle count once.
    EXPECT_EQ(sparks.take_burst(), 25);
    EXPECT_EQ(sparks.take_burst(), 0);
    EXPECT_THROW(sparks.emit(-1), std::invalid_argument);
    o.set_active(false);
    sparks.emit(10);  // nothing would show them
    // Neither the refused -1 nor the emit on the inactive object is counted.
    EXPECT_EQ(sparks.emitted_count(), 25u);
    EXPECT_FALSE(sparks.is_playing());
}

TEST_F(RenderModelTest, ChromaticAberrationShowsOnlyWhenSwitchedOnAndActive) {
    GameObject& o = object("jetcam");
    auto& profile = o.add_component<engine::PostProcessProfile>();
    EXPECT_FALSE(profile.chromatic_aberration_shown());
    profile.chromatic_aberration = true;
    EXPECT_TRUE(profile.chromatic_aberration_shown());
    profile.set_chromatic_aberration_intensity(3.0f);
    EXPECT_EQ(profile.chromatic_aberration_intensity(), 1.0f);
    // Zero intensity hides the effect even while the switch is on; the later 0.5 makes the
    // inactive object the only reason left for it not to show.
    profile.set_chromatic_aberration_intensity(0.0f);
    EXPECT_FALSE(profile.chromatic_aberration_shown());
    profile.set_chromatic_aberration_intensity(0.5f);
    o.set_active(false);
    EXPECT_FALSE(profile.chromatic_aberration_shown());
}

TEST_F(RenderModelTest, MainLightIsTheFirstEnabledOne) {
    EXPECT_EQ(engine::LightSource::main(scene()), nullptr);
    auto& first = object("sun").add_component<engine::LightSource>();
    auto& second = object("moon").add_component<engine::LightSource>();
    EXPECT_EQ(engine::LightSource::main(scene()), &first);
    first.set_enabled(false);
    EXPECT_EQ(engine::LightSource::main(scene()), &second);
    // A quarter turn about x takes the forward axis +z to -y.
    second.transform().set_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    EXPECT_NEAR(second.direction().y, -1.0f, 1e-5f);  // pitched down 90 degrees
}

}  // namespace
