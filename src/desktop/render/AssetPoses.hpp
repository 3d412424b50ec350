#pragma once
// The animators of the objects drawn from authored models, one per MeshRenderer, kept behind
// weak handles from frame to frame and dropped when a renderer is no longer drawn (or another
// model takes its place).

#include <cstdint>
#include <unordered_map>

#include "desktop/render/AssetAnimator.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace velmaro::desktop {

class AssetPoses {
public:
    // `renderer`'s animator, moved on by `seconds` of game time towards `input`.
    const AssetAnimator& pose(engine::MeshRenderer& renderer, const ModelAsset& asset,
                              const PoseInput& input, float seconds);
    // Forgets renderers not posed since the previous call.
    void end_frame();
    std::size_t tracked() const { return states_.size(); }

private:
    struct State {
        engine::Ref<engine::MeshRenderer> renderer;
        const ModelAsset* asset = nullptr;
        AssetAnimator animator;
        std::uint64_t seen = 0;
    };
    std::unordered_map<const engine::MeshRenderer*, State> states_;
    std::uint64_t frame_ = 1;
};

}  // namespace velmaro::desktop
