#pragma once

namespace game {

// How the game manager asks for a faded scene change without knowing the
// front end that draws it. The transition manager publishes itself here while
// it lives; with none, a request is logged and dropped.
class TransitionLink {
 public:
  virtual ~TransitionLink() = default;

  static TransitionLink* instance;

  /// Fades to black over `duration` seconds, then loads build index `sceneIndex`.
  virtual void FadeOut(int sceneIndex, float duration) = 0;
};

}  // namespace game
