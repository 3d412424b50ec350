// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include "desktop/effects/MorphEffects.hpp"
#include "engine/EngineTestKit.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace {

using velmaro::desktop::MorphEffects;

class MorphEffectsTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load([this](engine::Scene& s) {
            auto& morph = s.create_object("TransferRobo");
            morph.transform().set_local_position(glm::vec3{10, 0, -4});
            morph.add_component<engine::MeshRenderer>(
                "robot_car_morph", std::vector<std::shared_ptr<engine::Material>>{});
            morph_ = &morph;
            s.create_object("Car").add_component<engine::MeshRenderer>(
                "car", std::vector<std::shared_ptr<engine::Material>>{});
        });
    }
    // One picture of the scene as the renderer shows it.
    void picture(MorphEffects& e, float seconds) {
        e.begin(seconds);
        for (engine::MeshRenderer* r : scene().find_components<engine::MeshRenderer>()) {
            if (r->drawn()) e.seen(*r);
        }
        e.end();
    }
    // The ring of light: the one torus among the pieces.
    static float ring(const MorphEffects& e) {
        for (const auto& p : e.pieces()) {
            if (p.shape == velmaro::desktop::Shape::torus) return p.matrix[0].x;
        }
        return -1.0f;
    }
    engine::GameObject* morph_ = nullptr;
};

TEST_F(MorphEffectsTest, ShowsRoundAMorphWhileItIsOnAndEndsWithAFlash) {
    MorphEffects effects;
    picture(effects, kFrame);
    ASSERT_GT(effects.pieces().size(), static_cast<std::size_t>(MorphEffects::kSparks));
    const float first = ring(effects);
    for (const auto& p : effects.pieces()) {
        const glm::vec3 at(p.matrix[3]);
        EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(10, -4)), 2.5f);  // round it
    }
    picture(effects, 1.0f);
    EXPECT_GT(ring(effects), first);  // spreading
    std::size_t before = effects.pieces().size();
    picture(effects, 0.9f);
    EXPECT_GT(effects.pieces().size(), before);  // the flash as the form takes over
    morph_->set_active(false);
    picture(effects, kFrame);
    EXPECT_TRUE(effects.pieces().empty());  // the car alone shows nothing
    // The next conversion starts its show afresh.
    morph_->set_active(true);
    picture(effects, kFrame);
    EXPECT_NEAR(ring(effects), first, 0.1f);
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
