/*
 * Turns the sounds the audio system reports into short translated lines on screen. Update reads
 * the setting and has setListening add or remove the play listener; while it is there, onPlayed
 * matches a clip to a term, works out a direction and puts a Line at the front of active_. Update
 * later drops the lines that have run out. Changes to active_ end in show(), which redraws the
 * texts from it. Lines hold terms and not finished text, so a language change needs no more than
 * another show().
 */
#include "game/frontend/KRV_Captions.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ReplaceAll.h"
#include "game/frontend/KRV_PcSettings.h"

namespace game {

KRV_Captions* KRV_Captions::instance = nullptr;

namespace {
// Within this angle of straight ahead (or behind) a sound is ahead (or behind); else it is to a side. [Units: degrees]
constexpr float kAheadHalfAngle = 35.0f;
// The lines' layout in the captions prefab: the first line's centre above the screen's bottom and the step to the
// next. [Units: canvas units]
constexpr float kFirstLineCenter = 42.0f;
constexpr float kLineSpacing = 44.0f;
constexpr float kBandMargin = 12.0f;
}  // namespace

void KRV_Captions::Awake() {
  instance = this;
  world().DontDestroyOnLoad(&gameObject());
  localeSubscription_ = world().service<engine::Application>().localization().subscribe([this] { show(); });
  show();
}

// Both callbacks capture this object, so they have to be removed before it goes. The instance is
// cleared only if it is still this one: a later Awake may have replaced it.
void KRV_Captions::OnDestroy() {
  setListening(false);
  if (localeSubscription_ != 0) world().service<engine::Application>().localization().unsubscribe(localeSubscription_);
  localeSubscription_ = 0;
  if (instance == this) instance = nullptr;
}

// Does nothing when the state is already right, so Update can call it every frame without adding a
// second listener. Switching off also empties the screen at once instead of letting the lines run
// out.
void KRV_Captions::setListening(bool on) {
  if (on == listening()) return;
  auto& audio = world().service<engine::AudioSystem>();
  if (on) {
    playListener_ = audio.AddPlayListener([this](const engine::PlayedSound& s) { onPlayed(s); });
  } else {
    audio.RemovePlayListener(playListener_);
    playListener_ = 0;
    active_.clear();
    show();
  }
}

void KRV_Captions::Update() {
  const KRV_PcSettings* settings = KRV_PcSettings::instance;
  setListening(settings && settings->value(PcSetting::Captions) >= 0.5f);
  if (active_.empty()) return;
  const double now = world().time().unscaledTime();
  const std::size_t before = active_.size();
  // A looping line outlives its time while its source still plays the same clip. With a start at
  // 10 s and 4 s per line, until is 14: a loop that stops at 12 s leaves its line up to 14 s, one
  // that stops at 30 s loses it in the next Update.
  std::erase_if(active_, [now](const Line& l) {
    const bool looping = l.loopSource && l.loopSource->isPlaying() && l.loopSource->clip().get() == l.loopClip;
    return !looping && now >= l.until;
  });
  if (active_.size() != before) show();
}

// The first match wins, so an exact name must stand before a wider "*" entry. The result points
// into captionTerms and holds only until that list changes; onPlayed copies it at once.
const std::string* KRV_Captions::termFor(const std::string& clip) const {
  for (std::size_t i = 0; i < soundNames.size() && i < captionTerms.size(); ++i) {
    const std::string& n = soundNames[i];
    const bool prefix = !n.empty() && n.back() == '*';
    // "step*" matches "step" and "step_02" but not "ste"; a lone "*" matches every clip.
    if (prefix ? clip.compare(0, n.size() - 1, n, 0, n.size() - 1) == 0 && clip.size() >= n.size() - 1 : clip == n) {
      return &captionTerms[i];
    }
  }
  return nullptr;
}

// Returns a term to translate, or an empty string when there is no direction to tell. Height is
// tested before the side, so with the default floorHeight a sound 3 m up and 10 m ahead is
// "above".
std::string KRV_Captions::directionOf(const engine::Vec3& position, bool& audible) const {
  audible = true;
  const engine::AudioListener* ear = world().service<engine::AudioSystem>().activeListener();
  if (!ear) return {};
  const engine::Transform& t = ear->transform();
  const engine::Vec3 d = position - t.position();
  if (glm::length(d) > hearingRange) {
    audible = false;
    return {};
  }
  if (d.y > floorHeight) return "caption_dir_above";
  if (d.y < -floorHeight) return "caption_dir_below";
  // On the ground plane of the view, so that looking up or down does not turn "left" into "ahead".
  engine::Vec3 forward = t.forward();
  forward.y = 0;
  // Looking straight up or down leaves nothing on the ground plane to normalize. The up vector
  // then lies along the ground: it points backwards when looking up, hence the sign change, and
  // forwards when looking down.
  if (glm::length(forward) < 1e-4f) forward = t.up() * (t.forward().y > 0 ? -1.0f : 1.0f);
  forward.y = 0;
  forward = glm::normalize(forward);
  const engine::Vec3 right(forward.z, 0, -forward.x);  // +X right of +Z forward, Y up
  const float along = glm::dot(engine::Vec3(d.x, 0, d.z), forward);
  const float side = glm::dot(engine::Vec3(d.x, 0, d.z), right);
  if (std::abs(along) < 1e-3f && std::abs(side) < 1e-3f) return {};
  // 0 is ahead, positive is right and 180 either way is behind. Side 3 and along 4 give about 37
  // degrees, so right; side 1 and along -4 give about 166, which is over 145, so behind.
  const float angle = std::atan2(side, along) * 57.29578f;
  if (std::abs(angle) <= kAheadHalfAngle) return "caption_dir_ahead";
  if (std::abs(angle) >= 180.0f - kAheadHalfAngle) return "caption_dir_behind";
  return angle > 0 ? "caption_dir_right" : "caption_dir_left";
}

void KRV_Captions::onPlayed(const engine::PlayedSound& sound) {
  if (!sound.clip) return;
  const std::string* term = termFor(sound.clip->name());
  if (!term) return;
  std::string direction;
  if (sound.spatial) {
    bool audible = true;
    direction = directionOf(sound.position, audible);
    if (!audible) return;
  }
  Line line{*term, direction, world().time().unscaledTime() + lineSeconds, {}, nullptr};
  // Only a source looping this very clip holds its line; another clip played through it gets the
  // timed life. loopClip is compared and never dereferenced.
  if (sound.source && sound.source->loop() && sound.source->clip().get() == sound.clip) {
    line.loopSource = engine::Ref<engine::AudioSource>(const_cast<engine::AudioSource*>(sound.source));
    line.loopClip = sound.clip;
  }
  // Removing the old line first moves a repeated sound to the front with a new time and side. With
  // three texts and lines a, b, c, a repeated b gives b, a, c; a new d then gives d, b, a, and c
  // drops out.
  std::erase_if(active_, [&](const Line& l) { return l.term == line.term; });
  active_.insert(active_.begin(), std::move(line));
  if (active_.size() > lines.size()) active_.resize(lines.size());
  show();
}

std::string KRV_Captions::compose(const Line& line) const {
  const engine::Localization& texts = world().service<engine::Application>().localization();
  std::string text = texts.translate(line.direction.empty() ? "caption_plain" : "caption_with_direction");
  replaceAll(text, "{0}", texts.translate(line.term));
  replaceAll(text, "{1}", texts.translate(line.direction));
  return text;
}

// Text i shows active_[i], so the newest line is at the bottom and older ones move up.
void KRV_Captions::show() {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i]) continue;
    const bool used = i < active_.size();
    lines[i]->text = used ? compose(active_[i]) : std::string();
    lines[i]->gameObject().SetActive(used);
  }
  if (!backing) return;
  backing->SetActive(!active_.empty());
  // The band holds the lines shown and no more, so it hides as little of the view as it can.
  if (auto* band = backing->GetComponent<engine::RectTransform>(); band && !active_.empty()) {
    const float n = static_cast<float>(std::min(active_.size(), lines.size()));
    // Two lines give a height of 44 * 2 + 12 = 100. The lower edge is 42 - 22 - 6 = 14, so the
    // centre goes to 14 + 50 = 64; the lower edge stays put while the band grows upwards.
    band->sizeDelta.y = kLineSpacing * n + kBandMargin;
    const float bottom = kFirstLineCenter - kLineSpacing / 2 - kBandMargin / 2;
    band->setAnchoredPosition({band->anchoredPosition().x, bottom + band->sizeDelta.y / 2});
  }
}

}  // namespace game
