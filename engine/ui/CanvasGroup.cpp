#include "engine/ui/CanvasGroup.h"

#include <typeinfo>

#include "engine/core/GameObject.h"

namespace engine {

CanvasGroup::Effect CanvasGroup::EffectAt(const GameObject& object) {
  Effect e;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    bool stop = false;
    // Asked for every selectable every frame: the type is told by its exact
    // type_info (the class is final), and nothing is collected on the way.
    for (const auto& c : t->gameObject().components()) {
      if (c->destroyed() || typeid(*c) != typeid(CanvasGroup)) continue;
      const auto* g = static_cast<const CanvasGroup*>(c.get());
      if (!g->enabled()) continue;
      e.alpha *= g->alpha;
      e.interactable = e.interactable && g->interactable;
      e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return e;
}

}  // namespace engine
