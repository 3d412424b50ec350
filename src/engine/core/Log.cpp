/*
 * Writes each line to the stream, if one is set, then hands it to subscribers.
 */
#include "engine/core/Log.hpp"

namespace engine {

void Log::write(std::string_view line) {
    std::string text(line);
    if (stream_ != nullptr) {
        std::fwrite(text.data(), 1, text.size(), stream_);
        std::fputc('\n', stream_);
        std::fflush(stream_);
    }
    Written.raise(text);
}

}  // namespace engine
