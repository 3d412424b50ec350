/*
 * Offers the welcome bonus while its saved flag is unset, then runs one timed chain of object
 * swaps: the converter replaces the ground camera at 7 s, the flying car replaces the converter at
 * 8.5 s, and the car is levelled at 14.5 s.
 */
#include "menus/MainMenuLive.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/store/PreferenceStore.hpp"
#include "menus/MenuActions.hpp"
#include "services/CustomAnalytics.hpp"

namespace velmaro {

void MainMenuLive::start() {
    const bool claimed = engine::Prefs::get_flag(kWelcomeBonusKey);
    if (!claimed) menu::set_active(welcome_bonus, true);
    start_sequence(Backdrop(), "Backdrop");
    CustomAnalytics::logDesignEvent("MainMenu_Scene_Start");
}

engine::Sequence MainMenuLive::Backdrop() {
    co_await engine::wait(kOpeningShot);
    menu::set_active(converter, true);
    menu::set_active(groundcam, false);

    co_await engine::wait(kConversion);
    menu::set_active(converter, false);
    menu::set_active(flyingcar, true);

    co_await engine::wait(kFlight);
    if (engine::GameObject* car = flyingcar.get()) {
        // Keeps the heading and the climb, drops the bank.
        const glm::vec3 e = glm::radians(car->transform().euler_angles());
        // The YXZ order takes yaw first, hence y before x; the zero is the roll.
        car->transform().set_local_rotation(glm::quat_cast(glm::eulerAngleYXZ(e.y, e.x, 0.0f)));
    }

    co_await engine::wait(kLevelledOut);
}

}  // namespace velmaro
