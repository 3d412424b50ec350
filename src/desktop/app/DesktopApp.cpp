#include "desktop/app/DesktopApp.hpp"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <glm/geometric.hpp>
#include <memory>
#include <optional>
#include <stdexcept>

#include "autoplay/AutoplaySession.hpp"
#include "autoplay/HumanLimits.hpp"
#include "desktop/app/BrowserPage.hpp"
#include "desktop/app/FramePacer.hpp"
#include "desktop/app/ScreenshotWriter.hpp"
#include "desktop/app/StatsRecorder.hpp"
#include "desktop/app/Window.hpp"
#include "desktop/audio/AudioBackend.hpp"
#include "desktop/hud/CombatHud.hpp"
#include "desktop/hud/HudControls.hpp"
#include "desktop/hud/HudVisibility.hpp"
#include "desktop/hud/LowHealthWarning.hpp"
#include "desktop/hud/MiniMapPanel.hpp"
#include "desktop/hud/MissionPointer.hpp"
#include "desktop/hud/MissionTargets.hpp"
#include "desktop/hud/OverlayDrawer.hpp"
#include "desktop/hud/UiDrawer.hpp"
#include "desktop/hud/UiLayout.hpp"
#include "desktop/hud/UiPainter.hpp"
#include "desktop/hud/UiTextures.hpp"
#include "desktop/hud/ZoneHoverHint.hpp"
#include "desktop/input/InputMapper.hpp"
#include "desktop/hud/TouchStick.hpp"
#include "desktop/input/PointerInput.hpp"
#include "desktop/render/Renderer.hpp"
#include "state/GameConstants.hpp"
#include "desktop/render/RobotShowcase.hpp"
#include "desktop/render/ShaderProgram.hpp"
#include "engine/audio/BackgroundClips.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/ScopeGuard.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "headless/ScriptRunner.hpp"
#include "headless/SignalWatch.hpp"
#include "platform/Services.hpp"
#include "level/GpUiManager.hpp"
#include "scenes/CityNavigation.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/SplashScene.hpp"

namespace velmaro {

namespace {

using Clock = std::chrono::steady_clock;
using namespace desktop;

constexpr int kMouse = 0;
constexpr int kMouseCamera = 1;
constexpr int kFirstFinger = 100;
constexpr float kLongestFrame = 0.25f;  // a stall (a window drag) is not a leap in game time
// Speed is measured once the first frames, which make the textures, are behind.
constexpr long kWarmUpFrames = 10;
// How often a fast-forwarded script shows a picture.
constexpr auto kFastForwardPicture = std::chrono::milliseconds(66);

// ImGui's context and its SDL and OpenGL backends, shut down in reverse.
class ImGuiSession {
public:
    ImGuiSession(const Window& window) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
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
    ImGuiSession(const ImGuiSession&) = delete;
    ImGuiSession& operator=(const ImGuiSession&) = delete;
};

// The robot is in the air: the climb keys tilt its view.
bool robot_flying() {
    const GamePlayManager* coordinator = GamePlayManager::instance.get();
    const HeroCtrl* robot = coordinator ? coordinator->playerController.get() : nullptr;
    return robot != nullptr && robot->is_active_and_enabled() && robot->PlayerState();
}

// One run of the window: every object it holds, from the sound device to the last picture's
// timings, and the frame loop's steps. It lives on the heap, so that the browser's frame
// loop, which calls back once per animation frame, finds it as the desktop's loop does.
class Session {
public:
    explicit Session(const DesktopOptions& options);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool scripted() const { return scripted_; }
    // One frame of the interactive loop with its picture shown; false once the run is over.
    bool step();
    // Plays the script to its end; its exit status.
    int play_script();
    // The run's last line and the quit step; the exit status of a run that ended with `status`.
    int finish(int status);

private:
    engine::Scene* scene() { return game.engine().scene(); }
    void paint(engine::Scene& scene);
    void pointer_down(int id, glm::vec2 at);
    void pointer_up(int id, glm::vec2 at);
    void note_stick_travel(engine::Scene& scene);
    void handle(const SDL_Event& e);
    void begin_picture();
    void end_picture();
    bool frame(float dt);
    void present();
    bool save_picture(const std::filesystem::path& file, std::string& error);

    const DesktopOptions options_;
    const bool scripted_;
    const bool screenshot_;
    // Scripts and screenshots step the game by a fixed amount, whatever the frame took.
    const bool fixed_step_;
    const int fps_;
    const float fixed_seconds_;
    std::ifstream script_;
    AudioBackend audio;
    engine::ScopeGuard<void (*)()> stop_music;
    std::shared_ptr<bool> quit;
    Game game;
    std::unique_ptr<Bot> bot;
    Window window;
    ImGuiSession imgui;
    UiPainter painter;
    Renderer renderer;
    InputMapper keys;
    PointerInput pointers;
    UiTextures sprites;
    UiDrawer ui;
    RobotShowcase showcase;
    OverlayDrawer overlays;
    MissionPointer pointer;
    const LowHealthWarning warning;
    CombatHud::Shown marks_shown;
    MiniMapPanel minimap;
    ZoneHoverHint zone_hint;
    std::optional<StatsRecorder> stats;
    FramePacer pacer;

    glm::vec2 window_size;
    glm::vec2 mouse{-1.0f};
    bool rendered = false;
    bool loading = false;
    // A script draws its frames only as often as a person could follow, and always for a
    // screenshot, so that it runs as fast as the game goes. The benchmarks' figures want
    // every frame drawn.
    bool every_frame = true;
    bool draw_now = true;          // this frame gets a picture
    bool picture_pending = false;  // a picture is in the back buffer, not yet shown
    float picture_seconds = 0.0f;  // game time since the last picture
    Clock::time_point last_picture = Clock::now();
    Clock::duration picture_cost{};  // drawing and swapping the last picture
    long pictures = 0;
    std::optional<ScriptRunner> runner;

    std::map<SDL_FingerID, int> fingers;
    int next_finger = kFirstFinger;
    std::map<std::string, float> stick_axes;
    bool overlay_pointer = false;  // the left button or a finger went down on an overlay
    bool touch = BrowserPage::touch_screen();  // the player plays by touch, not keys and mouse
    std::optional<glm::vec3> stick_from;       // where the player was when a stick was taken

    long frames = 0;
    double game_seconds = 0.0;
    int autoplay_status = 0;
    Clock::time_point began = Clock::now();
    std::optional<long> first_rss;
    Clock::time_point last_frame = Clock::now();
    bool screenshot_failed_ = false;
    bool back_held_ = false;  // the back gesture's key is down until the next frame
};

Session::Session(const DesktopOptions& options)
    : options_(options),
      scripted_(options.script.has_value()),
      screenshot_(!scripted_ && options.screenshot.has_value()),
      fixed_step_(scripted_ || screenshot_),
      fps_(std::max(options.fps, 1)),
      fixed_seconds_(1.0f / static_cast<float>(fps_)),
      script_([this] {
          std::ifstream script;
          if (scripted_) script = ScriptRunner::open(*options_.script);
          if (scripted_ && options_.screenshot) {
              engine::Log::write("Desktop: a script takes its pictures with `screenshot FILE`; " +
                                 options_.screenshot->string() + " is not written");
          }
          return script;
      }()),
      audio(options.audio_out),
      stop_music([this] {
          // Music is rendered only where it can be heard; a recording waits for it, so that
          // every take holds the same sound at the same time.
          using Music = engine::BackgroundClips::Mode;
          engine::BackgroundClips::set_mode(!audio.active()      ? Music::off
                                            : options_.audio_out ? Music::blocking
                                                                 : Music::background);
          return +[] { engine::BackgroundClips::clear(); };
      }()),
      quit([this] {
          if (options_.now) platform::DeviceClock::start_at(*options_.now);
          auto quit = std::make_shared<bool>(false);
          platform::Services::set_data_directory(options_.game.data_dir);
          // A script meets the stand-ins of the headless run (no network, ads that wait for
          // the script), so what it expects there holds in a window too.
          if (scripted_) {
              platform::Services::use_headless_defaults([quit] { *quit = true; });
          } else {
              platform::Services::use_desktop_defaults([quit] { *quit = true; });
          }
          return quit;
      }()),
      game(options.game),
      bot([this]() -> std::unique_ptr<Bot> {
          if (!options_.autoplay || scripted_) return nullptr;
          auto bot = std::make_unique<Bot>(
              HumanLimits::load(options_.game.content_dir, options_.autoplay_profile),
              CityNavigation::mesh(game.content().city), options_.game.seed);
          if (options_.game.level) {
              bot->play_level(*options_.game.level);
          } else {
              bot->choose_next(AutoplaySession::first_level_of_journey());
              bot->after_level(Bot::AfterLevel::Next);
          }
          return bot;
      }()),
      window([this] {
          // Before SDL starts: it leaves signals alone that already have a handler, so closing
          // the terminal, ^C and a kill all end the run through the quit step.
          SignalWatch::install();
          return Window("Velmaro", options_.width, options_.height, options_.fullscreen,
                        !fixed_step_ && options_.vsync);
      }()),
      imgui([this]() -> const Window& {
          ShaderProgram::set_es(window.es());
          return window;
      }()),
      painter(window.pixel_ratio()),
      renderer(&game.content().city, options_.game.content_dir / "models"),
      ui(painter, sprites, keys, pointers),
      showcase(renderer),
      overlays(painter, keys),
      pointer(painter),
      minimap(painter, &game.content().city),
#ifdef __EMSCRIPTEN__
      // The browser paces the frames by its own animation frames.
      pacer(0),
#else
      pacer(!fixed_step_ && !options.vsync ? options.fps_cap : 0),
#endif
      window_size(glm::vec2(window.size())) {
    {
        std::vector<std::string> lights;
        for (const LevelRecord& level : game.content().levels) lights.push_back(level.light);
        renderer.set_level_lights(std::move(lights));
    }
    renderer.set_quality(options_.quality);
    ui.set_showcase(&showcase);
    if (options_.stats) {
        stats.emplace(*options_.stats, fps_);
    } else if (const char* file = std::getenv("VELMARO_STATS"); file != nullptr && *file != '\0') {
        stats.emplace(file, fps_);
    }
    every_frame = !scripted_ || stats.has_value();
    game.engine().set_render([this](engine::Scene& scene) {
        rendered = true;
        picture_seconds += engine::Time::delta_time();
        zone_hint.update(ZoneHoverHint::held_back(scene), ZoneHoverHint::stick_pushed(),
                         engine::Time::delta_time());
        if (draw_now) paint(scene);
        // Before the frame's deferred destroys, so a sound on a dying object is still heard.
        audio.update(&scene);
    });
    // The runner listens to the log before the first scene wakes, so scripts see its lines.
    if (scripted_) {
        runner.emplace(game, fps_, std::cout);
        runner->stop_when(quit);
    }
    game.start();
    if (const std::string& why = game.preferences().saving_off_reason(); !why.empty()) {
        platform::Services::device().showToast("Progress is not saved in this run: " + why);
    }
    last_frame = Clock::now();
}

void Session::paint(engine::Scene& scene) {
    const std::vector<RobotRecord>& robots = game.content().robots;
    const auto played = static_cast<std::size_t>(std::max(GameConstants::currentRobot, 0));
    if (played < robots.size()) renderer.set_player_robot(robots[played].body_texture);
    renderer.render(scene, window.drawable(), scene.name() != std::string(SplashScene::kName),
                    std::min(picture_seconds, kLongestFrame));
    picture_seconds = 0.0f;
    // Under the widgets, so the HUD's dialogs cover the sights and the guides; a cutscene
    // shows none of them.
    bool heartbeat = false;
    if (HudVisibility(scene).hud_shown()) {
        const std::vector<engine::ScreenRect> controls =
            HudControls::rects(HudControls::of(scene, window_size));
        if (scene.name() == std::string(GamePlayScene::kName)) {
            const CombatEffects::Aim& aim = renderer.combat().aim();
            CombatHud::draw(ImGui::GetBackgroundDrawList(), window_size, aim,
                            renderer.view_matrix(), renderer.projection_matrix(), controls,
                            marks_shown);
            heartbeat = LowHealthWarning::warns(aim.health);
        }
        const MissionTargets targets = MissionTargets::of(scene);
        if (MiniMapPanel::shown(scene))
            minimap.draw(ImGui::GetBackgroundDrawList(), scene, targets, window_size);
        pointer.draw(ImGui::GetBackgroundDrawList(), scene, targets, window_size, controls);
        zone_hint.draw(ImGui::GetBackgroundDrawList(), painter, keys, window_size, controls);
    }
    audio.set_cue(warning.heartbeat(), heartbeat);
    // Keys mean nothing to a player on a touch screen.
    ui.draw(ImGui::GetBackgroundDrawList(), scene, window_size, mouse, !touch);
    // The game's own loading overlays are widgets; ours covers a background build only
    // when the scene shows nothing else.
    loading = game.engine().loading() && !UiDrawer::has_visible_widgets(scene);
}

void Session::pointer_down(int id, glm::vec2 at) {
    if (overlays.press(at)) {
        overlay_pointer = true;
        return;
    }
    pointers.down(id, at, scene(), window_size);
}

void Session::pointer_up(int id, glm::vec2 at) {
    if (overlay_pointer) {
        overlay_pointer = false;
        overlays.release(at);
    }
    pointers.up(id, at, window_size);
}

// In the page, how far a push of the on-screen stick took the player, for its checks.
void Session::note_stick_travel([[maybe_unused]] engine::Scene& scene) {
#ifdef __EMSCRIPTEN__
    const bool pushed = std::any_of(stick_axes.begin(), stick_axes.end(),
                                    [](const auto& axis) { return axis.second != 0.0f; });
    if (pushed == stick_from.has_value()) return;
    const std::optional<MissionTargets::Player> player = MissionTargets::of(scene).player;
    if (pushed && player) stick_from = player->position;
    if (!pushed && stick_from) {
        const float metres = player ? glm::distance(*stick_from, player->position) : 0.0f;
        char line[64];
        std::snprintf(line, sizeof line, "Touch: the stick moved the player %.1f m", metres);
        engine::Log::write(line);
        stick_from.reset();
    }
#endif
}

void Session::handle(const SDL_Event& e) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type == SDL_QUIT) {
        *quit = true;
        return;
    }
    // A script owns the game's input; the person can only close the window.
    if (scripted_) return;
    if (bot &&
        (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN)) {
        bot->let_go(scene());
        bot.reset();
        engine::Log::write("Autoplay: the player has the controls");
        return;
    }
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || BrowserPage::hides(e)) {
                keys.release_all();
                pointers.cancel_all();
                game.pause();
            }
            // A page out of sight leaves the level paused, as its pause button would.
            if (BrowserPage::hides(e)) {
                if (engine::Scene* s = scene()) {
                    if (auto* hud = s->find_component<GpUiManager>()) hud->pause_if_playing();
                }
            }
            break;
        case SDL_KEYDOWN: {
            if (e.key.repeat != 0) break;
            const std::string key = SDL_GetScancodeName(e.key.keysym.scancode);
            // Escape is also the phone's back gesture, which says nothing of a keyboard.
            if (key != "Escape") touch = false;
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
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            touch = false;
            if (e.button.button == SDL_BUTTON_LEFT) pointer_down(kMouse, {e.button.x, e.button.y});
            if (e.button.button == SDL_BUTTON_RIGHT && !overlays.modal()) {
                pointers.down_touch_pad(kMouseCamera, {e.button.x, e.button.y});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) pointer_up(kMouse, {e.button.x, e.button.y});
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
            const int id = next_finger++;
            fingers[e.tfinger.fingerId] = id;
            touch = true;
            pointer_down(id, UiLayout::touch_to_window({e.tfinger.x, e.tfinger.y}, window_size));
            break;
        }
        case SDL_FINGERMOTION:
            if (auto it = fingers.find(e.tfinger.fingerId); it != fingers.end()) {
                pointers.move(it->second,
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
}

void Session::begin_picture() {
    showcase.begin_picture();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    last_picture = Clock::now();
}

void Session::end_picture() {
    overlays.draw(ImGui::GetForegroundDrawList(), window_size,
                  window.dpi() / 160.0f / std::max(window.pixel_ratio(), 1.0f), loading);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    picture_pending = true;
    picture_cost = Clock::now() - last_picture;
    ++pictures;
}

// One frame of `dt` seconds: the events, the sticks, the game's frame with its picture, the
// overlays. The swap is left to the caller, so the picture can still be read back. False
// when the window was closed meanwhile.
bool Session::frame(float dt) {
    window_size = glm::vec2(window.size());
    const glm::ivec2 drawable = window.drawable();
    engine::Screen::set(drawable.x, drawable.y, window.dpi());

    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (*quit) return false;

    if (!scripted_ && !bot) {
        // The sticks: held keys win over the on-screen stick; a modal overlay stills both.
        const PointerInput::Axes axes = pointers.frame(window_size);
        for (const auto& [name, value] : axes.joystick) stick_axes[name] = value;
        const bool modal = overlays.modal();
        for (const std::string& name : InputMapper::axis_names()) {
            const float value = keys.axis_held(name) ? keys.axis(name) : stick_axes[name];
            engine::Input::set_axis(name, modal ? 0.0f : value);
        }
        engine::Input::set_axis(PointerInput::kTouchX, modal ? 0.0f : axes.touch.x);
        engine::Input::set_axis(PointerInput::kTouchY,
                                modal ? 0.0f : keys.touch_pitch(axes.touch.y, robot_flying()));
        if (engine::Scene* s = scene()) {
            TouchStick::update(*s, touch, pointers, window_size);
            note_stick_travel(*s);
        }
    }

    // Pictures take at most a quarter of a fast-forward, however slow the renderer.
    draw_now = every_frame || Clock::now() - last_picture >=
                                  std::max<Clock::duration>(kFastForwardPicture, 3 * picture_cost);
    if (draw_now) begin_picture();
    rendered = false;
    if (bot) {
        if (engine::Scene* s = scene()) bot->step(*s, dt * engine::Time::time_scale());
        for (const LevelOutcome& o : bot->take_outcomes()) {
            engine::Log::write(AutoplaySession::summary(o));
            if (options_.game.level) {
                autoplay_status = o.result == LevelOutcome::Result::Won ? 0 : 1;
                *quit = true;
            }
        }
    }
    game.frame(dt);
    game_seconds += dt;
    if (!rendered) {
        if (draw_now) renderer.clear(window.drawable());
        audio.update(scene());
    }
    audio.mix(dt);
    if (draw_now) end_picture();
    if (++frames == kWarmUpFrames) {
        began = Clock::now();
        first_rss = StatsRecorder::resident_kb();
    }
    if (stats) {
        const Renderer::Stats& r = renderer.stats();
        stats->frame({game_seconds, r.draw_calls, r.instances, r.particles});
    }
    return true;
}

void Session::present() {
    if (!picture_pending) return;
    const Clock::time_point swapping = Clock::now();
    window.swap();
    picture_pending = false;
    picture_cost += Clock::now() - swapping;
}

// The picture of the game as it is now: the last frame's when it is still in the back buffer,
// else drawn afresh (the game does not move for it).
bool Session::save_picture(const std::filesystem::path& file, std::string& error) {
    if (!picture_pending) {
        draw_now = true;
        begin_picture();
        if (engine::Scene* s = scene()) {
            paint(*s);
        } else {
            renderer.clear(window.drawable());
        }
        end_picture();
    }
    const glm::ivec2 size = window.drawable();
    if (!ScreenshotWriter::save(file, size.x, size.y,
                                ScreenshotWriter::read_back_buffer(size.x, size.y), error)) {
        return false;
    }
    engine::Log::write("Desktop: saved " + file.string() + " after " + std::to_string(frames) +
                       " frames");
    return true;
}

int Session::play_script() {
    // The swap waits for the next frame, so `screenshot` reads the last one drawn.
    runner->set_frame_step([this](float dt) {
        present();
        if (frame(dt)) pacer.wait();
    });
    runner->set_view_switch([this](const std::string& name, bool on) {
        if (name == "effects") {
            renderer.set_effects(on);
        } else if (name == "player-mask") {
            renderer.set_player_mask(on);
        } else if (name == "sights") {
            marks_shown.sights = on;
        } else if (name == "enemy-bars") {
            marks_shown.enemy_bars = on;
        } else if (name == "edge-markers") {
            marks_shown.edge_markers = on;
        } else {
            throw std::invalid_argument(
                "no view switch '" + name +
                "' (effects, player-mask, sights, enemy-bars, edge-markers)");
        }
        picture_pending = false;  // the next screenshot draws afresh
    });
    runner->set_screenshot([this](const std::string& file) {
        std::string error;
        if (!save_picture(file, error)) throw std::runtime_error(error);
    });
    const int status = runner->run(script_, options_.script->filename().string());
    runner.reset();
    present();
    return status;
}

bool Session::step() {
    if (*quit || SignalWatch::requested()) return false;
    // The phone's back gesture is the back key, let go a frame later so the game sees it held.
    if (back_held_ || BrowserPage::take_back()) {
        SDL_Event back{};
        back.type = back_held_ ? SDL_KEYUP : SDL_KEYDOWN;
        back.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        back.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&back);
        back_held_ = !back_held_;
    }
    const std::uint64_t writes = engine::Prefs::store().writes();
    const Clock::time_point now = Clock::now();
    const float measured = std::chrono::duration<float>(now - last_frame).count();
    last_frame = now;
    const bool went_on =
        frame(fixed_step_ ? fixed_seconds_ : std::clamp(measured, 0.0f, kLongestFrame));
    if (engine::Prefs::store().writes() != writes) BrowserPage::keep_saved_data();
    if (!went_on) return false;
    if (screenshot_ && frames >= options_.frames) {
        std::string error;
        if (!save_picture(*options_.screenshot, error)) {
            engine::Log::write("Desktop: " + error);
            screenshot_failed_ = true;
        }
        *quit = true;
    }
    present();
    pacer.wait();
    return true;
}

int Session::finish(int status) {
    if (screenshot_failed_) status = 1;
    const float seconds = std::chrono::duration<float>(Clock::now() - began).count();
    const long measured_frames = frames - kWarmUpFrames;
    char line[260];
    std::snprintf(
        line, sizeof line,
        "Desktop: %ld frames (%ld drawn), %.0f fps; last picture %zu draw calls, %zu instances, "
        "%zu particles; resident %ld kB after warm-up, %ld kB at the end",
        frames, pictures,
        measured_frames > 0 && seconds > 0.0f ? static_cast<float>(measured_frames) / seconds
                                              : 0.0f,
        renderer.stats().draw_calls, renderer.stats().instances, renderer.stats().particles,
        first_rss.value_or(-1), StatsRecorder::resident_kb().value_or(-1));
    engine::Log::write(line);
    const Renderer::Stats& r = renderer.stats();
    std::snprintf(line, sizeof line,
                  "Desktop: quality %s; the sun's map drawn %zu times; last picture %d screen "
                  "passes, %d samples a pixel, edges %s",
                  RenderQuality::name(renderer.quality().level), r.shadow_maps, r.post_passes,
                  r.samples, r.samples > 0 ? "multisampled" : r.smoothed ? "smoothed" : "as drawn");
    engine::Log::write(line);

    keys.release_all();
    pointers.cancel_all();
    // The quit step saves the preferences.
    game.quit();
    game.engine().set_render({});
    BrowserPage::keep_saved_data();
    return options_.autoplay && options_.game.level ? autoplay_status : status;
}

}  // namespace

DesktopApp::DesktopApp(DesktopOptions options) : options_(std::move(options)) {}

void DesktopApp::show_error(const std::string& title, const std::string& message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

int DesktopApp::run() {
    auto session = std::make_unique<Session>(options_);
    if (session->scripted()) return session->finish(session->play_script());
#ifdef __EMSCRIPTEN__
    // The page calls back once per animation frame, after this has returned to the browser;
    // the session stays with the loop until the game quits.
    BrowserPage::run_frames([session = std::shared_ptr<Session>(std::move(session))] {
        if (session->step()) return true;
        session->finish(0);
        return false;
    });
    return 0;
#else
    while (session->step()) {
    }
    return session->finish(0);
#endif
}

}  // namespace velmaro
