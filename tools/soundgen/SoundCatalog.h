#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/soundgen/SynthBuffer.h"

namespace soundgen {

struct SoundRecipe {
  std::string name;         ///< file name without extension; the name the game plays it by
  std::string description;  ///< what it should sound like (goes into the manifest)
  int sampleRate = 44100;   ///< [Units: Hz] 44100 for effects, 22050 for long music beds
  bool loop = false;        ///< rendered to repeat seamlessly
  std::function<SynthBuffer(int sampleRate)> render;
};

// Every sound the generator knows, in manifest order.
class SoundCatalog {
 public:
  void add(std::string name, std::string description, int sampleRate, bool loop,
           std::function<SynthBuffer(int)> render);
  const std::vector<SoundRecipe>& recipes() const { return recipes_; }
  const SoundRecipe* find(const std::string& name) const;

  /// The game's full set.
  static SoundCatalog standard();

 private:
  std::vector<SoundRecipe> recipes_;
};

}  // namespace soundgen
