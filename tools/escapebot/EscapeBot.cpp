#include "tools/escapebot/EscapeBot.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "app/ScriptHost.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/links/KRV_objectType.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_HiddenTrigger.h"
#include "game/world/KRV_ItemPositionBehaviour.h"
#include "game/world/KRV_ItemsContainerBehaviour.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_PositionBehaviour.h"
#include "tools/escapebot/BotBody.h"
#include "tools/escapebot/BotSenses.h"

namespace escapebot {

namespace {

using engine::Vec3;

// Item ids of the level design note's tables.
constexpr int kCable = 1, kLockerNote = 45, kGoatHead = 41, kShroud = 42, kCandle = 43, kMatches = 153;
constexpr int kNewKey = 70, kPadlockKey = 71, kBoilerKey = 72, kWoodenboxKey = 152, kGun = 150, kSafeKey = 60,
              kMasterKey = 50;

const std::string kSchool = "School/";
std::string at(const std::string& path) { return kSchool + path; }

// The containers an item may be dealt into, by where they stand.
const std::vector<std::string> kOuterContainers = {
    "Floor1/Corridor1/Lockers/LOCKER_5", "Floor1/Corridor1/Lockers/LOCKER_4", "Floor1/Corridor1/Lockers/LOCKER_3",
    "Floor1/Corridor1/Lockers/LOCKER_2", "Floor1/Corridor1/Lockers/LOCKER_1", "Floor1/Baths/Cubicles/TOILET_1",
    "Floor1/Baths/Cubicles/TOILET_2",    "Floor1/Baths/Cubicles/TOILER_3",    "Floor1/Baths/Cubicles/TOILET_4",
    "Floor1/Baths/Cubicles/TOILET_5",    "Floor1/Baths/Cubicles/TOILER_6",    "Floor1/Lab/DENTAL_DRAWER1",
    "Floor1/Lab/DENTAL_DRAWER2",         "Floor1/Lab/DENTAL_DRAWER_3",        "Floor1/Lab/LAB_BED"};
const std::vector<std::string> kInnerContainers = {
    "Floor1/Corridor1/Lockers/LOCKER_6", "Floor1/Corridor1/Lockers/LOCKER_7", "Floor1/Corridor1/Lockers/LOCKER_8",
    "Floor1/Corridor1/Lockers/LOCKER_9", "Floor1/Corridor1/Lockers/LOCKER_10"};
// The vaulting horse stands in the gym, whose far end sets the second creature loose: looked into
// only when an item needed is nowhere else.
const std::vector<std::string> kGymContainers = {"Floor1/Gym/POTRO"};
const std::vector<std::string> kKitchenContainers = {"Floor1/KitchenBig/KITCHEN_DRAWER_1", "Floor1/KitchenBig/KITCHEN_DRAWER_2",
                                                     "Floor1/KitchenBig/KITCHEN_DRAWER_3", "Floor1/KitchenBig/FRIDGE",
                                                     "Floor1/KitchenBig/KITCHEN_SELF_1"};

/// How near the Grell may come before the bot hides, and how far off it must be before the bot
/// goes on, in the mode played: it sees 15 m in the easier modes and 8 m in the hardest, where the
/// bot's own view ends at 10 m. [Units: m]
struct Caution {
  float seenDanger;     // seen this close, it hides
  float heardDanger;    // heard this close
  float calm;           // every creature farther than this: on it goes
  float comingCalm;     // coming this way, it must be farther than this
  float standing;       // silent since it was last heard this close, it is taken to stand there
  float wayClearance;   // a walk is not begun that passes this close to where it was last heard or seen
};
const Caution& caution() {
  static const Caution kByMode[] = {
      {15.0f, 11.0f, 16.0f, 32.0f, 7.0f, 13.0f},
      {15.0f, 11.0f, 16.0f, 32.0f, 7.0f, 13.0f},
      {10.0f, 8.0f, 11.0f, 22.0f, 6.0f, 9.0f},
  };
  return kByMode[std::clamp(game::KRV_VariablesGlobales::difficultyMode, 0, 2)];
}
/// The harder modes: opening anything is heard, the Grell walks faster and (in the hardest) sees less
/// far. There the bot plays by its own noise, hurries and picks its flight with care; in the easiest
/// mode it plays as it did, which wins the chain there as it stands.
bool harderMode() { return game::KRV_VariablesGlobales::difficultyMode > 0; }
/// Signs older than this no longer say where a creature is: it walks off with its steps heard, so
/// a silence this long is taken for its absence from earshot. [Units: s]
constexpr double kSilentWait = 45.0;
/// The noise a cupboard's door makes when opened from inside, before the mode's scale. [Units: m]
constexpr float kDoorNoise = 10.0f;
/// The player's walking speed. [Units: m/s]
constexpr float kWalkSpeed = 3.2f;
/// Its eyes are asked five times a second: out of sight only once it has been so a little while. [Units: s]
constexpr double kOutOfSight = 0.45;
/// Fleeing and going to hide, it walks brisk (forward and sideways at once). [Units: m/s]
constexpr float kFleeSpeed = 4.4f;
/// Getting into a cupboard (the door opened, a step in, turned round, the door shut) takes this
/// long; a quick spot is taken at once. [Units: s]
constexpr float kCupboardEntry = 2.5f;
/// A search or fetch gives up on one container after this long. [Units: s]
constexpr float kWalkTimeout = 90.0f;

const char* const kActionButton = "HUD/TouchControls/ActionButton";
const char* const kHideButton = "HUD/TouchControls/HideButton";
const char* const kShootButton = "HUD/TouchControls/ShootButton";
/// The gun's pellets carry farther; aimed at a walking body, closer is surer. [Units: m]
constexpr float kShotRange = 14.0f;

float flat(const Vec3& a, const Vec3& b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }

std::string digitsOf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

}  // namespace

struct EscapeBot::HidingPlace {
  engine::GameObject* zone = nullptr;           // the quick spot's zone or the cupboard's inside
  game::KRV_OpenCloseBehaviour* door = nullptr;  // a cupboard's door; none for a quick spot
  Vec3 stand{0};                                 // where to stand to use it
};

struct EscapeBot::Step {
  std::string name;
  std::function<engine::Routine()> run;
  std::vector<int> items;  // what it uses up, if anything
};

EscapeBot::EscapeBot(app::ScriptHost& host, const std::string& firstStep)
    : host_(host), senses_(std::make_unique<BotSenses>(host.world())), body_(std::make_unique<BotBody>(host, *senses_)) {
  steps_ = {
      {"search_outer_school", [this] { return search(kOuterContainers, 0); }, {}},
      {"open_inner_school", [this] { return openInnerSchool(); }, {}},
      {"search_inner_school", [this] { return search(kInnerContainers, 0); }, {}},
      {"open_kitchen", [this] { return useOn(kNewKey, "Floor1/KitchenBig/Door/Leaf"); }, {kNewKey}},
      {"search_kitchen", [this] { return search(kKitchenContainers, 0); }, {}},
      {"janitor_locker", [this] { return useOn(kLockerNote, "Floor1/Corridor1/Lockers/JanitorLocker/Leaf"); }, {kLockerNote}},
      {"boiler_key", [this] { return fallingKey(); }, {}},
      {"open_boiler_room", [this] { return useOn(kBoilerKey, "Floor1/SwitchZone/Door/Leaf"); }, {}},
      {"power_on", [this] { return useOn(kCable, "Floor1/SwitchZone/Lever/Handle"); }, {kCable}},
      {"raise_entrance_shutter", [this] { return touchPath("Floor1/Lobby/EntranceShutter/Curtain"); }, {}},
      {"read_office_code", [this] { return readCode("Floor2/Bath3/CodeScrawl/Text", &code3_); }, {}},
      {"open_heads_office", [this] { return enterCode("Floor1/HeadsRoom/CodePad", &code3_); }, {}},
      {"open_ritual_room", [this] { return useOn(kPadlockKey, "Floor2/RitualRoom/Door/Leaf"); }, {kPadlockKey}},
      {"light_fire", [this] { return useOn(kMatches, "Floor2/RitualRoom/FirePit"); }, {kMatches}},
      {"place_ritual_pieces", [this] { return placeRitualPieces(); }, {kGoatHead, kShroud, kCandle}},
      {"prayer_code", [this] { return waitForPrayerNote(); }, {}},
      {"open_grells_room", [this] { return enterCode("Floor2/GrellRoom/CodePad", &code4_); }, {}},
      {"open_gun_box", [this] { return useOn(kWoodenboxKey, "Floor2/GrellRoom/GunBox/Lid"); }, {kWoodenboxKey}},
      {"take_gun", [this] { return takeGun(); }, {}},
      {"shoot_grell", [this] { return shootGrell(); }, {}},
      {"open_safe", [this] { return openSafe(); }, {}},
      {"escape", [this] { return escape(); }, {}},
  };
  body_->wayUnsafe = [this](const std::vector<Vec3>& path) { return wayNearGrell(path); };
  body_->onHeld = [this](double seconds) {
    char s[32];
    std::snprintf(s, sizeof s, "%.1f s", seconds);
    emit("held", s);
  };
  for (std::size_t i = 0; i < steps_.size() && !firstStep.empty(); ++i) {
    if (steps_[i].name == firstStep) step_ = i;
  }
  restartPlan();
}

EscapeBot::~EscapeBot() = default;

bool EscapeBot::reached(const std::string& stepName) const {
  for (std::size_t i = 0; i <= step_ && i < steps_.size(); ++i) {
    if (steps_[i].name == stepName) return true;
  }
  return false;
}

void EscapeBot::learnTheSchool() {
  areaCentres_.clear();
  areaPoints_.clear();
  hidingPlaces_.clear();
  // The hiding places, as the level note lists them: quick spots (beds, curtains) and cupboards with a door.
  // The gym's far end sets the second creature loose: no hiding there.
  engine::GameObject* trap = world().Find(at("Floor1/Gym/YsoldeTrap"));
  const float trapFrom = trap ? trap->transform().position().x - 2.0f : 1e9f;
  auto pastTheTrap = [&](const Vec3& p) { return trap && p.x > trapFrom && p.z < -2.0f && p.y < 2.0f; };
  for (auto* spot : world().FindObjectsOfType<game::KRV_FastHide>()) {
    // The spot's trigger is where the hide button is offered; the object itself may be the bed it hides under.
    const auto* zone = spot->gameObject().GetComponent<engine::BoxCollider>();
    const Vec3 at = spot->transform().transformPoint(zone ? zone->center.get() : Vec3(0));
    if (pastTheTrap(at)) continue;
    hidingPlaces_.push_back({&spot->gameObject(), nullptr, body_->walkablePointNear(at, 1.0f)});
  }
  for (auto* inside : world().FindObjectsOfType<game::KRV_HiddenTrigger>()) {
    auto* door = dynamic_cast<game::KRV_OpenCloseBehaviour*>(inside->door.get());
    engine::Transform* cupboard = inside->transform().parent();
    engine::GameObject* enter = nullptr;
    for (int i = 0; cupboard && i < cupboard->childCount(); ++i) {
      if (cupboard->child(i)->gameObject().name() == "Enter") enter = &cupboard->child(i)->gameObject();
    }
    if (!door || !enter) continue;
    const Vec3 stand = body_->walkablePointNear(enter->transform().position(), 0.6f);
    // Beside a doorway whose door swings into the room, the cupboard's open leaf and the door's make a
    // corner with no way out but back in (the gym's wardrobe): no hiding there.
    bool cornered = false;
    for (auto* leaf : world().FindObjectsOfType<game::KRV_OpenCloseBehaviour>()) {
      engine::Transform* frame = leaf->transform().parent();
      if (leaf->type != game::KRV_objectType::DOOR || !frame) continue;
      const Vec3 doorway = frame->position();
      if (std::fabs(doorway.y - stand.y) < 1.5f && flat(doorway, stand) < 1.9f) cornered = true;
    }
    if (std::getenv("GRELL_BOT_TRACE") && cornered) std::fprintf(stderr, "no hiding in %s: by a doorway\n", inside->gameObject().path().c_str());
    if (cornered) continue;
    hidingPlaces_.push_back({&inside->gameObject(), door, stand});
  }
  stairHall_ = world().Find(at("Floor1/Stairs1"));
  // The doors the level note names as locked (by key, code or chance) until opened.
  lockedDoors_.clear();
  for (const char* path : {"Floor1/KitchenBig/Door/Leaf", "Floor1/SwitchZone/Door/Leaf", "Floor2/RitualRoom/Door/Leaf",
                           "Floor1/HeadsRoom/Door/Leaf", "Floor2/GrellRoom/Door/Leaf", "Floor2/Bath2/Door/Leaf",
                           "Floor2/Classroom3/Door/Leaf"}) {
    engine::GameObject* leaf = world().Find(at(path));
    if (auto* door = leaf ? leaf->GetComponent<game::KRV_OpenCloseBehaviour>() : nullptr) lockedDoors_.push_back(door);
  }
  for (engine::GameObject* root : world().roots()) {
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
      engine::Transform* parent = o.transform().parent();
      if (parent && parent->gameObject().name().rfind("Area_", 0) == 0) {
        if (o.name() == "Center") areaCentres_.push_back(&o);
        // The common zones (corridors, the passage, the stair halls) are where one can run: the rooms
        // off them are dead ends, and some lie behind locked doors or the lobby's shutter.
        engine::GameObject* centre = world().Find(parent->gameObject().path() + "/Center");
        auto* marker = centre ? centre->GetComponent<game::KRV_PositionBehaviour>() : nullptr;
        if (marker && marker->type == game::KRV_PositionType::COMUN) areaPoints_.push_back(&o);
      }
      for (int i = 0; i < o.transform().childCount(); ++i) walk(o.transform().child(i)->gameObject());
    };
    walk(*root);
  }
}

engine::World& EscapeBot::world() const { return host_.world(); }

void EscapeBot::emit(const std::string& status, const std::string& detail) {
  // A flight of several legs in a row is one report.
  if (status == "flee" && lastEmitted_ == "flee" && senses_->now() - lastEmitAt_ < 5.0) return;
  lastEmitted_ = status;
  lastEmitAt_ = senses_->now();
  engine::EventStream::Fields f = engine::EventStream::Fields::object();
  f["step"] = step_ < steps_.size() ? steps_[step_].name : std::string("end");
  f["status"] = status;
  if (!detail.empty()) f["detail"] = detail;
  f["day"] = senses_->day();
  engine::EventStream::Emit(world(), "bot", f);
}

void EscapeBot::finish(int code, const std::string& status, const std::string& detail) {
  if (finishAt_ >= 0) return;
  body_->stop();
  emit(status, detail);
  finishAt_ = senses_->now() + 0.5;
  finished_ = true;
  host_.requestQuit(code);
}

void EscapeBot::restartPlan() {
  body_->stop();
  for (const char* key : {"W", "A", "S", "D", "E"}) host_.setKey(key, false);
  planRoutine_ = plan();
  planRoutine_.begin(world().time(), world().time().frameCount());
}

bool EscapeBot::inDanger() const {
  const Vec3 me = senses_->feet();
  auto stunned = [&](const Vec3& p) { return senses_->now() < stunnedUntil_ && glm::length(p - stunnedAt_) < 3.0f; };
  if (auto seen = senses_->grellInSight(); seen && !stunned(*seen)) {
    if (glm::length(*seen - me) < caution().seenDanger && !armed()) return true;
  }
  // Armed and waiting for it, the bot stands its ground.
  if (armed()) return false;
  if (comingToMyNoise()) return true;
  for (const BotSenses::Track& track : senses_->tracks(kSilentWait)) {
    if (stunned(track.latest.position)) continue;
    const float d = BotSenses::stalkerDistance(track.latest.position, me);
    const double age = senses_->now() - track.latest.time;
    // Silent, it stands where it was last heard: walking up to it is walking into it.
    if (d < caution().standing) return true;
    if (age > 1.5) continue;
    // Coming this way (to a noise the bot made, most often) it is dangerous from farther.
    const Vec3 v = track.velocity();
    const Vec3 toMe = me - track.latest.position;
    // Only where it could see the bot on arrival: on this floor or across the stair well.
    const bool approaching = glm::length(v) > 0.6f && glm::dot(v, toMe) > 0.5f * glm::length(v) * glm::length(toMe) &&
                             (!harderMode() || inView(track.latest.position, me));
    if (d < caution().heardDanger || (approaching && d < caution().heardDanger + 10.0f)) return true;
  }
  return false;
}

bool EscapeBot::comingToMyNoise() const {
  if (!harderMode()) return false;
  // A creature that heard what the bot just opened or shut runs to the spot (faster than the bot
  // walks, from far off), and looks about it: the bot is not to be found there in the open.
  const auto& noise = senses_->lastOwnNoise();
  if (!noise || senses_->now() - noise->time > 8.0) return false;
  if (flat(senses_->feet(), noise->at) > caution().seenDanger) return false;
  for (const BotSenses::Track& track : senses_->tracks(kSilentWait)) {
    if (senses_->now() < stunnedUntil_ && glm::length(track.latest.position - stunnedAt_) < 3.0f) continue;
    if (BotSenses::stalkerDistance(track.latest.position, noise->at) < noise->level) return true;
  }
  return false;
}

bool EscapeBot::creatureWithin(float distance) const {
  for (const BotSenses::Track& track : senses_->tracks(kSilentWait)) {
    if (BotSenses::stalkerDistance(track.latest.position, senses_->feet()) < distance) return true;
  }
  return false;
}

bool EscapeBot::heardFrom(const Vec3& at, float amount) const {
  // Whether a creature last heard or seen near enough would hear a noise made here now (with room
  // for the noises the bot did not make).
  const float level = senses_->levelAfter(amount) + 2.0f;
  for (const BotSenses::Track& track : senses_->tracks(kSilentWait)) {
    if (BotSenses::stalkerDistance(track.latest.position, at) < level + 2.0f) return true;
  }
  return false;
}

bool EscapeBot::inView(const Vec3& a, const Vec3& b) const {
  // On one floor, or one of them in the stair hall, whose well is open between the floors.
  if (std::fabs(a.y - b.y) < 2.0f) return true;
  auto inWell = [&](const Vec3& p) { return stairHall_ && flat(p, stairHall_->transform().position()) < 5.5f; };
  return std::fabs(a.y - b.y) < 5.0f && (inWell(a) || inWell(b));
}

bool EscapeBot::doorOpeningHeard(const game::KRV_OpenCloseBehaviour& door) const {
  return game::KRV_VariablesGlobales::difficultyMode > 0 || door.type == game::KRV_objectType::DOOR;
}

bool EscapeBot::armed() const {
  return step_ < steps_.size() && steps_[step_].name == "shoot_grell" && senses_->carriedId() == kGun;
}

bool EscapeBot::wayNearGrell(const std::vector<Vec3>& path) const {
  // Along the way, anywhere it was last heard or seen on the same floor: it would see the bot coming.
  // A way that keeps as far from it as the bot stands now is taken.
  for (const BotSenses::Track& track : senses_->tracks(kSilentWait)) {
    const Vec3 g = track.latest.position;
    if (senses_->now() < stunnedUntil_ && glm::length(g - stunnedAt_) < 3.0f) continue;
    const float clearance = std::min(caution().wayClearance, BotSenses::stalkerDistance(g, senses_->feet()) - 1.0f);
    float walked = 0;
    for (std::size_t i = 1; i < path.size() && walked < 45.0f; ++i) {
      const Vec3 a = path[i - 1], b = path[i];
      const float leg = glm::length(b - a);
      const int n = std::max(1, static_cast<int>(leg / 1.0f));
      for (int k = 0; k <= n; ++k) {
        const Vec3 q = a + (b - a) * (static_cast<float>(k) / static_cast<float>(n));
        if (inView(q, g) && flat(q, g) < clearance) return true;
      }
      walked += leg;
    }
  }
  return false;
}

std::size_t EscapeBot::neededAt(int id) const {
  for (std::size_t i = step_; i < steps_.size(); ++i) {
    const auto& items = steps_[i].items;
    if (std::find(items.begin(), items.end(), id) != items.end()) return i;
  }
  return std::numeric_limits<std::size_t>::max();
}

bool EscapeBot::knows(int id) const {
  const auto it = seen_.find(id);
  return it != seen_.end() && it->second;
}

void EscapeBot::noticeItems() {
  for (const auto& item : senses_->visibleItems(2.5f)) {
    if (item.id == senses_->carriedId()) continue;
    seen_[item.id] = item.object;
    seenFrom_[item.id] = senses_->feet();
  }
}

void EscapeBot::update() {
  if (finished_) return;
  if (!started_) {
    started_ = true;
    emit("start");
  }
  senses_->update();
  if (senses_->gameCompleted() || senses_->outcome() == "won") {
    finish(0, "won", "day " + std::to_string(senses_->day()) + ", " + std::to_string(hides_) + " hides");
    return;
  }
  if (senses_->outcome() == "lost") {
    finish(3, "lost", "the run was lost on day " + std::to_string(senses_->day()));
    return;
  }
  const long frame = world().time().frameCount();
  // Offers after a capture are answered on their own, whatever the plan was doing.
  if (senses_->hudShown("HUD/RevivePanel") || senses_->hudShown("HUD/WatchAdPanel")) {
    if (!panelRoutine_.valid() || panelRoutine_.done()) {
      panelRoutine_ = answerPanels();
      panelRoutine_.begin(world().time(), frame);
    } else {
      panelRoutine_.poll(world().time(), frame);
    }
    return;
  }
  if (senses_->takeDayStart() && senses_->now() > 2.0) {
    ++days_;
    hiding_ = false;
    hideRoutine_ = engine::Routine();
    emit("new_day");
    restartPlan();
  }
  if (!senses_->inControl()) return;
  body_->cautious = !hiding_;
  // Running from it, the bot walks its fastest.
  body_->brisk = hiding_ && harderMode();
  noticeItems();
  // Hidden behind a shut door it cannot be seen: the hide or the wait there decides when to come out.
  if (!hiding_ && !senses_->hidden() && inDanger()) {
    hiding_ = true;
    body_->cautious = false;
    body_->brisk = harderMode();
    planRoutine_ = engine::Routine();
    body_->stop();
    hideRoutine_ = hide();
    hideRoutine_.begin(world().time(), frame);
    return;
  }
  if (hiding_) {
    if (hideRoutine_.poll(world().time(), frame)) {
      hiding_ = false;
      restartPlan();
    }
    return;
  }
  if (planRoutine_.valid() && planRoutine_.poll(world().time(), frame)) {
    if (step_ >= steps_.size()) finish(0, "done", "");
  }
}

engine::Routine EscapeBot::answerPanels() {
  co_await engine::WaitForSecondsRealtime{0.5f};
  // The revive and the extra day are offered for an advertisement; the bot takes the day as it comes.
  if (senses_->hudShown("HUD/RevivePanel")) {
    co_await body_->tap("HUD/RevivePanel/DeclineButton");
  } else if (senses_->hudShown("HUD/WatchAdPanel")) {
    co_await body_->tap("HUD/WatchAdPanel/DeclineButton");
  }
  co_await engine::WaitForSecondsRealtime{0.5f};
}

engine::Routine EscapeBot::plan() {
  // The day starts when the player is given control.
  while (!senses_->inControl()) co_await engine::NextFrame{};
  if (areaCentres_.empty()) learnTheSchool();
  while (step_ < steps_.size()) {
    emit("begin");
    co_await runStep(step_);
    if (stepOk_) {
      emit("done");
      ++step_;
      failures_ = 0;
      continue;
    }
    emit("failed", stepWhy_);
    if (++failures_ >= 3) {
      finish(3, "stopped", stepWhy_);
      co_return;
    }
    co_await engine::WaitForSeconds{2.0f};
  }
}

engine::Routine EscapeBot::runStep(std::size_t index) {
  stepOk_ = false;
  stepWhy_.clear();
  co_await steps_[index].run();
}

// ---------------------------------------------------------------- hiding

bool EscapeBot::calm() const {
  if (senses_->grellInSight() || comingToMyNoise()) return false;
  // Every creature last heard or seen far off, or heard walking away from farther than danger.
  for (const BotSenses::Track& track : senses_->tracks(kSilentWait)) {
    const float d = BotSenses::stalkerDistance(track.latest.position, senses_->feet());
    const Vec3 v = track.velocity();
    const Vec3 toMe = senses_->feet() - track.latest.position;
    const bool fresh = senses_->now() - track.latest.time < 3.0 && glm::length(v) > 0.5f;
    // Walking this way it would be in sight range by the time the bot is out in the open.
    const bool coming = fresh && glm::dot(v, toMe) > 0.3f * glm::length(v) * glm::length(toMe) &&
                        (!harderMode() || inView(track.latest.position, senses_->feet()));
    if (coming && d < caution().comingCalm) return false;
    if (d > caution().calm) continue;
    const bool leaving = track.latest.step && fresh && glm::dot(v, toMe) < 0.0f;
    if (leaving && d > caution().heardDanger + 3.0f) continue;
    return false;
  }
  return true;
}

bool EscapeBot::pathKeepsClear(const Vec3& p, const Vec3& grell, float clearance) const {
  return pathKeepsClear(senses_->feet(), p, grell, clearance);
}

bool EscapeBot::pathKeepsClear(const Vec3& from, const Vec3& p, const Vec3& grell, float clearance) const {
  bool complete = false;
  const auto path = body_->walkPath(from, p, &complete);
  if (!complete || path.empty()) return false;
  for (std::size_t i = 1; i < path.size(); ++i) {
    // Sampled along each leg: corners alone miss a corridor walked past the Grell.
    const Vec3 a = path[i - 1], b = path[i];
    const int n = std::max(1, static_cast<int>(glm::length(b - a) / 1.0f));
    for (int k = 0; k <= n; ++k) {
      const Vec3 q = a + (b - a) * (static_cast<float>(k) / static_cast<float>(n));
      if (inView(q, grell) && flat(q, grell) < clearance) return false;
    }
  }
  return true;
}

float EscapeBot::grellSpeed(bool seen) const {
  // What the player knows of the mode he chose: its chase is a run; unseen, it hurries to a noise.
  static const float kRun[] = {2.0f, 2.7f, 3.5f};
  const int mode = std::clamp(game::KRV_VariablesGlobales::difficultyMode, 0, 2);
  return seen ? kRun[mode] : std::max(kRun[mode], 4.0f);
}

float EscapeBot::timeMargin(const Vec3& p, float mine, const BotSenses::Threat& grell) const {
  // Seconds the bot would stand at p before the Grell could, both walking the mesh.
  bool complete = false;
  const auto path = body_->walkPath(grell.position, p, &complete);
  float theirs = 0;
  for (std::size_t i = 1; i < path.size(); ++i) theirs += glm::length(path[i] - path[i - 1]);
  if (!complete || path.empty()) theirs = BotSenses::stalkerDistance(grell.position, p) + 10.0f;
  const float age = std::min(10.0f, static_cast<float>(senses_->now() - grell.time));
  return (theirs / grellSpeed(grell.seen) - age * 0.5f) - mine / (harderMode() ? kFleeSpeed : kWalkSpeed);
}

bool EscapeBot::wayIsOpen(const Vec3& p) const {
  // Not through a door the bot knows to be locked while it is shut.
  bool complete = false;
  const auto path = body_->walkPath(senses_->feet(), p, &complete);
  if (!complete) return false;
  for (auto* door : lockedDoors_) {
    if (door->isOpenedOrOpening() || door->doorState() == static_cast<int>(game::openState::OPENED)) continue;
    if (BotBody::pathCrossesDoor(path, *door, 40.0f)) return false;
  }
  return true;
}

const EscapeBot::HidingPlace* EscapeBot::safestHide() const {
  // The hiding place reached with the most time to spare before the Grell could be there, by a way
  // that does not pass it nor a locked door.
  const HidingPlace* best = nullptr;
  float bestMargin = -1e9f;
  const auto threat = senses_->threat(kSilentWait);
  for (const HidingPlace& place : hidingPlaces_) {
    if (auto it = shunned_.find(place.zone); harderMode() && it != shunned_.end() && senses_->now() < it->second) continue;
    const float d = body_->walkDistance(place.stand);
    if (d > 40.0f || !wayIsOpen(place.stand)) continue;
    float margin = 100.0f - d;  // nothing known of it: the nearest
    if (threat) {
      margin = timeMargin(place.stand, d, *threat) - (place.door && harderMode() ? kCupboardEntry : 0.0f);
      if (margin < (threat->seen ? 3.0f : 2.0f)) continue;
      // Chased a moment ago, a cupboard (its door heard, a while to get in) needs a long lead; it is
      // better to run on out of sight first.
      if (harderMode() && place.door && senses_->sinceSeen() < 4.0 && margin < 6.0f) continue;
      const float age = static_cast<float>(senses_->now() - threat->time);
      if (!pathKeepsClear(place.stand, threat->position, 3.0f + std::min(6.0f, 2.0f * age))) continue;
      // A quick spot is entered and left without a sound; a cupboard's door is heard both ways in
      // the harder modes, and a creature near comes to it and keeps the bot in.
      if (place.door && doorOpeningHeard(*place.door) && heardFrom(place.stand, kDoorNoise)) margin -= 3.0f;
    }
    if (margin > bestMargin) {
      bestMargin = margin;
      best = &place;
    }
  }
  return best;
}

engine::Routine EscapeBot::hide() {
  ++hides_;
  emit("hide", "the Grell is near");
  const double start = senses_->now();
  // Once at least: the danger that sent it here may lie just outside what counts as calm.
  for (bool first = true; (first || !calm()) && senses_->now() - start < 180.0; first = false) {
    if (senses_->blocked()) co_return;
    // Chased, a hiding place far enough ahead still serves: it goes in only once out of sight.
    const HidingPlace* place = safestHide();
    if (!place) {
      const double fled = senses_->now();
      co_await flee();
      // Nowhere to go: a moment's wait, not a spin.
      if (harderMode() && senses_->now() - fled < 0.2) co_await engine::WaitForSeconds{0.5f};
      continue;
    }
    const HidingPlace chosen = *place;
    co_await hideIn(chosen);
    if (!senses_->hidden()) {
      // Not in: a leaf that swung out toward the bot can stand between it and the way in. Out of
      // the cupboard if it got in, otherwise the leaf is shut again so that it frees the way, and
      // the place is passed over for a while.
      shunned_[chosen.zone] = senses_->now() + 600.0;
      if (chosen.door && (!harderMode() || flat(senses_->feet(), chosen.zone->transform().position()) < 0.7f)) {
        co_await leaveCupboard(chosen);
      } else if (chosen.door && harderMode() && chosen.door->isOpenedOrOpening() && !creatureWithin(4.0f)) {
        co_await body_->touch(&chosen.door->gameObject(), BotBody::aimPointOf(chosen.door->gameObject()), 3.0f);
      }
      co_await flee();
      continue;
    }
    // Out again once nothing has been heard or seen close for a while.
    const double in = senses_->now();
    while (senses_->hidden() && !senses_->blocked()) {
      co_await engine::WaitForSeconds{0.5f};
      // A cupboard's door is heard when it opens (in the harder modes): out only once no creature
      // is near enough to hear it, or it comes to look.
      const bool exitHeard = chosen.door && doorOpeningHeard(*chosen.door) &&
                             heardFrom(chosen.door->transform().position(), kDoorNoise);
      if (senses_->now() - in > 8.0 && calm() && (!exitHeard || senses_->now() - in > 120.0)) break;
      if (senses_->now() - in > 150.0) break;
    }
    if (senses_->blocked()) co_return;
    if (chosen.door) {
      co_await leaveCupboard(chosen);
    } else if (senses_->hidden() && senses_->hudShown(kHideButton)) {
      co_await body_->press("H");
    }
    co_await engine::WaitForSeconds{0.5f};
  }
}

engine::Routine EscapeBot::outOfSight(double seconds) {
  // Its eyes are asked five times a second: out of sight only after a little while.
  const double until = senses_->now() + seconds;
  while ((senses_->grellInSight() || (harderMode() && senses_->sinceSeen() < kOutOfSight)) && senses_->now() < until) {
    co_await engine::NextFrame{};
  }
}

engine::Routine EscapeBot::hideIn(const HidingPlace& place) {
  if (place.door) {
    co_await hideInCupboard(place);
    co_return;
  }
  co_await body_->walkTo(place.stand, 0.35f, 20.0f);
  co_await outOfSight(1.5);
  if (senses_->grellInSight() || (harderMode() && senses_->sinceSeen() < kOutOfSight)) co_return;
  const double showUntil = senses_->now() + 1.0;
  while (!senses_->hudShown(kHideButton) && senses_->now() < showUntil) co_await engine::NextFrame{};
  if (!senses_->hudShown(kHideButton)) co_return;
  co_await body_->press("H");
  co_await engine::WaitForSeconds{0.3f};
}

engine::Routine EscapeBot::hideInCupboard(const HidingPlace& place) {
  // In front, open it, step in, turn round and pull the door shut: closed with the player inside, it hides him.
  co_await body_->walkTo(place.stand, 0.3f, 20.0f);
  if (!body_->ok()) co_return;
  if (!place.door->isOpenedOrOpening()) {
    co_await body_->touch(&place.door->gameObject(), BotBody::aimPointOf(place.door->gameObject()), 5.0f);
    const double until = senses_->now() + 1.5;
    while (place.door->doorState() != static_cast<int>(game::openState::OPENED) && senses_->now() < until) {
      co_await engine::NextFrame{};
    }
    if (!place.door->isOpenedOrOpening()) co_return;
    // The touch may have been made from the side; in from straight in front.
    co_await body_->walkTo(place.stand, 0.25f, 5.0f);
  }
  // Seen going in, it would know where to look.
  co_await outOfSight(1.5);
  if (senses_->grellInSight() || (harderMode() && senses_->sinceSeen() < kOutOfSight)) co_return;
  const Vec3 inside = place.zone->transform().position();
  co_await body_->stepStraight(Vec3(inside.x, senses_->feet().y, inside.z), 0.12f, 2.5f);
  const Vec3 out = place.stand;
  // Shut only from inside: a leaf swung shut from outside sweeps whatever stands in front (the
  // Grell too) into the cupboard.
  if (harderMode() && flat(senses_->feet(), inside) > 0.45f) co_return;
  for (int attempt = 0; attempt < 3 && !senses_->hidden(); ++attempt) {
    // The open door stands out to one side; the view turns to it from inside.
    body_->look(BotBody::aimPointOf(place.door->gameObject()));
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (senses_->hudShown(kActionButton)) {
      co_await body_->press("E");
      const double until = senses_->now() + 1.5;
      while (!senses_->hidden() && senses_->now() < until) co_await engine::NextFrame{};
    } else {
      body_->look(Vec3(out.x, senses_->eye().y - 0.3f, out.z));
      co_await engine::WaitForSeconds{0.2f};
    }
  }
}

engine::Routine EscapeBot::leaveCupboard(const HidingPlace& place) {
  if (!place.door->isOpenedOrOpening()) {
    for (int attempt = 0; attempt < 3 && !place.door->isOpenedOrOpening(); ++attempt) {
      body_->look(BotBody::aimPointOf(place.door->gameObject()));
      co_await engine::WaitForSeconds{0.6f};
      if (senses_->hudShown(kActionButton)) co_await body_->press("E");
      co_await engine::WaitForSeconds{0.3f};
    }
    const double until = senses_->now() + 1.5;
    while (place.door->doorState() != static_cast<int>(game::openState::OPENED) && senses_->now() < until) {
      co_await engine::NextFrame{};
    }
  }
  co_await body_->stepStraight(place.stand, 0.25f, 2.5f);
}

bool EscapeBot::hasWayOn(const Vec3& p, const Vec3& grell) const {
  // Somewhere farther from it than p that p leads to without passing it: a hiding place or a
  // point of a common zone, by an open way.
  const float here = BotSenses::stalkerDistance(p, grell);
  auto onward = [&](const Vec3& q) {
    if (flat(q, p) < 5.0f || BotSenses::stalkerDistance(q, grell) < here + 3.0f) return false;
    return pathKeepsClear(p, q, grell, 5.0f);
  };
  for (const HidingPlace& h : hidingPlaces_) {
    if (onward(h.stand)) return true;
  }
  for (engine::GameObject* c : areaPoints_) {
    if (onward(c->transform().position())) return true;
  }
  return false;
}

bool EscapeBot::inSightOf(const Vec3& p, const Vec3& grell) const {
  if (!inView(p, grell) || glm::length(p - grell) > BotSenses::sightRange()) return false;
  // From where its ray starts (0.7 m above its body's centre) to where the bot's eyes would be.
  return senses_->clearLine(grell + Vec3(0, 0.7f, 0), p + Vec3(0, 1.4f, 0));
}

bool EscapeBot::firstStepsToward(const Vec3& p, const Vec3& grell) const {
  bool complete = false;
  const auto path = body_->walkPath(senses_->feet(), p, &complete);
  const Vec3 me = senses_->feet();
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (flat(path[i], me) < 1.0f && i + 1 < path.size()) continue;
    const Vec3 step = path[i] - me, toIt = grell - me;
    const float a = glm::length(engine::Vec2(step.x, step.z)), b = glm::length(engine::Vec2(toIt.x, toIt.z));
    if (a < 1e-3f || b < 1e-3f) return false;
    return (step.x * toIt.x + step.z * toIt.z) / (a * b) > 0.5f;
  }
  return false;
}

engine::Routine EscapeBot::flee() {
  emit("flee");
  fleeingTo_.reset();
  fleeingFrom_.reset();
  for (int leg = 0; leg < 6; ++leg) {
    // The latest sign, or the one that brings it to the bot's own noise.
    auto t = senses_->threat(6.0);
    if (!t && comingToMyNoise()) t = senses_->threat(kSilentWait);
    if (!t) co_return;
    // The place reached with the most time to spare, by a way that does not pass the Grell; a
    // hiding place counts for more, a dead end with nowhere to hide is only as good as its margin.
    const Vec3 me = senses_->feet();
    Vec3 bestAt(0);
    float bestScore = -1e9f;
    std::vector<std::pair<Vec3, float>> candidates;
    // Within its sight range, or heard coming, no leg may set off toward it.
    const bool close = BotSenses::stalkerDistance(t->position, me) < BotSenses::sightRange() + 6.0f;
    auto consider = [&](const Vec3& p, float bonus) {
      if (flat(p, me) < 3.0f) return;
      const float mine = body_->walkDistance(p);
      if (mine > 45.0f || !wayIsOpen(p)) return;
      if (!pathKeepsClear(p, t->position, 3.0f)) return;
      // Close behind it, the first steps must not lead toward it.
      if (harderMode() && close && firstStepsToward(p, t->position)) return;
      // The way it chose a leg ago is kept unless another is clearly better: turning back and forth
      // between two loses the lead.
      if (harderMode() && fleeingTo_ && flat(p, *fleeingTo_) < 1.0f) bonus += 2.0f;
      // Once there, on the same way rather than back.
      if (harderMode() && fleeingFrom_ && fleeingTo_ && flat(*fleeingTo_, me) < 3.0f) {
        const Vec3 was = *fleeingTo_ - *fleeingFrom_, next = p - me;
        if (was.x * next.x + was.z * next.z > 0.0f) bonus += 2.0f;
      }
      // Out of its line of sight on arrival the chase ends there; in the line it goes on.
      if (harderMode() && !inSightOf(p, t->position)) bonus += 3.0f;
      candidates.emplace_back(p, timeMargin(p, mine, *t) + bonus);
    };
    for (engine::GameObject* c : areaPoints_) consider(c->transform().position(), 0.0f);
    for (const HidingPlace& h : hidingPlaces_) {
      if (auto it = shunned_.find(h.zone); harderMode() && it != shunned_.end() && senses_->now() < it->second) continue;
      consider(h.stand, 2.0f);
    }
    // A dead end (the upper corridor's east end, a corridor stopped by its shutter) is only good
    // while the margin lasts: of the best few, one with a way on beyond it is taken.
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (std::size_t i = 0; i < candidates.size() && i < 4; ++i) {
      const bool deadEnd = harderMode() && !hasWayOn(candidates[i].first, t->position);
      const float score = candidates[i].second - (deadEnd ? 8.0f : 0.0f);
      if (i == 0 || score > bestScore) {
        bestScore = score;
        bestAt = candidates[i].first;
      }
    }
    if (bestScore < -1e8f) {
      // Nowhere better: step back from it along the mesh.
      const Vec3 away = me + glm::normalize(Vec3(me.x - t->position.x, 0, me.z - t->position.z) + Vec3(1e-4f, 0, 0)) * 3.0f;
      co_await body_->walkTo(body_->walkablePointNear(away, 2.0f), 0.8f, 2.0f);
      continue;
    }
    if (std::getenv("GRELL_BOT_TRACE")) {
      std::fprintf(stderr, "t=%.2f flee leg %d to %.2f %.2f %.2f score %.1f of %zu, threat %.2f %.2f %.2f seen %d\n", senses_->now(), leg,
                   bestAt.x, bestAt.y, bestAt.z, bestScore, candidates.size(), t->position.x, t->position.y, t->position.z,
                   t->seen ? 1 : 0);
    }
    // A leg of the way at a time, so that the choice follows the Grell.
    fleeingTo_ = bestAt;
    fleeingFrom_ = me;
    const double legStart = senses_->now();
    co_await body_->walkTo(bestAt, 1.0f, 3.0f);
    if (senses_->now() - legStart < 0.3) co_await engine::WaitForSeconds{0.3f};  // the way was refused at once
    if (calm()) co_return;
    if (safestHide()) co_return;
  }
}

// ---------------------------------------------------------------- items

engine::Routine EscapeBot::release() {
  if (senses_->carriedId() == 0) co_return;
  // Put down at the feet, looking at the floor: dropped ahead it is tossed, and may land out of reach
  // (behind a counter, against a wall) where it is needed later.
  body_->stop();
  const Vec3 feet = senses_->feet();
  for (int settle = 0; settle < 3; ++settle) {
    body_->look(feet + senses_->facing() * 0.1f);
    co_await engine::NextFrame{};
  }
  co_await body_->press("Q");
  co_await engine::WaitForSeconds{0.4f};
}

engine::Routine EscapeBot::takeSeen(int id) {
  stepOk_ = senses_->carriedId() == id;
  if (stepOk_) co_return;
  auto it = seen_.find(id);
  if (it == seen_.end() || !it->second) co_return;
  if (senses_->carriedId() != 0 && senses_->carriedId() != id) co_await release();
  const engine::Ref<engine::GameObject> item = it->second;  // checked after every wait: it may go
  // Seen in a container the bot shut again: open it first.
  if (auto in = seenIn_.find(id); in != seenIn_.end()) {
    engine::GameObject* root = world().Find(at(in->second));
    auto* lid = root ? root->GetComponentInChildren<game::KRV_OpenCloseBehaviour>() : nullptr;
    if (lid && lid->type != game::KRV_objectType::DRAWER && !lid->isOpenedOrOpening()) {
      co_await body_->touch(&lid->gameObject(), BotBody::aimPointOf(lid->gameObject()), kWalkTimeout);
      co_await engine::WaitForSeconds{0.9f};
    }
  }
  // Back where it was seen from: straight in front of a locker, not from the side.
  if (!item) co_return;
  if (auto from = seenFrom_.find(id); from != seenFrom_.end() && glm::length(from->second - item->transform().position()) < 2.5f) {
    co_await body_->walkTo(from->second, 0.25f, kWalkTimeout);
  }
  bool crouched = false;
  for (int attempt = 0; attempt < 3 && senses_->carriedId() != id && item; ++attempt) {
    // Low in a box (the safe's floor) it may be seen only from lower down.
    if (attempt == 2 && !crouched) {
      co_await body_->press("C");
      co_await engine::WaitForSeconds{0.6f};
      crouched = true;
    }
    co_await body_->touch(item.get(), BotBody::aimPointOf(*item), kWalkTimeout);
    co_await engine::WaitForSeconds{0.3f};
    if (senses_->carriedId() == id || !item) break;
    // A neighbour's open door may stand in the way: shut it and look again.
    co_await shutOpenLockersNear(item->transform().position());
    // A drawer under a worktop (the kitchen's) is pulled out: what rides on it lies under the top.
    {
      // The drawer it rides on.
      game::KRV_OpenCloseBehaviour* lid = nullptr;
      for (engine::Transform* up = item->transform().parent(); up && !lid; up = up->parent()) {
        lid = up->gameObject().GetComponent<game::KRV_OpenCloseBehaviour>();
      }
      if (lid && lid->type == game::KRV_objectType::DRAWER && !lid->isOpenedOrOpening()) {
        co_await body_->touch(&lid->gameObject(), BotBody::aimPointOf(lid->gameObject()), kWalkTimeout);
        co_await engine::WaitForSeconds{0.9f};
      }
    }
    if (!item) break;
    // Dropped in a wardrobe at a capture, it lies behind the shut door.
    bool inCupboard = false;
    for (const HidingPlace& place : hidingPlaces_) {
      if (!item) break;
      if (!place.door) continue;
      if (glm::length(place.zone->transform().position() - item->transform().position()) > 1.3f) continue;
      if (!place.door->isOpenedOrOpening()) {
        co_await body_->touch(&place.door->gameObject(), BotBody::aimPointOf(place.door->gameObject()), kWalkTimeout);
        co_await engine::WaitForSeconds{0.9f};
      }
      // From in front of it: from the side the open leaf stands in the way.
      co_await body_->walkTo(place.stand, 0.3f, 10.0f);
      inCupboard = true;
    }
    if (auto from = seenFrom_.find(id); from != seenFrom_.end() && !inCupboard) co_await body_->walkTo(from->second, 0.25f, 10.0f);
  }
  if (crouched) {
    co_await body_->press("C");
    co_await engine::WaitForSeconds{0.6f};
  }
  stepOk_ = senses_->carriedId() == id;
  if (!stepOk_) stepWhy_ = "could not pick up item " + std::to_string(id) + ": " + body_->why();
  // Out of its container now: wherever it is dropped next, it is found where it lies.
  if (stepOk_) {
    seenIn_.erase(id);
    seenFrom_.erase(id);
  }
}

engine::Routine EscapeBot::shutOpenLockersNear(Vec3 point) {
  for (auto* leaf : world().FindObjectsOfType<game::KRV_OpenCloseBehaviour>()) {
    if (leaf->type != game::KRV_objectType::LOCKER || !leaf->isOpenedOrOpening()) continue;
    if (flat(leaf->transform().position(), point) > 1.6f) continue;
    // Never the leaf of the box the item lies in (its own locker, the safe): shut, it hides the item.
    if (engine::Transform* box = leaf->transform().parent(); box && flat(box->position(), point) < 0.4f) continue;
    co_await engine::WaitForSeconds{0.3f};
    co_await body_->touch(&leaf->gameObject(), BotBody::aimPointOf(leaf->gameObject()), 10.0f);
    co_await engine::WaitForSeconds{0.6f};
  }
}

engine::Routine EscapeBot::fetch(int id) {
  if (senses_->carriedId() == id) {
    stepOk_ = true;
    co_return;
  }
  if (!knows(id)) co_await search(kOuterContainers, id);
  if (!knows(id)) co_await search(kInnerContainers, id);
  if (!knows(id)) co_await search(kKitchenContainers, id);
  if (!knows(id)) co_await search(kGymContainers, id);
  if (!knows(id)) {
    stepOk_ = false;
    stepWhy_ = "item " + std::to_string(id) + " was found in no container the bot could reach";
    co_return;
  }
  co_await takeSeen(id);
}

engine::Routine EscapeBot::search(const std::vector<std::string>& containers, int wanted) {
  for (const std::string& c : containers) {
    if (wanted && knows(wanted)) break;
    if (searched_.count(c)) continue;
    co_await searchContainer(c);
  }
  stepOk_ = true;
  stepWhy_.clear();
}

engine::Routine EscapeBot::searchContainer(const std::string& path) {
  engine::GameObject* root = world().Find(at(path));
  if (!root) {
    searched_.insert(path);
    co_return;
  }
  auto* openable = root->GetComponentInChildren<game::KRV_OpenCloseBehaviour>();
  const Vec3 centre = openable ? BotBody::aimPointOf(openable->gameObject()) : BotBody::aimPointOf(*root);
  // What a drawer holds rides on top of it, in plain view: only doors (lockers, the fridge) need opening.
  if (openable && openable->type == game::KRV_objectType::DRAWER) openable = nullptr;
  if (openable && !openable->isOpenedOrOpening()) {
    for (int attempt = 0; attempt < 3 && !openable->isOpenedOrOpening(); ++attempt) {
      co_await body_->touch(&openable->gameObject(), centre, kWalkTimeout);
      if (!body_->ok()) {  // not reachable now; tried again later
        emit("unreachable", path + ": " + body_->why());
        co_return;
      }
      co_await engine::WaitForSeconds{0.3f};
    }
    if (!openable->isOpenedOrOpening()) {
      emit("unreachable", path + ": it does not open");
      co_return;
    }
    co_await engine::WaitForSeconds{0.6f};
  } else {
    co_await body_->walkTo(body_->walkablePointNear(centre, 1.6f), 0.6f, kWalkTimeout);
    if (!body_->ok() && glm::length(centre - senses_->eye()) > 2.2f) {
      emit("unreachable", path + ": " + body_->why());
      co_return;
    }
  }
  // Look into it, where the level puts its item (on an opened drawer's floor, a locker's shelf).
  std::vector<Vec3> spots;
  const auto containers = root->GetComponentsInChildren<game::KRV_ItemsContainerBehaviour>();
  for (auto* container : containers) {
    for (const auto& spot : container->positions) {
      if (spot) spots.push_back(spot->transform().position());
    }
  }
  if (spots.empty()) spots.push_back(centre);
  // Straight in front of it, and a little to either side: an opened door can hide the inside.
  searched_.insert(path);
  std::string found;
  const Vec3 first = senses_->feet();
  engine::Vec2 out(first.x - spots.front().x, first.z - spots.front().z);
  // A locker (and the fridge) faces along its own +Z; look in from there rather than from where the bot came.
  if (openable && openable->type == game::KRV_objectType::LOCKER) {
    const Vec3 f = root->transform().forward();
    out = {f.x, f.z};
  }
  out = glm::length(out) > 1e-3f ? glm::normalize(out) : engine::Vec2(0, -1);
  const engine::Vec2 side(out.y, -out.x);
  for (float shift : {0.0f, 0.45f, -0.45f}) {
    const Vec3 front(spots.front().x + out.x * 0.9f + side.x * shift, first.y,
                     spots.front().z + out.y * 0.9f + side.y * shift);
    co_await body_->walkTo(body_->walkablePointNear(front, 0.6f), 0.3f, 4.0f);
    body_->look(spots.front());
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    noticeItems();
    if (std::getenv("GRELL_BOT_TRACE")) {
      const Vec3 e = senses_->eye();
      std::fprintf(stderr, "search %s eye %.2f %.2f %.2f spot %.2f %.2f %.2f\n", path.c_str(), e.x, e.y, e.z,
                   spots.front().x, spots.front().y, spots.front().z);
    }
    for (const auto& item : senses_->visibleItems(2.5f)) {
      if (item.id == senses_->carriedId()) continue;
      // An item belongs to the container whose spot it lies nearest (neighbouring lockers are half a metre apart).
      const Vec3 p = item.object->transform().position();
      float mine = 1e9f, others = 1e9f;
      for (auto* c : world().FindObjectsOfType<game::KRV_ItemsContainerBehaviour>()) {
        const bool own = std::find(containers.begin(), containers.end(), c) != containers.end();
        for (const auto& spot : c->positions) {
          if (!spot) continue;
          const float d = glm::length(p - spot->transform().position());
          (own ? mine : others) = std::min(own ? mine : others, d);
        }
      }
      if (mine < 0.8f && mine < others) {
        found += std::to_string(item.id) + " ";
        seenIn_[item.id] = path;
      }
    }
    if (!found.empty()) break;
  }
  emit("searched", path + (found.empty() ? ": empty" : ": item " + found));
  // What the chain needs sooner than what is in hand is taken now, while the bot stands at it: a walk
  // back for it later may cross the whole school.
  int take = 0;
  for (const auto& [id, in] : seenIn_) {
    if (in == path && knows(id) && neededAt(id) < neededAt(take ? take : senses_->carriedId())) take = id;
  }
  if (take && senses_->carriedId() != take) {
    const bool ok = stepOk_;
    const std::string why = stepWhy_;
    co_await takeSeen(take);
    emit(stepOk_ ? "took" : "not_taken", std::to_string(take));
    stepOk_ = ok;
    stepWhy_ = why;
  }
  // Left open: shutting it by hand is heard. Its leaf may stand across a neighbour's front, and is
  // shut when it does (a drawer stays out: what lies on it would take the touch meant for it).
  if (false && openable && openable->type != game::KRV_objectType::DRAWER && openable->isOpenedOrOpening()) {
    co_await engine::WaitForSeconds{0.3f};
    co_await body_->touch(&openable->gameObject(), BotBody::aimPointOf(openable->gameObject()), 10.0f);
    co_await engine::WaitForSeconds{0.6f};
  }
}

engine::Routine EscapeBot::useOn(int id, std::string targetPath) {
  // Used already: the step was done when a hide (or the day's end) cut it short before it said so.
  if (senses_->usedSince(id, 0.0)) {
    stepOk_ = true;
    co_return;
  }
  co_await fetch(id);
  if (!stepOk_) co_return;
  stepOk_ = false;
  engine::GameObject* target = world().Find(at(targetPath));
  if (!target) {
    stepWhy_ = "no " + targetPath + " in the school";
    co_return;
  }
  const double t0 = senses_->now();
  co_await body_->touch(target, BotBody::aimPointOf(*target), kWalkTimeout);
  // Some take the item only when their own motion ends (the lever swings down first).
  const double until = senses_->now() + 3.0;
  while (senses_->now() < until && !senses_->usedSince(id, t0) && senses_->carriedId() == id) {
    co_await engine::NextFrame{};
  }
  stepOk_ = senses_->usedSince(id, t0) || senses_->carriedId() != id;
  if (!stepOk_) stepWhy_ = "item " + std::to_string(id) + " did nothing on " + targetPath + (body_->ok() ? "" : ": " + body_->why());
}

engine::Routine EscapeBot::touchPath(std::string path) {
  stepOk_ = false;
  engine::GameObject* target = world().Find(at(path));
  if (!target) {
    stepWhy_ = "no " + path + " in the school";
    co_return;
  }
  // Touched before a hide broke the step off, it stands open already (a shutter rolled up out of sight).
  if (auto* openable = target->GetComponent<game::KRV_OpenCloseBehaviour>(); openable && openable->isOpenedOrOpening()) {
    stepOk_ = true;
    co_return;
  }
  co_await body_->touch(target, BotBody::aimPointOf(*target), kWalkTimeout);
  stepOk_ = body_->ok();
  if (!stepOk_) stepWhy_ = body_->why();
}

engine::Routine EscapeBot::readCode(std::string textPath, std::string* into) {
  stepOk_ = false;
  engine::GameObject* text = world().Find(at(textPath), true);
  if (!text) {
    stepWhy_ = "no " + textPath;
    co_return;
  }
  const Vec3 p = text->transform().position();
  co_await body_->walkTo(body_->walkablePointNear(p, 1.8f), 0.5f, kWalkTimeout);
  body_->look(p);
  co_await engine::NextFrame{};
  const auto read = senses_->readText(at(textPath), 3.0f);
  const std::string digits = read ? digitsOf(*read) : "";
  if (digits.size() < 3) {
    stepWhy_ = "nothing legible at " + textPath;
    co_return;
  }
  *into = digits;
  emit("read", digits);
  stepOk_ = true;
}

std::string EscapeBot::padDisplay(const std::string& padPath) const {
  // What the pad's little screen shows, left to right.
  std::string shown;
  for (int slot = 1; slot <= 4; ++slot) {
    if (auto text = senses_->readText(at(padPath + "/Display/Slot" + std::to_string(slot) + "/Text"), 3.0f)) shown += *text;
  }
  return digitsOf(shown);
}

engine::Routine EscapeBot::enterCode(std::string padPath, const std::string* code) {
  stepOk_ = false;
  if (code->empty()) {
    stepWhy_ = "no code known for " + padPath;
    co_return;
  }
  engine::GameObject* padDoor = world().Find(at(padPath.substr(0, padPath.rfind('/')) + "/Door/Leaf"));
  if (auto* d = padDoor ? padDoor->GetComponent<game::KRV_OpenCloseBehaviour>() : nullptr;
      d && d->doorState() != static_cast<int>(game::openState::CLOSED_BY_KEY)) {
    stepOk_ = true;  // opened by this code before a hide cut the step short
    co_return;
  }
  auto press = [&](const std::string& key) -> engine::Routine {
    engine::GameObject* k = world().Find(at(padPath + key));
    if (!k) {
      stepWhy_ = "the pad " + padPath + " has no " + key;
      co_return;
    }
    co_await body_->touch(k, BotBody::aimPointOf(*k), kWalkTimeout);
    if (!body_->ok()) stepWhy_ = body_->why();
    co_await engine::WaitForSeconds{0.55f};
  };
  // A wrong code is confirmed loudly: the screen is read before the accept key, and cleared when
  // it shows anything else.
  bool typed = false;
  for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
    stepWhy_.clear();
    if (!padDisplay(padPath).empty()) co_await press("/Keys/KeyClear");
    for (char digit : *code) {
      co_await press(std::string("/Keys/Key") + digit);
      if (!stepWhy_.empty()) co_return;
      if (padDisplay(padPath) != code->substr(0, padDisplay(padPath).size())) break;
    }
    typed = padDisplay(padPath) == *code;
  }
  if (!typed) {
    stepWhy_ = "the pad " + padPath + " shows " + padDisplay(padPath) + ", not " + *code;
    co_return;
  }
  co_await press("/Keys/KeyAccept");
  if (!stepWhy_.empty()) co_return;
  engine::GameObject* leaf = world().Find(at(padPath.substr(0, padPath.rfind('/')) + "/Door/Leaf"));
  auto* door = leaf ? leaf->GetComponent<game::KRV_OpenCloseBehaviour>() : nullptr;
  const double until = senses_->now() + 3.0;
  while (door && !door->isOpenedOrOpening() && senses_->now() < until) co_await engine::NextFrame{};
  stepOk_ = door && (door->isOpenedOrOpening() || door->doorState() == static_cast<int>(game::openState::CLOSED));
  if (!stepOk_) stepWhy_ = "the code " + *code + " did not open " + padPath;
}

// ---------------------------------------------------------------- chain steps

engine::Routine EscapeBot::openInnerSchool() {
  stepOk_ = false;
  engine::GameObject* lab = world().Find(at("Floor1/Lab/Door/Leaf"));
  auto* door = lab ? lab->GetComponent<game::KRV_OpenCloseBehaviour>() : nullptr;
  if (door && !door->isOpenedOrOpening()) {
    co_await body_->touch(lab, BotBody::aimPointOf(*lab), kWalkTimeout);
  }
  // The corridor shutters rise; the inner lockers can be walked to once they are up.
  engine::GameObject* inner = world().Find(at("Floor1/Corridor1/Lockers/LOCKER_6"));
  const double until = senses_->now() + 8.0;
  for (;;) {
    bool complete = false;
    if (inner) body_->walkPath(senses_->feet(), body_->walkablePointNear(inner->transform().position(), 1.6f), &complete);
    if (complete) {
      stepOk_ = true;
      co_return;
    }
    if (senses_->now() > until) break;
    co_await engine::WaitForSeconds{0.5f};
  }
  stepWhy_ = "the corridor shutters did not rise";
}

engine::Routine EscapeBot::fallingKey() {
  stepOk_ = false;
  if (senses_->carriedId() == kBoilerKey) {
    stepOk_ = true;
    co_return;
  }
  engine::GameObject* landing = world().Find(at("Floor1/Corridor1/FallingKey/Landing"));
  if (!landing) {
    stepWhy_ = "no falling key";
    co_return;
  }
  const Vec3 p = landing->transform().position();
  co_await body_->walkTo(body_->walkablePointNear(p, 1.5f), 0.8f, kWalkTimeout);
  const double until = senses_->now() + 8.0;
  while (senses_->now() < until && !knows(kBoilerKey)) {
    body_->look(p);
    co_await engine::WaitForSeconds{0.25f};
  }
  co_await takeSeen(kBoilerKey);
  if (!stepOk_ && stepWhy_.empty()) stepWhy_ = "the boiler key did not fall";
}

engine::Routine EscapeBot::waitForPrayerNote() {
  stepOk_ = false;
  const std::string text = "Floor2/RitualRoom/DevilNote/NoteText/Text";
  const double begun = senses_->now();
  const double until = begun + 1500.0;
  // It prays when it passes the prayer zone unaware of the player: out of sight in a cupboard is
  // the place to wait, until the message says it has begun (or the note is there already).
  engine::GameObject* note = world().Find(at("Floor2/RitualRoom/DevilNote"), true);
  auto prayed = [&] { return (note && note->activeInHierarchy()) || senses_->messageSince("grell_start_pray", 0.0); };
  // The wait is long: the gun box's key is fetched first and waited with, so that no walk for it is left after.
  if (!prayed() && knows(kWoodenboxKey) && senses_->carriedId() != kWoodenboxKey) {
    co_await takeSeen(kWoodenboxKey);
    emit(stepOk_ ? "took" : "not_taken", std::to_string(kWoodenboxKey));
    stepOk_ = false;
  }
  while (!prayed() && senses_->now() < until) {
    const HidingPlace* place = nullptr;
    float best = 1e9f;
    for (const HidingPlace& h : hidingPlaces_) {
      if (!h.door || !wayIsOpen(h.stand)) continue;
      const float d = body_->walkDistance(h.stand);
      if (d < best) {
        best = d;
        place = &h;
      }
    }
    if (!place) {
      co_await engine::WaitForSeconds{5.0f};
      continue;
    }
    const HidingPlace chosen = *place;
    if (!senses_->hidden()) co_await hideInCupboard(chosen);
    if (!senses_->hidden()) {
      co_await leaveCupboard(chosen);
      co_await engine::WaitForSeconds{3.0f};
      continue;
    }
    while (senses_->hidden() && !prayed() && senses_->now() < until) co_await engine::WaitForSeconds{0.5f};
    // The prayer lasts 21 s, and it idles there after: out once it has walked off.
    const double after = senses_->now() + 22.0;
    while (senses_->hidden() && (senses_->now() < after || !calm()) && senses_->now() < until) {
      co_await engine::WaitForSeconds{0.5f};
    }
    if (senses_->hidden()) co_await leaveCupboard(chosen);
  }
  for (int attempt = 0; attempt < 3 && note && note->activeInHierarchy(); ++attempt) {
    co_await readCode(text, &code4_);
    if (stepOk_ && code4_.size() >= 4) co_return;
  }
  stepOk_ = false;
  stepWhy_ = "the Grell left no note";
}

engine::Routine EscapeBot::takeGun() {
  // In its box, or where it fell when the bot was caught with it.
  engine::GameObject* gun = knows(kGun) ? seen_[kGun].get() : world().Find(at("Floor2/GrellRoom/GunBox/Gun"));
  stepOk_ = false;
  if (!gun) {
    stepWhy_ = "no gun";
    co_return;
  }
  if (senses_->carriedId() != kGun) {
    co_await engine::WaitForSeconds{1.2f};
    seen_[kGun] = gun;
    co_await takeSeen(kGun);
    if (!stepOk_) co_return;
  }
  // Found empty: the shells beside the box load it while it is in hand, and are gone from the
  // table then. Once they are in, R reloads it.
  stepOk_ = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    engine::GameObject* shells = world().Find(at("Floor2/GrellRoom/AmmoBox"));
    if (!shells) break;
    co_await body_->touch(shells, BotBody::aimPointOf(*shells), kWalkTimeout);
    co_await engine::WaitForSeconds{0.5f};
  }
  if (world().Find(at("Floor2/GrellRoom/AmmoBox"))) {
    stepWhy_ = "the gun would not load";
    co_return;
  }
  co_await body_->press("R");
  co_await engine::WaitForSeconds{2.5f};
  stepOk_ = senses_->carriedId() == kGun;
  if (!stepOk_) stepWhy_ = "the gun is not in hand";
}

engine::Routine EscapeBot::shootGrell() {
  stepOk_ = false;
  if (senses_->carriedId() != kGun) {
    co_await takeGun();
    if (!stepOk_) co_return;
    stepOk_ = false;
  }
  // Wait in the upper corridor by the Grell's room, where it patrols, for it to come in sight and
  // in range; the shot is aimed at its chest.
  if (engine::GameObject* room = world().Find(at("Floor2/GrellRoom"))) {
    const Vec3 r = room->transform().position();
    co_await body_->walkTo(body_->walkablePointNear(Vec3(r.x, r.y, 0.0f), 1.5f), 0.8f, kWalkTimeout);
  }
  const double until = senses_->now() + 900.0;
  bool down = false;
  Vec3 downAt{0};
  while (senses_->now() < until && !down) {
    // Heard, it is faced, so that it is seen as it comes round.
    if (auto t = senses_->threat(3.0); t && !senses_->grellInSight()) body_->look(t->position + Vec3(0, 0.4f, 0));
    if (auto g = senses_->grellInSight(); g && glm::length(*g - senses_->eye()) < kShotRange) {
      for (int settle = 0; settle < 3; ++settle) {
        if (auto now = senses_->grellInSight()) body_->look(*now + Vec3(0, 0.4f, 0));
        co_await engine::NextFrame{};
      }
      co_await body_->press("F");
      downAt = senses_->grellInSight().value_or(*g);
      // Knocked down, it lies still where it fell; a miss walks on. Two shells, then R reloads.
      co_await engine::WaitForSeconds{1.0f};
      const auto after = senses_->grellInSight();
      down = !after || glm::length(*after - downAt) < 0.6f;
      emit(down ? "shot" : "missed");
      if (!down) {
        co_await body_->press("R");
        co_await engine::WaitForSeconds{0.3f};
      }
      continue;
    }
    co_await engine::NextFrame{};
  }
  if (!down) {
    stepWhy_ = "no chance to shoot the Grell";
    co_return;
  }
  stunnedAt_ = downAt;
  stunnedUntil_ = senses_->now() + 50.0;
  co_await engine::WaitForSeconds{3.5f};
  co_await release();
  const double keyUntil = senses_->now() + 20.0;
  co_await body_->walkTo(body_->walkablePointNear(downAt, 2.0f), 1.2f, 15.0f);
  while (senses_->now() < keyUntil && !knows(kSafeKey)) {
    for (int k = 0; k < 8 && !knows(kSafeKey); ++k) {
      const float a = glm::radians(45.0f * static_cast<float>(k));
      body_->look(downAt + Vec3(std::cos(a) * 0.8f, -0.7f, std::sin(a) * 0.8f));
      co_await engine::WaitForSeconds{0.15f};
      noticeItems();
    }
    if (!knows(kSafeKey)) co_await body_->walkTo(body_->walkablePointNear(downAt, 1.0f), 0.5f, 4.0f);
  }
  co_await takeSeen(kSafeKey);
}

engine::Routine EscapeBot::placeRitualPieces() {
  // Once the fire burns the pieces go on in any order: the one in hand first, then the nearest known.
  stepOk_ = false;
  for (int round = 0; round < 6; ++round) {
    std::vector<int> left;
    for (int id : {kGoatHead, kShroud, kCandle}) {
      if (!senses_->usedSince(id, 0.0)) left.push_back(id);
    }
    if (left.empty()) {
      stepOk_ = true;
      co_return;
    }
    int next = left.front();
    float best = std::numeric_limits<float>::max();
    for (int id : left) {
      if (senses_->carriedId() == id) {
        next = id;
        break;
      }
      if (!knows(id)) continue;
      const float d = body_->walkDistance(body_->walkablePointNear(seen_[id]->transform().position(), 1.6f));
      if (d < best) {
        best = d;
        next = id;
      }
    }
    co_await useOn(next, "Floor2/RitualRoom/RitualSkeleton");
    if (!stepOk_) co_return;
  }
  stepOk_ = false;
  stepWhy_ = "the skeleton took no more pieces";
}

engine::Routine EscapeBot::openSafe() {
  stepOk_ = false;
  if (senses_->carriedId() == kMasterKey) {
    stepOk_ = true;
    co_return;
  }
  engine::GameObject* leaf = world().Find(at("Floor1/HeadsRoom/Safe/Door"));
  auto* door = leaf ? leaf->GetComponent<game::KRV_OpenCloseBehaviour>() : nullptr;
  if (!door) {
    stepWhy_ = "no safe";
    co_return;
  }
  // The key shows in its slot once it is in: then only the crank is left to turn.
  engine::GameObject* keyIn = world().Find(at("Floor1/HeadsRoom/Safe/Door/KeyInSlot"), true);
  const bool keyInSlot = (keyIn && keyIn->activeInHierarchy()) ||
                         door->doorState() != static_cast<int>(game::openState::CLOSED_BY_KEY);
  if (!keyInSlot && !door->isOpenedOrOpening()) {
    co_await useOn(kSafeKey, "Floor1/HeadsRoom/Safe/Door");
    if (!stepOk_) co_return;
    stepOk_ = false;
    co_await engine::WaitForSeconds{1.0f};
  }
  for (int attempt = 0; attempt < 3 && !door->isOpenedOrOpening(); ++attempt) {
    co_await touchPath("Floor1/HeadsRoom/Safe/Door");
    const double until = senses_->now() + 2.0;
    while (!door->isOpenedOrOpening() && senses_->now() < until) co_await engine::NextFrame{};
  }
  const double open = senses_->now() + 3.0;
  while (door->doorState() != static_cast<int>(game::openState::OPENED) && senses_->now() < open) {
    co_await engine::NextFrame{};
  }
  if (!door->isOpenedOrOpening()) {
    stepWhy_ = "the safe does not open";
    co_return;
  }
  if (!knows(kMasterKey)) seen_[kMasterKey] = world().Find(at("Floor1/HeadsRoom/Safe/MasterKey"));
  // The key lies on the safe's floor, seen only through the open front: from straight in front, a
  // metre off, where the open door (hinged at the side) is out of the way.
  if (engine::GameObject* safe = world().Find(at("Floor1/HeadsRoom/Safe"))) {
    const Vec3 front = safe->transform().position() + safe->transform().forward() * 1.05f;
    seenFrom_[kMasterKey] = body_->walkablePointNear(front, 0.4f);
    // Round the open door's edge first: the walkable floor runs on under the door, which stands out
    // from the safe's side, and a walk from that side pushes against it.
    const Vec3 wide = safe->transform().position() + safe->transform().forward() * 1.8f;
    co_await body_->walkTo(body_->walkablePointNear(wide, 0.5f), 0.4f, 15.0f);
  }
  co_await takeSeen(kMasterKey);
}

engine::Routine EscapeBot::escape() {
  co_await useOn(kMasterKey, "Floor1/Lobby/ExitDoor");
  if (!stepOk_) co_return;
  const double until = senses_->now() + 60.0;
  while (senses_->now() < until && !senses_->gameCompleted()) co_await engine::NextFrame{};
  stepOk_ = senses_->gameCompleted();
  if (!stepOk_) stepWhy_ = "the exit door opened nothing";
}

}  // namespace escapebot
