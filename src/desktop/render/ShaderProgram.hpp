#pragma once
// A linked GLSL program. Sources are written without a version line and get one here:
// "#version 330 core" on desktop GL, "#version 300 es" with default precisions on GL ES,
// so the same shaders serve the phone.

#include "desktop/render/GlApi.hpp"

#include <map>
#include <string>
#include <string_view>

namespace velmaro::desktop {

class ShaderProgram {
public:
    // Whether the context is OpenGL ES; set once the context exists.
    static void set_es(bool es) { es_ = es; }
    static bool es() { return es_; }
    static std::string version_header();

    // Throws std::runtime_error with the compiler's log, naming the program.
    ShaderProgram(std::string name, std::string_view vertex, std::string_view fragment);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }
    // -1 for a uniform the compiler dropped, which GL ignores.
    GLint uniform(const char* name);

private:
    GLuint compile(GLenum stage, std::string_view source) const;

    std::string name_;
    GLuint id_ = 0;
    std::map<std::string, GLint, std::less<>> uniforms_;
    static inline bool es_ = false;
};

}  // namespace velmaro::desktop
