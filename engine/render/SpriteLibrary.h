#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/render/TextureImage.h"

namespace engine {

// UI sprites by content name. A name is read from content/sprites/<name>.png
// when that file exists; otherwise the built-in shapes serve: "Circle",
// "Ring", "RoundedRect", "Vignette", "Gradient", and the surface textures by
// their kind names ("Plaster", "Tiles", "Wood", "Metal", "Rust", "Blood").
// Images are sRGB RGBA as they are to be shown (no lighting).
class SpriteLibrary {
 public:
  explicit SpriteLibrary(std::string contentDir);

  /// nullptr for an unknown name (the caller draws a plain rectangle and warns once).
  const TextureImage* find(const std::string& name);
  /// True the first time it is called for a name (for one warning per missing sprite).
  bool warnOnce(const std::string& name) { return warned_.insert(name).second; }

 private:
  std::string contentDir_;
  std::map<std::string, std::unique_ptr<TextureImage>> cache_;
  std::set<std::string> warned_;
};

}  // namespace engine
