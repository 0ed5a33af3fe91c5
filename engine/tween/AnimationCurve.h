#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// A keyframed curve evaluated with cubic Hermite segments: the shape of the
// open and close motions of doors, a custom ease for any tween, and every
// channel of an animation clip.
//
// Between keys a and b, with u = (t - a.time) / (b.time - a.time) and
// d = b.time - a.time, the value is
//   h00(u) a.value + h10(u) d a.outTangent + h01(u) b.value + h11(u) d b.inTangent.
// An infinite tangent on either side makes the segment a step (it holds a's
// value until b). Outside the keys the curve clamps, loops or ping-pongs.
//
// JSON form (scene fields and clip tracks):
//   {"keys": [[time, value], [time, value, inTangent, outTangent], ...],
//    "tangents": "smooth" | "linear" | "flat" | "constant",
//    "preWrap": "clamp" | "loop" | "pingpong", "postWrap": ...}
// or just the "keys" array. Keys without tangents get them from "tangents"
// (default "smooth": inner keys follow their neighbours, end keys are flat).
// A tangent written as "step" holds the value (JSON has no infinity).
class AnimationCurve {
 public:
  struct Key {
    float time = 0;   ///< [Units: s, or normalised time when used as an ease]
    float value = 0;
    float inTangent = 0;   ///< slope arriving at this key [Units: value per second]
    float outTangent = 0;  ///< slope leaving this key
  };
  enum class Wrap { Clamp, Loop, PingPong };
  enum class Tangents { Smooth, Linear, Flat, Constant };

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Key> keys);

  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  /// An S-curve from (t0, v0) to (t1, v1) with flat ends.
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve constant(float t0, float t1, float value);

  float evaluate(float time) const;

  /// Inserts a key in time order (replacing one at the same time); returns its index.
  int addKey(Key key);
  int addKey(float time, float value);
  const std::vector<Key>& keys() const { return keys_; }
  std::size_t length() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  float firstTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float lastTime() const { return keys_.empty() ? 0 : keys_.back().time; }

  /// Recomputes every tangent with the given rule (Constant makes every segment a step).
  void setTangents(Tangents rule);

  Wrap preWrap = Wrap::Clamp;
  Wrap postWrap = Wrap::Clamp;

  /// Reads the JSON form above; on failure leaves `out` alone and says why.
  static bool fromJson(const nlohmann::json& value, AnimationCurve& out, std::string& error);
  nlohmann::json toJson() const;

 private:
  float wrapTime(float time) const;
  std::vector<Key> keys_;
};

}  // namespace engine
