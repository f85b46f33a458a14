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
  explicit Ref(std::weak_ptr<T> p) : p_(std::move(p)), raw_(p_.lock().get()) {}
  template <class U>
  Ref(const Ref<U>& other) : p_(other.weak()), raw_(other.raw_) {}

  // The target, or null when it was never set or has been destroyed. Targets die on the frame
  // loop's thread only, so reading the count is enough; taking a share (lock) would cost two
  // atomic operations on every use.
  T* get() const {
    if (!raw_ || p_.expired()) return nullptr;
    return raw_->alive() ? raw_ : nullptr;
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
  void reset() {
    p_.reset();
    raw_ = nullptr;
  }
  bool operator==(const Ref& o) const { return get() == o.get(); }

 private:
  template <class U>
  friend class Ref;
  std::weak_ptr<T> p_;
  T* raw_ = nullptr;  // the target's address, read only while p_ has not expired
};

}  // namespace engine
