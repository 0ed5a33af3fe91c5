/*
 * Keeps the names of the numbered layers and the tags objects may use. An empty string marks an
 * unnamed layer, which lookups by name pass over. Tags are unrestricted until setTags is called,
 * directly or by fromJson; after that only the built-in and listed ones are known.
 */
#include "engine/scene/TagsAndLayers.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Tags every object may carry whatever the project lists.
const char* const kBuiltInTags[] = {"Untagged", "MainCamera"};
}  // namespace

TagsAndLayers::TagsAndLayers() { layers_[0] = "Default"; }

// Fills a local object and moves it to `out` at the end, so a failure leaves `out` unchanged.
// Stops at the first fault and describes it in `error`.
bool TagsAndLayers::fromJson(const nlohmann::json& json, TagsAndLayers& out, std::string& error) {
  TagsAndLayers result;
  if (!json.is_object()) {
    error = "expected an object with \"layers\" and \"tags\"";
    return false;
  }
  for (const auto& [key, value] : json.items()) {
    if (key != "layers" && key != "tags") {
      error = "unknown key '" + key + "'";
      return false;
    }
  }
  if (json.contains("layers")) {
    const auto& layers = json["layers"];
    if (!layers.is_object()) {
      error = "\"layers\" must map layer numbers to names";
      return false;
    }
    for (const auto& [key, value] : layers.items()) {
      int index = -1;
      auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
      // The key must be a number to its last character; "3x" stops early and is refused.
      if (ec != std::errc() || end != key.data() + key.size() || index < 0 || index >= kLayerCount) {
        error = "layer number '" + key + "' is not 0..31";
        return false;
      }
      if (!value.is_string() || value.get<std::string>().empty()) {
        error = "layer " + key + " needs a name";
        return false;
      }
      const std::string name = value.get<std::string>();
      // Giving a layer the name it already has is allowed, so "0": "Default" passes, while "3":
      // "Default" fails unless layer 0 was renamed first.
      if (auto existing = result.layerIndex(name); existing && *existing != index) {
        error = "layer name '" + name + "' is used twice";
        return false;
      }
      result.layers_[static_cast<std::size_t>(index)] = name;
    }
  }
  if (json.contains("tags")) {
    const auto& tags = json["tags"];
    if (!tags.is_array()) {
      error = "\"tags\" must be a list of names";
      return false;
    }
    std::vector<std::string> names;
    for (const auto& t : tags) {
      if (!t.is_string() || t.get<std::string>().empty()) {
        error = "every tag must be a non-empty string";
        return false;
      }
      names.push_back(t.get<std::string>());
    }
    // Even an empty list turns the restriction on; leaving "tags" out keeps every tag accepted.
    result.setTags(std::move(names));
  }
  out = std::move(result);
  return true;
}

// Returns the lowest number if several layers share the name.
std::optional<int> TagsAndLayers::layerIndex(std::string_view name) const {
  for (int i = 0; i < kLayerCount; ++i) {
    if (!layers_[static_cast<std::size_t>(i)].empty() && layers_[static_cast<std::size_t>(i)] == name) return i;
  }
  return std::nullopt;
}

const std::string& TagsAndLayers::layerName(int layer) const {
  // Static, so the returned reference stays valid for numbers out of range.
  static const std::string kNone;
  if (layer < 0 || layer >= kLayerCount) return kNone;
  return layers_[static_cast<std::size_t>(layer)];
}

// A number out of range is ignored.
void TagsAndLayers::setLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < kLayerCount) layers_[static_cast<std::size_t>(layer)] = std::move(name);
}

bool TagsAndLayers::knowsTag(std::string_view tag) const {
  if (!restrictTags_) return true;
  for (const char* builtIn : kBuiltInTags) {
    if (tag == builtIn) return true;
  }
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

void TagsAndLayers::setTags(std::vector<std::string> tags) {
  tags_ = std::move(tags);
  restrictTags_ = true;
}

}  // namespace engine
