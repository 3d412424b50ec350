#pragma once
// The float trigonometry the whole program uses, Bullet's shared library included.
//
// glibc and the browser build's C library round about one float sine, cosine or arc tangent
// in a hundred differently, and one last bit is enough for a level to take another course
// from the same seed. So the program defines these C functions itself (PortableMath.cpp):
// each is worked in double and rounded once to float, which both libraries get right to the
// last float bit but for a few inputs in a billion. The executable's definitions take the
// place of the C library's for every caller in the process (the dynamic linker looks in the
// executable first), so the physics library's rotations use them too.
//
// Overridden: sinf, cosf, sincosf, tanf, asinf, acosf, atanf, atan2f, tanhf, log10f. The
// others the game uses (sqrtf, expf, logf, powf, exp2f) come out the same in both libraries.

namespace engine::PortableMath {

// Whether the process's sinf is this program's (false would mean a link that lost it).
bool in_use();

}  // namespace engine::PortableMath
