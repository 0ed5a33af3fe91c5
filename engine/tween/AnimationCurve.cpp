/*
 * Evaluates and edits keyframed curves and converts them to and from JSON. The lookups rest on
 * keys_ being sorted by time: the constructor sorts, addKey inserts in place and fromJson rejects
 * times that do not increase. evaluate folds the time into the key range through wrapTime, finds
 * the segment by binary search and blends its two keys. Tangents are stored on the keys, so
 * setTangents has to run after the keys are placed; adding a key later does not refresh its
 * neighbours' slopes.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Gives 0 for keys at the same time, which the constructor lets through, instead of a division by
// zero whose infinity would read as a step.
float slope(const AnimationCurve::Key& a, const AnimationCurve::Key& b) {
  const float dt = b.time - a.time;
  return dt > 0 ? (b.value - a.value) / dt : 0;
}

// Leaves out untouched when the name is unknown.
bool parseWrap(const std::string& name, AnimationCurve::Wrap& out) {
  if (name == "clamp") out = AnimationCurve::Wrap::Clamp;
  else if (name == "loop") out = AnimationCurve::Wrap::Loop;
  else if (name == "pingpong") out = AnimationCurve::Wrap::PingPong;
  else return false;
  return true;
}

const char* wrapName(AnimationCurve::Wrap w) {
  switch (w) {
    case AnimationCurve::Wrap::Loop: return "loop";
    case AnimationCurve::Wrap::PingPong: return "pingpong";
    default: return "clamp";
  }
}

}  // namespace

// The stable sort keeps keys of equal time in the order given; such duplicates stay, whereas
// addKey replaces.
AnimationCurve::AnimationCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  AnimationCurve c;
  c.addKey(t0, v0);
  c.addKey(t1, v1);
  // Runs after both keys are in, since the slope is taken between them: (0, 0) to (2, 1) gives
  // 0.5.
  c.setTangents(Tangents::Linear);
  return c;
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  AnimationCurve c;
  c.addKey(t0, v0);
  c.addKey(t1, v1);
  c.setTangents(Tangents::Flat);
  return c;
}

// The tangents keep their default of 0, so blending two equal values gives that value all the way.
AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
  AnimationCurve c;
  c.addKey(t0, value);
  c.addKey(t1, value);
  return c;
}

int AnimationCurve::addKey(Key key) {
  // Finds the first key not earlier than the new one. An exact time match is overwritten, tangents
  // included; otherwise inserting here keeps the order.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Key& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) {
    *it = key;
  } else {
    it = keys_.insert(it, key);
  }
  return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::addKey(float time, float value) {
  Key k;
  k.time = time;
  k.value = value;
  return addKey(k);
}

void AnimationCurve::setTangents(Tangents rule) {
  const std::size_t n = keys_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Key& k = keys_[i];
    switch (rule) {
      case Tangents::Flat: k.inTangent = k.outTangent = 0; break;
      case Tangents::Constant:
        k.inTangent = k.outTangent = std::numeric_limits<float>::infinity();
        break;
      case Tangents::Linear:
        k.inTangent = i > 0 ? slope(keys_[i - 1], k) : 0;
        k.outTangent = i + 1 < n ? slope(k, keys_[i + 1]) : 0;
        // An end key has a neighbour on one side only, so it uses that slope for both tangents; a
        // lone key gets 0.
        if (i == 0) k.inTangent = k.outTangent;
        if (i + 1 == n) k.outTangent = k.inTangent;
        break;
      case Tangents::Smooth:
        // Catmull-Rom in the middle; flat ends so a motion starts and stops at rest.
        if (i == 0 || i + 1 == n) {
          k.inTangent = k.outTangent = 0;
        } else {
          // Keys (0, 0), (1, 3), (2, 4) give the middle one (4 - 0) / (2 - 0) = 2.
          k.inTangent = k.outTangent = slope(keys_[i - 1], keys_[i + 1]);
        }
        break;
    }
  }
}

float AnimationCurve::wrapTime(float time) const {
  const float first = firstTime(), last = lastTime();
  const float span = last - first;
  // Without a span there is nothing to wrap over, and fmod by 0 would return NaN.
  if (span <= 0) return first;
  // Both end times count as inside, so a looping curve still returns its last value exactly at the
  // last key.
  const Wrap w = time < first ? preWrap : (time > last ? postWrap : Wrap::Clamp);
  switch (w) {
    case Wrap::Clamp: return std::clamp(time, first, last);
    case Wrap::Loop: {
      float u = std::fmod(time - first, span);
      // fmod keeps the sign of its first argument, so times before the first key come out
      // negative: with keys over 0 to 2, time -0.5 becomes 1.5.
      if (u < 0) u += span;
      return first + u;
    }
    case Wrap::PingPong: {
      float u = std::fmod(time - first, 2 * span);
      if (u < 0) u += 2 * span;
      // The second half of the double span runs backwards: with keys over 0 to 2, time 3 gives 4 -
      // 3 = 1.
      return first + (u <= span ? u : 2 * span - u);
    }
  }
  return time;
}

float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1) return keys_.front().value;
  const float t = wrapTime(time);
  // Finds the first key later than t, so a time exactly on a key belongs to the segment leaving it
  // and a step changes right at its end key.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
  if (hi == keys_.begin()) return keys_.front().value;
  if (hi == keys_.end()) return keys_.back().value;
  const Key& a = *(hi - 1);
  const Key& b = *hi;
  const float d = b.time - a.time;
  if (d <= 0) return b.value;
  // Has to come before the blend, where an infinite tangent times a weight of 0 would give NaN.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float u = (t - a.time) / d;
  const float u2 = u * u, u3 = u2 * u;
  // Halfway, at u = 0.5, the weights are 0.5, 0.125, 0.5 and -0.125. The factor d below turns
  // slopes per unit of time into slopes per segment.
  const float h00 = 2 * u3 - 3 * u2 + 1;
  const float h10 = u3 - 2 * u2 + u;
  const float h01 = -2 * u3 + 3 * u2;
  const float h11 = u3 - u2;
  return h00 * a.value + h10 * d * a.outTangent + h01 * b.value + h11 * d * b.inTangent;
}

// Fills a local curve and moves it into out as the last step, so an early return cannot leave a
// half-read result. A bare array skips the object branch and keeps smooth tangents and clamped
// ends.
bool AnimationCurve::fromJson(const nlohmann::json& value, AnimationCurve& out, std::string& error) {
  const nlohmann::json* keysJson = &value;
  Tangents rule = Tangents::Smooth;
  AnimationCurve curve;
  if (value.is_object()) {
    if (!value.contains("keys")) {
      error = "a curve needs \"keys\"";
      return false;
    }
    keysJson = &value["keys"];
    if (value.contains("tangents")) {
      const auto& r = value["tangents"];
      const std::string name = r.is_string() ? r.get<std::string>() : "";
      if (name == "smooth") rule = Tangents::Smooth;
      else if (name == "linear") rule = Tangents::Linear;
      else if (name == "flat") rule = Tangents::Flat;
      else if (name == "constant") rule = Tangents::Constant;
      else {
        error = "\"tangents\" must be smooth, linear, flat or constant";
        return false;
      }
    }
    for (const char* field : {"preWrap", "postWrap"}) {
      if (!value.contains(field)) continue;
      Wrap w;
      if (!value[field].is_string() || !parseWrap(value[field].get<std::string>(), w)) {
        error = std::string("\"") + field + "\" must be clamp, loop or pingpong";
        return false;
      }
      (std::string(field) == "preWrap" ? curve.preWrap : curve.postWrap) = w;
    }
  }
  if (!keysJson->is_array() || keysJson->empty()) {
    error = "\"keys\" must be a non-empty array of [time, value] or [time, value, inTangent, outTangent]";
    return false;
  }
  std::vector<bool> explicitTangents;
  for (std::size_t i = 0; i < keysJson->size(); ++i) {
    const auto& k = (*keysJson)[i];
    const auto tangentOk = [](const nlohmann::json& x) { return x.is_number() || x == "step"; };
    const bool shapeOk = k.is_array() && (k.size() == 2 || k.size() == 4) && k[0].is_number() && k[1].is_number() &&
                         (k.size() == 2 || (tangentOk(k[2]) && tangentOk(k[3])));
    if (!shapeOk) {
      error = "key " + std::to_string(i) + ": expected [time, value] or [time, value, inTangent, outTangent]";
      return false;
    }
    Key key;
    key.time = k[0].get<float>();
    key.value = k[1].get<float>();
    // An equal time fails too. This check is what lets the keys be appended directly, without
    // addKey or a sort.
    if (!curve.keys_.empty() && key.time <= curve.keys_.back().time) {
      error = "key " + std::to_string(i) + ": times must increase";
      return false;
    }
    if (k.size() == 4) {
      const auto tangent = [](const nlohmann::json& x) {
        return x.is_number() ? x.get<float>() : std::numeric_limits<float>::infinity();
      };
      key.inTangent = tangent(k[2]);
      key.outTangent = tangent(k[3]);
    }
    curve.keys_.push_back(key);
    explicitTangents.push_back(k.size() == 4);
  }
  // setTangents overwrites every key, so the keys as read are kept aside and those that came with
  // four entries are put back afterwards.
  std::vector<Key> given = curve.keys_;
  curve.setTangents(rule);
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (explicitTangents[i]) curve.keys_[i] = given[i];
  }
  out = std::move(curve);
  return true;
}

// Writes both tangents of every key, so reading the result back needs no "tangents" rule.
nlohmann::json AnimationCurve::toJson() const {
  nlohmann::json keys = nlohmann::json::array();
  for (const Key& k : keys_) {
    // JSON has no infinity; a step tangent is written as "step".
    const auto tangent = [](float v) { return std::isinf(v) ? nlohmann::json("step") : nlohmann::json(v); };
    keys.push_back({k.time, k.value, tangent(k.inTangent), tangent(k.outTangent)});
  }
  return {{"keys", keys}, {"preWrap", wrapName(preWrap)}, {"postWrap", wrapName(postWrap)}};
}

}  // namespace engine
