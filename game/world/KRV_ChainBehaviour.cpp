/*
 * Strings the child links into a hanging chain once, in Awake, by joining each hinge to the body
 * above and spacing the links downwards.
 */
#include "game/world/KRV_ChainBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void KRV_ChainBehaviour::Awake() {
  mTrans.reset(&transform());
  mRb.reset(gameObject().GetComponent<engine::Rigidbody>());
  engine::Transform& t = transform();
  // The first link's first child supplies the length for the whole chain; without it nothing is
  // set up.
  if (t.childCount() == 0 || t.child(0)->childCount() == 0) return;
  // The link's length is the height of its visible piece.
  const float length = t.child(0)->child(0)->localScale().y;
  for (int i = 0; i < t.childCount(); ++i) {
    engine::Transform* link = t.child(i);
    auto* hinge = link->gameObject().GetComponent<engine::HingeJoint>();
    if (!hinge) {
      world().log().warning(link->gameObject().name() + ": a chain link needs a HingeJoint.");
      continue;
    }
    if (i == 0) {
      hinge->connectedBody = mRb;
    } else {
      engine::Transform* previous = t.child(i - 1);
      hinge->connectedBody.reset(previous->gameObject().GetComponent<engine::Rigidbody>());
      // Works from the top down, since each link needs its predecessor's final position. With
      // length 0.2, links sit 0.21 apart, so the third is 0.42 below the first.
      link->setPosition(previous->position() - (length + kLinkGap) * engine::Vec3(0, 1, 0));
    }
    hinge->axis = {0, 0, 1};
  }
}

}  // namespace game
