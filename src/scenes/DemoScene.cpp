/*
 * Puts the ads test screen on one root object: a canvas, a consent component, a Demo component and
 * a column of buttons. The buttons come from a table that pairs a caption with a Demo member
 * function, so a press runs from the button's binding through weak_call into that method. A new
 * table entry is enough to add a button, as long as the column still fits the screen.
 */
#include "scenes/DemoScene.hpp"

#include <glm/vec4.hpp>

#include "engine/core/Binding.hpp"
#include "engine/ui/Canvas.hpp"
#include "scenes/ScreenMarker.hpp"
#include "scenes/UiKit.hpp"
#include "services/Demo.hpp"
#include "services/StoredConsent.hpp"

namespace velmaro {

namespace {
using K = UiKit;

constexpr glm::vec4 kBackdrop{0.05f, 0.06f, 0.1f, 1.0f};
constexpr glm::vec2 kButtonSize{420.0f, 72.0f};
constexpr float kFirstButtonY = -120.0f;
constexpr float kButtonStep = 92.0f;

struct DemoButton {
    const char* name;
    const char* caption;
    const char* binding;
    void (Demo::*action)();
};

constexpr DemoButton kButtons[] = {
    {"ShowInterButton", "SHOW INTERSTITIAL", "Demo.showInter", &Demo::showInter},
    {"ShowRewardedButton", "SHOW REWARDED VIDEO", "Demo.showRewarded", &Demo::showRewarded},
    {"ShowBannerButton", "SHOW BANNER", "Demo.showBanner", &Demo::showBanner},
    {"ShowLargeBannerButton", "SHOW LARGE BANNER", "Demo.showLargeBanner", &Demo::showLargeBanner},
};
}  // namespace

void DemoScene::build(engine::Scene& scene) {
    engine::GameObject& root = scene.create_object("Demo");
    root.add_component<ScreenMarker>(ScreenMarker::Kind::Screen, "ads-demo");
    root.add_component<engine::Canvas>();
    // Nothing is served without an answer: the one stored by the game's consent question.
    root.add_component<StoredConsent>();
    auto& demo = root.add_component<Demo>();

    K::panel(scene, root, "Backdrop", K::kCenter, {0, 0}, {1280, 720}, kBackdrop);
    K::label(scene, root, "Title", "ADS TEST", K::kTop, {0, 60}, {800, 70}, 48, true).color =
        K::kGold;
    K::label(scene, root, "Note",
             "Ads are served once the consent question of the game has been answered.", K::kTop,
             {0, 130}, {900, 36}, 20);
    // The offset grows downwards from the centre: the buttons land at -120, -28, 64 and 156, with
    // 92 - 72 = 20 units between them.
    float y = kFirstButtonY;
    for (const DemoButton& b : kButtons) {
        auto& button =
            K::button(scene, root, b.name, b.caption, K::kCenter, {0, y}, kButtonSize, K::kNeutral);
        // The member pointer is copied into the lambda and the component arrives as its argument,
        // so nothing here refers to the loop variables once build returns.
        button.add_binding(b.binding, "", engine::weak_call(demo, [action = b.action](Demo& d) {
                               (d.*action)();
                           }));
        y += kButtonStep;
    }
}

}  // namespace velmaro
