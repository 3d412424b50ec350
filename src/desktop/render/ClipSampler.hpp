#pragma once
// Turns an authored model's actions into node placements: one action sampled at a time,
// several weighted actions blended per node, the node tree walked into model space and the
// skin's palette. Nodes an action does not move keep their rest transform in that action.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

#include "desktop/render/ModelAsset.hpp"

namespace velmaro::desktop {

// A node's local transform, kept apart so that poses can be blended.
struct NodePose {
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// One action in a blend: sampled at `time` seconds, counted with `weight`.
struct ClipLayer {
    const AnimationClip* clip = nullptr;  // null stands for the rest pose
    float time = 0.0f;
    float weight = 0.0f;
};

class ClipSampler {
public:
    // Seconds into a clip of `duration`: wrapped round when it loops, else held at its ends.
    static float clip_time(float seconds, float duration, bool loop);
    // The channel's value at `seconds`, held before its first key and after its last.
    static glm::vec4 sample(const AnimationChannel& channel, float seconds);
    // Every node's own transform, as the file places it.
    static std::vector<NodePose> rest_pose(const ModelAsset& asset);
    // `pose` (the rest pose, or another) with the clip's channels at `seconds` written over it.
    static void apply(const AnimationClip& clip, float seconds, std::vector<NodePose>& pose);
    // The weighted mean of the layers' poses: translations and scales summed by weight,
    // rotations summed on the first layer's side of the sphere, all over the total weight.
    static void blend(std::span<const ClipLayer> layers, const std::vector<NodePose>& rest,
                      std::vector<NodePose>& out);
    // `a` moved the share `t` of the way towards `b`.
    static NodePose mix(const NodePose& a, const NodePose& b, float t);
    // Each node's placement in model space, parents before children.
    static void node_matrices(const ModelAsset& asset, const std::vector<NodePose>& pose,
                              std::vector<glm::mat4>& out);
    // Per joint of the skin: its node's placement times its inverse bind matrix.
    static void skin_matrices(const AssetSkin& skin, const std::vector<glm::mat4>& nodes,
                              std::vector<glm::mat4>& out);
};

}  // namespace velmaro::desktop
