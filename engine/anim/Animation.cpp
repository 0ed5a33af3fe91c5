/*
 * Plays, cross-fades and queues named clips on top of the states, fades and time stepping of
 * AnimationPlayer. Public calls look the name up first, then go through playNow or crossFadeNow,
 * which also deal with the other enabled clips. A request that has to wait goes into queue_, and
 * afterAdvance takes it from there once no clip is enabled.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// A name that already has a state keeps it, so a clip added before waking is not replaced. Names
// that load nothing are skipped, and the default clip is loaded even when clipNames omits it.
void Animation::Awake() {
  for (const std::string& name : clipNames) {
    if (findState(name)) continue;
    if (auto c = loadClip(name)) addState(name, std::move(c));
  }
  if (!defaultClip.empty() && !findState(defaultClip)) {
    if (auto c = loadClip(defaultClip)) addState(defaultClip, std::move(c));
  }
}

void Animation::OnEnable() {
  AnimationPlayer::OnEnable();
  // Checking findState first keeps a missing default clip from logging a warning on every enable.
  if (playAutomatically && !isPlaying() && !defaultClip.empty() && findState(defaultClip)) Play(defaultClip);
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, const std::string& name) {
  if (!clip) return;
  // The key is taken before the pointer is moved on the next line, as clip->name() still needs it.
  std::string key = name.empty() ? clip->name() : name;
  addState(std::move(key), std::move(clip));
}

void Animation::RemoveClip(const std::string& name) {
  // Drops every waiting entry of that name, duplicates included, before its state goes away.
  std::erase_if(queue_, [&](const Queued& q) { return q.name == name; });
  removeState(name);
}

float Animation::clipLength(const std::string& name) const {
  const AnimationState* s = findState(name);
  return s ? s->length() : 0.0f;
}

std::shared_ptr<const AnimationClip> Animation::clip() const {
  const AnimationState* s = defaultClip.empty() ? nullptr : findState(defaultClip);
  return s ? s->clipPointer() : nullptr;
}

AnimationState* Animation::require(const std::string& name, const char* operation) {
  AnimationState* s = findState(name);
  if (!s) {
    world().log().warning(std::string(operation) + ": animation '" + name + "' not found on '" + gameObject().path() +
                          "'");
  }
  return s;
}

void Animation::playNow(AnimationState& s) {
  for (const auto& other : allStates()) {
    if (other.get() != &s && other->enabled()) stopState(*other);
  }
  startState(s);
  fadeState(s, 1, 0, false);
}

void Animation::crossFadeNow(AnimationState& s, float fade) {
  if (fade <= 0) {
    playNow(s);
    return;
  }
  startState(s);
  // The last argument is false for the clip fading in and true for those fading out, which stop
  // once they reach zero weight.
  fadeState(s, 1, fade, false);
  for (const auto& other : allStates()) {
    if (other.get() != &s && other->enabled()) fadeState(*other, 0, fade, true);
  }
}

bool Animation::Play() {
  if (defaultClip.empty()) return false;
  return Play(defaultClip);
}

bool Animation::Play(const std::string& name) {
  AnimationState* s = require(name, "Play");
  if (!s) return false;
  // Cleared only after the name was found, so a failed call leaves the queue and the playing clips
  // as they were.
  queue_.clear();
  playNow(*s);
  return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength) {
  AnimationState* s = require(name, "CrossFade");
  if (!s) return false;
  queue_.clear();
  crossFadeNow(*s, fadeLength);
  return true;
}

bool Animation::PlayQueued(const std::string& name, QueueMode mode) { return CrossFadeQueued(name, 0, mode); }

bool Animation::CrossFadeQueued(const std::string& name, float fadeLength, QueueMode mode) {
  AnimationState* s = require(name, fadeLength > 0 ? "CrossFadeQueued" : "PlayQueued");
  if (!s) return false;
  // With nothing playing there is no end to wait for, so the clip starts at once. Starting here
  // leaves entries already queued in place.
  if (mode == QueueMode::PlayNow || !isPlaying()) {
    if (fadeLength > 0) crossFadeNow(*s, fadeLength);
    else playNow(*s);
    return true;
  }
  queue_.push_back({name, fadeLength});
  return true;
}

void Animation::Stop() {
  queue_.clear();
  for (const auto& s : allStates()) stopState(*s);
}

void Animation::Stop(const std::string& name) {
  // Leaves the queue alone, unlike Stop() without a name, so a waiting clip can follow once
  // nothing else plays.
  if (AnimationState* s = findState(name)) stopState(*s);
}

void Animation::Rewind() {
  for (const auto& s : allStates()) s->setTime(0);
}

void Animation::Rewind(const std::string& name) {
  if (AnimationState* s = findState(name)) s->setTime(0);
}

bool Animation::IsPlaying(const std::string& name) const {
  const AnimationState* s = findState(name);
  return s && s->enabled();
}

void Animation::afterAdvance(bool anyEnded, float leftover) {
  // Start queued clips once nothing plays; zero-length clips may let several through in one step.
  bool started = false;
  // A clip that keeps playing ends the loop; one that ends immediately lets the next in. At most
  // eight entries, unknown names included, are taken per step, and the rest wait for the next.
  for (int guard = 0; guard < 8 && !queue_.empty() && !isPlaying(); ++guard) {
    const Queued next = queue_.front();
    queue_.pop_front();
    AnimationState* s = findState(next.name);
    if (!s) continue;
    if (next.fade > 0) crossFadeNow(*s, next.fade);
    else playNow(*s);
    // If the previous clip ended 0.01 s before the end of the step, the new one starts 0.01 s in,
    // so no time is lost between them.
    advanceStarted(*s, anyEnded ? leftover : 0);
    started = true;
  }
  // Poses the newly started clips in this step instead of leaving the old pose until the next.
  if (started) samplePose();
}

}  // namespace engine
