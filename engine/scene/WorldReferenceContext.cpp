/*
 * Finds objects, transforms and components of a running world from textual paths. `findObject`
 * parses the path and picks a starting point, `descend` follows the names down the hierarchy, and
 * `resolve` then selects what the query asks for. `check` uses the same lookups but also explains
 * a failure in `why`. Objects and components already marked for destruction are passed over.
 */
#include "engine/scene/WorldReferenceContext.h"

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectPath.h"

namespace engine {

namespace {

// Depth-first search with backtracking. For A/B with two objects named A, of which just the second
// has a child B, the first branch returns null and the loop goes on to the second.
GameObject* descend(GameObject* from, const std::vector<std::string>& names, std::size_t first) {
  if (first == names.size()) return from;
  for (Transform* child : from->transform().children()) {
    GameObject& g = child->gameObject();
    if (g.destroyRequested() || g.name() != names[first]) continue;
    if (GameObject* found = descend(&g, names, first + 1)) return found;
  }
  return nullptr;
}

}  // namespace

GameObject* WorldReferenceContext::findObject(const std::string& text, std::string& why) const {
  ObjectPath path;
  if (!ObjectPath::parse(text, path, why)) return nullptr;
  if (path.relative()) {
    if (!holder_) {
      why = "relative path '" + text + "' without an object to start from";
      return nullptr;
    }
    GameObject* at = holder_;
    for (int i = 0; i < path.up(); ++i) {
      Transform* parent = at->transform().parent();
      if (!parent) {
        why = "path '" + text + "' climbs above the root of '" + holder_->path() + "'";
        return nullptr;
      }
      at = &parent->gameObject();
    }
    // A path that only climbs has no names left, so `descend` returns `at` itself.
    GameObject* found = descend(at, path.names(), 0);
    if (!found) why = "no object at '" + text + "' from '" + holder_->path() + "'";
    return found;
  }
  for (GameObject* root : world_.roots()) {
    if (root->destroyRequested() || root->name() != path.names().front()) continue;
    // Starts at index 1 because the root has already matched name 0.
    if (GameObject* found = descend(root, path.names(), 1)) return found;
  }
  why = "no object at '" + text + "'";
  return nullptr;
}

bool WorldReferenceContext::check(const Query& query, std::string& why) {
  GameObject* target = findObject(query.path, why);
  if (!target) return false;
  if (query.kind != Kind::Component) return true;
  // The object exists at this point, so a failure means that no live component on it fits.
  if (resolve(query)) return true;
  why = "'" + query.path + "' has no " +
        (!query.componentName.empty() ? query.componentName
                                      : (query.field ? registry_.nameOf(query.field->componentType()) : std::string("component")));
  return false;
}

Object* WorldReferenceContext::resolve(const Query& query) {
  std::string why;
  GameObject* target = findObject(query.path, why);
  if (!target) return nullptr;
  switch (query.kind) {
    case Kind::Object: return target;
    case Kind::Transform: return &target->transform();
    case Kind::Component: break;
  }
  const ComponentType* named = query.componentName.empty() ? nullptr : registry_.find(query.componentName);
  // An unregistered component name fails at once; otherwise `named` would be null and the loop
  // would skip the name test.
  if (!query.componentName.empty() && !named) return nullptr;
  for (const auto& c : target->components()) {
    if (c->destroyRequested()) continue;
    if (named && !named->isInstance(*c)) continue;
    // The name and the field's type are separate filters, and a component must pass those that are
    // present.
    if (query.field && !query.field->fitsComponent(*c)) continue;
    return c.get();
  }
  return nullptr;
}

}  // namespace engine
