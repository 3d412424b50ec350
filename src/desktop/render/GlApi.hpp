#pragma once
// The OpenGL the desktop draws with: libepoxy's loader in a desktop window, the browser's
// WebGL 2 (OpenGL ES 3.0) in a page. Every file that calls GL includes this one.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// After gl3.h: the extension constants (anisotropic filtering) it leaves out.
#include <GLES2/gl2ext.h>

#include <cstring>
#else
#include <epoxy/gl.h>
#endif

namespace velmaro::desktop {

// The current context offers the extension `name` (with its GL_ prefix).
inline bool gl_has_extension(const char* name) {
#ifdef __EMSCRIPTEN__
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* found = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        if (found != nullptr && std::strcmp(found, name) == 0) return true;
    }
    return false;
#else
    return epoxy_has_gl_extension(name);
#endif
}

}  // namespace velmaro::desktop
