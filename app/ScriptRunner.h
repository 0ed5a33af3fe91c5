#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScriptHost.h"

namespace app {

// Runs automation commands (one JSON object per line), each after the
// previous has finished. Called once per frame before the world steps.
// A failed command emits a "script" event with its reason and asks the host
// to quit with exit code 3.
class ScriptRunner {
 public:
  explicit ScriptRunner(ScriptHost& host);
  ~ScriptRunner();

  /// Reads every line first, so a malformed script fails before anything runs.
  bool load(std::istream& in, std::string& error);
  void update();
  bool finished() const { return index_ >= commands_.size(); }
  bool failed() const { return failed_; }
  /// Whether any command takes a screenshot (the renderer must then keep its frames).
  bool takesScreenshots() const;

 private:
  enum class Step { Done, Running, Failed };
  Step begin(const nlohmann::json& command);
  Step resume(const nlohmann::json& command);
  void finish(Step status, const std::string& reason = "");
  void watchActives();
  engine::GameObject* findObject(const std::string& path) const;
  bool targetPoint(const nlohmann::json& target, engine::Vec3& out, std::string& reason) const;
  static std::string commandName(const nlohmann::json& command);

  ScriptHost& host_;
  std::vector<nlohmann::json> commands_;
  std::size_t index_ = 0;
  bool started_ = false;
  bool failed_ = false;
  std::string reason_;

  // State of the running command.
  double waitUntil_ = 0;
  double deadline_ = 0;
  bool matched_ = false;
  std::string pendingKeyUp_;
  std::string pendingPadUp_;
  int framesLeft_ = 0;
  engine::Vec2 dragFrom_{0, 0};
  engine::Vec2 dragBy_{0, 0};
  double dragStart_ = 0;
  double dragSeconds_ = 0;
  engine::Vec3 walkTarget_{0, 0, 0};

  int listenerId_ = 0;
  std::map<std::string, bool> watched_;
};

}  // namespace app
