/*
 * Exposes the navigation components to scene data: walkable geometry, moving agents and cuts.
 * Tunable values are registered as fields, an agent's current state as read-only values, and
 * actions as operations that events can bind to.
 */
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCut.h"
#include "engine/nav/NavGeometry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"

namespace engine {

void registerNavComponents(ComponentRegistry& registry) {
  // The table must precede the shape field, whose codec looks it up and throws if it is absent.
  // Data uses the names on the left, so renaming one breaks files that contain it.
  registry.addEnum<NavGeometry::Shape>("NavGeometryShape",
                                       {{"Box", NavGeometry::Shape::Box}, {"Mesh", NavGeometry::Shape::Mesh}});
  registry.add<NavGeometry>("NavGeometry")
      .field("shape", &NavGeometry::shape)
      .field("center", &NavGeometry::center)
      .field("size", &NavGeometry::size)
      .field("vertices", &NavGeometry::vertices)
      .field("indices", &NavGeometry::indices)
      .field("walkable", &NavGeometry::walkable)
      .field("crawlOpening", &NavGeometry::crawlOpening);
  // Destination, path and velocity are read-only, so data cannot overwrite them; a destination is
  // changed through SetDestination, ClearDestination or Teleport's own code.
  registry.add<NavAgent>("NavAgent")
      .field("canMove", &NavAgent::canMove)
      .field("maxSpeed", &NavAgent::maxSpeed)
      .field("repathInterval", &NavAgent::repathInterval)
      .field("repathDistance", &NavAgent::repathDistance)
      .field("endReachedDistance", &NavAgent::endReachedDistance)
      .field("rotationSpeed", &NavAgent::rotationSpeed)
      .field("gravity", &NavAgent::gravity)
      .field("feetOffset", &NavAgent::feetOffset)
      .readOnly("hasDestination", &NavAgent::hasDestination)
      .readOnly("destination", &NavAgent::destination)
      .readOnly("wayPoints", &NavAgent::wayPoints)
      .readOnly("reachedEndOfPath", &NavAgent::reachedEndOfPath)
      .readOnly("remainingDistance", &NavAgent::remainingDistance)
      .readOnly("velocity", &NavAgent::velocity)
      .op("SetDestination", &NavAgent::SetDestination)
      .op("ClearDestination", &NavAgent::ClearDestination)
      .op("SearchPath", &NavAgent::SearchPath)
      .op("Teleport", &NavAgent::Teleport);
  // Refresh is registered as an operation, so a binding can call it after the cut's values have
  // been set.
  registry.add<NavCut>("NavCut")
      .field("rectangle", &NavCut::rectangle)
      .field("height", &NavCut::height)
      .field("center", &NavCut::center)
      .op("Refresh", &NavCut::Refresh);
}

}  // namespace engine
