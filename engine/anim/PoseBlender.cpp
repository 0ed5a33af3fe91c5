/*
 * Collects weighted samples per transform and channel, then apply turns each sum into one pose,
 * writes it and empties the list. Entries hold raw transform pointers, so the transforms must
 * outlive the span from adding to apply.
 */
#include "engine/anim/PoseBlender.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

PoseBlender::Entry& PoseBlender::entry(Transform& t, Channel channel) {
  for (Entry& e : entries_) {
    if (e.transform == &t && e.channel == channel) return e;
  }
  entries_.push_back({&t, channel});
  return entries_.back();
}

PoseBlender::Base& PoseBlender::base(Transform& t, Channel channel) {
  for (Base& b : bases_) {
    if (b.channel == channel && b.transform.get() == &t) return b;
  }
  // Captured before apply first writes the channel, so it holds the pose from before the fade.
  Base b;
  b.transform.reset(&t);
  b.channel = channel;
  if (channel == Channel::Rotation) b.rotation = t.localRotation();
  else b.vector = channel == Channel::Position ? t.localPosition() : t.localScale();
  bases_.push_back(b);
  return bases_.back();
}

void PoseBlender::addVector(Transform& t, Channel channel, const Vec3& value, float weight) {
  // A weightless sample makes no entry, which leaves the channel untouched.
  if (weight <= 0) return;
  Entry& e = entry(t, channel);
  e.vector += value * weight;
  e.weight += weight;
}

void PoseBlender::addRotation(Transform& t, const Quat& value, float weight) {
  if (weight <= 0) return;
  Entry& e = entry(t, Channel::Rotation);
  // q and -q are the same rotation; keep every sample in the first one's hemisphere.
  const bool flip = e.weight > 0 && glm::dot(e.rotation, value) < 0;
  e.rotation += (flip ? -value : value) * weight;
  e.weight += weight;
}

void PoseBlender::apply() {
  for (Base& b : bases_) b.used = false;
  for (Entry& e : entries_) {
    Transform& t = *e.transform;
    const bool partial = e.weight < 1;
    Base* rest = partial ? &base(t, e.channel) : nullptr;
    if (rest) rest->used = true;
    if (e.channel == Channel::Rotation) {
      Quat q = e.rotation;
      if (rest) q += (glm::dot(q, rest->rotation) < 0 ? -rest->rotation : rest->rotation) * (1 - e.weight);
      const float len = glm::length(q);
      // Opposing rotations can nearly cancel out; the transform then keeps its rotation.
      if (len > 1e-6f) t.setLocalRotation(q / len);
      continue;
    }
    // A sample of 8 at weight 0.25 over a rest of 4 gives 2 + 3 = 5; samples 2 and 4 at full
    // weight give 6 / 2 = 3.
    const Vec3 v = rest ? e.vector + rest->vector * (1 - e.weight) : e.vector / std::max(e.weight, 1.0f);
    if (e.channel == Channel::Position) t.setLocalPosition(v);
    else t.setLocalScale(v);
  }
  // A base unused in this pass is dropped, so the next fade captures a new one.
  std::erase_if(bases_, [](const Base& b) { return !b.used; });
  entries_.clear();
}

}  // namespace engine
