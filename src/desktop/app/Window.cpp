/*
 * Opens an SDL window together with a current OpenGL context and owns both until destruction. The
 * constructor tries the context profiles in order and keeps the first that works, recording in es_
 * which one it was. The size methods query SDL at each call, so they follow resizing and moves
 * between displays.
 */
#include "desktop/app/Window.hpp"

#include <SDL.h>

#include <stdexcept>

#include "engine/core/Log.hpp"

namespace velmaro::desktop {

namespace {
// Sets the attributes for the next window and context: OpenGL ES 3.0 when `es` is true, else
// forward-compatible core 3.3. SDL reads the framebuffer ones while creating the window, so this
// has to run before SDL_CreateWindow.
void request(bool es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, es ? 0 : SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}
}  // namespace

Window::Window(const std::string& title, int width, int height, bool fullscreen, bool vsync) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    fullscreen_ = fullscreen;
#ifdef __EMSCRIPTEN__
    // The page's WebGL 2 is OpenGL ES 3.0 and nothing else.
    const bool profiles[] = {true};
#else
    const bool profiles[] = {false, true};
#endif
    for (bool es : profiles) {
        request(es);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, flags);
        if (window_ == nullptr) continue;
        context_ = SDL_GL_CreateContext(window_);
        if (context_ != nullptr) {
            es_ = es;
            break;
        }
        // The next profile needs a new window, as this one was created with the attributes of the
        // failed attempt.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (window_ == nullptr || context_ == nullptr) {
        // Copied before the shutdown below, which could change SDL's error text. The destructor
        // does not run when a constructor throws, so the video system is released here.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open a window with OpenGL 3.3 or OpenGL ES 3.0: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
#ifdef __EMSCRIPTEN__
    // The browser paces the frames; SDL's swap interval there would re-time a main loop that
    // does not exist yet.
    (void)vsync;
#else
    // Some drivers report failure although their swap interval is already off: not an error.
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
#endif
    SDL_SetWindowMinimumSize(window_, 320, 240);
}

Window::~Window() {
    // The context goes before the window it was made for.
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // At least 1 in each direction, so that pixel_ratio() cannot divide by zero.
    return {std::max(w, 1), std::max(h, 1)};
}

glm::ivec2 Window::drawable() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

float Window::pixel_ratio() const {
    return static_cast<float>(drawable().x) / static_cast<float>(size().x);
}

float Window::dpi() const {
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
        return ddpi;
    // Without a reported density, assumes 96 dots per inch scaled by the pixel ratio: a ratio of 2
    // gives 192.
    return 96.0f * pixel_ratio();
}

void Window::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::Log::write(std::string("Desktop: cannot switch full screen: ") + SDL_GetError());
        // Undoes the flip, so that the flag still matches the window and the next call tries the
        // same switch again.
        fullscreen_ = !fullscreen_;
    }
}

void Window::swap() const { SDL_GL_SwapWindow(window_); }

}  // namespace velmaro::desktop
