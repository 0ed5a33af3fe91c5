#pragma once

#include "game/links/GrellDoorLink.h"

namespace game {

// The door's scene fields `minHearDistance` and `maxHearDistance` carry the
// names of GrellDoorLink's getters, and a class cannot hold a field and a
// function of one name. This layer answers the getters through other names,
// so the door keeps its fields as the scenes name them.
class GrellDoorLinkAdapter : public GrellDoorLink {
 public:
  float minHearDistance() const final { return hearingFrom(); }
  float maxHearDistance() const final { return hearingTo(); }

 protected:
  virtual float hearingFrom() const = 0;
  virtual float hearingTo() const = 0;
};

}  // namespace game
