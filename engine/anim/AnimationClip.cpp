/*
 * Builds keyframed clips from JSON and samples them at a given time. load parses the text and
 * passes the document to fromJson, which reads the general fields, hands the entries of "tracks"
 * to parseTrack and inserts events through addEvent. Errors travel back as false or null with a
 * text that gains its context on the way, the file path last. Tracks hold one float curve per
 * component, and the sample functions join these into a Vec3 or Quat.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using json = nlohmann::json;

bool parseProperty(const std::string& name, AnimationClip::Property& out) {
  if (name == "localPosition") out = AnimationClip::Property::LocalPosition;
  else if (name == "localEulerAngles") out = AnimationClip::Property::LocalEulerAngles;
  else if (name == "localRotation") out = AnimationClip::Property::LocalRotation;
  else if (name == "localScale") out = AnimationClip::Property::LocalScale;
  else return false;
  return true;
}

bool parseTangents(const std::string& name, AnimationCurve::Tangents& out) {
  if (name == "smooth") out = AnimationCurve::Tangents::Smooth;
  else if (name == "linear") out = AnimationCurve::Tangents::Linear;
  else if (name == "flat") out = AnimationCurve::Tangents::Flat;
  else if (name == "constant") out = AnimationCurve::Tangents::Constant;
  else return false;
  return true;
}

bool readNumbers(const json& value, std::size_t count, float* out) {
  if (!value.is_array() || value.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!value[i].is_number()) return false;
    out[i] = value[i].get<float>();
  }
  return true;
}

// Runs before the track is validated, so each lookup checks its type first and a malformed track
// still gets a label, such as "track 2 (Holder ?)" when the property is absent.
std::string trackLabel(std::size_t index, const json& track) {
  std::string label = "track " + std::to_string(index);
  if (track.is_object()) {
    const std::string path = track.contains("path") && track["path"].is_string() ? track["path"].get<std::string>() : "";
    const std::string prop =
        track.contains("property") && track["property"].is_string() ? track["property"].get<std::string>() : "?";
    label += " (" + (path.empty() ? std::string("<self>") : path) + " " + prop + ")";
  }
  return label;
}

// Checks path, property and tangent rule before adding the track, then fills it key by key. A
// failure inside the key loop leaves a half-filled track in clip, so the caller must discard the
// clip on false, as fromJson does.
bool parseTrack(const json& t, std::size_t index, AnimationClip& clip, std::string& error) {
  const std::string label = trackLabel(index, t);
  if (!t.is_object()) {
    error = label + ": must be an object";
    return false;
  }
  std::string path;
  if (t.contains("path")) {
    if (!t["path"].is_string()) {
      error = label + ": \"path\" must be a string";
      return false;
    }
    path = t["path"].get<std::string>();
  }
  AnimationClip::Property property;
  if (!t.contains("property") || !t["property"].is_string() || !parseProperty(t["property"].get<std::string>(), property)) {
    error = label + ": \"property\" must be localPosition, localEulerAngles, localRotation or localScale";
    return false;
  }
  AnimationCurve::Tangents rule = AnimationCurve::Tangents::Smooth;
  if (t.contains("tangents") && (!t["tangents"].is_string() || !parseTangents(t["tangents"].get<std::string>(), rule))) {
    error = label + ": \"tangents\" must be smooth, linear, flat or constant";
    return false;
  }
  if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
    error = label + ": \"keys\" must be a non-empty array";
    return false;
  }
  const std::size_t n = property == AnimationClip::Property::LocalRotation ? 4 : 3;
  const char* shape = n == 4 ? "4 numbers (x, y, z, w)" : "3 numbers";
  AnimationCurve* curves[4];
  // The curve pointers below point into the clip's track vector. Another addTrack before their
  // last use could reallocate it and leave them dangling.
  AnimationClip::Track& track = clip.addTrack(path, property);
  curves[0] = &track.x;
  curves[1] = &track.y;
  curves[2] = &track.z;
  curves[3] = &track.w;
  // One flag per component and key. Strictly increasing times keep the JSON index equal to the
  // curve index, which the last loop relies on.
  std::vector<std::vector<bool>> explicitTangents(n);
  float lastTime = -std::numeric_limits<float>::infinity();
  for (std::size_t k = 0; k < t["keys"].size(); ++k) {
    const json& key = t["keys"][k];
    const std::string where = label + ": key " + std::to_string(k);
    if (!key.is_object() || !key.contains("time") || !key["time"].is_number()) {
      error = where + ": needs a numeric \"time\"";
      return false;
    }
    const float time = key["time"].get<float>();
    // Times are compared after conversion to float, so different numbers in the file can collide:
    // 16777216 and 16777217 both become 16777216 and the second is refused. The initial minus
    // infinity lets a first key at 0 through.
    if (time < 0 || time <= lastTime) {
      error = where + ": times must be >= 0 and increase";
      return false;
    }
    lastTime = time;
    float value[4] = {0, 0, 0, 1};
    if (!key.contains("value") || !readNumbers(key["value"], n, value)) {
      error = where + ": \"value\" must be " + shape;
      return false;
    }
    float in[4] = {0, 0, 0, 0}, out[4] = {0, 0, 0, 0};
    const bool hasIn = key.contains("inTangent"), hasOut = key.contains("outTangent");
    if ((hasIn && !readNumbers(key["inTangent"], n, in)) || (hasOut && !readNumbers(key["outTangent"], n, out))) {
      error = where + ": tangents must be " + shape;
      return false;
    }
    if (hasIn != hasOut) {
      error = where + ": give both \"inTangent\" and \"outTangent\" or neither";
      return false;
    }
    for (std::size_t c = 0; c < n; ++c) {
      curves[c]->addKey({time, value[c], in[c], out[c]});
      explicitTangents[c].push_back(hasIn);
    }
  }
  for (std::size_t c = 0; c < n; ++c) {
    // setTangents applies the rule to the whole curve, so the keys are copied first and those with
    // their own tangents are added again afterwards. With tangents given on the middle key of
    // three, the outer two keep the rule's result and the middle one gets its file values back.
    // This counts on addKey replacing the key at an equal time.
    const std::vector<AnimationCurve::Key> given = curves[c]->keys();
    curves[c]->setTangents(rule);
    for (std::size_t k = 0; k < given.size(); ++k) {
      if (explicitTangents[c][k]) curves[c]->addKey(given[k]);
    }
  }
  return true;
}

}  // namespace

float AnimationClip::Track::lastTime() const {
  return std::max({x.lastTime(), y.lastTime(), z.lastTime(), w.lastTime()});
}

float AnimationClip::length() const {
  // A negative length_ means none was set, so an explicit 0 is a real length. Otherwise the later
  // end wins: keys up to 0.8 and an event at 1.0 give 1.0. Looking just at the back of events_
  // works because addEvent keeps them sorted.
  if (length_ >= 0) return length_;
  float end = 0;
  for (const Track& t : tracks_) end = std::max(end, t.lastTime());
  if (!events_.empty()) end = std::max(end, events_.back().time);
  return end;
}

AnimationClip::Track& AnimationClip::addTrack(std::string path, Property property) {
  Track t;
  t.path = std::move(path);
  t.property = property;
  tracks_.push_back(std::move(t));
  return tracks_.back();
}

AnimationClip::Track& AnimationClip::addTrack(std::string path, Property property,
                                              const std::vector<std::pair<float, Vec3>>& keys,
                                              AnimationCurve::Tangents tangents) {
  // Fills x, y and z and leaves w empty. The tangent rule comes after the last key so that it
  // covers the complete curves.
  Track& t = addTrack(std::move(path), property);
  for (const auto& [time, v] : keys) {
    t.x.addKey(time, v.x);
    t.y.addKey(time, v.y);
    t.z.addKey(time, v.z);
  }
  t.x.setTangents(tangents);
  t.y.setTangents(tangents);
  t.z.setTangents(tangents);
  return t;
}

void AnimationClip::addEvent(AnimationEvent event) {
  // upper_bound finds the first event later than the new one, so equal times keep the order of
  // insertion: with A at 0.2 and B at 0.4, a new C at 0.4 goes after B.
  auto it = std::upper_bound(events_.begin(), events_.end(), event.time,
                             [](float time, const AnimationEvent& e) { return time < e.time; });
  events_.insert(it, std::move(event));
}

Vec3 AnimationClip::sampleVector(const Track& track, float time) {
  return {track.x.evaluate(time), track.y.evaluate(time), track.z.evaluate(time)};
}

Quat AnimationClip::sampleRotation(const Track& track, float time) {
  // Angles are interpolated as angles and converted afterwards, so keys at 0 and 360 degrees make
  // a full turn. Converting the keys first would lose it.
  if (track.property == Property::LocalEulerAngles) return math::fromEuler(sampleVector(track, time));
  Quat q(track.w.evaluate(time), track.x.evaluate(time), track.y.evaluate(time), track.z.evaluate(time));
  // Interpolating components separately can change the quaternion's length, so it is scaled back
  // to 1. Halfway between w = 1 and w = -1 on a linear curve all components can be 0, which has no
  // direction to normalise; the identity is returned instead.
  const float len = glm::length(q);
  return len > 1e-6f ? q / len : Quat(1, 0, 0, 0);
}

// The top-level fields are all optional, so an empty object gives a clip without tracks or events.
// On failure the half-built clip is dropped with the local shared_ptr, which is why parseTrack
// need not clean up.
std::shared_ptr<AnimationClip> AnimationClip::fromJson(const json& j, const std::string& fallbackName,
                                                       std::string& error) {
  if (!j.is_object()) {
    error = "a clip must be a JSON object";
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>(fallbackName);
  if (j.contains("name")) {
    if (!j["name"].is_string() || j["name"].get<std::string>().empty()) {
      error = "\"name\" must be a non-empty string";
      return nullptr;
    }
    clip->setName(j["name"].get<std::string>());
  }
  if (j.contains("length")) {
    if (!j["length"].is_number() || j["length"].get<float>() < 0) {
      error = "\"length\" must be a number >= 0";
      return nullptr;
    }
    clip->setLength(j["length"].get<float>());
  }
  if (j.contains("wrapMode")) {
    if (!j["wrapMode"].is_string() || !parseWrapMode(j["wrapMode"].get<std::string>().c_str(), clip->wrapMode)) {
      error = "\"wrapMode\" must be Once, Loop, PingPong, ClampForever or Default";
      return nullptr;
    }
  }
  if (j.contains("tracks")) {
    if (!j["tracks"].is_array()) {
      error = "\"tracks\" must be an array";
      return nullptr;
    }
    for (std::size_t i = 0; i < j["tracks"].size(); ++i) {
      if (!parseTrack(j["tracks"][i], i, *clip, error)) return nullptr;
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) {
      error = "\"events\" must be an array";
      return nullptr;
    }
    for (std::size_t i = 0; i < j["events"].size(); ++i) {
      const json& e = j["events"][i];
      const std::string where = "event " + std::to_string(i);
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || e["time"].get<float>() < 0) {
        error = where + ": needs a \"time\" >= 0";
        return nullptr;
      }
      if (!e.contains("function") || !e["function"].is_string() || e["function"].get<std::string>().empty()) {
        error = where + ": needs a \"function\" name";
        return nullptr;
      }
      AnimationEvent ev;
      ev.time = e["time"].get<float>();
      ev.functionName = e["function"].get<std::string>();
      if (e.contains("string")) {
        if (!e["string"].is_string()) {
          error = where + ": \"string\" must be a string";
          return nullptr;
        }
        ev.stringParameter = e["string"].get<std::string>();
      }
      if (e.contains("float")) {
        if (!e["float"].is_number()) {
          error = where + ": \"float\" must be a number";
          return nullptr;
        }
        ev.floatParameter = e["float"].get<float>();
      }
      if (e.contains("int")) {
        // The parser stores 1.0 as a floating-point number, so it is refused here while 1 is
        // accepted.
        if (!e["int"].is_number_integer()) {
          error = where + ": \"int\" must be a whole number";
          return nullptr;
        }
        ev.intParameter = e["int"].get<int>();
      }
      clip->addEvent(std::move(ev));
    }
  }
  // Needed just for an explicit length, as a derived one already reaches the last event. The small
  // margin absorbs float rounding: with a length of 0.8, an event at 0.8 passes and one at 0.81 is
  // refused.
  if (j.contains("length")) {
    for (const AnimationEvent& e : clip->events()) {
      if (e.time > clip->length() + 1e-6f) {
        error = "event \"" + e.functionName + "\" at " + std::to_string(e.time) + " s lies past the clip's length";
        return nullptr;
      }
    }
  }
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return nullptr;
  }
  json j;
  try {
    j = json::parse(in);
  } catch (const json::parse_error& e) {
    error = path + ": not valid JSON (" + e.what() + ")";
    return nullptr;
  }
  std::string why;
  // The file's stem is the fallback name: "clips/KRV_Step.json" gives "KRV_Step". fromJson knows
  // no path, so it is put in front of the error here.
  auto clip = fromJson(j, std::filesystem::path(path).stem().string(), why);
  if (!clip) error = path + ": " + why;
  return clip;
}

}  // namespace engine
