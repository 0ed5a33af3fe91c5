/*
 * Declares the one call that registers the door sounds.
 */
#pragma once

namespace soundgen {

class SoundCatalog;

void addDoorSounds(SoundCatalog& catalog);

}  // namespace soundgen
