#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/FieldType.h"

namespace engine {

class Component;

// One registered field of a component type. `assign` expects a value that
// FieldType::check accepted.
struct FieldInfo {
  std::string name;
  FieldType type;
  /// The value a default-constructed component has.
  nlohmann::json defaultValue;
  /// Shown by inspect, refused by scene files and `set`.
  bool readOnly = false;
  /// Position in registration order; fields are set in this order (a slider's range before its value).
  std::size_t index = 0;
  std::function<void(Component&, const nlohmann::json&, const FieldContext&)> assign;
  std::function<nlohmann::json(const Component&, const FieldContext&)> read;
};

}  // namespace engine
