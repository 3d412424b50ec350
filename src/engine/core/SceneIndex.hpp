#pragma once
// The scene's registries: its objects by tag and its components by type, each list in
// creation order (of the objects, then of the components), kept up to date as objects and
// components come and go and as tags change, so that a search is a walk of the few that
// match instead of the whole scene. A type's list is made on the first search for it, from
// then on every new component is offered to it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;

class SceneIndex {
public:
    // Members of one list, ordered by (object order, component order).
    template <typename T>
    class List {
    public:
        void insert(T* item);
        void erase(T* item);
        const std::vector<T*>& items() const { return items_; }

    private:
        std::vector<T*> items_;
    };

    void tag_added(GameObject& object);
    void tag_removed(GameObject& object);
    // Null when no object ever carried the tag.
    const std::vector<GameObject*>* with_tag(std::string_view tag) const;

    void component_added(Component& component);
    void component_removed(Component& component);
    template <typename T>
    const std::vector<Component*>& of_type(const std::function<void(std::vector<Component*>&)>& scan) {
        return of_type(typeid(T), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
                       scan);
    }

    void clear();

private:
    static std::pair<std::uint64_t, std::uint64_t> key(const GameObject* o);
    static std::pair<std::uint64_t, std::uint64_t> key(const Component* c);
    using Matches = bool (*)(const Component*);
    struct TypeList {
        Matches matches;
        List<Component> list;
    };
    const std::vector<Component*>& of_type(std::type_index type, Matches matches,
                                           const std::function<void(std::vector<Component*>&)>& scan);

    std::map<std::string, List<GameObject>, std::less<>> tags_;
    std::map<std::type_index, TypeList> types_;
};

}  // namespace engine
