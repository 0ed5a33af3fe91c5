#pragma once

#include "engine/core/Object.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

class KRV_MagicLibraryBehaviour;

// The hymn book lying on the pedestal at the start: lifting it frees the pedestal.
class KRV_BookBlockingBehaviour : public KRV_TakeableObject {
 public:
  const char* typeName() const override { return "KRV_BookBlockingBehaviour"; }
  void Touched(bool byPlayer, bool trapPlayer) override;

  bool blocking = true;
  engine::Ref<KRV_MagicLibraryBehaviour> pedestal;
};

}  // namespace game
