/*
 * Closures from several threads collect in one mutex-guarded queue whose ownership is shared with
 * the posters, so the queue outlives the dispatcher while a poster remains.
 */
#include "engine/core/MainThreadDispatcher.h"

namespace engine {

void MainThreadDispatcher::Poster::post(std::function<void()> fn) const {
  if (!queue_) return;
  std::lock_guard lock(queue_->mutex);
  if (!queue_->closed) queue_->pending.push_back(std::move(fn));
}

MainThreadDispatcher::MainThreadDispatcher(World&) : poster_(std::make_shared<Poster::Queue>()) {}

MainThreadDispatcher::~MainThreadDispatcher() {
  std::lock_guard lock(poster_.queue_->mutex);
  poster_.queue_->closed = true;
  poster_.queue_->pending.clear();
}

void MainThreadDispatcher::drain() {
  std::vector<std::function<void()>> batch;
  {
    // Swapping under the lock and running outside it lets a closure post again without deadlocking
    // on the mutex.
    std::lock_guard lock(poster_.queue_->mutex);
    batch.swap(poster_.queue_->pending);
  }
  for (auto& fn : batch) fn();
}

void MainThreadDispatcher::tick(FrameStage stage) {
  if (stage == FrameStage::FrameStart) drain();
}

}  // namespace engine
