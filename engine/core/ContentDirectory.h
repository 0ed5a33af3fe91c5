#pragma once

#include <string>
#include <vector>

namespace engine {

/// The one folder every loader reads the game's content from (scenes,
/// prefabs, localisation tables, clips, fonts, sprites), the first of
/// `contentDirectoryCandidates()` that holds a scene table. Read afresh on
/// each call, so a test may point it elsewhere.
std::string contentDirectory();

/// Where content is looked for, in order: GRELL_CONTENT_DIR from the
/// environment when set and not empty (an explicit choice wins, for mods and
/// tests); the installed copy beside the executable (`<bin>/../share/grell`);
/// the build's content folder. Each with the reason it is tried, for the
/// message a player sees when none of them holds the game.
struct ContentCandidate {
  std::string folder;
  std::string why;
};
std::vector<ContentCandidate> contentDirectoryCandidates();

/// One line naming every folder tried, for the error when none holds content.
std::string describeContentSearch();

}  // namespace engine
