// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include "desktop/hud/FlightGauge.hpp"

namespace {

using velmaro::desktop::FlightGauge;

// The seconds of flight the energy holds at the robot's drain, never more than it holds.
TEST(FlightGauge, TellsTheSecondsOfFlightTheEnergyHolds) {
    struct Case {
        float fill, drain;
        const char* label;
    };
    const Case cases[] = {
        {1.0f, 0.03f, "33 s of flight"},
        {0.5f, 0.03f, "16 s of flight"},
        {0.299f, 0.03f, "9 s of flight"},
        {0.0f, 0.03f, "0 s of flight"},
        {-0.1f, 0.03f, "0 s of flight"},
        {1.0f, 0.1f, "10 s of flight"},
        {1.0f, 0.0f, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FlightGauge::label(c.fill, c.drain), c.label) << c.fill << " at " << c.drain;
    }
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
