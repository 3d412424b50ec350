#pragma once
// The rate-us dialog: rate now, not now (asked again later) or never.

#include "engine/core/Component.hpp"

namespace velmaro {

class RateUsHandler : public engine::Component {
public:
    void RateUsClicked();
    void NotNowClicked();
    void NeverClicked();
};

}  // namespace velmaro
