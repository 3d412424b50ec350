#pragma once
// Clips too slow to make while a scene loads (the music): each is made once per process on a
// worker thread and kept, like ClipCache's, across scene loads. The front-end chooses the
// mode: no sound output makes nothing; a recording makes them on the spot so that every take
// hears the same thing at the same time; a build without threads makes them on the spot too.
// A worker touches no engine state: the note its factory leaves (a fallback, a failure)
// reaches the log on the main thread.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/StopFlag.hpp"

namespace engine {

class BackgroundClips {
public:
    enum class Mode { off, background, blocking };

    struct Made {
        std::shared_ptr<const AudioClip> clip;  // null when it could not be made
        std::string note;                       // a log line, or empty
    };
    using Factory = std::function<Made(StopFlag)>;

    static void set_mode(Mode mode) { mode_ = mode; }
    static Mode mode() { return mode_; }

    // Starts making the clip under `name`, unless it is made or in the making already, or the
    // mode is off.
    static void request(const std::string& name, Factory make);
    static bool requested(const std::string& name);
    // True once the clip's factory has returned; its note is logged the first time.
    static bool finished(const std::string& name);
    // The clip once finished; null while in the making or when it could not be made.
    static std::shared_ptr<const AudioClip> ready(const std::string& name);
    // Stops the workers, waits for them and forgets every clip: for tests, and at exit.
    static void clear();

private:
    struct Job;
    static inline std::map<std::string, std::shared_ptr<Job>, std::less<>> jobs_;
    static inline std::set<std::string, std::less<>> logged_notes_;
    static inline Mode mode_ = Mode::off;
};

}  // namespace engine
