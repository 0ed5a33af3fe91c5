#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/WrapMode.h"
#include "engine/core/MathTypes.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {

// A keyframed clip: local position, rotation and scale curves of the
// animated object and its descendants (addressed by a "/"-separated path of
// names below the object; "" is the object itself), and named events.
//
// Clip files (content/clips/<name>.json), written by hand or by tools:
//
//   {
//     "name": "KRV_Step",            optional; the file name without ".json" otherwise
//     "length": 0.8,                 optional [Units: s]; else the last key or event
//     "wrapMode": "Loop",            Once | Loop | PingPong | ClampForever | Default (Default)
//     "tracks": [
//       {"path": "Holder",           below the animated object; "" or absent = the object
//        "property": "localPosition",
//                                    localPosition [m] | localEulerAngles [degrees, may pass
//                                    360 to spin] | localRotation (quaternion x, y, z, w) |
//                                    localScale
//        "tangents": "smooth",       smooth (default) | linear | flat | constant, for keys
//                                    that give no tangents
//        "keys": [{"time": 0, "value": [0, 0, 0]},
//                 {"time": 0.4, "value": [0, -0.03, 0],
//                  "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}
//     ],
//     "events": [{"time": 0.4, "function": "PlayFallBody1",
//                 "string": "", "float": 0, "int": 0}]     parameters optional
//   }
//
// Key times increase strictly within a track; an event time must lie within
// the clip. Quaternion tracks are interpolated per component and normalised.
class AnimationClip {
 public:
  enum class Property { LocalPosition, LocalEulerAngles, LocalRotation, LocalScale };
  struct Track {
    std::string path;
    Property property = Property::LocalPosition;
    AnimationCurve x, y, z, w;  ///< w only for LocalRotation
    float lastTime() const;
  };

  explicit AnimationClip(std::string name = "") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  /// The explicit length, else the last key or event time. [Units: s]
  float length() const;
  void setLength(float seconds) { length_ = seconds; }
  WrapMode wrapMode = WrapMode::Default;

  Track& addTrack(std::string path, Property property);
  /// A vector track from (time, value) keys with the given tangent rule.
  Track& addTrack(std::string path, Property property, const std::vector<std::pair<float, Vec3>>& keys,
                  AnimationCurve::Tangents tangents = AnimationCurve::Tangents::Smooth);
  const std::vector<Track>& tracks() const { return tracks_; }

  /// Kept in time order.
  void addEvent(AnimationEvent event);
  const std::vector<AnimationEvent>& events() const { return events_; }

  static Vec3 sampleVector(const Track& track, float time);
  static Quat sampleRotation(const Track& track, float time);

  /// Reads the format above; `fallbackName` names a clip that gives none. Null on error.
  static std::shared_ptr<AnimationClip> fromJson(const nlohmann::json& json, const std::string& fallbackName,
                                                 std::string& error);
  /// Reads a clip file; the error names the file.
  static std::shared_ptr<AnimationClip> load(const std::string& path, std::string& error);

 private:
  std::string name_;
  float length_ = -1;
  std::vector<Track> tracks_;
  std::vector<AnimationEvent> events_;
};

}  // namespace engine
