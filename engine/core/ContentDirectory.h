#pragma once

#include <string>

namespace engine {

/// The one folder every loader reads the game's content from (scenes,
/// prefabs, localisation tables, clips, fonts, sprites): GRELL_CONTENT_DIR
/// from the environment when set and not empty, else the build's content
/// folder. Read afresh on each call, so a test may point it elsewhere.
std::string contentDirectory();

}  // namespace engine
