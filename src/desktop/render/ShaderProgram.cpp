/*
 * Compiles a vertex and a fragment shader, links them and caches the uniform locations of the
 * result. set_es() must have been given the right value before a program is constructed, because
 * the header is chosen at compile time. A constructor that throws runs no destructor, so each
 * failure path deletes its own GL objects first.
 */
#include "desktop/render/ShaderProgram.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace velmaro::desktop {

std::string ShaderProgram::version_header() {
    if (es_) {
        // GLSL ES has no default precision for floats in fragment shaders, nor for these two
        // sampler types, so shaders using them would not compile without these lines.
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2DArray;\n"
               "precision highp sampler2DShadow;\n";
    }
    return "#version 330 core\n";
}

GLuint ShaderProgram::compile(GLenum stage, std::string_view source) const {
    const std::string full = version_header() + std::string(source);
    GLuint shader = glCreateShader(stage);
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The length includes the closing zero and is 0 when there is no log; the one zeroed char
        // kept then still reads as an empty string.
        std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error("shader " + name_ +
                                 (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + std::string(log.data()));
    }
    return shader;
}

ShaderProgram::ShaderProgram(std::string name, std::string_view vertex, std::string_view fragment)
    : name_(std::move(name)) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragment);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // An attached shader is only marked for deletion here and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
        glGetProgramInfoLog(id_, length, nullptr, log.data());
        glDeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error("shader " + name_ + " does not link: " + std::string(log.data()));
    }
}

ShaderProgram::~ShaderProgram() {
    if (id_ != 0) glDeleteProgram(id_);
}

GLint ShaderProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    // A location is fixed once the program is linked, so it is asked for once per name; a -1 is
    // cached as well.
    if (it == uniforms_.end()) it = uniforms_.emplace(name, glGetUniformLocation(id_, name)).first;
    return it->second;
}

}  // namespace velmaro::desktop
