#pragma once

#include "game/links/GrellKeyLink.h"

namespace game {

// The key's scene field `hasGrell` carries the name of GrellKeyLink's getter,
// and a class cannot hold a field and a function of one name. This layer
// answers the getter through another name.
class GrellKeyLinkAdapter : public GrellKeyLink {
 public:
  bool hasGrell() const final { return stillOnGrell(); }

 protected:
  virtual bool stillOnGrell() const = 0;
};

}  // namespace game
