#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace escapebot {

// What the bot may know of the game while it plays: what a player sees on
// the screen and hears, never the game's inner state. It hears the sounds
// the event log reports at a point within earshot; it sees the Grell only
// along a clear line from its eyes within the range the dark allows; it sees
// items lying close in front of it; it reads the HUD's buttons and texts, the
// messages, what its own hand holds, and which doors stand open.
class BotSenses {
 public:
  struct Threat {
    engine::Vec3 position;
    double time = 0;
    bool seen = false;
    bool step = false;  // a footstep: it was walking
  };
  struct SeenItem {
    engine::GameObject* object = nullptr;
    int id = 0;
  };

  explicit BotSenses(engine::World& world);
  ~BotSenses();
  BotSenses(const BotSenses&) = delete;
  BotSenses& operator=(const BotSenses&) = delete;

  /// Once per frame: looks about for the Grell.
  void update();

  double now() const;
  engine::Vec3 eye() const;
  engine::Vec3 feet() const;
  bool hasBody() const;

  /// Footsteps farther than `distance` were heard after `since`: it walked off. [Units: s, m]
  bool stepsHeardAwaySince(double since, float distance) const;
  /// The nearest sign of a Grell (heard or seen) no older than `maxAge`. [Units: s]
  std::optional<Threat> threat(double maxAge) const;
  /// How fast the latest signs move, from the heard and seen track of the last two seconds. [Units: m/s]
  engine::Vec3 threatVelocity() const;
  /// The Grell's own measure of distance: another floor counts five metres farther. [Units: m]
  static float stalkerDistance(const engine::Vec3& a, const engine::Vec3& b);
  /// Whether a Grell is in sight now, and where.
  std::optional<engine::Vec3> grellInSight() const { return inSight_; }

  /// Items lying within `reach` of the eyes with nothing in between.
  std::vector<SeenItem> visibleItems(float reach) const;
  /// What the crosshair rests on (the first thing the interaction ray meets within `reach`).
  engine::GameObject* crosshairObject(float reach) const;

  /// The HUD element at `path` under the HUD is shown.
  bool hudShown(const std::string& path) const;
  /// A world text's content (a note, a scrawl), if it is shown and in sight from within `reach`.
  std::optional<std::string> readText(const std::string& path, float reach) const;

  int carriedId() const { return carried_; }
  bool hidden() const { return hidden_; }
  bool blocked() const { return blocked_; }
  /// The player has been given control and is not held now.
  bool inControl() const { return controlled_ && !blocked_; }
  int day() const { return day_; }
  /// "won", "lost" or empty.
  const std::string& outcome() const { return outcome_; }
  bool gameCompleted() const { return completed_; }
  /// Control was given back at the start of a day since the last call.
  bool takeDayStart();
  /// A message with this key was shown since `since`.
  bool messageSince(const std::string& key, double since) const;
  /// Ids used by the hand since `since`.
  bool usedSince(int id, double since) const;

 private:
  bool lineOfSight(const engine::Vec3& from, const engine::Vec3& to, const engine::GameObject& target) const;

  engine::World& world_;
  int listener_ = 0;
  std::vector<Threat> heard_;
  std::vector<Threat> track_;  // heard and seen, in order
  std::optional<engine::Vec3> inSight_;
  double lastSeen_ = -1e9;
  engine::Vec3 lastSeenAt_{0, 0, 0};
  struct Stamp {
    std::string key;
    int id = 0;
    double t = 0;
  };
  std::vector<Stamp> messages_;
  std::vector<Stamp> used_;
  int carried_ = 0;
  int emptyHandFrames_ = 0;
  bool hidden_ = false;
  bool blocked_ = false;
  bool dayStart_ = false;
  bool controlled_ = false;
  int day_ = 1;
  std::string outcome_;
  bool completed_ = false;
};

}  // namespace escapebot
