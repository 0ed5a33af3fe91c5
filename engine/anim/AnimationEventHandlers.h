#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Object.h"

namespace engine {

class Component;

// The handlers that components register for a player's clip events, by
// function name. A handler with an owner is skipped once the owner is gone
// and dropped when it is removed, so a destroyed behaviour is never called.
class AnimationEventHandlers {
 public:
  using Handler = std::function<void(const AnimationEvent&)>;

  void add(std::string function, Handler handler, const Component* owner);
  void removeOwner(const Component* owner);
  /// Calls every live handler of the event's function in the order they were added;
  /// returns how many ran. Handlers may add or remove handlers meanwhile.
  int dispatch(const AnimationEvent& event);
  bool has(const std::string& function) const;

 private:
  struct Entry {
    std::string function;
    Handler handler;
    Ref<Component> owner;
    bool owned = false;
    bool alive() const { return !owned || static_cast<bool>(owner); }
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
