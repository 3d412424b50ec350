#pragma once
// A small authored model built in code: a chain of three joints (hips, spine, chest, one
// metre apart, standing on the origin), two wings on the chest, a wheel on the hips, a skin
// on the chain and one action of each kind the animator looks for. Every action but `sway`
// and `to_car` holds one pose, so that where a node stands says which actions are showing.

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "desktop/render/ModelAsset.hpp"

namespace animated_test_asset {

using velmaro::desktop::AnimationChannel;
using velmaro::desktop::AnimationClip;
using velmaro::desktop::ChannelPath;
using velmaro::desktop::Interpolation;
using velmaro::desktop::ModelAsset;

enum Node { hips, spine, chest, wing_left, wing_right, wheel };

inline glm::vec4 turn(float degrees, glm::vec3 axis) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), axis);
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec4 at(float x, float y, float z) { return {x, y, z, 0.0f}; }

inline AnimationChannel channel(int node, ChannelPath path, std::vector<float> times,
                                std::vector<glm::vec4> values,
                                Interpolation how = Interpolation::linear) {
    return {node, path, how, std::move(times), std::move(values)};
}

// An action holding one pose for `seconds`: each (node, path, value) keyed at both ends.
struct Held {
    int node;
    ChannelPath path;
    glm::vec4 value;
};
inline AnimationClip held(std::string name, float seconds, std::initializer_list<Held> keys) {
    AnimationClip clip{std::move(name), seconds, {}};
    for (const Held& k : keys)
        clip.channels.push_back(channel(k.node, k.path, {0.0f, seconds}, {k.value, k.value}));
    return clip;
}

inline ModelAsset asset() {
    using P = ChannelPath;
    ModelAsset a;
    a.name = "test_robot";
    a.nodes = {{"hips", -1, {0, 1, 0}},   {"spine", 0, {0, 1, 0}},
               {"chest", 1, {0, 1, 0}},   {"wing.L", 2, {1, 0, 0}},
               {"wing.R", 2, {-1, 0, 0}}, {"wheel_front_left", 0, {0.5f, -0.6f, 1.0f}}};
    a.skin.joints = {hips, spine, chest};
    for (float height : {1.0f, 2.0f, 3.0f})
        a.skin.inverse_bind.push_back(glm::translate(glm::mat4(1.0f), {0.0f, -height, 0.0f}));

    const glm::vec4 none = turn(0.0f, {0, 0, 1});
    // Moves over two seconds: the hips slide 2 m along x, the spine bends a quarter turn about
    // z (keyed as the negated quaternion, the same turn), the chest doubles in size at 1 s.
    AnimationClip sway{"sway", 2.0f, {}};
    sway.channels.push_back(channel(hips, P::translation, {0, 2}, {at(0, 1, 0), at(2, 1, 0)}));
    sway.channels.push_back(channel(spine, P::rotation, {0, 2}, {none, -turn(90, {0, 0, 1})}));
    sway.channels.push_back(
        channel(chest, P::scale, {0, 1}, {at(1, 1, 1), at(2, 2, 2)}, Interpolation::step));
    a.clips.push_back(std::move(sway));
    a.clips.push_back(held("lift", 1.0f, {{hips, P::translation, at(0, 1, 2)}}));

    const glm::vec4 folded = turn(90, {1, 0, 0});
    a.clips.push_back(held("idle", 2.0f, {{hips, P::translation, at(0, 0.9f, 0)}}));
    // The walk also carries the chest 1 m along x over its one-second cycle.
    AnimationClip walk = held("walk", 1.0f, {{hips, P::translation, at(1, 0.9f, 0)}});
    walk.channels.push_back(channel(chest, P::translation, {0, 1}, {at(0, 1, 0), at(1, 1, 0)}));
    a.clips.push_back(std::move(walk));
    a.clips.push_back(held("run", 0.6f, {{hips, P::translation, at(2, 0.9f, 0)}}));
    a.clips.push_back(held("jump", 0.8f, {{hips, P::translation, at(0, 1.6f, 0)}}));
    a.clips.push_back(held("fall", 0.8f, {{hips, P::translation, at(0, 2.2f, 0)}}));
    a.clips.push_back(held("land", 0.5f, {{hips, P::translation, at(0, 0.8f, 0)}}));
    a.clips.push_back(held("take_off", 0.5f, {{hips, P::translation, at(0, 2.0f, 0)}}));
    a.clips.push_back(held("hover", 1.0f, {{hips, P::translation, at(0, 3.0f, 0)}}));
    a.clips.push_back(held("fly", 1.0f, {{hips, P::translation, at(0, 3.0f, -1.0f)}}));
    a.clips.push_back(held("carry", 1.0f, {{spine, P::rotation, folded}}));
    a.clips.push_back(
        held("pick_up", 1.0f,
             {{hips, P::translation, at(0, 0.2f, 0)}, {spine, P::rotation, turn(45, {1, 0, 0})}}));
    a.clips.push_back(held("sit", 1.0f, {{hips, P::translation, at(0, 0.2f, 0)}}));
    a.clips.push_back(
        held("car", 1.0f, {{hips, P::translation, at(0, 0.5f, 0)}, {spine, P::rotation, folded}}));
    AnimationClip to_car{"to_car", 2.0f, {}};
    to_car.channels.push_back(
        channel(hips, P::translation, {0, 2}, {at(0, 0.9f, 0), at(0, 0.5f, 0)}));
    to_car.channels.push_back(channel(spine, P::rotation, {0, 2}, {none, folded}));
    a.clips.push_back(std::move(to_car));
    a.clips.push_back(held("jet", 1.0f, {{hips, P::translation, at(0, 0.5f, 0)}}));
    a.clips.push_back(held("bank", 1.0f,
                           {{hips, P::translation, at(0.5f, 0.5f, 0)},
                            {wing_left, P::translation, at(2, 0.5f, 0)},
                            {wing_right, P::translation, at(-2, -0.5f, 0)}}));
    return a;
}

}  // namespace animated_test_asset
