#pragma once
// The SDL2 window and its OpenGL context: 3.3 core (or OpenGL ES 3.0 where that is all there
// is), resizable, high-dpi aware, with full-screen switching. Sizes come in two units: the
// window's (what the pointer reports) and the drawable's (framebuffer pixels).

#include <glm/vec2.hpp>
#include <string>

struct SDL_Window;

namespace velmaro::desktop {

class Window {
public:
    // Throws std::runtime_error with SDL's reason when no window or context can be made.
    Window(const std::string& title, int width, int height, bool fullscreen, bool vsync);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    void* gl_context() const { return context_; }
    bool es() const { return es_; }

    glm::ivec2 size() const;
    glm::ivec2 drawable() const;
    // Framebuffer pixels per window pixel (2 on a doubled display).
    float pixel_ratio() const;
    // Dots per inch of the display the window is on; 96 when SDL cannot tell.
    float dpi() const;
    void toggle_fullscreen();
    void swap() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    bool fullscreen_ = false;
};

}  // namespace velmaro::desktop
