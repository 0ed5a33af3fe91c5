#include "tools/escapebot/BotSenses.h"

#include <algorithm>
#include <cmath>

#include "engine/core/AutomationAvatar.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/links/KRV_objectType.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/world/KRV_TakeableObject.h"

namespace escapebot {

namespace {

// Layers as the level design note numbers them.
constexpr std::uint32_t layer(int n) { return 1u << n; }
constexpr std::uint32_t kSolid = layer(0) | layer(8) | layer(9) | layer(10) | layer(11) | layer(14) | layer(16);
constexpr std::uint32_t kSightOfGrell = kSolid | layer(13);

/// The Grell's voice and steps carry this far (its source's maximum distance). [Units: m]
constexpr float kEarshot = 35.0f;
/// How loud a door or locker is when the player opens it, and (on average) when he shuts it. [Units: m]
constexpr float kOpeningNoise = 10.0f;
constexpr float kClosingNoise = 6.0f;
constexpr float kShutterNoise = 60.0f;

int mode() { return std::clamp(game::KRV_VariablesGlobales::difficultyMode, 0, 2); }

bool isGrellSound(const std::string& name) { return name.rfind("tarareo", 0) == 0 || name == "grellstep"; }

bool isWithin(const engine::GameObject* hit, const engine::GameObject& target) {
  for (const engine::GameObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
    if (o == &target) return true;
  }
  return false;
}

}  // namespace

BotSenses::BotSenses(engine::World& world) : world_(world) {
  listener_ = world_.service<engine::EventStream>().addListener(
      [this](const std::string& name, const engine::EventStream::Fields& f) {
        const double t = world_.time().time();
        if (name == "sound" && f.contains("pos") && isGrellSound(f.value("name", ""))) {
          const auto& p = f["pos"];
          const engine::Vec3 at(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
          if (hasBody() && glm::length(at - eye()) <= kEarshot) addSign({at, t, false, f.value("name", "") == "grellstep"});
        } else if (name == "door" && f.value("by", "") == "player") {
          // What the player opens or shuts by hand is heard; in the easiest mode only doors open loudly,
          // in the hardest every closing is heard again once it ends.
          const std::string state = f.value("state", "");
          engine::GameObject* leaf = world_.Find(f.value("object", ""));
          auto* door = leaf ? leaf->GetComponent<game::KRV_OpenCloseBehaviour>() : nullptr;
          if (door && state == "OPENING") {
            const bool loud = mode() > 0 || door->type == game::KRV_objectType::DOOR ||
                              door->type == game::KRV_objectType::TRAP_DOOR;
            if (loud) addOwnNoise(leaf->transform().position(), kOpeningNoise);
          } else if (door && state == "CLOSING") {
            addOwnNoise(leaf->transform().position(), kClosingNoise + (mode() == 2 ? kOpeningNoise : 0.0f));
          }
        } else if (name == "puzzle" && f.value("step", "") == "shutter_opened") {
          // The corridor shutters roll up loudly when the lab's door is touched: heard school-wide.
          if (engine::GameObject* o = world_.Find(f.value("object", ""))) addOwnNoise(o->transform().position(), kShutterNoise);
        } else if (name == "message") {
          messages_.push_back({f.value("key", ""), 0, t});
        } else if (name == "item") {
          const std::string action = f.value("action", "");
          const int id = f.value("id", 0);
          if (action == "taken") carried_ = id;
          // A key that unlocks stays in the hand; what a puzzle swallows takes the release button with it.
          if (action == "released" && carried_ == id) carried_ = 0;
          if (action == "used") used_.push_back({"", id, t});
        } else if (name == "player") {
          const std::string action = f.value("action", "");
          if (action == "hidden") hidden_ = true;
          if (action == "unhidden") {
            hidden_ = false;
            emptyHandFrames_ = -30;  // the release button comes back a moment after
          }
          if (action == "blocked" || action == "fell") blocked_ = true;
          if (action == "control") {
            blocked_ = false;
            hidden_ = false;
            dayStart_ = true;
            controlled_ = true;
          }
        } else if (name == "day") {
          day_ = f.value("day", day_);
        } else if (name == "run") {
          outcome_ = f.value("outcome", "");
        } else if (name == "analytics" && f.value("name", "") == "game_completed") {
          completed_ = true;
        }
      });
}

BotSenses::~BotSenses() {
  if (auto* s = world_.findService<engine::EventStream>()) s->removeListener(listener_);
}

double BotSenses::now() const { return world_.time().time(); }

bool BotSenses::hasBody() const { return world_.service<engine::AutomationAvatars>().get() != nullptr; }

engine::Vec3 BotSenses::feet() const {
  auto* avatar = world_.service<engine::AutomationAvatars>().get();
  return avatar ? avatar->feetPosition() : engine::Vec3(0);
}

engine::Vec3 BotSenses::eye() const {
  auto* look = game::KRV_SimpleSmoothMouseLook::instance;
  if (look && look->camTransform) return look->camTransform->position();
  return feet() + engine::Vec3(0, 1.6f, 0);
}

engine::Vec3 BotSenses::facing() const {
  auto* look = game::KRV_SimpleSmoothMouseLook::instance;
  engine::Vec3 f = look && look->camTransform ? look->camTransform->forward() : engine::Vec3(0, 0, 1);
  f.y = 0;
  return glm::length(f) > 1e-4f ? glm::normalize(f) : engine::Vec3(0, 0, 1);
}

bool BotSenses::lineOfSight(const engine::Vec3& from, const engine::Vec3& to, const engine::GameObject& target) const {
  const engine::Vec3 d = to - from;
  const float length = glm::length(d);
  if (length < 1e-3f) return true;
  engine::RaycastHit hit;
  if (!engine::PhysicsWorld::Raycast(world_, from, d / length, &hit, length + 0.3f, kSightOfGrell,
                                     engine::QueryTriggerInteraction::Ignore)) {
    return true;
  }
  return isWithin(hit.gameObject, target);
}

bool BotSenses::clearLine(const engine::Vec3& from, const engine::Vec3& to) const {
  const engine::Vec3 d = to - from;
  const float length = glm::length(d);
  if (length < 1e-3f) return true;
  return !engine::PhysicsWorld::Raycast(world_, from, d / length, nullptr, length, kSolid,
                                        engine::QueryTriggerInteraction::Ignore);
}

void BotSenses::update() {
  // An empty hand shows no release button: a puzzle that swallows the item says nothing else.
  // (Hidden, the button is put away with the item still in hand.)
  if (carried_ != 0 && controlled_ && !blocked_ && !hidden_ && !hudShown("HUD/TouchControls/ReleaseButton")) {
    // What the hand shows settles it: the button comes back late after a cupboard's door swung to and fro.
    if (++emptyHandFrames_ > 3 && !inHand(carried_)) carried_ = 0;
  } else {
    emptyHandFrames_ = 0;
  }
  inSight_.reset();
  if (!hasBody()) return;
  const engine::Vec3 from = eye();
  for (engine::GameObject* g : world_.FindGameObjectsWithTag("Grell")) {
    const engine::Vec3 chest = g->transform().position() + engine::Vec3(0, 0.4f, 0);
    if (glm::length(chest - from) > sightRange()) continue;
    if (!lineOfSight(from, chest, *g)) continue;
    if (!inSight_ || glm::length(chest - from) < glm::length(*inSight_ - from)) inSight_ = g->transform().position();
  }
  if (inSight_) {
    lastSeen_ = now();
    lastSeenAt_ = *inSight_;
    if (world_.time().frameCount() % 3 == 0) addSign({*inSight_, now(), true, false});
  }
}

bool BotSenses::inHand(int id) const {
  engine::GameObject* hand = world_.Find("Player/CameraRig/Holder/MainCamera/Hand");
  if (!hand) return false;
  for (int i = 0; i < hand->transform().childCount(); ++i) {
    engine::GameObject& held = hand->transform().child(i)->gameObject();
    auto* item = held.GetComponent<game::KRV_TakeableObject>();
    if (held.activeInHierarchy() && item && item->id == id) return true;
  }
  return false;
}

float BotSenses::sightRange() {
  // The hardest mode's camera sees only 10 m; otherwise the dim light and fog end the view at about
  // the Grell's own sight.
  return mode() == 2 ? 10.0f : 15.0f;
}

float BotSenses::noiseScale() {
  static const float kScale[] = {0.5f, 1.0f, 2.0f};
  return kScale[mode()];
}

float BotSenses::ownNoiseLevel() const {
  return std::clamp(noiseLevel_ - 0.5f * static_cast<float>(now() - noiseAt_), 0.0f, 50.0f);
}

float BotSenses::levelAfter(float amount) const { return ownNoiseLevel() + amount * noiseScale(); }

void BotSenses::addOwnNoise(const engine::Vec3& at, float amount) {
  // Heard at once at its full sum; the first second's fading keeps the level at most 50.
  const float heard = levelAfter(amount);
  noiseLevel_ = std::min(heard, 50.0f);
  noiseAt_ = now();
  lastNoise_ = Noise{at, now(), heard};
}

float BotSenses::stalkerDistance(const engine::Vec3& a, const engine::Vec3& b) {
  if (std::fabs(a.y - b.y) > 1.5f) return glm::length(a - b) + 5.0f;
  return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

void BotSenses::addSign(const Threat& sign) {
  // Faster than any creature runs, with room for where a sound is placed on the body.
  constexpr float kPace = 4.5f, kSlack = 3.0f;
  Track* best = nullptr;
  float bestDistance = 1e9f;
  for (Track& track : tracks_) {
    const float d = glm::length(sign.position - track.latest.position);
    const float reach = kPace * static_cast<float>(sign.time - track.latest.time) + kSlack;
    if (d <= reach && d < bestDistance) {
      bestDistance = d;
      best = &track;
    }
  }
  if (!best) {
    // There are two voices in the school; a sign from neither's last place starts a track, in place of
    // the one heard longest ago.
    if (tracks_.size() < 3) {
      tracks_.push_back({sign, sign, false});
      return;
    }
    best = &*std::min_element(tracks_.begin(), tracks_.end(),
                              [](const Track& a, const Track& b) { return a.latest.time < b.latest.time; });
    *best = {sign, sign, false};
    return;
  }
  // The heading is taken over at least a moment, or a run of steps a third of a second apart says little.
  if (!best->hasBefore || sign.time - best->before.time > 1.5) {
    best->before = best->latest;
    best->hasBefore = true;
  }
  best->latest = sign;
}

engine::Vec3 BotSenses::Track::velocity() const {
  const double dt = latest.time - before.time;
  if (!hasBefore || dt < 0.3 || dt > 4.0) return engine::Vec3(0);
  return (latest.position - before.position) / static_cast<float>(dt);
}

std::vector<BotSenses::Track> BotSenses::tracks(double maxAge) const {
  std::vector<Track> out;
  for (const Track& track : tracks_) {
    if (now() - track.latest.time <= maxAge) out.push_back(track);
  }
  return out;
}

std::optional<BotSenses::Threat> BotSenses::threat(double maxAge) const {
  std::optional<Threat> best;
  float bestDistance = 1e9f;
  for (const Track& track : tracks(maxAge)) {
    const float d = stalkerDistance(track.latest.position, feet());
    if (d < bestDistance) {
      bestDistance = d;
      best = track.latest;
    }
  }
  return best;
}

engine::Vec3 BotSenses::threatVelocity() const {
  const Track* best = nullptr;
  float bestDistance = 1e9f;
  for (const Track& track : tracks_) {
    if (now() - track.latest.time > 2.0) continue;
    const float d = stalkerDistance(track.latest.position, feet());
    if (d < bestDistance) {
      bestDistance = d;
      best = &track;
    }
  }
  return best ? best->velocity() : engine::Vec3(0);
}

std::vector<BotSenses::SeenItem> BotSenses::visibleItems(float reach) const {
  std::vector<SeenItem> out;
  if (!hasBody()) return out;
  const engine::Vec3 from = eye();
  for (engine::GameObject* o : world_.FindGameObjectsWithTag("Takeable")) {
    auto* item = o->GetComponent<game::KRV_TakeableObject>();
    if (!item) continue;
    const engine::Vec3 at = o->transform().position();
    const float d = glm::length(at - from);
    if (d > reach) continue;
    engine::RaycastHit hit;
    const engine::Vec3 dir = d > 1e-3f ? (at - from) / d : engine::Vec3(0, -1, 0);
    const bool blocked = engine::PhysicsWorld::Raycast(world_, from, dir, &hit, d + 0.05f, kSolid,
                                                       engine::QueryTriggerInteraction::Ignore) &&
                         !isWithin(hit.gameObject, *o) && hit.distance < d - 0.12f;
    if (!blocked) out.push_back({o, item->id});
  }
  return out;
}

engine::GameObject* BotSenses::crosshairObject(float reach) const {
  auto* look = game::KRV_SimpleSmoothMouseLook::instance;
  if (!look || !look->camTransform) return nullptr;
  engine::RaycastHit hit;
  if (!engine::PhysicsWorld::Raycast(world_, look->camTransform->position(), glm::normalize(look->camTransform->forward()),
                                     &hit, reach, kSolid)) {
    return nullptr;
  }
  return hit.gameObject;
}

bool BotSenses::hudShown(const std::string& path) const {
  engine::GameObject* o = world_.Find(path, true);
  return o && o->activeInHierarchy();
}

std::optional<std::string> BotSenses::readText(const std::string& path, float reach) const {
  engine::GameObject* o = world_.Find(path, true);
  if (!o || !o->activeInHierarchy()) return std::nullopt;
  auto* text = o->GetComponent<engine::Text>();
  if (!text) return std::nullopt;
  if (glm::length(o->transform().position() - eye()) > reach) return std::nullopt;
  return text->text;
}

bool BotSenses::takeDayStart() {
  const bool was = dayStart_;
  dayStart_ = false;
  return was;
}

bool BotSenses::messageSince(const std::string& key, double since) const {
  return std::any_of(messages_.begin(), messages_.end(), [&](const Stamp& m) { return m.key == key && m.t >= since; });
}

bool BotSenses::usedSince(int id, double since) const {
  return std::any_of(used_.begin(), used_.end(), [&](const Stamp& u) { return u.id == id && u.t >= since; });
}

}  // namespace escapebot
