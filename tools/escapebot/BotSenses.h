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
  /// Which way the view looks, flattened onto the floor (unit length).
  engine::Vec3 facing() const;
  bool hasBody() const;

  /// One creature followed by its signs: the latest one is where it is, since it walks only with
  /// its steps heard, and a silence means it stands where it was last heard or seen.
  struct Track {
    Threat latest;
    Threat before;  // the sign before the latest, for its heading
    bool hasBefore = false;
    /// How fast and which way it went between its last two signs. [Units: m/s]
    engine::Vec3 velocity() const;
  };
  /// The creatures followed, each by its latest sign no older than `maxAge`. [Units: s]
  std::vector<Track> tracks(double maxAge) const;
  /// The nearest creature's latest sign no older than `maxAge`. [Units: s]
  std::optional<Threat> threat(double maxAge) const;
  /// How the nearest creature last moved. [Units: m/s]
  engine::Vec3 threatVelocity() const;
  /// The Grell's own measure of distance: another floor counts five metres farther. [Units: m]
  static float stalkerDistance(const engine::Vec3& a, const engine::Vec3& b);
  /// Whether a Grell is in sight now, and where.
  std::optional<engine::Vec3> grellInSight() const { return inSight_; }
  /// Seconds since a Grell was last in sight.
  double sinceSeen() const { return now() - lastSeen_; }
  /// How far the torch and the dark let the bot make out a figure in the mode played. [Units: m]
  static float sightRange();

  /// A noise the bot made itself: a door, locker or drawer it opened or shut.
  struct Noise {
    engine::Vec3 at;
    double time = 0;
    float level = 0;  // the hearing level it left: a Grell closer than this heard it [Units: m]
  };
  /// How far the noise the bot has made is still heard, as it adds up and dies away at the Grell's
  /// ears (the mode scales every noise). [Units: m]
  float ownNoiseLevel() const;
  /// The hearing level a noise of `amount` made now would leave. [Units: m]
  float levelAfter(float amount) const;
  const std::optional<Noise>& lastOwnNoise() const { return lastNoise_; }
  /// The mode's scale of every noise the Grell hears.
  static float noiseScale();

  /// Nothing solid stands between the two points (the walls, doors and furniture the Grell's eyes meet).
  bool clearLine(const engine::Vec3& from, const engine::Vec3& to) const;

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
  /// The item of this id is held in view, in the hand.
  bool inHand(int id) const;
  bool lineOfSight(const engine::Vec3& from, const engine::Vec3& to, const engine::GameObject& target) const;

  /// A sign joins the track it could have come from at a creature's pace, or starts a new one.
  void addSign(const Threat& sign);
  void addOwnNoise(const engine::Vec3& at, float amount);

  engine::World& world_;
  int listener_ = 0;
  std::vector<Track> tracks_;
  std::optional<engine::Vec3> inSight_;
  double lastSeen_ = -1e9;
  engine::Vec3 lastSeenAt_{0, 0, 0};
  struct Stamp {
    std::string key;
    int id = 0;
    double t = 0;
  };
  float noiseLevel_ = 0;
  double noiseAt_ = 0;
  std::optional<Noise> lastNoise_;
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
