#pragma once

#include <memory>
#include <string>

#include "game/player/KRV_MyController.h"

namespace game {

class PlayerAutomationAvatar;

// The player's controller: the interaction ray every frame, control start
// and blocking, the stand/crouch geometry and the shove of loose bodies.
class KRV_PlayerController : public KRV_MyController {
 public:
  /// The ray's reach. [Units: m]
  static constexpr float kRayLength = 2.0f;
  /// Looking this long at a non-interactive "Epic" object plays "elevator_button". [Units: s]
  static constexpr float kEpicSeconds = 10.0f;
  /// Body speed that counts as walking for the camera bob. [Units: m/s]
  static constexpr float kWalkingSpeed = 1.0f;
  /// A body already this fast is not shoved again. [Units: m/s]
  static constexpr float kShoveMaxSpeed = 0.3f;

  const char* typeName() const override { return "KRV_PlayerController"; }

  KRV_PlayerController();
  ~KRV_PlayerController() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void BackToControlling() override;
  void StartControlling() override;
  void StopControlling() override;
  void DoUpdate() override;
  /// Applies the toggled `standup` and moves the body 0.6 m up or down.
  void UpdateStandUp() override;
  /// Sets the stance to `set` without moving the body (the control start uses it).
  void UpdateStandUp(bool set) override;
  void BlockPlayer() override;

  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

  /// Seconds spent looking at a non-interactive "Epic" object.
  float lastTime = 0;
  /// The active scene's name, recorded when the player's scene starts.
  static std::string currentscanename;

 private:
  void castInteractionRay();
  void clearOffer();
  void detectWalking();
  void placeBody(engine::Transform& start);

  /// What automation scripts move and turn.
  std::unique_ptr<PlayerAutomationAvatar> avatar_;
};

}  // namespace game
