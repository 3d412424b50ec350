#pragma once
// The debug log: plain lines to a stream (stderr unless the runner chooses stdout) and to
// any subscriber, which is how tests and the script runner read it.

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Event.hpp"

namespace engine {

class Log {
public:
    static void write(std::string_view line);
    static void set_stream(std::FILE* stream) { stream_ = stream; }

    static inline Event<const std::string&> Written;

private:
    static inline std::FILE* stream_ = stderr;
};

}  // namespace engine
