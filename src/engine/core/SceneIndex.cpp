/*
 * Keeps sorted lists of raw pointers for searches by tag and by component type. A tag's list is
 * made when the first object carrying it is added, a type's list on the first search by filtering
 * a scan of the scene. Entries are found again by their order key, so they must be removed while
 * the object or component can still be read.
 */
#include "engine/core/SceneIndex.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.hpp"

namespace engine {

namespace {

// Objects that carry no tag are not listed: nothing searches for them by frame.
constexpr std::string_view kUntagged = "Untagged";

}  // namespace

std::pair<std::uint64_t, std::uint64_t> SceneIndex::key(const GameObject* o) {
    return {o->order(), 0};
}

std::pair<std::uint64_t, std::uint64_t> SceneIndex::key(const Component* c) {
    return {c->game_object().order(), c->order_};
}

template <typename T>
void SceneIndex::List<T>::insert(T* item) {
    // New objects come last in creation order: a scene's build only ever appends.
    if (items_.empty() || !(key(item) < key(items_.back()))) {
        items_.push_back(item);
        return;
    }
    // Reached when an older object gains a tag or component: with orders 1 and 4 listed, order 2
    // goes between them.
    auto at = std::upper_bound(items_.begin(), items_.end(), item,
                               [](const T* a, const T* b) { return key(a) < key(b); });
    items_.insert(at, item);
}

template <typename T>
void SceneIndex::List<T>::erase(T* item) {
    // The search lands on the first equal key and the loop then compares addresses. An item that
    // is not listed changes nothing.
    auto at = std::lower_bound(items_.begin(), items_.end(), item,
                               [](const T* a, const T* b) { return key(a) < key(b); });
    for (; at != items_.end() && key(*at) == key(item); ++at) {
        if (*at == item) {
            items_.erase(at);
            return;
        }
    }
}

// The member bodies are defined in this source file, so other files link against these two
// instantiations.
template class SceneIndex::List<GameObject>;
template class SceneIndex::List<Component>;

void SceneIndex::tag_added(GameObject& object) {
    if (object.tag() == kUntagged) return;
    auto it = tags_.find(object.tag());
    if (it == tags_.end()) it = tags_.emplace(object.tag(), List<GameObject>{}).first;
    it->second.insert(&object);
}

void SceneIndex::tag_removed(GameObject& object) {
    if (object.tag() == kUntagged) return;  // never listed
    // Looks the list up by the tag the object carries now, so a tag change must call this before
    // the new tag is set. An emptied list stays in the map.
    if (auto it = tags_.find(object.tag()); it != tags_.end()) it->second.erase(&object);
}

const std::vector<GameObject*>* SceneIndex::with_tag(std::string_view tag) const {
    auto it = tags_.find(tag);
    return it == tags_.end() ? nullptr : &it->second.items();
}

void SceneIndex::component_added(Component& component) {
    for (auto& [type, entry] : types_) {
        // A component can enter several lists, such as those of its own class and of a base class,
        // since matching is by dynamic_cast.
        if (entry.matches(&component)) entry.list.insert(&component);
    }
}

void SceneIndex::component_removed(Component& component) {
    for (auto& [type, entry] : types_) {
        if (entry.matches(&component)) entry.list.erase(&component);
    }
}

const std::vector<Component*>& SceneIndex::of_type(
    std::type_index type, Matches matches,
    const std::function<void(std::vector<Component*>&)>& scan) {
    auto it = types_.find(type);
    if (it == types_.end()) {
        TypeList entry{matches, {}};
        std::vector<Component*> found;
        scan(found);
        for (Component* c : found) {
            if (matches(c)) entry.list.insert(c);
        }
        // Stored even when nothing matched, so later searches for the type need no scan.
        it = types_.emplace(type, std::move(entry)).first;
    }
    return it->second.list.items();
}

void SceneIndex::clear() {
    tags_.clear();
    types_.clear();
}

}  // namespace engine
