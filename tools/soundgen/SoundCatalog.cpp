/*
 * Stores recipes in the order they are added and looks them up by name with a linear scan.
 * standard() passes one catalog through each group function in turn, so the order of those calls
 * decides the order of recipes().
 */
#include "tools/soundgen/SoundCatalog.h"

#include "tools/soundgen/DoorSoundRecipes.h"
#include "tools/soundgen/GrellSoundRecipes.h"
#include "tools/soundgen/MusicSoundRecipes.h"
#include "tools/soundgen/PlayerSoundRecipes.h"
#include "tools/soundgen/PropSoundRecipes.h"
#include "tools/soundgen/UiSoundRecipes.h"

namespace soundgen {

void SoundCatalog::add(std::string name, std::string description, int sampleRate, bool loop,
                       std::function<SynthBuffer(int)> render) {
  recipes_.push_back({std::move(name), std::move(description), sampleRate, loop, std::move(render)});
}

// The pointer refers into recipes_, so a later add() may invalidate it. With duplicate names the
// first one added wins.
const SoundRecipe* SoundCatalog::find(const std::string& name) const {
  for (const SoundRecipe& r : recipes_) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

SoundCatalog SoundCatalog::standard() {
  SoundCatalog catalog;
  addUiSounds(catalog);
  addDoorSounds(catalog);
  addPropSounds(catalog);
  addPlayerSounds(catalog);
  addGrellSounds(catalog);
  addMusicSounds(catalog);
  return catalog;
}

}  // namespace soundgen
