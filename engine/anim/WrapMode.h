#pragma once

namespace engine {

// What a clip does at its end.
enum class WrapMode {
  Default,       ///< the player's choice: Once for Animation, held at the end for Animator
  Once,          ///< stops at the end and rewinds (the pose of the last frame stays)
  Loop,          ///< starts over
  PingPong,      ///< runs back and forth
  ClampForever,  ///< holds the last frame and keeps playing
};

/// "Once", "Loop", "PingPong", "ClampForever", "Default"; false when unknown.
bool parseWrapMode(const char* name, WrapMode& out);
const char* wrapModeName(WrapMode mode);

}  // namespace engine
