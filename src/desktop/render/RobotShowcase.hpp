#pragma once
// The robot shop's stand: where the shop's screen shows a robot as flat pictures of its body
// and head paint, the 3D robot turns on a lit stand in those same colours and textures,
// drawn in the stage panel's place between the widgets behind it and those in front of it
// (a purchase dialog still covers it).

#include <deque>
#include <glm/vec2.hpp>

#include "desktop/render/Renderer.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Image.hpp"

struct ImDrawList;

namespace velmaro::desktop {

class RobotShowcase {
public:
    static constexpr float kTurnSpeed = 0.7f;  // radians a second

    explicit RobotShowcase(Renderer& renderer) : renderer_(renderer) {}

    // Forgets the last picture's stands.
    void begin_picture() { stands_.clear(); }
    // True when `image` is one of the shop's flat robot pictures, which the stand replaces;
    // the body's picture puts the stand into `list` at its place in the drawing order.
    bool replace(ImDrawList* list, const engine::Image& image, glm::vec2 window);

    // Whether `image` is a flat picture of a robot on the shop's screen.
    static bool is_robot_picture(const engine::Image& image);

private:
    struct Stand {
        Renderer* renderer = nullptr;
        engine::Material body, hat;
        glm::ivec4 pixels{0};
    };

    static void draw(const Stand& stand);

    Renderer& renderer_;
    std::deque<Stand> stands_;  // kept in place until the picture is drawn
};

}  // namespace velmaro::desktop
