/*
 * Keeps event handlers tied to the lifetime of their owners and calls those that match an event.
 * Entries of destroyed owners are cleared out lazily, in removeOwner and at the start of dispatch,
 * while has just skips them.
 */
#include "engine/anim/AnimationEventHandlers.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

void AnimationEventHandlers::add(std::string function, Handler handler, const Component* owner) {
  Entry e;
  e.function = std::move(function);
  e.handler = std::move(handler);
  // Kept beside the Ref because an empty Ref alone cannot tell a handler without an owner from one
  // whose owner is gone.
  e.owned = owner != nullptr;
  e.owner.reset(const_cast<Component*>(owner));
  entries_.push_back(std::move(e));
}

void AnimationEventHandlers::removeOwner(const Component* owner) {
  std::erase_if(entries_, [owner](const Entry& e) { return e.owned && (e.owner.rawPointer() == owner || !e.alive()); });
}

int AnimationEventHandlers::dispatch(const AnimationEvent& event) {
  std::erase_if(entries_, [](const Entry& e) { return !e.alive(); });
  // Calls go through copies, as a handler may change entries_ while it runs. A handler removed
  // midway still runs if its owner is alive.
  std::vector<Handler> matching;
  std::vector<Ref<Component>> owners;
  std::vector<bool> owned;
  for (const Entry& e : entries_) {
    if (e.function != event.functionName) continue;
    matching.push_back(e.handler);
    owners.push_back(e.owner);
    owned.push_back(e.owned);
  }
  int ran = 0;
  for (std::size_t i = 0; i < matching.size(); ++i) {
    // An earlier handler may have destroyed a later one's owner.
    if (owned[i] && !owners[i]) continue;
    if (matching[i]) {
      matching[i](event);
      ++ran;
    }
  }
  return ran;
}

bool AnimationEventHandlers::has(const std::string& function) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.function == function && e.alive(); });
}

}  // namespace engine
