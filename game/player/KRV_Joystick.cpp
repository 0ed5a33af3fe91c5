/*
 * Turns drags on the stick into two virtual axis values. A press claims the finger and raises the
 * shared isMoving flag, a drag clamps the knob around its rest position and writes the offset, and
 * release returns both to rest. Start must run first, since it registers the axes and records the
 * rest position that the handlers measure from. Keyboard input takes its own path, writing the
 * axes directly and moving the knob to match.
 */
#include "game/player/KRV_Joystick.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualAxis.h"
#include "engine/ui/RectTransform.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/player/KRV_Touch_Control_Manager.h"

namespace game {

namespace {

// Truncation towards zero as the knob's whole-unit steps expect; an infinite
// offset (a pointer at no finite place) becomes the smallest integer, which
// the clamp then turns into the far edge.
int truncateToInt(float v) {
  // Casting a float outside int's range is undefined behaviour, so such values and NaN are caught
  // before the cast.
  if (!std::isfinite(v) || v <= static_cast<float>(INT_MIN) || v >= static_cast<float>(INT_MAX)) return INT_MIN;
  return static_cast<int>(v);
}

float stanceFactor() {
  const KRV_PlayersManager* manager = KRV_PlayersManager::instance;
  // Tested before the stance, so steering the doll gives 0.6 even when the player is crouched.
  if (manager && manager->isBaby) return KRV_Joystick::kDollFactor;
  const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  return (player && !player->standup) ? KRV_Joystick::kCrouchFactor : 1.0f;
}

}  // namespace

void KRV_Joystick::Start() {
  CreateVirtualAxes();
  if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) rect->resolve();
  m_StartPos = transform().position();
}

void KRV_Joystick::CreateVirtualAxes() {
  auto& input = world().service<engine::Input>();
  if (input.VirtualAxisExists(horizontalAxisName)) input.UnRegisterVirtualAxis(horizontalAxisName);
  if (input.VirtualAxisExists(verticalAxisName)) input.UnRegisterVirtualAxis(verticalAxisName);
  m_HorizontalVirtualAxis = input.RegisterVirtualAxis(horizontalAxisName);
  m_VerticalVirtualAxis = input.RegisterVirtualAxis(verticalAxisName);
}

void KRV_Joystick::placeKnob(const engine::Vec3& position) { transform().setPosition(position); }

// With MovementRange 100, a knob 50 px right of rest while crouching gives 50 / 100 * 0.7 = 0.35.
void KRV_Joystick::UpdateVirtualAxes(const engine::Vec3& knob) {
  const float f = stanceFactor();
  const engine::Vec3 delta = knob - m_StartPos;
  const float range = static_cast<float>(MovementRange);
  if (m_HorizontalVirtualAxis) m_HorizontalVirtualAxis->Update(delta.x / range * f);
  if (m_VerticalVirtualAxis) m_VerticalVirtualAxis->Update(delta.y / range * f);
}

void KRV_Joystick::OnPointerDown(engine::PointerEventData&) {
  // While one finger holds the stick, a second press leaves moveTouchID alone.
  if (KRV_Touch_Control_Manager::isMoving) return;
  for (const engine::Touch& touch : world().service<engine::Input>().touches()) {
    if (touch.phase == engine::TouchPhase::Began) KRV_Touch_Control_Manager::moveTouchID = touch.fingerId;
  }
  KRV_Touch_Control_Manager::isMoving = true;
}

void KRV_Joystick::OnDrag(engine::PointerEventData& eventData) {
  // Each axis is clamped on its own: an offset of 137.8 px is cut to 137, then limited to 100.
  const int dx = std::clamp(truncateToInt(eventData.position.x - m_StartPos.x), -MovementRange, MovementRange);
  const int dy = std::clamp(truncateToInt(eventData.position.y - m_StartPos.y), -MovementRange, MovementRange);
  const engine::Vec3 knob(m_StartPos.x + static_cast<float>(dx), m_StartPos.y + static_cast<float>(dy), m_StartPos.z);
  placeKnob(knob);
  UpdateVirtualAxes(knob);
}

void KRV_Joystick::OnPointerUp(engine::PointerEventData&) {
  placeKnob(m_StartPos);
  KRV_Touch_Control_Manager::isMoving = false;
  UpdateVirtualAxes(m_StartPos);
}

// Until Start has registered the axes this does nothing, so the knob is not moved from an unknown
// rest position.
void KRV_Joystick::UpdateFromPC(float h, float v) {
  if (!m_HorizontalVirtualAxis || !m_VerticalVirtualAxis) return;
  m_HorizontalVirtualAxis->Update(h);
  m_VerticalVirtualAxis->Update(v);
  placeKnob(m_StartPos + engine::Vec3(h, v, 0) * static_cast<float>(MovementRange));
}

void KRV_Joystick::Reset() {
  if (m_HorizontalVirtualAxis) m_HorizontalVirtualAxis->Update(0);
  if (m_VerticalVirtualAxis) m_VerticalVirtualAxis->Update(0);
  world().service<engine::Input>().ResetInputAxes();
  // Before the first frame the rest position is not known yet.
  if (started()) placeKnob(m_StartPos);
}

void KRV_Joystick::UnRegisterAxis() {
  auto& input = world().service<engine::Input>();
  input.UnRegisterVirtualAxis(horizontalAxisName);
  input.UnRegisterVirtualAxis(verticalAxisName);
}

}  // namespace game
