#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// The project's layer names (0..31) and known tags, read from content so that
// scene files can name layers and a misspelt tag is caught at load time.
class TagsAndLayers {
 public:
  static constexpr int kLayerCount = 32;

  /// Only "Default" on layer 0 and any tag accepted.
  TagsAndLayers();

  /// {"layers": {"0": "Default", "8": "Player", ...}, "tags": ["Player", ...]}.
  /// Without "tags", every tag is accepted.
  static bool fromJson(const nlohmann::json& json, TagsAndLayers& out, std::string& error);

  std::optional<int> layerIndex(std::string_view name) const;
  /// Empty for an unnamed layer.
  const std::string& layerName(int layer) const;
  void setLayerName(int layer, std::string name);

  bool knowsTag(std::string_view tag) const;
  bool restrictsTags() const { return restrictTags_; }
  void setTags(std::vector<std::string> tags);
  const std::vector<std::string>& tags() const { return tags_; }

 private:
  std::array<std::string, kLayerCount> layers_;
  std::vector<std::string> tags_;
  bool restrictTags_ = false;
};

}  // namespace engine
