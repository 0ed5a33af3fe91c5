#include "engine/scene/SceneValidator.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneIssues.h"
#include "engine/scene/SpecReferenceContext.h"
#include "engine/scene/TagsAndLayers.h"

namespace engine {

void SceneValidator::validate(SceneDocument& document) {
  // Types first, everywhere: a reference may point at a component declared further down.
  for (auto& root : document.roots) linkTypes(*root);
  for (auto& root : document.roots) checkFields(*root, document);
}

void SceneValidator::linkTypes(SceneObjectSpec& object) {
  for (std::size_t i = 0; i < object.components.size(); ++i) {
    auto& entry = object.components[i];
    entry.info = registry_.find(entry.type);
    if (!entry.info) {
      issues_.add(entry.file, object.path(), "components[" + std::to_string(i) + "].type",
                  "unknown component type '" + entry.type + "'");
    }
  }
  for (auto& child : object.children) linkTypes(*child);
}

void SceneValidator::checkFields(SceneObjectSpec& object, SceneDocument& document) {
  for (auto& entry : object.components) {
    if (!entry.info) continue;
    for (auto& field : entry.fields) {
      const std::string label = entry.type + "." + field.name;
      field.info = entry.info->field(field.name);
      if (!field.info) {
        std::string names;
        for (const FieldInfo& f : entry.info->fields()) names += (names.empty() ? "" : ", ") + f.name;
        issues_.add(field.file, object.path(), label,
                    entry.type + " has no field '" + field.name + "' (fields: " + names + ")");
        continue;
      }
      if (field.info->readOnly) {
        issues_.add(field.file, object.path(), label, "read-only; a scene cannot set it");
        field.info = nullptr;
        continue;
      }
      SpecReferenceContext references(registry_, document.roots, object, field.scope);
      const FieldContext context{&registry_, &tags_, &references};
      std::string why;
      if (!field.info->type.check(field.value, context, why)) {
        issues_.add(field.file, object.path(), label, why);
        field.info = nullptr;
      }
    }
  }
  for (auto& child : object.children) checkFields(*child, document);
}

}  // namespace engine
