#include "engine/core/Scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

Scheduler::~Scheduler() = default;

void Scheduler::invoke(const Component* owner, std::string name, float delay, std::function<void()> fn) {
  timers_.push_back({owner, std::move(name), time_.time() + std::max(0.0f, delay), nextOrder_++, std::move(fn)});
}

void Scheduler::cancelInvoke(const Component* owner, const std::string& name) {
  for (auto& t : timers_) {
    if (t.owner == owner && t.name == name) t.cancelled = true;
  }
  if (firing_) {
    for (auto& t : *firing_) {
      if (t.owner == owner && t.name == name) t.cancelled = true;
    }
  }
}

void Scheduler::cancelAllInvokes(const Component* owner) {
  for (auto& t : timers_) {
    if (t.owner == owner) t.cancelled = true;
  }
  if (firing_) {
    for (auto& t : *firing_) {
      if (t.owner == owner) t.cancelled = true;
    }
  }
}

bool Scheduler::isInvoking(const Component* owner, const std::string& name) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const TimerEntry& t) { return !t.cancelled && t.owner == owner && t.name == name; });
}

bool Scheduler::isInvokingAny(const Component* owner) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const TimerEntry& t) { return !t.cancelled && t.owner == owner; });
}

void Scheduler::tickTimers() {
  const double now = time_.time();
  // Collect what is due first: a timer body may schedule or cancel timers.
  std::vector<TimerEntry> due;
  for (auto& t : timers_) {
    if (!t.cancelled && t.due <= now) {
      due.push_back(std::move(t));
      due.back().cancelled = false;
      t.cancelled = true;
    }
  }
  std::erase_if(timers_, [](const TimerEntry& t) { return t.cancelled; });
  std::stable_sort(due.begin(), due.end(), [](const TimerEntry& a, const TimerEntry& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // `due` lives on this frame only; the scheduler must not point at it once
  // this call is left, however it is left.
  struct FiringScope {
    std::vector<TimerEntry>*& slot;
    std::vector<TimerEntry>* outer;
    ~FiringScope() { slot = outer; }
  } scope{firing_, firing_};
  firing_ = &due;
  for (std::size_t i = 0; i < due.size(); ++i) {
    // An earlier timer of this same tick may have cancelled this one.
    if (due[i].cancelled) continue;
    due[i].cancelled = true;
    auto fn = std::move(due[i].fn);
    // A failing timer is logged and dropped like a failing routine: one
    // component's fault must not stop the other timers or the frame.
    try {
      fn();
    } catch (const std::exception& e) {
      log_.error("timer '" + due[i].name + "' failed: " + e.what());
    } catch (...) {
      log_.error("timer '" + due[i].name + "' failed");
    }
  }
}

void Scheduler::runStep(RoutineEntry& entry, bool first) {
  entry.running = true;
  try {
    if (first) {
      entry.routine.begin(time_, time_.frameCount());
    } else {
      entry.routine.poll(time_, time_.frameCount());
    }
  } catch (const std::exception& e) {
    log_.error("routine '" + entry.name + "' failed: " + e.what());
    entry.stopped = true;
  } catch (...) {
    log_.error("routine '" + entry.name + "' failed");
    entry.stopped = true;
  }
  entry.running = false;
  if (entry.routine.done()) entry.stopped = true;
  if (entry.stopped) routinesDirty_ = true;
}

void Scheduler::startRoutine(const Component* owner, std::string name, Routine routine) {
  if (!routine.valid()) return;
  auto entry = std::make_unique<RoutineEntry>(RoutineEntry{owner, std::move(name), std::move(routine)});
  RoutineEntry* raw = entry.get();
  routines_.push_back(std::move(entry));
  ++tickDepth_;
  runStep(*raw, true);
  --tickDepth_;
  if (tickDepth_ == 0) compactRoutines();
}

void Scheduler::stopRoutine(const Component* owner, const std::string& name) {
  for (auto& r : routines_) {
    if (r->owner == owner && r->name == name) r->stopped = true;
  }
  routinesDirty_ = true;
  if (tickDepth_ == 0) compactRoutines();
}

void Scheduler::stopAllRoutines(const Component* owner) {
  for (auto& r : routines_) {
    if (r->owner == owner) r->stopped = true;
  }
  routinesDirty_ = true;
  if (tickDepth_ == 0) compactRoutines();
}

bool Scheduler::isRunning(const Component* owner, const std::string& name) const {
  return std::any_of(routines_.begin(), routines_.end(), [&](const std::unique_ptr<RoutineEntry>& r) {
    return !r->stopped && r->owner == owner && r->name == name;
  });
}

int Scheduler::runningCount() const {
  return static_cast<int>(std::count_if(routines_.begin(), routines_.end(),
                                        [](const std::unique_ptr<RoutineEntry>& r) { return !r->stopped; }));
}

void Scheduler::forget(const Component* owner) {
  cancelAllInvokes(owner);
  std::erase_if(timers_, [owner](const TimerEntry& t) { return t.owner == owner; });
  stopAllRoutines(owner);
}

void Scheduler::forget(const std::unordered_set<const Component*>& owners) {
  if (owners.empty()) return;
  auto owned = [&](const Component* owner) { return owner != nullptr && owners.count(owner) != 0; };
  for (auto& t : timers_) {
    if (owned(t.owner)) t.cancelled = true;
  }
  if (firing_) {
    for (auto& t : *firing_) {
      if (owned(t.owner)) t.cancelled = true;
    }
  }
  std::erase_if(timers_, [&](const TimerEntry& t) { return owned(t.owner); });
  for (auto& r : routines_) {
    if (owned(r->owner)) r->stopped = true;
  }
  routinesDirty_ = true;
  if (tickDepth_ == 0) compactRoutines();
}

void Scheduler::compactRoutines() {
  if (!routinesDirty_) return;
  routinesDirty_ = false;
  // A routine that stopped itself is still on the stack; it is freed once its step returns.
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return r->stopped && !r->running; });
}

void Scheduler::tickRoutines() {
  ++tickDepth_;
  // Routines started during this tick have already run their first step and
  // cannot be due until the next frame, so the count is fixed up front.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
    RoutineEntry* entry = routines_[i].get();
    if (entry->stopped || entry->running) continue;
    runStep(*entry, false);
  }
  --tickDepth_;
  if (tickDepth_ == 0) compactRoutines();
}

}  // namespace engine
