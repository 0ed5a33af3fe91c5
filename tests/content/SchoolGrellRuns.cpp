/*
 * Plays the real school headless, frame by frame, and turns what the Grell does into figures that
 * tests can judge. Each run builds its own School from a seed, watches it through event listeners,
 * a log sink or the Grell's state, steps it for a set time and returns a plain struct. A world
 * that fails to load gives the struct's defaults. The listeners write into locals of the run, so
 * the School must not be stepped once those are gone. The start spots serve both the chases and
 * the revives.
 */
#include "SchoolGrellRuns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ContentWorld.h"
#include "engine/anim/Animation.h"
#include "engine/core/AutomationAvatar.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_ItemsManager.h"

namespace contenttest {

namespace {

using game::GrellState;
using game::KRV_ZombieBehaviour;

constexpr const char* kSchool = "KRV_School Scene";
// The runs turn seconds into steps with this, so ContentWorld::kFrame has to be one sixtieth of a
// second for the counts to agree with now().
constexpr int kFramesPerSecond = 60;

// One seeded school with the difficulty set before anything reads it.
struct School {
  // The difficulty is a static that outlives the world, so each run sets it again; it must be
  // written before start() loads the scene.
  School(unsigned long long seed, int difficulty) : w(seed) {
    game::KRV_VariablesGlobales::difficultyMode = difficulty;
    std::string error;
    ok = w.start(kSchool, error);
    if (!ok) std::fprintf(stderr, "the school did not load: %s\n", error.c_str());
  }
  // The body runs before the members are destroyed, so the event stream inside w still exists when
  // the listeners are taken off it.
  ~School() {
    for (int id : listeners) w.world().service<engine::EventStream>().removeListener(id);
  }
  void listen(engine::EventStream::Listener fn) {
    listeners.push_back(w.world().service<engine::EventStream>().addListener(std::move(fn)));
  }
  void step() { w.world().step(ContentWorld::kFrame); }
  float now() const { return static_cast<float>(const_cast<ContentWorld&>(w).world().time().time()); }
  KRV_ZombieBehaviour* grell() const { return KRV_ZombieBehaviour::instance; }
  game::KRV_MyController* player() const { return game::KRV_PlayersManager::CurrentChild(); }
  // A missing controller or panel counts as no offer, so this can be asked at any frame.
  bool reviveOffered() const {
    auto* ui = game::KRV_GameUIController::instance;
    return ui && ui->RevivePanel && ui->RevivePanel->activeSelf();
  }
  // False when there is no avatar or it refuses the spot; the reason is dropped, so callers only
  // learn that the run cannot go on.
  bool teleportPlayer(const engine::Vec3& feet) {
    auto* avatar = w.world().service<engine::AutomationAvatars>().get();
    std::string reason;
    return avatar && avatar->teleportTo(feet, reason);
  }
  engine::Vec3 grellFeet() const { return grell()->feetPosition->position(); }

  ContentWorld w;
  bool ok = false;
  std::vector<int> listeners;
};

// NONE counts as part of a capture here, though pursuing() leaves it out.
bool capturing(GrellState s) { return s == GrellState::ATTACK || s == GrellState::NONE; }

bool restful(GrellState s) {
  return s == GrellState::IDLE || s == GrellState::LOOKING_AROUND || s == GrellState::PRAYING || capturing(s);
}

// Door, hiding-place and noise states belong to the chase, so a detour through them is not a loss.
// A new state that belongs to a chase must be added here, or RunChase ends as Lost on entering it.
bool pursuing(GrellState s) {
  switch (s) {
    case GrellState::SEEN_PLAYER:
    case GrellState::FOLLOWING_PLAYER:
    case GrellState::FOLLOWING_LAST_SEEN_POSITION:
    case GrellState::GO_TO_DOOR:
    case GrellState::OPEN_DOOR:
    case GrellState::OPENING_DOOR:
    case GrellState::GO_TO_HIDE:
    case GrellState::HEAR_NOISE:
    case GrellState::FOLLOWING_LAST_HEARD_POSITION:
    case GrellState::ATTACK:
      return true;
    default:
      return false;
  }
}

// Height is left out, so moving straight up or down is no headway.
float flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

const char* ChaseEndName(ChaseEnd end) {
  switch (end) {
    case ChaseEnd::Caught: return "caught";
    case ChaseEnd::Lost: return "lost";
    case ChaseEnd::Frozen: return "frozen";
  }
  return "?";
}

bool LongSoakRequested() {
  const char* v = std::getenv("GRELL_LONG_SOAK");
  // Unset, empty and exactly "0" mean no; any other text, even "false", means yes.
  return v && *v && std::string(v) != "0";
}

// The order matters: RunRevive picks by seed modulo the 25 spots, so seed 1 takes the second one
// and seed 25 the first. Inserting a spot changes what existing seeds play.
std::vector<engine::Vec3> ChaseSpots() {
  std::vector<engine::Vec3> spots;
  // Both corridors west of the shutters, every few metres.
  for (float x : {-26.5f, -24.4f, -22.0f, -20.0f, -17.8f, -15.0f, -12.0f, -9.0f, -6.0f, -3.0f, 0.0f, 3.5f}) {
    spots.push_back({x, 0.0f, 0.0f});
  }
  for (float x : {-25.0f, -21.0f, -17.0f, -13.0f, -8.0f, -3.0f, 2.0f}) spots.push_back({x, 3.6f, 0.0f});
  // The stair halls (foot, landing) and the side walls of the corridor by the doorways.
  spots.push_back({-17.8f, 0.0f, 1.6f});
  spots.push_back({-15.0f, 0.0f, 4.0f});
  spots.push_back({-16.0f, 3.6f, 10.5f});
  spots.push_back({-24.4f, 0.0f, -1.5f});
  spots.push_back({-20.0f, 0.0f, 1.5f});
  spots.push_back({-10.0f, 0.0f, -1.5f});
  return spots;
}

PatrolFigures RunPatrol(unsigned long long seed, int difficulty, float seconds) {
  PatrolFigures f;
  School s(seed, difficulty);
  if (!s.ok) return f;
  // The counts hang on the wording of the log lines; rephrase a message and its figure stays at
  // zero. School does not know this sink, so it is removed by hand after the loop, which is left
  // by break rather than return.
  const int logSink = s.w.world().log().addSink([&](engine::LogLevel, std::string_view text) {
    if (text.find("gives the walk up") != std::string_view::npos) ++f.givenUp;
    if (text.find("plans its way again") != std::string_view::npos) ++f.replanned;
    if (std::getenv("GIVEUPDBG") && text.find("made no headway") != std::string_view::npos && s.grell()) {
      const engine::Vec3 at = s.grellFeet();
      std::printf("  %.1f s at (%.1f, %.1f, %.1f) goal %s: %s\n", s.now(), at.x, at.y, at.z,
                  s.grell()->currentRandomPoint ? s.grell()->currentRandomPoint->gameObject().path().c_str() : "-", std::string(text).c_str());
    }
  });
  s.listen([&](const std::string& name, const engine::EventStream::Fields& fields) {
    if (name == "capture" && fields.value("phase", "") == "start") ++f.captures;
  });
  engine::Vec3 anchor = s.grellFeet();
  int still = 0;
  const int total = static_cast<int>(seconds);
  for (int second = 0; second < total; ++second) {
    for (int i = 0; i < kFramesPerSecond; ++i) s.step();
    // Left alone, the player only ever declines the revive.
    if (s.reviveOffered()) game::KRV_GameUIController::instance->Revivelost();
    KRV_ZombieBehaviour* g = s.grell();
    if (!g) break;
    const engine::Vec3 feet = s.grellFeet();
    (feet.y > 2.0f ? f.upperFloor : f.groundFloor) = true;
    // Distance is taken from the anchor, not from the last sample, so slow creeping still counts
    // as moving: at 0.2 m a second, two seconds count as still and the third, 0.6 m away, resets.
    if (glm::distance(feet, anchor) > 0.5f) {
      anchor = feet;
      still = 0;
    } else if (!restful(g->state())) {
      // Restful seconds neither add nor reset: three stuck seconds, four idle ones and two more
      // stuck on the same spot make five.
      ++still;
      if (still > f.longestStill) {
        f.longestStill = still;
        f.stillAt = feet;
        f.stillState = game::grellStateName(g->state());
      }
    }
  }
  s.w.world().log().removeSink(logSink);
  return f;
}

// A failed load or a refused teleport returns the defaults, which read as Frozen with `after` at
// 0.
ChaseFigures RunChase(unsigned long long seed, int difficulty, const engine::Vec3& spot, float limit) {
  ChaseFigures f;
  School s(seed, difficulty);
  if (!s.ok) return f;
  bool caught = false;
  s.listen([&](const std::string& name, const engine::EventStream::Fields& fields) {
    if (name == "capture" && fields.value("phase", "") == "start") caught = true;
  });
  // Day 1 begins one second in; the chase starts once it has.
  for (int i = 0; i < 2 * kFramesPerSecond; ++i) s.step();
  if (!s.teleportPlayer(spot)) return f;
  s.step();
  KRV_ZombieBehaviour& g = *s.grell();
  // Stamped with the present before the chase is started, so no older time from the patrol is
  // carried into it.
  g.timerLostSeenPlayer = s.now();
  g.StartFollowingPlayer();
  const float begun = s.now();
  engine::Vec3 anchor = s.grellFeet();
  float anchorSince = begun;
  for (int frame = 0; frame < static_cast<int>(limit * kFramesPerSecond); ++frame) {
    s.step();
    const float t = s.now();
    // Checked before the state, because a capture may already have put the Grell in NONE, which
    // would read as a loss.
    if (caught) {
      f.end = ChaseEnd::Caught;
      f.after = t - begun;
      return f;
    }
    if (!pursuing(g.state())) {
      f.end = ChaseEnd::Lost;
      f.after = t - begun;
      return f;
    }
    const engine::Vec3 feet = s.grellFeet();
    // Time in which the Grell is not meant to move is forgiven by renewing the anchor; only
    // wanting to move and staying within 0.25 m adds up.
    if (flat(feet, anchor) > 0.25f || !g.shouldMove) {
      anchor = feet;
      anchorSince = t;
    }
    f.longestNoHeadway = std::max(f.longestNoHeadway, t - anchorSince);
    // Written after the two returns, so on a catch or a loss it holds the feet of the frame
    // before.
    f.grellAt = feet;
  }
  // Reached when the limit runs out with the Grell still pursuing, even if it kept moving
  // throughout.
  f.end = ChaseEnd::Frozen;
  f.after = limit;
  return f;
}

// Nothing is stepped before the listener is in place, so the watch covers the run from its first
// frame after loading.
DayStartFigures RunDayStart(unsigned long long seed, int difficulty, float seconds) {
  DayStartFigures f;
  School s(seed, difficulty);
  if (!s.ok) return f;
  s.listen([&](const std::string& name, const engine::EventStream::Fields& fields) {
    if (name == "capture" && fields.value("phase", "") == "start") ++f.captures;
  });
  bool attacking = false, offered = false;
  for (int frame = 0; frame < static_cast<int>(seconds * kFramesPerSecond); ++frame) {
    s.step();
    KRV_ZombieBehaviour* g = s.grell();
    engine::Animation* a = g ? g->anim.get() : nullptr;
    const bool attack = a && (a->IsPlaying("KRV_attack") || a->IsPlaying("KRV_crawl_attack"));
    // Only the change from not playing to playing counts, so a clip lasting 40 frames is one
    // attack; the revive offer below is counted the same way.
    if (attack && !attacking) ++f.attackClips;
    attacking = attack;
    const bool offer = s.reviveOffered();
    if (offer && !offered) ++f.reviveOffers;
    offered = offer;
  }
  return f;
}

ReviveFigures RunRevive(unsigned long long seed, int difficulty, float watch) {
  ReviveFigures f;
  School s(seed, difficulty);
  if (!s.ok) return f;
  int captures = 0;
  // Minus one stands for "has not happened", which no reading of the game clock can be mistaken
  // for.
  float secondCatch = -1, control = -1;
  s.listen([&](const std::string& name, const engine::EventStream::Fields& fields) {
    if (name == "capture" && fields.value("phase", "") == "start") {
      ++captures;
      if (captures == 2 && secondCatch < 0) secondCatch = s.now();
    }
    if (name == "player" && fields.value("action", "") == "control" && fields.value("revive", false))
      control = s.now();
  });
  for (int i = 0; i < 2 * kFramesPerSecond; ++i) s.step();
  // Caught somewhere along the corridors, the stair hall or a doorway, drawn by the seed.
  const std::vector<engine::Vec3> spots = ChaseSpots();
  const engine::Vec3 spot = spots[seed % spots.size()];
  if (!s.teleportPlayer(spot)) return f;
  s.step();
  KRV_ZombieBehaviour& g = *s.grell();
  // Set down 0.9 m beside the player, so the forced attack needs no chase first.
  g.Teleport(spot + engine::Vec3(0.9f, 0.8f, 0.0f));
  s.step();
  g.AttackPlayer(false);
  // Waits at most 15 s, or 900 steps, and stops at the frame that shows the offer.
  for (int i = 0; i < 15 * kFramesPerSecond && !s.reviveOffered(); ++i) s.step();
  f.captured = captures == 1;
  if (!s.reviveOffered()) return f;
  game::KRV_GameUIController::instance->ReviveFunction();
  // Read with no step in between, so the control event has to be sent from within ReviveFunction()
  // to count as a revive.
  f.revived = control >= 0;
  if (!f.revived) return f;
  s.step();
  if (s.player()) f.grellDistanceAtRevive = KRV_ZombieBehaviour::GetDistanceBetween(s.grellFeet(), s.player()->transform().position());
  for (int i = 0; i < static_cast<int>(watch * kFramesPerSecond) && secondCatch < 0; ++i) s.step();
  // With control back at 9.5 s and the next capture at 12.0 s this gives 2.5; without a second
  // capture it is the whole watch.
  f.controlBeforeCatch = secondCatch < 0 ? watch : secondCatch - control;
  return f;
}

ImpactFigures RunDealtItems(unsigned long long seed, float seconds) {
  ImpactFigures f;
  School s(seed, 1);
  if (!s.ok) return f;
  s.listen([&](const std::string& name, const engine::EventStream::Fields& fields) {
    if (name != "noise" || !game::KRV_ItemsManager::instance) return;
    const auto& pos = fields["pos"];
    const engine::Vec3 at(pos[0].get<float>(), pos[1].get<float>(), pos[2].get<float>());
    for (const auto& entry : game::KRV_ItemsManager::instance->reorderableItems) {
      if (!entry.item) continue;
      // A noise is laid to the first dealt item within 0.4 m of it, measured where the item is at
      // that moment; the return keeps two neighbouring items from counting one noise twice.
      if (glm::distance(entry.item->position(), at) < 0.4f) {
        if (f.untouchedImpacts++ == 0) f.firstItem = entry.item->gameObject().name();
        return;
      }
    }
  });
  for (int i = 0; i < static_cast<int>(seconds * kFramesPerSecond); ++i) s.step();
  return f;
}

}  // namespace contenttest
