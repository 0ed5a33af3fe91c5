#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Time;
class Routine;

// What a suspended routine is waiting for. The scheduler polls it once per
// frame in the routine stage.
struct RoutineWait {
  enum class Kind { None, NextFrame, Seconds, RealtimeSeconds, Until, Child };
  Kind kind = Kind::None;
  long setFrame = 0;  // a wait never completes in the frame it was set
  double until = 0;
  std::function<bool()> predicate;
  std::shared_ptr<Routine> child;
};

// A routine is a C++20 coroutine started and stopped by name on a component
// (`Component::StartRoutine`). It may co_await:
//   NextFrame{}                 resume in the next frame
//   WaitForSeconds{s}           scaled seconds (frozen while the time scale is 0)
//   WaitForSecondsRealtime{s}   unscaled seconds
//   WaitUntil{pred}, WaitWhile{pred}
//   another Routine             runs it to completion first (its first step at once)
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    const Time* time = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  /// Resumes the routine if its wait is over. Returns true when it has finished.
  /// Rethrows an exception escaping the routine body.
  bool poll(const Time& time, long frame);
  /// Runs the routine up to its first wait.
  void begin(const Time& time, long frame);

  // Awaiting a routine from another routine.
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() const noexcept {}

 private:
  friend struct RoutineTestAccess;
  void resume(const Time& time, long frame);
  bool waitOver(const Time& time, long frame);
  void destroy() {
    if (handle_) {
      handle_.destroy();
      handle_ = {};
    }
  }
  Handle handle_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
