#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/LaunchOptions.h"
#include "app/ScriptHost.h"
#include "engine/core/World.h"

namespace engine {
class LogFile;
class SdlGamepads;
class ComponentRegistry;
class SceneLibrary;
class Window;
class Renderer;
class FrameLimiter;
}  // namespace engine

namespace app {

class EventLogWriter;
class ScriptRunner;

// One run of the game: the world with every engine service, the content,
// the scene library, optional automation, and either a window or none.
class GameHost : public ScriptHost {
 public:
  explicit GameHost(LaunchOptions options);
  ~GameHost() override;

  /// Exit codes of the automation interface.
  static constexpr int kExitFatal = 1;     // the game itself failed (content, store, a write)
  static constexpr int kExitBadInput = 2;  // the command line or the script, before the first frame
  static constexpr int kExitScriptFailed = 3;

  /// Runs until the game, the script, the driver or --quit-after ends it; returns the exit code.
  int run();
  /// Called every frame before the world steps (after the script): an in-process player that
  /// acts through this host as a script would.
  void setFrameDriver(std::function<void()> driver) { driver_ = std::move(driver); }

  // ScriptHost
  engine::World& world() override { return world_; }
  void setKey(const std::string& sdlKeyName, bool down) override;
  bool isKnownKey(const std::string& sdlKeyName) const override;
  void addMouseDelta(float dx, float dy) override;
  void pointer(int fingerId, PointerPhase phase, engine::Vec2 screenPoint) override;
  std::optional<engine::Vec2> screenPointOf(engine::GameObject& uiObject) override;
  std::vector<engine::Vec2> visibleControlPoints() override;
  bool call(engine::GameObject* object, const std::string& component, const std::string& op,
            const nlohmann::json& args, std::string& reason) override;
  bool set(engine::GameObject& object, const std::string& component, const std::string& field,
           const nlohmann::json& value, std::string& reason) override;
  bool inspect(engine::GameObject& object, const std::string& component, nlohmann::ordered_json& out,
               std::string& reason) override;
  bool teleportPlayer(const engine::Vec3& position, std::string& reason) override;
  bool lookAt(const engine::Vec3& position, std::string& reason) override;
  WalkStatus walkToward(const engine::Vec3& target, std::string& reason) override;
  void stopWalking() override;
  bool screenshot(const std::string& path, std::string& reason) override;
  void requestQuit(int code) override;

 private:
  /// 0, or the exit code for the `error` that stops the run.
  int setUp(std::string& error);
  bool openWindow(std::string& error);
  /// Hands the window to the game's display settings.
  void connectDisplay();
  bool pumpWindowEvents();
  void applyCursor();
  void frame(float dt);
  bool shouldQuit() const;
  engine::Component* findComponent(engine::GameObject& object, const std::string& type, std::string& reason) const;

  LaunchOptions options_;
  // Declared before the world so that they outlive it.
  std::unique_ptr<engine::ComponentRegistry> registry_;
  std::unique_ptr<engine::SceneLibrary> scenes_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::FrameLimiter> limiter_;
  std::unique_ptr<engine::LogFile> logFile_;
  engine::World world_;
  // After the world: it feeds the world's input.
  std::unique_ptr<engine::SdlGamepads> gamepads_;
  std::unique_ptr<EventLogWriter> events_;
  std::unique_ptr<ScriptRunner> script_;
  std::function<void()> driver_;
  int quitCode_ = -1;
  bool walking_ = false;
};

}  // namespace app
