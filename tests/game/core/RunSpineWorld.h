#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "tests/support/EventRecorder.h"

namespace engine {
class AudioClip;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {
class KRV_AudioManager;
class KRV_GameUIController;
class KRV_MessagesManager;
class KRV_MusicManager;
class KRV_ProgressManager;
class KRV_SettingsController;
}  // namespace game

namespace Mavo {
class KRV_AdManager;
}

namespace test {

using testsupport::RecordedEvent;

// The school's panels as the day cycle sees them.
struct SchoolUi {
  game::KRV_GameUIController* controller = nullptr;
  engine::GameObject* newDayPanel = nullptr;
  engine::Text* txt = nullptr;
  engine::GameObject* blackScreen = nullptr;
  engine::GameObject* gameOverPanel = nullptr;
  engine::GameObject* gamecompletePanel = nullptr;
  engine::GameObject* exitTxt = nullptr;
  engine::GameObject* RevivePanel = nullptr;
  engine::GameObject* Watchadpanel = nullptr;
  engine::GameObject* blackimage = nullptr;
};

// A headless world with the run spine's components, built the way the boot
// and school scenes hold them, the event stream recorded, and a registry for
// calling bindable operations the way a script does. Every static of the run
// spine is reset before the world is made and checked clear after it is gone.
class RunSpineWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;
  static const std::vector<std::string> kBuildTable;

  /// `storeDir` empty: an in-memory store. `engineComponents`: the registry also knows the
  /// engine's components, for loading scene and prefab files.
  explicit RunSpineWorld(const std::string& storeDir = {}, bool engineComponents = false);
  ~RunSpineWorld();

  engine::World& world() { return *world_; }
  engine::ComponentRegistry& registry() { return registry_; }

  /// A silent clip of the given length, named `name`.
  static std::shared_ptr<const engine::AudioClip> clip(const std::string& name, double seconds);

  // Boot-scene objects; they survive scene loads.
  game::KRV_AudioManager* addAudioManager();
  game::KRV_MusicManager* addMusicManager();
  /// The ad facade with its integration, started on the house-ad network of
  /// `network` (a test key and unit ids); its ads load within the first seconds.
  Mavo::KRV_AdManager* addAdManager(const nlohmann::json& network = nlohmann::json::object());
  /// Seconds a rewarded house ad plays before it closes by itself.
  float rewardedAdSeconds();
  game::KRV_SettingsController* addSettingsController();

  /// Loads a scene of the build table now; the school and the intro get the day cycle's panels.
  void loadScene(const std::string& name);
  SchoolUi& school() { return school_; }
  game::KRV_MessagesManager* messages() const { return messages_; }

  /// Steps 1/60 s frames until the scaled clock has reached `t` (seconds since the world began).
  void runUntil(double t);
  void runFor(double seconds) { runUntil(now() + seconds); }
  double now() const { return world_->time().time(); }

  /// Calls a bindable operation by component type name on the first such component.
  void call(const std::string& component, const std::string& op, const nlohmann::json& args = nlohmann::json::array());

  const std::vector<RecordedEvent>& events() const { return events_.events(); }
  /// Events of `name` whose fields include all of `match`, in order.
  std::vector<RecordedEvent> eventsOf(const std::string& name, const nlohmann::json& match = nlohmann::json::object()) const {
    return events_.named(name, match);
  }

  static float alphaOf(engine::GameObject* panel);

 private:
  void buildSchool();

  std::unique_ptr<engine::World> world_;
  engine::ComponentRegistry registry_;
  testsupport::EventRecorder events_;
  SchoolUi school_;
  game::KRV_MessagesManager* messages_ = nullptr;
};

}  // namespace test
