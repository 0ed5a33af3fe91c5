#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/WorldService.h"

namespace engine {

// Hands work from other threads to the frame loop. Outside services finish
// their tasks on worker threads; their continuations are posted here and run
// at the start of the next frame, so behaviours only ever see the main thread.
class MainThreadDispatcher : public WorldService {
 public:
  // What a worker keeps: posting through it after the world has gone drops the work.
  class Poster {
   public:
    Poster() = default;
    void post(std::function<void()> fn) const;
    explicit operator bool() const { return static_cast<bool>(queue_); }

   private:
    friend class MainThreadDispatcher;
    struct Queue;
    explicit Poster(std::shared_ptr<Queue> queue) : queue_(std::move(queue)) {}
    std::shared_ptr<Queue> queue_;
  };

  explicit MainThreadDispatcher(World&);
  ~MainThreadDispatcher() override;

  void post(std::function<void()> fn) const { poster_.post(std::move(fn)); }
  Poster poster() const { return poster_; }

  /// Runs everything posted so far; work posted meanwhile waits for the next frame.
  void drain();
  void tick(FrameStage stage) override;
  int order() const override { return -100; }

 private:
  Poster poster_;
};

struct MainThreadDispatcher::Poster::Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> pending;
  bool closed = false;
};

}  // namespace engine
