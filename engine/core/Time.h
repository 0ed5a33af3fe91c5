#pragma once

namespace engine {

// The frame clocks. Written only by the World's frame loop; read everywhere.
class Time {
 public:
  /// Scaled seconds of the current frame (or the fixed step inside FixedUpdate). [Units: s]
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ * timeScale_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Scaled seconds since the world started. [Units: s]
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  /// [Limits: >= 0] 0 freezes every scaled wait, timer and tween.
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  /// [Units: s] physics step length.
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0 ? dt : fixedDeltaTime_; }
  /// Longest frame the loop will simulate; a longer pause is clamped. [Units: s]
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  long frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }
  /// Frames per second the windowed loop aims at; -1 means no cap.
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  friend class World;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedTime_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  long frameCount_ = 0;
  bool inFixedStep_ = false;
  int targetFrameRate_ = -1;
};

}  // namespace engine
