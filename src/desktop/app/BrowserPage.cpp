#include "desktop/app/BrowserPage.hpp"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <exception>
#include <iostream>
#endif

namespace velmaro::desktop {

#ifdef __EMSCRIPTEN__

namespace {

using Frames = std::function<bool()>;

// A fault in a frame stops the frames with a line on the console instead of tearing through
// the browser's callback.
void call_frame(void* frames) {
    auto* next = static_cast<Frames*>(frames);
    bool more = false;
    try {
        more = (*next)();
    } catch (const std::exception& error) {
        std::cerr << "velmaro: " << error.what() << "\n";
    }
    if (more) return;
    emscripten_cancel_main_loop();
    delete next;
    emscripten_run_script("if (Module.velmaroEnded) Module.velmaroEnded()");
}

}  // namespace

void BrowserPage::run_frames(std::function<bool()> frame) {
    // No timing of ours (0 frames a second): the browser's animation frames pace the game.
    emscripten_set_main_loop_arg(&call_frame, new Frames(std::move(frame)), 0, 1);
}

bool BrowserPage::take_back() {
    return emscripten_run_script_int("Module.velmaroTakeBack ? Module.velmaroTakeBack() : 0") != 0;
}

void BrowserPage::keep_saved_data() {
    emscripten_run_script("if (Module.velmaroKeepSaved) Module.velmaroKeepSaved()");
}

bool BrowserPage::hides(const SDL_Event& e) {
    return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_HIDDEN;
}

bool BrowserPage::touch_screen() {
    return emscripten_run_script_int("navigator.maxTouchPoints > 0 || 'ontouchstart' in window") !=
           0;
}

#else

void BrowserPage::run_frames(std::function<bool()> frame) {
    while (frame()) {
    }
}

bool BrowserPage::take_back() { return false; }

void BrowserPage::keep_saved_data() {}

bool BrowserPage::hides(const SDL_Event&) { return false; }

bool BrowserPage::touch_screen() { return false; }

#endif

}  // namespace velmaro::desktop
