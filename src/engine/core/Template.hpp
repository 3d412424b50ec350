#pragma once
// An object template: a named function that builds an object tree in a scene and returns
// its root. Scene::instantiate runs it and places the root.

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Scene;

struct Template {
    std::string name;
    std::function<GameObject&(Scene&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
