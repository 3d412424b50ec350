#include "engine/core/PortableMath.hpp"

#include <cmath>

#if defined(__GLIBC__)
#include <dlfcn.h>
// glibc declares its maths functions noexcept in C++; the definitions must say the same.
#define VELMARO_LIBM_NOEXCEPT noexcept
#else
#define VELMARO_LIBM_NOEXCEPT
#endif

namespace {

float rounded(double value) { return static_cast<float>(value); }

}  // namespace

extern "C" {

float sinf(float x) VELMARO_LIBM_NOEXCEPT { return rounded(std::sin(double{x})); }
float cosf(float x) VELMARO_LIBM_NOEXCEPT { return rounded(std::cos(double{x})); }
// g++ joins a sinf and a cosf of the same angle into one sincosf.
void sincosf(float x, float* sine, float* cosine) VELMARO_LIBM_NOEXCEPT {
    *sine = rounded(std::sin(double{x}));
    *cosine = rounded(std::cos(double{x}));
}
float tanf(float x) VELMARO_LIBM_NOEXCEPT { return rounded(std::tan(double{x})); }
float asinf(float x) VELMARO_LIBM_NOEXCEPT { return rounded(std::asin(double{x})); }
float acosf(float x) VELMARO_LIBM_NOEXCEPT { return rounded(std::acos(double{x})); }
float atanf(float x) VELMARO_LIBM_NOEXCEPT { return rounded(std::atan(double{x})); }
float atan2f(float y, float x) VELMARO_LIBM_NOEXCEPT {
    return rounded(std::atan2(double{y}, double{x}));
}
float tanhf(float x) VELMARO_LIBM_NOEXCEPT { return rounded(std::tanh(double{x})); }
float log10f(float x) VELMARO_LIBM_NOEXCEPT { return rounded(std::log10(double{x})); }

}  // extern "C"

namespace engine {

bool PortableMath::in_use() {
#if defined(__GLIBC__)
    // What the dynamic linker hands every library asking for sinf.
    return dlsym(RTLD_DEFAULT, "sinf") == reinterpret_cast<void*>(&::sinf);
#else
    return true;  // a static link: the program's own definition is the only one
#endif
}

}  // namespace engine
