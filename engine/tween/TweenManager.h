#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldService.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class TweenCore;
class World;

// Runs every tween of a world in the frame's tween stage (after timers and
// routines, before animation). Scaled tweens advance by the frame's scaled
// time, so a time scale of 0 freezes them; unscaled ones (SetUpdate(true))
// go on. Tweens run in creation order, so of two tweens on one property the
// newer one wins. A tween made during a frame first advances in the next
// one, so it ends exactly its duration after the call that made it, in step
// with timers and waits made at the same moment. Finished and killed tweens
// are dropped at the end of the stage; a tween whose target has been
// destroyed is dropped silently, without callbacks.
class TweenManager : public WorldService {
 public:
  explicit TweenManager(World& world) : world_(world) {}
  ~TweenManager() override;

  void tick(FrameStage stage) override;

  /// Registers a tween built by Tweens (or by hand) and returns its handle.
  Tween add(std::shared_ptr<TweenCore> tween);

  /// Ends every tween aimed at `target`; with `complete` each first jumps to its end and
  /// calls OnComplete. Children of sequences are not found this way. Returns how many.
  int Kill(const Object& target, bool complete = false);
  int KillById(const std::string& id, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const Object& target) const;
  /// Tweens still running (not finished, not killed), sequences counted once.
  int activeCount() const;

  /// The ease of tweens that set none; OutQuad, the usual default of tween libraries.
  Ease defaultEase = Ease::OutQuad;

  World& world() const { return world_; }

 private:
  template <class Match>
  int killWhere(Match match, bool complete);
  void compact();

  World& world_;
  std::vector<std::shared_ptr<TweenCore>> tweens_;
  int ticking_ = 0;
};

}  // namespace engine
