#pragma once

#include <string>

namespace engine {

// A named call at a time of a clip. The players call the handlers that
// components of the same object registered under `functionName`.
struct AnimationEvent {
  float time = 0;  ///< [Units: s] [Limits: 0..clip length]
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
};

}  // namespace engine
