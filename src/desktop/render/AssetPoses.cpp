#include "desktop/render/AssetPoses.hpp"

namespace velmaro::desktop {

const AssetAnimator& AssetPoses::pose(engine::MeshRenderer& renderer, const ModelAsset& asset,
                                      const PoseInput& input, float seconds) {
    auto [it, fresh] = states_.try_emplace(&renderer);
    State& s = it->second;
    // Same address, another renderer (the old one died), or a model of another file: anew.
    if (!fresh && (s.renderer.get() != &renderer || s.asset != &asset)) s = State{};
    if (s.asset == nullptr) {
        s.renderer = engine::Ref<engine::MeshRenderer>(renderer);
        s.asset = &asset;
    }
    s.seen = frame_;
    s.animator.update(asset, input, seconds);
    return s.animator;
}

void AssetPoses::end_frame() {
    std::erase_if(states_, [this](const auto& entry) {
        return entry.second.seen != frame_ || !entry.second.renderer.alive();
    });
    ++frame_;
}

}  // namespace velmaro::desktop
