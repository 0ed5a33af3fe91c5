#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;
class Log;
class Time;

// Named one-shot timers and named routines, owned by components (or by the
// world when the owner is null). Ticked once per frame by the world, after
// Update; all waits honour the time scale except the real-time ones.
class Scheduler {
 public:
  Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}
  ~Scheduler();

  // Timers, in scaled time.
  void invoke(const Component* owner, std::string name, float delay, std::function<void()> fn);
  void cancelInvoke(const Component* owner, const std::string& name);
  void cancelAllInvokes(const Component* owner);
  bool isInvoking(const Component* owner, const std::string& name) const;
  bool isInvokingAny(const Component* owner) const;

  // Routines. The first step runs inside this call.
  void startRoutine(const Component* owner, std::string name, Routine routine);
  void stopRoutine(const Component* owner, const std::string& name);
  void stopAllRoutines(const Component* owner);
  bool isRunning(const Component* owner, const std::string& name) const;
  int runningCount() const;

  /// Drops everything a component owned; called when it is destroyed.
  void forget(const Component* owner);
  /// The same for many at once, in one walk of the lists.
  void forget(const std::unordered_set<const Component*>& owners);

  void tickTimers();
  void tickRoutines();

  std::size_t pendingTimerCount() const { return timers_.size(); }

 private:
  struct TimerEntry {
    const Component* owner;
    std::string name;
    double due;
    unsigned long order;
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct RoutineEntry {
    const Component* owner;
    std::string name;
    Routine routine;
    bool stopped = false;
    bool running = false;
  };
  void runStep(RoutineEntry& entry, bool first);
  void compactRoutines();

  const Time& time_;
  Log& log_;
  std::vector<TimerEntry> timers_;
  std::vector<TimerEntry>* firing_ = nullptr;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  unsigned long nextOrder_ = 0;
  int tickDepth_ = 0;
  bool routinesDirty_ = false;
};

}  // namespace engine
