/*
 * Declares one function taking a SoundCatalog by reference, needing only a forward declaration.
 */
#pragma once

namespace soundgen {

class SoundCatalog;

void addPlayerSounds(SoundCatalog& catalog);

}  // namespace soundgen
