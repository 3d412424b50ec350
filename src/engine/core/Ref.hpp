#pragma once
// Weak handles. Objects and components can die at any frame end or scene load; whoever keeps
// one it does not own holds a Ref<T>, which answers "still alive?" and yields null after.

#include <memory>
#include <type_traits>

namespace engine {

// Base of everything a Ref can point at: it owns the token that the handles watch.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    const std::shared_ptr<const void>& life_token() const { return life_; }

private:
    std::shared_ptr<const void> life_ = std::make_shared<int>(0);
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T& target) : ptr_(&target), life_(target.life_token()) {}
    Ref(T* target) {
        if (target != nullptr) *this = Ref(*target);
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        if (U* target = other.get()) {
            ptr_ = target;
            life_ = other.token();
        }
    }

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    bool alive() const { return !life_.expired(); }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() { *this = Ref(); }
    std::weak_ptr<const void> token() const { return life_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

// Casts a handle down; null when the target is gone or of another type.
template <typename To, typename From>
Ref<To> ref_cast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.get()));
}

}  // namespace engine
