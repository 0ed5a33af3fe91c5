#pragma once

namespace engine {

class ComponentRegistry;
class SceneIssues;
class TagsAndLayers;
struct SceneDocument;
struct SceneObjectDesc;

// Checks what SceneReader could not: that every component type is
// registered, every field exists and is writable, every value has the
// field's type (enumeration names, layer names, vector sizes) and every
// reference and bound call names something that will exist. Links each entry
// to its registry information for creation.
class SceneValidator {
 public:
  SceneValidator(const ComponentRegistry& registry, const TagsAndLayers& tagsAndLayers, SceneIssues& issues)
      : registry_(registry), tags_(tagsAndLayers), issues_(issues) {}

  void validate(SceneDocument& document);

 private:
  void linkTypes(SceneObjectDesc& object);
  void checkFields(SceneObjectDesc& object, SceneDocument& document);

  const ComponentRegistry& registry_;
  const TagsAndLayers& tags_;
  SceneIssues& issues_;
};

}  // namespace engine
