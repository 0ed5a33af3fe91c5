#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneObjectDesc.h"

namespace engine {

// A scene file (or a prefab instance) read and validated: ready to be
// created any number of times.
struct SceneDocument {
  std::string file;
  std::vector<std::unique_ptr<SceneObjectDesc>> roots;
};

}  // namespace engine
