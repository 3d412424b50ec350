#include "headless/SignalWatch.hpp"

namespace velmaro {

void SignalWatch::on_signal(int) { requested_ = 1; }

void SignalWatch::install() {
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGHUP, on_signal);  // the terminal was closed
}

}  // namespace velmaro
