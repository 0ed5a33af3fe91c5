#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/AdsAndConsentSeam.h"
#include "tests/support/EventRecorder.h"

namespace frontendtest {

// Stands in for the services layer: records the ad calls and holds the
// consent flag, and is the seam's instance while it lives.
class RecordingAds : public game::AdsAndConsentSeam {
 public:
  RecordingAds() { instance = this; }
  ~RecordingAds() override {
    if (instance == this) instance = nullptr;
  }
  bool ConsentAccepted() const override { return accepted; }
  void ShowBigBanner() override { calls.push_back("ShowBigBanner"); }
  void HideBigBanner() override { calls.push_back("HideBigBanner"); }
  void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
  int count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }

  bool accepted = true;
  std::vector<std::string> calls;
};

// The game's real content in a headless world, as the executable starts it:
// every component, the boot scene first, then the scene asked for (or the
// boot flow itself when none is). Events and error lines are recorded, the
// store is in memory, and a language may be stored before the boot.
class FrontEndWorld {
 public:
  explicit FrontEndWorld(const std::string& language = "");
  ~FrontEndWorld();

  /// Boot, then `scene` unless it is empty (the boot flow then runs on its own).
  void start(const std::string& scene = "");
  void runFor(float seconds);
  /// Frames until `done`, at most `seconds`; false on time-out.
  bool runUntil(const std::function<bool()>& done, float seconds);
  double now() const { return world_.time().time(); }

  engine::World& world() { return world_; }
  /// Fails the test when the path names nothing.
  engine::GameObject& find(const std::string& path);
  template <class T>
  T& get(const std::string& path) {
    T* c = find(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no " + std::string(typeid(T).name()) + " on " + path);
    return *c;
  }
  /// The button's click, as a tap on it gives.
  void press(const std::string& path);
  void setLanguage(const std::string& language);

  std::vector<testsupport::RecordedEvent> events(const std::string& name,
                                                 const nlohmann::json& match = nlohmann::json::object()) const {
    return recorder_.named(name, match);
  }
  void clearEvents() { recorder_.clear(); }
  const std::vector<std::string>& errors() const { return errors_; }

  RecordingAds ads;

 private:
  engine::ComponentRegistry registry_;
  engine::SceneLibrary library_;
  engine::World world_;
  testsupport::EventRecorder recorder_;
  std::vector<std::string> errors_;
};

}  // namespace frontendtest
