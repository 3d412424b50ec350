// The stored time-span text ("differnce") against any text: what reads writes back to text
// that reads as the same span.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "state/TimeSpanText.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto span = velmaro::TimeSpanText::parse(text);
    if (!span) return 0;
    const auto again = velmaro::TimeSpanText::parse(velmaro::TimeSpanText::format(*span));
    if (!again || *again != *span) std::abort();
    return 0;
}
