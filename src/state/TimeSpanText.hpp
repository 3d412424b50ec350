#pragma once
// The text form of a stored time span: [-][d.]hh:mm:ss[.fffffff] — days and their point only
// when there are days, seven fractional digits of 100-ns ticks only when not all zero.

#include <optional>
#include <string>
#include <string_view>

#include "state/GameConstants.hpp"

namespace velmaro {

class TimeSpanText {
public:
    static std::string format(GameConstants::TimeSpan span);
    // Accepts what format writes (and hours/minutes/seconds with one digit); nullopt otherwise.
    static std::optional<GameConstants::TimeSpan> parse(std::string_view text);
};

}  // namespace velmaro
