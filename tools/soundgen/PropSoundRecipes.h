/*
 * Declares the function that SoundCatalog::standard() calls to add prop sounds.
 */
#pragma once

namespace soundgen {

class SoundCatalog;

void addPropSounds(SoundCatalog& catalog);

}  // namespace soundgen
