// Weak references between scene objects and components: they read as absent once
// their target is destroyed (for example after its scene unloads). Look them up on
// every use; never keep the raw pointer across frames or across a co_await.
#pragma once

#include <cassert>
#include <memory>

namespace engine {

// Anything a reference can point at reports whether it is still alive.
class Lifetime {
 public:
  virtual ~Lifetime() = default;
  // False from the moment the object is destroyed.
  bool alive() const { return alive_; }

 protected:
  bool alive_ = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(std::weak_ptr<T> p) : p_(std::move(p)) {}
  template <class U>
  Ref(const Ref<U>& other) : p_(other.weak()) {}

  // The target, or null when it was never set or has been destroyed.
  T* get() const {
    T* t = p_.lock().get();
    return (t && t->alive()) ? t : nullptr;
  }
  // The target, which must be there: test the reference (if (ref)) before using it.
  T* operator->() const {
    T* t = get();
    assert(t && "Ref: the target is gone or was never set; test the reference (if (ref)) before using it");
    return t;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  const std::weak_ptr<T>& weak() const { return p_; }
  void reset() { p_.reset(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }

 private:
  std::weak_ptr<T> p_;
};

}  // namespace engine
