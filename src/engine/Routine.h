// Resumable routines: C++20 coroutines owned by the component that starts them.
// Inside one, `co_await wait_seconds(s)` waits in game time (held while the time
// scale is 0), `co_await next_frame()` waits one frame, `co_await wait_until(f)`
// tests f once per frame. A routine stops when its owner's object is deactivated
// or destroyed, when the component whose member function it is dies, or on stop.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Component;

enum class WaitKind : uint8_t { None, Seconds, RealSeconds, NextFrame, Until };

struct WaitState {
  WaitKind kind = WaitKind::None;
  float seconds = 0.0f;
  std::function<bool()> until;
  // Filled by the scheduler when it sees a new wait.
  bool armed = false;
  double due = 0.0;
  int64_t armed_frame = 0;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    std::weak_ptr<Component> subject;  // the component whose member function this is, if any
    bool has_subject = false;
    bool failed = false;

    promise_type() = default;
    // A member-function routine of a component remembers that component, so it
    // never resumes on a destroyed object.
    template <class Self, class... Args>
    explicit promise_type(Self& self, Args&...) {
      using S = std::remove_cvref_t<Self>;
      if constexpr (std::is_base_of_v<Component, S>) {
        subject = const_cast<S&>(self).weak_from_this();
        has_subject = true;
      }
    }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failed = true; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  // Hands the coroutine over to a scheduler.
  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

namespace detail {
template <class F>
struct WaitAwaiter {
  F fill;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { fill(h.promise().wait); }
  void await_resume() const noexcept {}
};
template <class F>
WaitAwaiter(F) -> WaitAwaiter<F>;
}  // namespace detail

// Waits `seconds` of game time.
inline auto wait_seconds(float seconds) {
  return detail::WaitAwaiter{[seconds](WaitState& w) {
    w = WaitState{};
    w.kind = WaitKind::Seconds;
    w.seconds = seconds;
  }};
}
// Waits `seconds` of real time (keeps running while the time scale is 0).
inline auto wait_real_seconds(float seconds) {
  return detail::WaitAwaiter{[seconds](WaitState& w) {
    w = WaitState{};
    w.kind = WaitKind::RealSeconds;
    w.seconds = seconds;
  }};
}
// Waits until the next frame.
inline auto next_frame() {
  return detail::WaitAwaiter{[](WaitState& w) {
    w = WaitState{};
    w.kind = WaitKind::NextFrame;
  }};
}
// Waits until `condition` returns true, tested once per frame.
inline auto wait_until(std::function<bool()> condition) {
  return detail::WaitAwaiter{[c = std::move(condition)](WaitState& w) mutable {
    w = WaitState{};
    w.kind = WaitKind::Until;
    w.until = std::move(c);
  }};
}

}  // namespace engine
