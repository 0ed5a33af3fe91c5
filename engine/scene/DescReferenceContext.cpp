/*
 * Finds objects and components in a tree of scene descriptions from a path, and maps the match to
 * what was created from it. A query first passes through findObject, which walks the tree, and
 * then through findComponent if a component is wanted. Created objects are keyed by the address of
 * their description, so the descriptions must stay in place between creation and resolve. A failed
 * lookup gives null or false, and the lookups explain the reason in `why`.
 */
#include "engine/scene/DescReferenceContext.h"

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectPath.h"

namespace engine {

namespace {

// Scans the whole list instead of stopping at the first match, because the count decides: zero and
// two or more both fail, with different messages. An empty `under` only changes the wording, to
// speak of root objects.
const SceneObjectDesc* uniqueNamed(const std::vector<std::unique_ptr<SceneObjectDesc>>& list, const std::string& name,
                                   const std::string& under, std::string& why) {
  const SceneObjectDesc* found = nullptr;
  int count = 0;
  for (const auto& o : list) {
    if (o->name == name) {
      found = o.get();
      ++count;
    }
  }
  if (count == 0) {
    why = under.empty() ? "no root object '" + name + "'" : "no object '" + name + "' under '" + under + "'";
    return nullptr;
  }
  if (count > 1) {
    why = "ambiguous: " + std::to_string(count) + " objects named '" + name + "'" +
          (under.empty() ? " at the root" : " under '" + under + "'");
    return nullptr;
  }
  return found;
}

}  // namespace

const SceneObjectDesc* DescReferenceContext::findObject(const std::string& text, std::string& why) const {
  ObjectPath path;
  if (!ObjectPath::parse(text, path, why)) return nullptr;
  const SceneObjectDesc* at = nullptr;
  std::size_t first = 0;
  if (path.relative()) {
    at = &holder_;
    for (int i = 0; i < path.up(); ++i) {
      // Tested before each step, so the instance's own root can be reached but not left: from a
      // holder one level below it, one step up succeeds and a second fails here.
      if (scope_ && at == scope_) {
        why = "'" + text + "' leaves the prefab instance '" + scope_->path() + "' (" + scope_->prefab + ")";
        return nullptr;
      }
      if (!at->parent) {
        why = "'" + text + "' climbs above the root object '" + at->name + "'";
        return nullptr;
      }
      at = at->parent;
    }
  } else {
    if (scope_) {
      why = "'" + text + "': a prefab refers to its own objects by relative path ('./', '../')";
      return nullptr;
    }
    at = uniqueNamed(roots_, path.names().front(), "", why);
    if (!at) return nullptr;
    // The first name was spent on choosing the root, so the descent starts at the second. A
    // relative path starts at index 0, and without names it yields the object climbed to.
    first = 1;
  }
  for (std::size_t i = first; i < path.names().size(); ++i) {
    at = uniqueNamed(at->children, path.names()[i], at->path(), why);
    if (!at) return nullptr;
  }
  return at;
}

const SceneObjectDesc::ComponentEntry* DescReferenceContext::findComponent(const SceneObjectDesc& object,
                                                                          const Query& query, std::string& why) const {
  const ComponentType* named = nullptr;
  if (!query.componentName.empty()) {
    named = registry_.find(query.componentName);
    if (!named) {
      why = "unknown component type '" + query.componentName + "'";
      return nullptr;
    }
  }
  for (const auto& entry : object.components) {
    // Entries without type information cannot be matched and are passed over. If a named type and
    // a field are both given, both must accept the entry. The first match in list order wins, even
    // if later ones would fit too.
    if (!entry.info) continue;
    if (named && !entry.info->isA(*named)) continue;
    if (query.field && !query.field->fitsType(*entry.info)) continue;
    return &entry;
  }
  const std::string wanted = named ? named->name()
                                   : (query.field ? registry_.nameOf(query.field->componentType()) : "component");
  why = std::string("'").append(object.path()).append("' has no ").append(wanted);
  return nullptr;
}

bool DescReferenceContext::check(const Query& query, std::string& why) {
  const SceneObjectDesc* target = findObject(query.path, why);
  if (!target) return false;
  // Object and Transform queries are settled once the object is found.
  if (query.kind != Kind::Component) return true;
  return findComponent(*target, query, why) != nullptr;
}

Object* DescReferenceContext::resolve(const Query& query) {
  // A context built only for checking has no created objects, so it resolves everything to null.
  // The text in `why` is dropped below, since this call has no way to report it.
  if (!created_) return nullptr;
  std::string why;
  const SceneObjectDesc* target = findObject(query.path, why);
  if (!target) return nullptr;
  auto object = created_->objects.find(target);
  if (object == created_->objects.end()) return nullptr;
  switch (query.kind) {
    case Kind::Object: return object->second;
    case Kind::Transform: return &object->second->transform();
    case Kind::Component: break;
  }
  const SceneObjectDesc::ComponentEntry* entry = findComponent(*target, query, why);
  if (!entry) return nullptr;
  auto component = created_->components.find(entry);
  return component == created_->components.end() ? nullptr : component->second;
}

}  // namespace engine
