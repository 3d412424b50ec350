/*
 * Samples animation channels into per-node local poses, combines poses, and turns them into
 * matrices. A pose starts as the rest pose, apply() overwrites what a clip's channels move, and
 * blend() does this per layer before averaging. node_matrices() then walks the result into model
 * space, and skin_matrices() needs that output, not the local poses. Poses and matrices are
 * indexed like the asset's nodes, so their order must not change between steps.
 */
#include "desktop/render/ClipSampler.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace velmaro::desktop {

namespace {

// Keys hold x, y, z, w, while the glm constructor takes w first.
glm::quat as_quat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 as_vec4(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }

// Along the shorter arc: q and -q are the same turn, and the long way round spins the part.
glm::quat slerp_short(glm::quat a, glm::quat b, float t) {
    float cosine = glm::dot(a, b);
    if (cosine < 0.0f) {
        b = -b;
        cosine = -cosine;
    }
    // Above this cosine the sine below nears zero and dividing by it loses precision; a normalised
    // straight line is as good over so small an angle. It also keeps a cosine rounded above 1 away
    // from acos.
    if (cosine > 0.9995f) return glm::normalize(a + (b - a) * t);  // too close for the sine
    const float angle = std::acos(cosine);
    const float s = std::sin(angle);
    return a * (std::sin((1.0f - t) * angle) / s) + b * (std::sin(t * angle) / s);
}

// Opposed rotations can sum to nearly zero, which has no direction to normalise; the identity
// stands in rather than a division by almost nothing.
glm::quat normalized_or_identity(const glm::quat& q) {
    const float length = glm::length(q);
    return length > 1e-8f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void write(const AnimationChannel& channel, const glm::vec4& v, NodePose& pose) {
    switch (channel.path) {
        case ChannelPath::translation:
            pose.translation = glm::vec3(v);
            break;
        case ChannelPath::rotation:
            pose.rotation = normalized_or_identity(as_quat(v));
            break;
        case ChannelPath::scale:
            pose.scale = glm::vec3(v);
            break;
    }
}

}  // namespace

float ClipSampler::clip_time(float seconds, float duration, bool loop) {
    // Written as a negation so that a NaN duration ends here too, along with zero and negative
    // ones.
    if (!(duration > 0.0f)) return 0.0f;
    if (!loop) return std::clamp(seconds, 0.0f, duration);
    const float wrapped = std::fmod(seconds, duration);
    // fmod keeps the sign of its first argument: -0.5 s in a 2 s clip leaves -0.5, which becomes
    // 1.5.
    return wrapped < 0.0f ? wrapped + duration : wrapped;
}

glm::vec4 ClipSampler::sample(const AnimationChannel& channel, float seconds) {
    const std::size_t keys = std::min(channel.times.size(), channel.values.size());
    if (keys == 0) return glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const auto begin = channel.times.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(keys);
    // Finds the first key strictly later than `seconds`, so the times must ascend. With keys at 0,
    // 1 and 3, a time of 2 gives next = 2, prev = 1 and t = 0.5; a time of exactly 1 gives the
    // same pair with t = 0.
    const auto after = std::upper_bound(begin, end, seconds);
    if (after == begin) return channel.values.front();
    if (after == end) return channel.values[keys - 1];
    const auto next = static_cast<std::size_t>(after - begin);
    const std::size_t prev = next - 1;
    if (channel.interpolation == Interpolation::step) return channel.values[prev];
    const float span = channel.times[next] - channel.times[prev];
    const float t = span > 0.0f ? (seconds - channel.times[prev]) / span : 0.0f;
    if (channel.path == ChannelPath::rotation) {
        return as_vec4(
            slerp_short(as_quat(channel.values[prev]), as_quat(channel.values[next]), t));
    }
    return channel.values[prev] + (channel.values[next] - channel.values[prev]) * t;
}

std::vector<NodePose> ClipSampler::rest_pose(const ModelAsset& asset) {
    std::vector<NodePose> pose(asset.nodes.size());
    for (std::size_t i = 0; i < asset.nodes.size(); ++i) {
        pose[i] = {asset.nodes[i].translation, asset.nodes[i].rotation, asset.nodes[i].scale};
    }
    return pose;
}

void ClipSampler::apply(const AnimationClip& clip, float seconds, std::vector<NodePose>& pose) {
    for (const AnimationChannel& channel : clip.channels) {
        // A channel aimed at a node outside the pose is passed over, so `pose` may be shorter than
        // the clip expects.
        if (channel.node < 0 || static_cast<std::size_t>(channel.node) >= pose.size()) continue;
        write(channel, sample(channel, seconds), pose[static_cast<std::size_t>(channel.node)]);
    }
}

void ClipSampler::blend(std::span<const ClipLayer> layers, const std::vector<NodePose>& rest,
                        std::vector<NodePose>& out) {
    const std::size_t n = rest.size();
    std::vector<NodePose> sum(n, NodePose{glm::vec3(0.0f), glm::quat(0, 0, 0, 0), glm::vec3(0.0f)});
    std::vector<glm::quat> first(n, glm::quat(0, 0, 0, 0));
    std::vector<NodePose> one;
    float total = 0.0f;
    for (const ClipLayer& layer : layers) {
        if (!(layer.weight > 0.0f)) continue;
        // Each layer starts again from the rest pose, so a node its clip leaves alone still adds
        // its rest transform at full weight.
        one = rest;
        if (layer.clip != nullptr) apply(*layer.clip, layer.time, one);
        for (std::size_t i = 0; i < n; ++i) {
            glm::quat q = one[i].rotation;
            // The total is still zero only during the first layer that counts, which sets the sign
            // for each node. Without the flip below, q and -q, the same turn, would cancel in the
            // sum.
            if (total == 0.0f) first[i] = q;
            if (glm::dot(q, first[i]) < 0.0f) q = -q;
            sum[i].translation += one[i].translation * layer.weight;
            sum[i].rotation += q * layer.weight;
            sum[i].scale += one[i].scale * layer.weight;
        }
        total += layer.weight;
    }
    if (total == 0.0f) {
        out = rest;
        return;
    }
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // With weights 1 and 3 and x at 0 and 4, the sum 12 over 4 gives 3. The rotation needs no
        // division, since normalising removes the total.
        out[i].translation = sum[i].translation / total;
        out[i].rotation = normalized_or_identity(sum[i].rotation);
        out[i].scale = sum[i].scale / total;
    }
}

NodePose ClipSampler::mix(const NodePose& a, const NodePose& b, float t) {
    // The flip takes the shorter way round, as in slerp_short(), but the mix is a normalised
    // straight line. `t` is not clamped, so values outside 0 to 1 overshoot.
    const glm::quat q = glm::dot(a.rotation, b.rotation) < 0.0f ? -b.rotation : b.rotation;
    return {a.translation + (b.translation - a.translation) * t,
            normalized_or_identity(a.rotation * (1.0f - t) + q * t),
            a.scale + (b.scale - a.scale) * t};
}

void ClipSampler::node_matrices(const ModelAsset& asset, const std::vector<NodePose>& pose,
                                std::vector<glm::mat4>& out) {
    out.resize(pose.size());
    for (std::size_t i = 0; i < pose.size(); ++i) {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), pose[i].translation) *
                                glm::mat4_cast(pose[i].rotation) *
                                glm::scale(glm::mat4(1.0f), pose[i].scale);
        const int parent = i < asset.nodes.size() ? asset.nodes[i].parent : -1;
        // One forward pass suffices only if a parent's index is below its child's; any other
        // parent index makes the node a root, as its matrix is not computed yet.
        const bool has_parent = parent >= 0 && static_cast<std::size_t>(parent) < i;
        out[i] = has_parent ? out[static_cast<std::size_t>(parent)] * local : local;
    }
}

void ClipSampler::skin_matrices(const AssetSkin& skin, const std::vector<glm::mat4>& nodes,
                                std::vector<glm::mat4>& out) {
    out.resize(skin.joints.size());
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        const int node = skin.joints[j];
        const glm::mat4 placed = node >= 0 && static_cast<std::size_t>(node) < nodes.size()
                                     ? nodes[static_cast<std::size_t>(node)]
                                     : glm::mat4(1.0f);
        // The inverse bind matrix acts first, taking a vertex into the joint's space, before the
        // node's placement carries it to the pose. A joint without one uses its placement alone.
        out[j] = j < skin.inverse_bind.size() ? placed * skin.inverse_bind[j] : placed;
    }
}

}  // namespace velmaro::desktop
