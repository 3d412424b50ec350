/*
 * Plays the game in an SDL window, from setting up sound, window and input to the closing speed
 * report. run() owns every object as a local and loops until a shared quit flag is set. Each pass
 * feeds SDL events to the key and pointer mappers, writes the resulting stick values into
 * engine::Input, then steps the game. The engine hands the scene back through a render callback,
 * which draws it with its widgets and updates the sound. Overlays go on top, and the swap comes
 * last, so a screenshot can still read the finished picture.
 */
#include "desktop/DesktopApp.hpp"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include "desktop/AudioBackend.hpp"
#include "desktop/InputMapper.hpp"
#include "desktop/OverlayDrawer.hpp"
#include "desktop/PointerInput.hpp"
#include "desktop/Renderer.hpp"
#include "desktop/ScreenshotWriter.hpp"
#include "desktop/ShaderProgram.hpp"
#include "desktop/UiDrawer.hpp"
#include "desktop/UiLayout.hpp"
#include "desktop/UiPainter.hpp"
#include "desktop/UiTextures.hpp"
#include "desktop/Window.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Screen.hpp"
#include "platform/Services.hpp"
#include "scenes/SplashScene.hpp"

namespace velmaro {

namespace {

using Clock = std::chrono::steady_clock;
using namespace desktop;

constexpr int kMouse = 0;
constexpr int kMouseCamera = 1;
// Each new finger counts up from here (100, 101, ...), so a touch can't share an id with the two
// mouse pointers.
constexpr int kFirstFinger = 100;
// With a fixed step, game time doesn't depend on drawing speed: 60 frames are one second of play,
// however long they took.
constexpr float kScreenshotStep = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.25f;  // a stall (a window drag) is not a leap in game time

// ImGui's context and its SDL and OpenGL backends, shut down in reverse.
class ImGuiSession {
public:
    ImGuiSession(const Window& window) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // With null names ImGui writes no settings or log file into the working directory.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.gl_context());
        ImGui_ImplOpenGL3_Init(window.es() ? "#version 300 es" : "#version 330 core");
    }
    ~ImGuiSession() {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    // A copy would shut the same global ImGui context down twice.
    ImGuiSession(const ImGuiSession&) = delete;
    ImGuiSession& operator=(const ImGuiSession&) = delete;
};

}  // namespace

DesktopApp::DesktopApp(DesktopOptions options) : options_(std::move(options)) {}

// Locals are destroyed in reverse order, so their declaration order matters: the ImGui session and
// the drawing objects go before the window that holds their GL context, and the game goes after
// them.
int DesktopApp::run() {
    const bool screenshot = options_.screenshot.has_value();
    // OpenAL reads its settings at its first call, so sound comes before anything else.
    AudioBackend audio(options_.audio_out);

    // Shared, because the quit callback given to the platform services holds its own copy and may
    // outlive this call.
    auto quit = std::make_shared<bool>(false);
    platform::Services::set_data_directory(options_.game.data_dir);
    platform::Services::use_desktop_defaults([quit] { *quit = true; });
    Game game(options_.game);

    Window window("Velmaro", options_.width, options_.height, options_.fullscreen,
                  !screenshot && options_.vsync);
    ShaderProgram::set_es(window.es());
    ImGuiSession imgui(window);
    UiPainter painter(window.pixel_ratio());
    Renderer renderer(&game.content().city);
    InputMapper keys;
    PointerInput pointers;
    UiTextures sprites;
    UiDrawer ui(painter, sprites, keys, pointers);
    OverlayDrawer overlays(painter, keys);

    glm::vec2 window_size = glm::vec2(window.size());
    // Outside the window until the first motion event gives a real position.
    glm::vec2 mouse{-1.0f};
    bool rendered = false;
    bool loading = false;
    // Runs inside game.frame(). It uses ImGui's background draw list, so the loop must have called
    // ImGui::NewFrame() first. It sets `rendered` so the loop can tell whether a scene was drawn.
    game.engine().set_render([&](engine::Scene& scene) {
        rendered = true;
        renderer.render(scene, window.drawable(), scene.name() != std::string(SplashScene::kName));
        ui.draw(ImGui::GetBackgroundDrawList(), scene, window_size, mouse, true);
        // The game's own loading overlays are widgets; ours covers a background build only
        // when the scene shows nothing else.
        loading = game.engine().loading() && !UiDrawer::has_visible_widgets(scene);
        // Before the frame's deferred destroys, so a sound on a dying object is still heard.
        audio.update(&scene);
    });
    game.start();

    std::map<SDL_FingerID, int> fingers;
    int next_finger = kFirstFinger;
    // Keeps the last value reported for each on-screen axis; one never reported reads as 0.
    std::map<std::string, float> stick_axes;
    bool overlay_pointer = false;  // the left button or a finger went down on an overlay
    // Looked up on each use, so no scene pointer is kept from one frame to the next.
    auto scene = [&game] { return game.engine().scene(); };

    // Overlays get the first chance at a press; one they take never reaches the game's pointers.
    auto pointer_down = [&](int id, glm::vec2 at) {
        if (overlays.press(at)) {
            overlay_pointer = true;
            return;
        }
        pointers.down(id, at, scene(), window_size);
    };
    auto pointer_up = [&](int id, glm::vec2 at) {
        if (overlay_pointer) {
            overlay_pointer = false;
            overlays.release(at);
        }
        pointers.up(id, at, window_size);
    };

    auto handle = [&](const SDL_Event& e) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
            case SDL_QUIT:
                *quit = true;
                break;
            case SDL_WINDOWEVENT:
                // Key and button releases may go to another window from now on, so all held input
                // is let go here; otherwise a key could stay down.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    keys.release_all();
                    pointers.cancel_all();
                    game.pause();
                }
                break;
            case SDL_KEYDOWN: {
                if (e.key.repeat != 0) break;
                // Scancodes name the physical key whatever the keyboard layout, and key-up uses
                // the same names, so press and release match.
                const std::string key = SDL_GetScancodeName(e.key.keysym.scancode);
                if (key == "F11" || (key == "Return" && (e.key.keysym.mod & KMOD_ALT) != 0)) {
                    window.toggle_fullscreen();
                } else if (key == "F1") {
                    overlays.toggle_help();
                } else if (!overlays.key(key)) {
                    keys.key_down(key, scene(), window_size);
                }
                break;
            }
            case SDL_KEYUP:
                keys.key_up(SDL_GetScancodeName(e.key.keysym.scancode), scene(), window_size);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also reports touches as mouse events. The finger cases handle those, so
                // without this check one tap would count twice.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (e.button.button == SDL_BUTTON_LEFT)
                    pointer_down(kMouse, {e.button.x, e.button.y});
                if (e.button.button == SDL_BUTTON_RIGHT && !overlays.modal()) {
                    pointers.down_touch_pad(kMouseCamera, {e.button.x, e.button.y});
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (e.button.button == SDL_BUTTON_LEFT)
                    pointer_up(kMouse, {e.button.x, e.button.y});
                if (e.button.button == SDL_BUTTON_RIGHT)
                    pointers.up(kMouseCamera, {e.button.x, e.button.y}, window_size);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                mouse = {e.motion.x, e.motion.y};
                pointers.move(kMouse, mouse, window_size);
                pointers.move(kMouseCamera, mouse, window_size);
                break;
            case SDL_FINGERDOWN: {
                // A fresh id per touch, even when SDL reuses its own finger id.
                const int id = next_finger++;
                fingers[e.tfinger.fingerId] = id;
                pointer_down(id,
                             UiLayout::touch_to_window({e.tfinger.x, e.tfinger.y}, window_size));
                break;
            }
            case SDL_FINGERMOTION:
                // A lookup with [] would insert 0 for an unknown finger, which is the mouse's id.
                if (auto it = fingers.find(e.tfinger.fingerId); it != fingers.end()) {
                    pointers.move(
                        it->second,
                        UiLayout::touch_to_window({e.tfinger.x, e.tfinger.y}, window_size),
                        window_size);
                }
                break;
            case SDL_FINGERUP:
                if (auto it = fingers.find(e.tfinger.fingerId); it != fingers.end()) {
                    pointer_up(it->second,
                               UiLayout::touch_to_window({e.tfinger.x, e.tfinger.y}, window_size));
                    fingers.erase(it);
                }
                break;
            default:
                break;
        }
    };

    int status = 0;
    long frames = 0;
    // Speed is measured once the first frames, which make the textures, are behind.
    constexpr long kWarmUpFrames = 10;
    Clock::time_point began = Clock::now();
    Clock::time_point last = began;
    while (!*quit) {
        // Refreshed before the events, whose handlers use it to place pointers after a resize.
        window_size = glm::vec2(window.size());
        const glm::ivec2 drawable = window.drawable();
        engine::Screen::set(drawable.x, drawable.y, window.dpi());

        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        if (*quit) break;

        // The sticks: held keys win over the on-screen stick; a modal overlay stills both.
        const PointerInput::Axes axes = pointers.frame(window_size);
        for (const auto& [name, value] : axes.joystick) stick_axes[name] = value;
        const bool modal = overlays.modal();
        for (const std::string& name : InputMapper::axis_names()) {
            const float value = keys.axis_held(name) ? keys.axis(name) : stick_axes[name];
            // Under a modal overlay a zero is written rather than nothing, so the last push
            // doesn't linger in the engine's input.
            engine::Input::set_axis(name, modal ? 0.0f : value);
        }
        engine::Input::set_axis(PointerInput::kTouchX, modal ? 0.0f : axes.touch.x);
        engine::Input::set_axis(PointerInput::kTouchY, modal ? 0.0f : axes.touch.y);

        const Clock::time_point now = Clock::now();
        const float measured = std::chrono::duration<float>(now - last).count();
        last = now;
        // A two-second stall counts as 0.25 s, while a 16 ms frame passes unchanged.
        const float dt = screenshot ? kScreenshotStep : std::clamp(measured, 0.0f, kLongestFrame);

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        rendered = false;
        game.frame(dt);
        // No scene was drawn, so the callback neither filled the back buffer nor updated the
        // sound; both happen here instead.
        if (!rendered) {
            renderer.clear(window.drawable());
            audio.update(scene());
        }
        // The scale is density over 160, less the pixel ratio: 320 dpi at ratio 2 gives 320 / 160
        // / 2 = 1.
        overlays.draw(ImGui::GetForegroundDrawList(), window_size,
                      window.dpi() / 160.0f / std::max(window.pixel_ratio(), 1.0f), loading);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (++frames == kWarmUpFrames) began = Clock::now();

        // Must come before the swap, after which the back buffer's contents are undefined. A frame
        // count of 0 or less still renders one frame.
        if (screenshot && frames >= options_.frames) {
            const glm::ivec2 size = window.drawable();
            std::string error;
            if (ScreenshotWriter::save(*options_.screenshot, size.x, size.y,
                                       ScreenshotWriter::read_back_buffer(size.x, size.y), error)) {
                engine::Log::write("Desktop: saved " + options_.screenshot->string() + " after " +
                                   std::to_string(frames) + " frames");
            } else {
                engine::Log::write("Desktop: " + error);
                // A failed save still ends the run, but with exit status 1.
                status = 1;
            }
            *quit = true;
        }
        window.swap();

        if (!screenshot && !options_.vsync && options_.fps_cap > 0) {
            // Counted from this frame's `now`, so work already done shortens the sleep: a cap of
            // 50 allows 20 ms, and 12 ms of work leaves 8. A deadline already past doesn't wait.
            const auto next = now + std::chrono::duration<double>(1.0 / options_.fps_cap);
            std::this_thread::sleep_until(next);
        }
    }

    const float seconds = std::chrono::duration<float>(Clock::now() - began).count();
    // 310 frames leave 300 measured; over 5 s that reports 60 fps. A run of 10 frames or fewer
    // reports 0.
    const long measured_frames = frames - kWarmUpFrames;
    char line[200];
    std::snprintf(
        line, sizeof line,
        "Desktop: %ld frames, %.0f fps; last frame %zu draw calls, %zu instances, %zu particles",
        frames,
        measured_frames > 0 && seconds > 0.0f ? static_cast<float>(measured_frames) / seconds
                                              : 0.0f,
        renderer.stats().draw_calls, renderer.stats().instances, renderer.stats().particles);
    engine::Log::write(line);

    keys.release_all();
    pointers.cancel_all();
    // The quit step saves the preferences.
    game.quit();
    // The callback refers to locals that are destroyed before the game, so the engine must not
    // keep it.
    game.engine().set_render({});
    return status;
}

}  // namespace velmaro
