// Weak handles to objects and components: alive until their target dies, null after, also
// across scene reloads and through conversions.

#include <gtest/gtest.h>

#include "engine/EngineTestKit.hpp"
#include "engine/core/Ref.hpp"

namespace engine_test {
namespace {

struct Body : engine::Component {
    int hits = 0;
};
struct Wheel : engine::Component {};

// Each test starts with a freshly loaded scene: "car" holds a Body and a Wheel, its child "wheel"
// holds a Wheel of its own, and "other" stands apart with just a Body. The tests depend on this
// layout, for example on "other" outliving "car".
class RefTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load([](engine::Scene& s) {
            auto& car = s.create_object("car");
            car.add_component<Body>();
            car.add_component<Wheel>();
            s.create_object("wheel", &car).add_component<Wheel>();
            s.create_object("other").add_component<Body>();
        });
    }
    // Dereferences the lookup without a check, so the path must exist. Tests that expect a missing
    // object, or can't be sure of one, call scene().find() and compare the pointer instead.
    engine::GameObject& find(const char* path) { return *scene().find(path); }
};

TEST_F(RefTest, EmptyHandlesAreNull) {
    engine::Ref<engine::GameObject> none;
    engine::Ref<Body> from_null(static_cast<Body*>(nullptr));
    engine::Ref<Body> from_nullptr = nullptr;
    for (bool alive :
         {none.alive(), from_null.alive(), from_nullptr.alive(), static_cast<bool>(none)}) {
        EXPECT_FALSE(alive);
    }
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(from_null.get(), nullptr);
    EXPECT_TRUE(none == nullptr);
}

TEST_F(RefTest, HandleReachesItsTargetUntilTheDestroyTakesEffect) {
    engine::Ref<engine::GameObject> car = &find("car");
    engine::Ref<engine::GameObject> wheel = &find("car/wheel");
    engine::Ref<Body> body = find("car").get_component<Body>();
    engine::Ref<Wheel> child_wheel = find("car/wheel").get_component<Wheel>();
    ASSERT_TRUE(body.alive());
    body->hits = 3;
    EXPECT_EQ((*body).hits, 3);
    EXPECT_EQ(car.get(), &find("car"));
    EXPECT_TRUE(car == &find("car"));

    scene().destroy(*car);
    EXPECT_TRUE(car.alive());  // deferred to the frame's end
    EXPECT_TRUE(body.alive());
    frames(1);
    // Destroying the car also ends its child, so handles to the child and to components on either
    // object die in the same frame.
    for (bool alive : {car.alive(), wheel.alive(), body.alive(), child_wheel.alive()}) {
        EXPECT_FALSE(alive);
    }
    EXPECT_EQ(car.get(), nullptr);
    // Called by name to compare the raw pointer; writing body-> with a member would dereference
    // null here.
    EXPECT_EQ(body.operator->(), nullptr);
    EXPECT_NE(scene().find("other"), nullptr);
}

TEST_F(RefTest, HandleToADestroyedComponentIsNullWhileItsObjectLives) {
    engine::Ref<engine::GameObject> car = &find("car");
    engine::Ref<Body> body = car->get_component<Body>();
    engine::Ref<Wheel> wheel = car->get_component<Wheel>();
    scene().destroy(*body);
    frames(1);
    EXPECT_FALSE(body.alive());
    EXPECT_TRUE(wheel.alive());
    EXPECT_TRUE(car.alive());
    EXPECT_EQ(car->get_component<Body>(), nullptr);
}

TEST_F(RefTest, TimedDestroyEndsTheHandleWhenTheDelayRunsOut) {
    engine::Ref<engine::GameObject> other = &find("other");
    scene().destroy(*other, 1.0f);
    // The one-second delay must outlast 59 frames and be over after the 60th, so this count
    // depends on a frame step of one sixtieth of a second.
    frames(59);
    EXPECT_TRUE(other.alive());
    frames(1);
    EXPECT_FALSE(other.alive());
}

TEST_F(RefTest, HandlesFromTheOldSceneAreNullAfterAReload) {
    engine::Ref<engine::GameObject> car = &find("car");
    engine::Ref<engine::GameObject> wheel = &find("car/wheel");
    engine::Ref<Body> body = car->get_component<Body>();
    // Takes effect before it returns, so the handles are checked with no frame run in between,
    // unlike load_scene() below.
    eng().load_scene_now("T");
    EXPECT_FALSE(car.alive());
    EXPECT_FALSE(wheel.alive());
    EXPECT_FALSE(body.alive());
    // The reload made new objects of the same names; old handles do not reach them.
    ASSERT_NE(scene().find("car"), nullptr);
    EXPECT_FALSE(car == scene().find("car"));
    engine::Ref<Body> fresh = scene().find("car")->get_component<Body>();
    EXPECT_TRUE(fresh.alive());

    // A deferred reload too.
    eng().load_scene("T");
    EXPECT_TRUE(fresh.alive());
    frames(1);
    EXPECT_FALSE(fresh.alive());
}

TEST_F(RefTest, HandlesConvertUpAndCastDown) {
    Body* raw = find("car").get_component<Body>();
    engine::Ref<Body> body(raw);
    engine::Ref<engine::Component> up = body;
    EXPECT_EQ(up.get(), static_cast<engine::Component*>(raw));
    engine::Ref<engine::Component> up_from_null = engine::Ref<Body>();
    EXPECT_FALSE(up_from_null.alive());

    EXPECT_EQ(engine::ref_cast<Body>(up).get(), raw);
    // The cast looks at the component the handle points to, not at its neighbours: the car does
    // have a Wheel, but this handle holds its Body, so the result is null.
    EXPECT_FALSE(engine::ref_cast<Wheel>(up).alive());

    engine::Ref<Body> same(*raw);
    engine::Ref<Body> elsewhere = find("other").get_component<Body>();
    EXPECT_TRUE(body == same);
    // Equality goes by target, not type: both handles are to a Body, but on different objects.
    EXPECT_FALSE(body == elsewhere);

    scene().destroy(find("car"));
    frames(1);
    EXPECT_FALSE(up.alive());
    // Casting a dead handle is allowed and gives another null handle.
    EXPECT_FALSE(engine::ref_cast<Body>(up).alive());
    EXPECT_TRUE(elsewhere.alive());

    // Lets go of the target without destroying it, so the Body is still found on its object
    // afterwards.
    elsewhere.reset();
    EXPECT_FALSE(elsewhere.alive());
    EXPECT_NE(find("other").get_component<Body>(), nullptr);
}

}  // namespace
}  // namespace engine_test
