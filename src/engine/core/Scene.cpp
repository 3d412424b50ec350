/*
 * Runs the life of a scene's objects and components, from creation through the frame hooks to
 * deferred destruction and unload. A component that goes live and has a start hook waits in
 * starts_ until run_start moves it to the frame lists its hook bits name; one without goes there
 * directly. Destroy requests only queue weak handles, which flush_destroys works off, running the
 * hooks first and freeing the objects afterwards. objects_ owns the memory while the lists and the
 * index hold raw pointers, so a component must leave them before it is freed.
 */
#include "engine/core/Scene.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace engine {

Scene::Scene(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() { unload(); }

GameObject& Scene::create_object(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name), next_object_order_++);
    GameObject& ref = *object;
    objects_.push_back(std::move(object));
    // Parented before the activity test below, so that the test sees the object in its final
    // place.
    if (parent != nullptr) ref.set_parent(parent, false);
    if (building()) {
        built_pending_.push_back(&ref);
    } else {
        ref.built_ = true;
        if (!unloading_ && ref.active_in_hierarchy()) ref.activate_tree();
    }
    return ref;
}

void Scene::end_build() {
    // Only the outermost close goes on: at depth 2 the first call drops to 1 and returns.
    if (build_depth_ == 0 || --build_depth_ > 0) return;
    std::vector<GameObject*> fresh;
    // Swapped out because a hook below may instantiate again, and that build fills and empties
    // built_pending_ itself.
    fresh.swap(built_pending_);
    // All are marked before the first hook runs, so a hook of the first object can already find
    // the last one by tag.
    for (GameObject* o : fresh) o->built_ = true;
    // One pass in creation order, each object with its own components. A hook that activates
    // a fresh object early wakes it then; the pass skips what is already awake.
    for (GameObject* o : fresh) {
        if (!unloading_ && !o->destroy_pending_ && o->active_in_hierarchy()) {
            o->activate_components();
        }
    }
}

GameObject& Scene::instantiate(const Template& tmpl, const glm::vec3& position,
                               const glm::quat& rotation, GameObject* parent) {
    // The build stays open until parent, position and rotation are set, so the first hooks see the
    // object in place. Inside a caller's own build they wait for that one to close.
    begin_build();
    GameObject& root = tmpl.build(*this);
    if (parent != nullptr) root.set_parent(parent, false);
    root.transform().set_position(position);
    root.transform().set_rotation(rotation);
    end_build();
    return root;
}

void Scene::destroy(GameObject& object, float delay_seconds) {
    if (delay_seconds > 0.0f) {
        // The same tolerance as timed waits: 50 frames of 0.02 s reach a 1 s delay.
        double due = Time::span_end(Time::time(), delay_seconds);
        // The order number breaks ties: requests due at the same time are carried out in the order
        // they were made.
        timed_destroys_.push({due, next_destroy_order_++, Ref(object)});
        return;
    }
    // The flag is set only once destruction begins, so two requests in one frame both get queued;
    // flush_destroys skips the second.
    if (object.destroy_pending_) return;
    destroys_.push_back(Ref(object));
}

void Scene::destroy(Component& component) { component_destroys_.push_back(Ref(component)); }

GameObject* Scene::find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view root = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->parent_ != nullptr || o->destroy_pending_ || o->name_ != root) continue;
        if (slash == std::string_view::npos) return o.get();
        // A root that lacks the rest of the path does not end the search, since another root may
        // share its name.
        if (GameObject* found = o->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

namespace {

bool tag_findable(const GameObject& o) {
    return !o.destroy_pending() && o.active_in_hierarchy();
}

}  // namespace

std::vector<GameObject*> Scene::find_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto take = [&](GameObject* o) {
        // Destroyed objects stay in the index until the flush compacts the scene, and objects of
        // an open build are not wired yet, so both are filtered out here.
        if (o->tag_ == tag && o->built_ && tag_findable(*o)) out.push_back(o);
    };
    if (const std::vector<GameObject*>* listed = index_.with_tag(tag)) {
        for (GameObject* o : *listed) take(o);
    } else if (tag == "Untagged") {
        // The index never lists this tag, so the whole scene is walked. Another unlisted tag gives
        // an empty result.
        for (const auto& o : objects_) take(o.get());
    }
    return out;
}

GameObject* Scene::find_first_with_tag(std::string_view tag) const {
    std::vector<GameObject*> found = find_with_tag(tag);
    return found.empty() ? nullptr : found.front();
}

std::size_t Scene::count_with_tag(std::string_view tag) const {
    return find_with_tag(tag).size();
}

bool Scene::findable(const Component& c, bool include_inactive) {
    const GameObject& o = *c.object_;
    return !c.destroyed_ && !o.destroy_pending_ && (include_inactive || o.active_in_hierarchy());
}

// The index calls this only to fill the list of a type searched for the first time. Dead and
// inactive components are included, as findable() filters at each search.
std::function<void(std::vector<Component*>&)> Scene::scan_components() const {
    return [this](std::vector<Component*>& out) {
        for (const auto& o : objects_) {
            for (const auto& c : o->components_) out.push_back(c.get());
        }
    };
}

// The object's memory is about to go: it leaves the registries.
void Scene::unlist(GameObject& object) {
    index_.tag_removed(object);
    for (const auto& c : object.components_) index_.component_removed(*c);
}

void Scene::component_live(Component& c) {
    c.live_ = true;
    c.on_enable();
    if (!c.live_ || c.destroyed_) return;  // on_enable turned it off again
    // started_ outlives a disable, so a component enabled again skips its start and goes straight
    // back to the frame lists.
    if (!c.started_) {
        if (c.hooks_ & kHookStart) {
            starts_.push_back(&c);
            return;  // joins the frame lists once started
        }
        c.started_ = true;
    }
    if (c.hooks_ & kHookFixedUpdate) fixed_updates_.add(&c);
    if (c.hooks_ & kHookUpdate) updates_.add(&c);
    if (c.hooks_ & kHookLateUpdate) late_updates_.add(&c);
}

void Scene::component_dead(Component& c, bool stop_sequences) {
    c.live_ = false;
    // This does not reach a batch that run_start has already swapped out; there the live_ test
    // skips the component.
    std::erase(starts_, &c);
    fixed_updates_.remove(&c);
    updates_.remove(&c);
    late_updates_.remove(&c);
    if (stop_sequences) c.stop_all_sequences();
    c.on_disable();
}

void Scene::run_fixed_update() {
    fixed_updates_.each([](Component& c) { c.fixed_update(); });
}

void Scene::run_start() {
    // Components enabled by a start run their own start in the same pass.
    while (!starts_.empty()) {
        std::vector<Component*> batch;
        batch.swap(starts_);
        std::stable_sort(batch.begin(), batch.end(), before);
        for (Component* c : batch) {
            // A component disabled and enabled again during the pass sits both in this batch and
            // in starts_. Whichever comes second finds started_ set.
            if (!c->live_ || c->started_) continue;
            c->started_ = true;
            c->start();
            if (!c->live_ || c->destroyed_) continue;
            if (c->hooks_ & kHookFixedUpdate) fixed_updates_.add(c);
            if (c->hooks_ & kHookUpdate) updates_.add(c);
            if (c->hooks_ & kHookLateUpdate) late_updates_.add(c);
        }
    }
}

void Scene::run_update() {
    updates_.each([](Component& c) { c.update(); });
}

void Scene::run_sequences(double scaled_now, double unscaled_now) {
    sequences_.run_due(scaled_now, unscaled_now);
}

void Scene::run_late_update() {
    late_updates_.each([](Component& c) { c.late_update(); });
}

void Scene::flush_destroys(double scaled_now) {
    // Due requests move to the immediate queue and so are carried out in this same flush.
    while (!timed_destroys_.empty() && timed_destroys_.top().due <= scaled_now) {
        if (GameObject* o = timed_destroys_.top().object.get()) destroy(*o);
        timed_destroys_.pop();
    }
    // A destroy hook may ask for more destroys: keep going until nothing is pending.
    while (!destroys_.empty() || !component_destroys_.empty()) {
        // Both queues are swapped out before they are walked, because the hooks may push onto
        // them. Within a round components go before objects.
        std::vector<Ref<Component>> components;
        components.swap(component_destroys_);
        for (auto& ref : components) {
            if (Component* c = ref.get()) destroy_component_now(*c);
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(destroys_);
        for (auto& ref : objects) {
            // The flag is tested again because an earlier entry may have been the same object or
            // one of its ancestors.
            if (GameObject* o = ref.get(); o && !o->destroy_pending_) destroy_now(*o);
        }
    }
    if (dead_objects_ > 0) {
        // Done before the erase, since the index finds its entries by reading the object's tag and
        // order.
        for (const auto& o : objects_) {
            if (o->destroy_pending_) unlist(*o);
        }
        std::erase_if(objects_, [](const auto& o) { return o->destroy_pending_; });
        dead_objects_ = 0;
        structure_changed();
    }
}

void Scene::destroy_component_now(Component& c) {
    if (c.destroyed_) return;
    if (c.live_) component_dead(c, true);
    // Also covers a component that was not live, and sequences begun by its on_disable.
    c.stop_all_sequences();
    c.destroyed_ = true;
    if (c.awoken_) c.on_destroy();
    // Must come before the erase below, which ends the component's life; the index still reads its
    // type and order.
    index_.component_removed(c);
    auto& list = c.object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
    structure_changed();
}

void Scene::destroy_now(GameObject& object) {
    if (object.active_in_hierarchy() && object.built_) object.deactivate_tree();
    finish_object(object);
    // Only the top of the dying subtree is detached. Links further down stay, as those objects are
    // freed in the same compaction.
    if (object.parent_ != nullptr) object.parent_->remove_child(&object);
    object.parent_ = nullptr;
}

// Marks the subtree dead and runs its destroy hooks; the memory goes when the scene's list
// is compacted at the end of the flush. Indexes, not iterators: a destroy hook may add
// components or children to the object.
void Scene::finish_object(GameObject& o) {
    // Set before the hooks, so searches and new destroy requests already pass the object over.
    // Callers test it first, which keeps dead_objects_ at one count per object.
    o.destroy_pending_ = true;
    ++dead_objects_;
    structure_changed();
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        if (c.live_) component_dead(c, true);  // re-enabled by a hook of the dying tree
        c.stop_all_sequences();
        c.destroyed_ = true;
        if (c.awoken_) c.on_destroy();
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        GameObject* child = o.children_[i];
        if (!child->destroy_pending_) finish_object(*child);
    }
}

// Disabled components are told too, as long as they once awoke.
void Scene::application_quit() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (o.destroy_pending_) continue;
        for (std::size_t k = 0; k < o.components_.size(); ++k) {
            Component& c = *o.components_[k];
            if (c.awoken_ && !c.destroyed_) c.on_application_quit();
        }
    }
}

void Scene::unload() {
    if (unloading_) return;
    unloading_ = true;
    // Indexes, not iterators: the hooks may still create objects (they never wake).
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        for (std::size_t k = 0; k < o.components_.size(); ++k) {
            Component& c = *o.components_[k];
            if (c.live_) component_dead(c, true);
        }
    }
    // A separate pass, so that the on_disable hooks of the whole scene come before the first
    // on_destroy.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        for (std::size_t k = 0; k < o.components_.size(); ++k) {
            Component& c = *o.components_[k];
            if (c.destroyed_) continue;
            c.destroyed_ = true;
            if (c.awoken_) c.on_destroy();
        }
    }
    sequences_.stop_all();
    starts_.clear();
    // Children point at their parents: free the leaves of the tree first.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) (*it)->children_.clear();
    objects_.clear();
    index_.clear();
    // Released after the objects, so the physics world still exists while component destructors
    // run.
    physics_.reset();
    unloading_ = false;
    built_pending_.clear();
    destroys_.clear();
    component_destroys_.clear();
    timed_destroys_ = {};
}

// Object order decides first, then component order: component 9 of object 3 comes before component
// 2 of object 5.
bool Scene::before(const Component* a, const Component* b) {
    auto ka = a->object_->order_;
    auto kb = b->object_->order_;
    return ka != kb ? ka < kb : a->order_ < b->order_;
}

void Scene::HookList::add(Component* c) {
    // Inserting into items_ during a pass would shift the entries under the index in each(), so
    // newcomers wait in added_.
    if (iterating_) {
        added_.push_back(c);
        return;
    }
    added_.push_back(c);
    merge();
}

void Scene::HookList::remove(Component* c) {
    std::erase(added_, c);
    auto it = std::find(items_.begin(), items_.end(), c);
    if (it == items_.end()) return;
    // Erasing here would make the pass skip an entry. With A, B, C and B being visited, removing A
    // moves C to index 1 while the loop goes on to index 2. A null keeps the positions.
    if (iterating_) {
        *it = nullptr;
        holes_ = true;
    } else {
        items_.erase(it);
    }
}

template <typename F>
void Scene::HookList::each(F&& visit) {
    iterating_ = true;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (Component* c = items_[i]) visit(*c);
    }
    iterating_ = false;
    // Holes go before the merge, because the merge's search compares entries through before(),
    // which dereferences them.
    if (holes_) {
        std::erase(items_, nullptr);
        holes_ = false;
    }
    if (!added_.empty()) merge();
}

void Scene::HookList::merge() {
    for (Component* c : added_) {
        // The binary search relies on items_ being sorted; each insert keeps it so for the next.
        auto at = std::upper_bound(items_.begin(), items_.end(), c, before);
        items_.insert(at, c);
    }
    added_.clear();
}

}  // namespace engine
