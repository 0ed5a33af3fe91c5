/*
 * Walks the finished object tree twice, first linking component entries to their registered types,
 * then checking and linking their fields. The second pass depends on the links of the first.
 * Problems go to SceneIssues and nothing is removed from the tree: an entry or field that fails is
 * left with a null `info`, so later users must test for it.
 */
#include "engine/scene/SceneValidator.h"

#include <algorithm>
#include <cstdint>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneIssues.h"
#include "engine/scene/DescReferenceContext.h"
#include "engine/scene/TagsAndLayers.h"

namespace engine {

void SceneValidator::validate(SceneDocument& document) {
  // Types first, everywhere: a reference may point at a component declared further down.
  for (auto& root : document.roots) linkTypes(*root);
  for (auto& root : document.roots) checkFields(*root, document);
}

void SceneValidator::linkTypes(SceneObjectDesc& object) {
  for (std::size_t i = 0; i < object.components.size(); ++i) {
    auto& entry = object.components[i];
    entry.info = registry_.find(entry.type);
    if (!entry.info) {
      issues_.add(entry.file, object.path(), "components[" + std::to_string(i) + "].type",
                  "unknown component type '" + entry.type + "'");
    } else if (entry.info->isAbstract()) {
      std::string concrete;
      // Collects the registered concrete kinds of the abstract type, so the message can say what
      // to place instead.
      for (const ComponentType* t : registry_.types()) {
        if (t != entry.info && !t->isAbstract() && t->isA(*entry.info)) concrete += (concrete.empty() ? "" : ", ") + t->name();
      }
      issues_.add(entry.file, object.path(), "components[" + std::to_string(i) + "].type",
                  entry.type + " is abstract; place one of its kinds" + (concrete.empty() ? "" : " (" + concrete + ")"));
      // Cleared so that checkFields skips the entry.
      entry.info = nullptr;
    }
  }
  for (auto& child : object.children) linkTypes(*child);
}

void SceneValidator::checkFields(SceneObjectDesc& object, SceneDocument& document) {
  for (auto& entry : object.components) {
    if (!entry.info) continue;
    // Set in registration order, whatever order the file lists them in.
    std::stable_sort(entry.fields.begin(), entry.fields.end(), [&](const auto& a, const auto& b) {
      const FieldInfo* fa = entry.info->field(a.name);
      const FieldInfo* fb = entry.info->field(b.name);
      return (fa ? fa->index : SIZE_MAX) < (fb ? fb->index : SIZE_MAX);
    });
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
        // A null link marks the field as rejected, as for an unknown name.
        field.info = nullptr;
        continue;
      }
      // Built per field because scopes can differ within one component: an overridden value has
      // the scope of the file that overrode it.
      DescReferenceContext references(registry_, document.roots, object, field.scope);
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
