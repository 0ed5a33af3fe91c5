// An automation script of any bytes: read whole (refused with a line number,
// or accepted), then run command by command against a small world through
// the real component registry, for a bounded number of frames.
#include <cstdint>
#include <sstream>
#include <string>

#include "app/ScriptRunner.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"
#include "engine/render/Light.h"

namespace {

// Stands in for the running game behind a ScriptRunner: component commands go to a real world with
// one Lamp object carrying a Light, while input, player and screen commands get fixed answers. The
// registry is borrowed and must outlive the host; the world belongs to the host, so objects do not
// carry over from one input to the next.
class FuzzHost : public app::ScriptHost {
 public:
  explicit FuzzHost(const engine::ComponentRegistry& registry) : registry_(registry) {
    world_.log().setEchoToStderr(false);
    world_.CreateObject("Lamp")->AddComponent<engine::Light>();
  }
  engine::World& world() override { return world_; }
  void setKey(const std::string&, bool) override {}
  // Two keys are known and the rest are not, so a script can reach both answers.
  bool isKnownKey(const std::string& key) const override { return key == "E" || key == "W"; }
  void addMouseDelta(float, float) override {}
  void pointer(int, app::PointerPhase, engine::Vec2) override {}
  std::optional<engine::Vec2> screenPointOf(engine::GameObject&) override { return engine::Vec2(10, 10); }
  bool call(engine::GameObject* object, const std::string& component, const std::string& op, const nlohmann::json& args,
            std::string& reason) override {
    // Without an object the command goes to the first component of that name in the whole world;
    // with one, only that object is searched.
    engine::Component* target = object ? registry_.findComponent(*object, component) : registry_.findFirst(world_, component);
    if (!target) {
      reason = "no component";
      return false;
    }
    return registry_.call(*target, op, args, &reason);
  }
  bool set(engine::GameObject& object, const std::string& component, const std::string& field, const nlohmann::json& value,
           std::string& reason) override {
    // A command that names no component means the Light, the one kind the host puts in its world.
    engine::Component* target = registry_.findComponent(object, component.empty() ? "Light" : component);
    if (!target) {
      reason = "no component";
      return false;
    }
    return registry_.set(*target, field, value, &reason);
  }
  bool inspect(engine::GameObject& object, const std::string&, nlohmann::ordered_json& out, std::string& reason) override {
    engine::Component* target = registry_.findComponent(object, "Light");
    if (!target) {
      reason = "no component";
      return false;
    }
    // The report is written to text and parsed again to get it into an ordered_json, the type the
    // caller expects.
    out["Light"] = nlohmann::ordered_json::parse(registry_.inspect(*target).dump());
    return true;
  }
  bool teleportPlayer(const engine::Vec3&, std::string& reason) override {
    reason = "no player";
    return false;
  }
  bool lookAt(const engine::Vec3&, std::string&) override { return true; }
  // Arrival is reported at once, so a walk does not use up the frame limit.
  WalkStatus walkToward(const engine::Vec3&, std::string&) override { return WalkStatus::Arrived; }
  void stopWalking() override {}
  bool screenshot(const std::string&, std::string& reason) override {
    reason = "no renderer";
    return false;
  }
  void requestQuit(int code) override { quit = code; }

  // Stays at -1 until the script asks to quit; the frame loop runs only while it is negative.
  int quit = -1;

 private:
  const engine::ComponentRegistry& registry_;
  engine::World world_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Registering the components is done once, on the first input, and shared by the later ones; the
  // host, world and runner are made anew for each input.
  static engine::ComponentRegistry* registry = [] {
    auto* r = new engine::ComponentRegistry;  // lives for the whole fuzzing process
    engine::registerEngineComponents(*r);
    return r;
  }();
  FuzzHost host(*registry);
  app::ScriptRunner runner(host);
  // The string is built with an explicit size, so NUL bytes in the input reach the reader instead
  // of ending the script early.
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string error;
  if (!runner.load(in, error)) return 0;
  // Waits are cut short: a frame limit, not the script, ends the run.
  for (int frame = 0; frame < 240 && host.quit < 0 && !runner.finished(); ++frame) {
    // The runner goes first, so the world step of the same frame already sees what its commands
    // changed. The limit of 240 frames at 1/60 s is 4 seconds of world time.
    runner.update();
    host.world().step(1.0f / 60.0f);
  }
  return 0;
}
