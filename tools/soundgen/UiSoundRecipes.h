/*
 * Declares the one entry point that registers the interface sounds.
 */
#pragma once

namespace soundgen {

class SoundCatalog;

void addUiSounds(SoundCatalog& catalog);

}  // namespace soundgen
