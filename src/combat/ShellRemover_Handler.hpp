#pragma once
// An empty shell thrown out of a minigun: one push along its own forward axis as it appears,
// gone half a second later.

#include "engine/core/Component.hpp"

namespace velmaro {

class ShellRemover_Handler : public engine::Component {
public:
    static constexpr int kLeastForce = 40;
    static constexpr int kMostForce = 70;  // exclusive
    static constexpr float kLife = 0.5f;

    void awake() override;
};

}  // namespace velmaro
