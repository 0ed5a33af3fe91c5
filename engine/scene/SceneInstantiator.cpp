/*
 * Builds the objects of a document in ordered passes inside one load batch. Build::create walks
 * the description tree depth first and records which object and component came from which
 * description; the reference and active flag passes work from those records. instantiate runs the
 * passes, lets the caller adjust the roots, and closes the batch on success as well as after a
 * standard exception.
 */
#include "engine/scene/SceneInstantiator.h"

#include <exception>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/DescReferenceContext.h"

namespace engine {

namespace {

// The addresses of descriptions serve as keys here, so the document must not change while a Build
// is in use.
struct Build {
  const ComponentRegistry& registry;
  const TagsAndLayers& tags;
  World& world;
  const SceneDocument& document;
  DescReferenceContext::Created created;
  std::vector<const SceneObjectDesc*> order;

  GameObject* create(const SceneObjectDesc& desc, Transform* parent) {
    GameObject* object = world.CreateObject(desc.name, parent);
    created.objects.emplace(&desc, object);
    // Parents are recorded before their children, so the later passes go from the top down.
    order.push_back(&desc);
    object->setTag(desc.tag);
    object->setLayer(desc.layer);
    Transform& t = object->transform();
    t.setLocalPosition(desc.position);
    t.setLocalEulerAngles(desc.rotation);
    t.setLocalScale(desc.scale);
    const FieldContext plain{&registry, &tags, nullptr};
    for (const auto& entry : desc.components) {
      // Attached before its fields are set, so setters may reach the object; the open
      // load batch holds Awake back until the whole scene is there.
      Component* component = object->AddComponent(entry.info->create());
      created.components.emplace(&entry, component);
      for (const auto& field : entry.fields) {
        if (!field.info->type.hasReferences()) field.info->assign(*component, field.value, plain);
      }
    }
    for (const auto& child : desc.children) create(*child, &object->transform());
    return object;
  }

  void resolveReferences() {
    for (const SceneObjectDesc* desc : order) {
      for (const auto& entry : desc->components) {
        Component* component = created.components.at(&entry);
        for (const auto& field : entry.fields) {
          if (!field.info->type.hasReferences()) continue;
          // Built anew for each field, because the lookup depends on the object that holds it and
          // on the field's own scope.
          DescReferenceContext references(registry, document.roots, *desc, field.scope, &created);
          const FieldContext context{&registry, &tags, &references};
          field.info->assign(*component, field.value, context);
        }
      }
    }
  }

  void applyActiveFlags() {
    for (const SceneObjectDesc* desc : order) {
      if (!desc->active) created.objects.at(desc)->SetActive(false);
    }
  }
};

}  // namespace

bool SceneInstantiator::instantiate(World& world, const SceneDocument& document, Transform* parent,
                                    std::vector<GameObject*>& roots, std::string& error,
                                    const std::function<void(const std::vector<GameObject*>&)>& beforeAwake) const {
  Build build{registry_, tags_, world, document, {}, {}};
  std::vector<Ref<GameObject>> made;
  world.beginLoadBatch();
  try {
    for (const auto& root : document.roots) made.emplace_back(build.create(*root, parent));
    build.resolveReferences();
    build.applyActiveFlags();
    if (beforeAwake && !made.empty()) {
      std::vector<GameObject*> created;
      for (auto& ref : made) created.push_back(ref.get());
      beforeAwake(created);
    }
  } catch (const std::exception& e) {
    // Removed before the batch closes, so nothing of it is ever awakened.
    std::vector<Ref<GameObject>> all;
    // Taken from the records rather than from made, which lacks a root whose create threw halfway
    // through its children.
    for (const auto& [desc, object] : build.created.objects) all.emplace_back(object);
    for (auto& ref : all) {
      // Destroying a parent may take its children along, so each reference is asked again just
      // before use.
      if (GameObject* o = ref.get()) world.DestroyImmediate(o);
    }
    world.endLoadBatch();
    error = document.file + ": creating the objects failed: " + e.what();
    return false;
  }
  world.endLoadBatch();
  roots.clear();
  for (auto& ref : made) {
    // Closing the batch lets Awake run, which may destroy a root; such a root is left out of the
    // result.
    if (GameObject* o = ref.get()) roots.push_back(o);
  }
  return true;
}

}  // namespace engine
