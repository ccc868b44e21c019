#pragma once

#include <cassert>
#include <concepts>
#include <cstddef>
#include <memory>

namespace vorra::engine {

// The shared flag that tells every reference whether its object still exists.
struct Lifetime {
    bool alive = true;
};

// Base of everything the engine destroys at the end of a frame (scene objects and components).
// It owns the lifetime flag that Ref reads, so that a reference to a destroyed object reads as
// absent instead of dangling, and a process-wide instance id.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return lifetime_->alive; }
    int GetInstanceID() const { return instanceId_; }
    const std::shared_ptr<Lifetime>& lifetime() const { return lifetime_; }

  protected:
    void MarkDestroyed() { lifetime_->alive = false; }

  private:
    std::shared_ptr<Lifetime> lifetime_;
    int instanceId_;
};

// A reference to an engine object that reads as absent once the object is destroyed. Scene
// wiring, fields that outlive a frame and anything a routine holds across a wait use it.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly
    Ref(T* object)          // NOLINT: a live object converts implicitly
        : object_(object), lifetime_(object != nullptr ? object->lifetime() : nullptr) {}
    Ref(T& object) : Ref(&object) {}  // NOLINT
    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other)  // NOLINT
        : object_(other.get()),
          lifetime_(other.get() != nullptr ? other.lifetimeToken() : nullptr) {}

    T* get() const { return lifetime_ != nullptr && lifetime_->alive ? object_ : nullptr; }
    T* operator->() const {
        assert(get() != nullptr && "use of an absent or destroyed object");
        return get();
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    const std::shared_ptr<Lifetime>& lifetimeToken() const { return lifetime_; }

  private:
    T* object_ = nullptr;
    std::shared_ptr<Lifetime> lifetime_;
};

}  // namespace vorra::engine
