/*
 * Tells the component registry the names under which scene files address the fixture components,
 * their fields and their operations. Enums are registered first, then each component with a chain
 * of calls that binds names to members, methods or lambdas. The strings are the contract with the
 * scene files and with the error texts the tests expect, so renaming a member is harmless but
 * renaming its string is not.
 */
#include "SceneFixtureComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace scenetest {

// Null means that probes record nothing; a test points it at its own vector while it runs.
std::vector<std::string>* LifecycleProbe::trace = nullptr;

void registerFixtureComponents(engine::ComponentRegistry& registry) {
  registry.addEnum<DoorState>("DoorState", {{"OPEN", DoorState::OPEN},
                                            {"CLOSED", DoorState::CLOSED},
                                            {"CLOSED_BY_KEY", DoorState::CLOSED_BY_KEY}});
  // The names stand for explicit values, not positions: GLASS is 5, although it comes third. The
  // table serves the plain int field FixtureDoor::kind.
  registry.addEnumTable("DoorKind", {{"WOOD", 0}, {"METAL", 1}, {"GLASS", 5}});
  registry.add<FixtureLight>("FixtureLight")
      .field("range", &FixtureLight::range)
      .field("on", &FixtureLight::on)
      .op("Toggle", &FixtureLight::Toggle)
      .op("Ping", &FixtureLight::Ping);
  // The base link lets a scene set range and on for this type as well, next to its own flicker.
  registry.add<FixtureSpecialLight>("FixtureSpecialLight")
      .base<FixtureLight>()
      .field("flicker", &FixtureSpecialLight::flicker);
  // Covers the special field forms too: blockers is a mask of layers, kind is an int written by
  // name, and opened can be inspected but not set. Describe and SetState are lambdas, so an
  // operation need not be a method of the class.
  registry.add<FixtureDoor>("FixtureDoor")
      .field("openAngle", &FixtureDoor::openAngle)
      .field("hits", &FixtureDoor::hits)
      .field("locked", &FixtureDoor::locked)
      .field("label", &FixtureDoor::label)
      .field("size", &FixtureDoor::size)
      .field("hingeOffset", &FixtureDoor::hingeOffset)
      .field("tint", &FixtureDoor::tint)
      .field("closedRotation", &FixtureDoor::closedRotation)
      .field("state", &FixtureDoor::state)
      .field("stops", &FixtureDoor::stops)
      .field("allowed", &FixtureDoor::allowed)
      .field("frame", &FixtureDoor::frame)
      .field("hinge", &FixtureDoor::hinge)
      .field("lamp", &FixtureDoor::lamp)
      .field("neighbours", &FixtureDoor::neighbours)
      .layerMask("blockers", &FixtureDoor::blockers)
      .enumField("kind", &FixtureDoor::kind, "DoorKind")
      .readOnly("opened", &FixtureDoor::openedCount)
      .op("Open", &FixtureDoor::Open)
      .op("Nudge", &FixtureDoor::Nudge)
      .op("Touched", &FixtureDoor::Touched)
      .op("Ping", &FixtureDoor::Ping)
      .op("Describe", [](FixtureDoor& d) { return d.label + "@" + std::to_string(static_cast<int>(d.openAngle)); })
      .op("SetState", [](FixtureDoor& d, DoorState s) { d.state = s; });
  registry.add<FixtureButton>("FixtureButton")
      .field("onClick", &FixtureButton::onClick)
      .field("onValueChanged", &FixtureButton::onValueChanged);
  registry.add<LifecycleProbe>("LifecycleProbe").field("other", &LifecycleProbe::other);
  // An abstract type cannot be placed in a scene. Its fields still reach FixtureBox through base,
  // including volume, which is computed by the virtual call.
  registry.addAbstract<FixtureShape>("FixtureShape")
      .field("solid", &FixtureShape::solid)
      .readOnly("volume", [](const FixtureShape& s) { return s.volume(); });
  registry.add<FixtureBox>("FixtureBox").base<FixtureShape>().field("edge", &FixtureBox::edge);
  // Registered as a getter and setter pair so that loading goes through setFuse, where a negative
  // value throws.
  registry.add<ExplodingComponent>("ExplodingComponent").field("fuse", &ExplodingComponent::fuse, &ExplodingComponent::setFuse);
}

}  // namespace scenetest
