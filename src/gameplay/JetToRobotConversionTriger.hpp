#pragma once
// The flying car's sensor for the city zones (objects tagged "conversion"), in vehicle levels
// only. Inside a zone the jet slows to a crawl and the jet-to-car button is offered; leaving
// the zone brings the cruise speed back and takes the button away. Put away inside a zone
// (turned back into the car), it leaves the zone with it.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "gameplay/FlightSystem.hpp"

namespace velmaro {

class JetToRobotConversionTriger : public engine::Component {
public:
    static constexpr const char* kZoneTag = "conversion";
    static constexpr float kZoneSpeed = 5.0f;
    static constexpr float kCruiseSpeed = 20.0f;

    // The first trigger that started; the jet's control reads it.
    static inline engine::Ref<JetToRobotConversionTriger> JtoC;

    engine::Ref<FlightSystem> FlightSystemhandler;
    engine::Ref<engine::GameObject> groundcarbutton;
    bool isCity = false;

    void start() override;
    void on_disable() override;
    void on_trigger_stay(engine::GameObject& other) override;
    void on_trigger_exit(engine::GameObject& other) override;

private:
    static bool counts(const engine::GameObject& other);
    void leave_zone();
};

}  // namespace velmaro
