#pragma once

#include <optional>
#include <vector>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/MathTypes.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace app {

enum class PointerPhase { Down, Move, Up };

// What the automation script may do to a running game. The executable
// implements it over the real input, pointer, registry and renderer, so a
// script goes through the same paths as a player.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual engine::World& world() = 0;

  virtual void setKey(const std::string& sdlKeyName, bool down) = 0;
  virtual bool isKnownKey(const std::string& sdlKeyName) const = 0;
  virtual void addMouseDelta(float dx, float dy) = 0;
  /// A touch (or left-button press) at a screen point, in pixels.
  virtual void pointer(int fingerId, PointerPhase phase, engine::Vec2 screenPoint) = 0;
  /// The screen point at the centre of a UI element, or none if it has no rectangle.
  virtual std::optional<engine::Vec2> screenPointOf(engine::GameObject& uiObject) = 0;
  /// The centres of the controls a pointer could work now (active and interactable, with a
  /// rectangle), in hierarchy order.
  virtual std::vector<engine::Vec2> visibleControlPoints() { return {}; }

  // Bindable operations and registered fields, by component type name.
  virtual bool call(engine::GameObject* object, const std::string& component, const std::string& op,
                    const nlohmann::json& args, std::string& reason) = 0;
  virtual bool set(engine::GameObject& object, const std::string& component, const std::string& field,
                   const nlohmann::json& value, std::string& reason) = 0;
  virtual bool inspect(engine::GameObject& object, const std::string& component, nlohmann::ordered_json& out,
                       std::string& reason) = 0;

  // The player, where the running scene has one.
  virtual bool teleportPlayer(const engine::Vec3& position, std::string& reason) = 0;
  virtual bool lookAt(const engine::Vec3& position, std::string& reason) = 0;
  enum class WalkStatus { Walking, Arrived, Failed };
  /// Steers the player toward `target` with ordinary input for this frame.
  virtual WalkStatus walkToward(const engine::Vec3& target, std::string& reason) = 0;
  virtual void stopWalking() = 0;

  virtual bool screenshot(const std::string& path, std::string& reason) = 0;
  virtual void requestQuit(int code) = 0;
};

}  // namespace app
