// The script parser against any text: every line either reads as a command whose waits and
// frame counts stay within their bounds, or is refused with a message.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "headless/ScriptParser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(script, line);) {
        for (int fps : {60, 1000}) {
            try {
                auto command = velmaro::ScriptParser::parse(line, fps);
                if (!command) continue;
                if (command->words.empty()) std::abort();
                const long most =
                    command->words[0] == "wait"
                        ? static_cast<long>(velmaro::ScriptParser::kLongestWaitSeconds) * fps
                        : velmaro::ScriptParser::kMostFrames;
                if (command->frames < 0 || command->frames > most) std::abort();
            } catch (const std::invalid_argument& refused) {
                if (std::string(refused.what()).empty()) std::abort();
            }
        }
    }
    return 0;
}
