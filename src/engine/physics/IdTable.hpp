#pragma once
// The physics world's registered parts (colliders, bodies) by id, for its sources only.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Registered parts by id, kept in a vector in id order (ids only grow, so new ones go last):
// the per-step walks read it straight through instead of hopping along a tree.
template <typename T>
class IdTable {
public:
    using Items = std::vector<std::unique_ptr<T>>;

    T* find(std::uint64_t id) const {
        auto it = lower(id);
        return it != items_.end() && (*it)->id == id ? it->get() : nullptr;
    }
    void add(std::unique_ptr<T> item) { items_.push_back(std::move(item)); }
    void erase(std::uint64_t id) {
        auto it = lower(id);
        if (it != items_.end() && (*it)->id == id) items_.erase(it);
    }
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }
    typename Items::const_iterator begin() const { return items_.begin(); }
    typename Items::const_iterator end() const { return items_.end(); }

private:
    typename Items::const_iterator lower(std::uint64_t id) const {
        return std::lower_bound(items_.begin(), items_.end(), id,
                                [](const std::unique_ptr<T>& item, std::uint64_t key) {
                                    return item->id < key;
                                });
    }
    Items items_;
};

}  // namespace engine
