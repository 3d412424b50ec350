// The program's own float trigonometry is what every caller gets: the inputs below are ones
// where glibc's own float functions round the other way, so a link that lost the program's
// definitions gives the C library's answers here and fails.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/PortableMath.hpp"

namespace {

struct Case {
    const char* name;
    float (*function)(float);
    float x;
    float want;  // the double result rounded once
};

TEST(PortableMathTest, FloatTrigonometryIsTheDoubleResultRoundedOnce) {
    const Case cases[] = {
        {"sinf", ::sinf, 0x1.4986fp-8f, 0x1.498694p-8f},
        {"cosf", ::cosf, 0x1.be34e2p-6f, 0x1.ffcf64p-1f},
        {"tanf", ::tanf, 0x1.e145ecp-8f, 0x1.e14822p-8f},
        {"asinf", ::asinf, 0x1.ec9b94p-10f, 0x1.ec9ba6p-10f},
        {"acosf", ::acosf, 0x1.051222p-11f, 0x1.91ff12p+0f},
        {"atanf", ::atanf, 0x1.01697ep-7f, 0x1.016822p-7f},
        {"tanhf", ::tanhf, 0x1.00048cp-11f, 0x1.00048ap-11f},
        {"log10f", ::log10f, 0x1.000b5ep-11f, -0x1.a7d732p+1f},
    };
    for (const Case& c : cases) {
        volatile float x = c.x;  // called at run time, not folded by the compiler
        EXPECT_EQ(c.function(x), c.want) << c.name;
    }
    volatile float y = 0x1.001daep-7f, x = 0x1.000196p-1f;
    EXPECT_EQ(::atan2f(y, x), 0x1.0016cp-6f);
    float sine = 0.0f, cosine = 0.0f;
    volatile float angle = 0x1.be34e2p-6f;
    ::sincosf(angle, &sine, &cosine);
    EXPECT_EQ(cosine, 0x1.ffcf64p-1f);
    EXPECT_EQ(sine, static_cast<float>(std::sin(double{angle})));
}

TEST(PortableMathTest, TheProgramsDefinitionsServeTheWholeProcess) {
    EXPECT_TRUE(engine::PortableMath::in_use());
}

}  // namespace
