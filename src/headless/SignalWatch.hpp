#pragma once
// Turns SIGINT, SIGTERM and SIGHUP into a request the frame loop sees, so that the game leaves
// through its quit step and the preferences are saved.

#include <csignal>

namespace velmaro {

class SignalWatch {
public:
    static void install();
    static bool requested() { return requested_ != 0; }

private:
    static void on_signal(int);
    static inline volatile std::sig_atomic_t requested_ = 0;
};

}  // namespace velmaro
