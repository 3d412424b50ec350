#pragma once
// Scene data of the failure dialog: stamps the reason of the failure each time it opens.

#include "engine/core/Component.hpp"

namespace velmaro {

class ShowReasonOnOpen : public engine::Component {
public:
    void on_enable() override;
};

}  // namespace velmaro
