#pragma once

namespace game {

// Which fingers the stick and the look area own, shared by the touch controls.
class KRV_Touch_Control_Manager {
 public:
  KRV_Touch_Control_Manager() = delete;

  /// Finger that started on the stick.
  static int moveTouchID;
  /// Finger used for looking.
  static int lookTouchID;
  /// The stick is held.
  static bool isMoving;
  /// A look finger is down.
  static bool islooking;

  /// Back to a fresh process's values (test worlds start from here).
  static void ResetToDefaults();
};

}  // namespace game
