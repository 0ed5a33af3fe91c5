#pragma once

// A world with the boot scene's service objects built from the real prefabs
// (game manager, transitions, the ad facade with its integration, the remote
// configuration with its consent and network panels), a store in a folder of
// the test and deployment settings the test gives, usually pointing at a
// loopback server of its own.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "tests/support/EventRecorder.h"

namespace test {

class ServicesWorld {
 public:
  /// `deployment` is applied over an empty one; `storeDir` empty keeps the store in memory.
  ServicesWorld(const nlohmann::json& deployment, const std::filesystem::path& storeDir);
  ~ServicesWorld();

  engine::World& world() { return *world_; }
  testsupport::EventRecorder& events() { return events_; }

  /// Builds the boot objects and runs their first frame.
  void boot();
  /// Steps 1/60 s frames for `seconds` of game time.
  void runFor(double seconds);
  /// Steps frames until `done` holds, giving worker threads real time between frames; false when
  /// `realSeconds` pass first.
  bool runUntil(const std::function<bool()>& done, double realSeconds = 5.0);
  /// The lines logged so far, at any level.
  const std::vector<std::string>& logLines() const { return logLines_; }
  bool logged(const std::string& text) const;
  engine::GameObject* find(const std::string& path) const { return world_->Find(path, true); }
  /// Presses a button as a tap would.
  void press(const std::string& path);
  std::vector<std::string> scenesLoaded() const { return scenes_; }

  static nlohmann::json adDeployment(const nlohmann::json& houseAds = nlohmann::json::object());

 private:
  engine::ComponentRegistry registry_;
  std::unique_ptr<engine::SceneLibrary> library_;
  std::unique_ptr<engine::World> world_;
  testsupport::EventRecorder events_;
  std::vector<std::string> logLines_;
  std::vector<std::string> scenes_;
};

/// The statics of the services as a fresh process has them; every fixture starts from there.
void expectServiceStaticsClear();

}  // namespace test
