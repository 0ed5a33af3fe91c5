#pragma once

namespace engine {

class ComponentRegistry;
class ReferenceContext;
class TagsAndLayers;

// What reading or writing a field value may need beyond the value itself.
// Any member may be null: without references only null references pass, and
// without layers only numeric layer masks.
struct FieldContext {
  const ComponentRegistry* registry = nullptr;
  const TagsAndLayers* layers = nullptr;
  ReferenceContext* references = nullptr;
};

}  // namespace engine
