/*
 * Moves a transform through a list of points with one tween per leg. OnEnable starts the path, and
 * each completed tween advances the index and starts the next leg, until the object is switched
 * off. Derived movers act through the virtual hooks called along the way.
 */
#include "game/extras/KRV_WaypointMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace game {

void KRV_WaypointMover::OnEnable() {
  beginPath();
  if (startPoint) transform().setPosition(startPoint->position());
  // With no points the figure has still begun its path and jumped to the start, but it stays there
  // and its object stays active.
  if (targetPoints.empty()) {
    world().log().warning("No target points assigned!");
    return;
  }
  currentIndex = 0;
  MoveToNextPoint();
}

void KRV_WaypointMover::MoveToNextPoint() {
  // The index runs one past the end: with two points, legs run at 0 and 1, and 2 ends the walk.
  if (currentIndex >= static_cast<int>(targetPoints.size())) {
    gameObject().SetActive(false);
    return;
  }
  // Drops a tween left from an earlier leg, so two never pull on the transform together.
  moveTween.Kill(false);
  legStarted();
  engine::Transform* point = targetPoints[static_cast<std::size_t>(currentIndex)].get();
  // A point that is gone is passed over at once rather than walked to.
  const engine::Vec3 to = point ? point->position() : transform().position();
  moveTween = engine::Tweens::Move(transform(), to, duration).SetEase(easeType).OnComplete([this] {
    legEnded();
    ++currentIndex;
    MoveToNextPoint();
  });
}

void KRV_WaypointMover::OnDisable() {
  moveTween.Kill(false);
  stopped();
}

}  // namespace game
