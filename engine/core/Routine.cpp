/*
 * Steps coroutines and records what each suspension waits for. begin runs the first step; later,
 * poll asks waitOver, and once the wait is over resume runs the body to its next co_await, whose
 * await_suspend fills the promise's wait. resume publishes the time and frame beforehand, because
 * the awaiters read them to set deadlines.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

namespace {
// The frame a wait is set in; the promise does not know it, so the scheduler
// publishes the current frame before it resumes anything.
thread_local long tCurrentFrame = 0;
}  // namespace

void Routine::begin(const Time& time, long frame) { resume(time, frame); }

void Routine::resume(const Time& time, long frame) {
  if (!handle_ || handle_.done()) return;
  auto& p = handle_.promise();
  p.time = &time;
  p.wait = RoutineWait{};
  // Steps can nest, as when a body starts or awaits another routine, so the outer step's frame is
  // put back afterwards.
  const long saved = tCurrentFrame;
  tCurrentFrame = frame;
  handle_.resume();
  tCurrentFrame = saved;
  // The promise stored the exception instead of letting it leave handle_.resume(), so the frame
  // above is restored before it is rethrown.
  if (p.error) {
    auto error = p.error;
    p.error = nullptr;
    std::rethrow_exception(error);
  }
}

bool Routine::waitOver(const Time& time, long frame) {
  auto& w = handle_.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::None: return true;
    case RoutineWait::Kind::NextFrame: return frame > w.setFrame;
    case RoutineWait::Kind::Seconds: return frame > w.setFrame && time.time() >= w.until;
    case RoutineWait::Kind::RealtimeSeconds: return frame > w.setFrame && time.unscaledTime() >= w.until;
    case RoutineWait::Kind::Until: return frame > w.setFrame && w.predicate && w.predicate();
    case RoutineWait::Kind::Child:
      if (!w.child || w.child->done()) return true;
      // When the child finishes here, the parent resumes in the same frame. An exception from the
      // child leaves through the parent's poll without entering the parent's body.
      return w.child->poll(time, frame);
  }
  return true;
}

bool Routine::poll(const Time& time, long frame) {
  if (done()) return true;
  if (waitOver(time, frame)) resume(time, frame);
  return done();
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
  auto& p = parent.promise();
  p.wait = RoutineWait{};
  p.wait.kind = RoutineWait::Kind::Child;
  p.wait.setFrame = tCurrentFrame;
  // Moving the child into the parent's wait ties their lifetimes: destroying the parent's
  // coroutine frees the child too.
  auto child = std::make_shared<Routine>(std::move(*this));
  // The child's first step runs at once, inside the parent's step.
  child->begin(*p.time, tCurrentFrame);
  p.wait.child = std::move(child);
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& w = h.promise().wait;
  w.kind = RoutineWait::Kind::NextFrame;
  w.setFrame = tCurrentFrame;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait.kind = RoutineWait::Kind::Seconds;
  p.wait.setFrame = tCurrentFrame;
  p.wait.until = p.time->time() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait.kind = RoutineWait::Kind::RealtimeSeconds;
  p.wait.setFrame = tCurrentFrame;
  p.wait.until = p.time->unscaledTime() + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  auto& w = h.promise().wait;
  w.kind = RoutineWait::Kind::Until;
  w.setFrame = tCurrentFrame;
  w.predicate = predicate;
}

void WaitWhile::await_suspend(Routine::Handle h) const {
  auto& w = h.promise().wait;
  w.kind = RoutineWait::Kind::Until;
  w.setFrame = tCurrentFrame;
  auto pred = predicate;
  // Stored inverted as an Until wait, so waitOver needs no separate case.
  w.predicate = [pred] { return !pred(); };
}

}  // namespace engine
