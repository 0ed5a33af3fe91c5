#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"

namespace contenttest {

// The game's real content in a headless world: every component the
// executable knows, the scene table from content/, the generated sounds, and
// a scene started the way `grell --headless --scene NAME` starts it (the boot
// scene first, then the named one). Error lines of the log are kept.
class ContentWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit ContentWorld(unsigned long long seed = 1);
  ~ContentWorld();

  /// Boot, then `scene` (skipped when it is the boot scene). False with the reason.
  bool start(const std::string& scene, std::string& error);
  void runFor(float seconds);

  engine::World& world() { return world_; }
  engine::ComponentRegistry& registry() { return registry_; }
  engine::SceneLibrary& library() { return *library_; }
  const std::vector<std::string>& errors() const { return errors_; }
  /// A key held for two frames and let go for two, as a player taps it.
  void tapKey(const char* key);
  /// The player's view turned toward `point` (through the automation avatar), then `settle` seconds run.
  bool lookToward(const engine::Vec3& point, std::string& error, float settle = 0.3f);
  /// The world centre of the object's box collider (its position when it has none).
  static engine::Vec3 boxCentre(const engine::GameObject& object);
  /// The first drawn mesh whose box holds `point`, leaving out those under `except` (a path prefix); empty when none.
  std::string drawnMeshAround(const engine::Vec3& point, const std::string& except = "") const;

 private:
  engine::ComponentRegistry registry_;
  std::unique_ptr<engine::SceneLibrary> library_;
  engine::World world_;
  std::vector<std::string> errors_;
};

}  // namespace contenttest
