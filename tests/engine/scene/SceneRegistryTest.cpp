/*
 * Drives engine::ComponentRegistry by name and JSON, the way scene data would, and checks the
 * effect on real components. The fixture registers the component types, then builds a small scene
 * whose door, lamp and button the tests share through raw pointers. Tests write with set, call,
 * invokeLater or sendMessage, and read back through get, inspect or the C++ members. Bad data is
 * expected to give false plus a message and leave the component as it was, whereas mistakes in
 * registration throw std::logic_error.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "SceneFixtureComponents.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/TagsAndLayers.h"

namespace {

using engine::ComponentRegistry;
using engine::GameObject;
using engine::World;
using nlohmann::json;
using scenetest::DoorState;
using scenetest::FixtureButton;
using scenetest::FixtureDoor;
using scenetest::FixtureLight;

// Root/Door (door), Root/Door/Lamp (light), Root/Frame, Root/Panel (button).
class RegistryTest : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object, so changes to the door or the registry don't
  // carry over into the next test.
  void SetUp() override {
    scenetest::registerFixtureComponents(registry);
    // Bit 3 becomes the "Player" layer, which the blockers cases rely on when they give layers by
    // name.
    layers.setLayerName(3, "Player");
    GameObject* root = world.CreateObject("Root");
    GameObject* doorObject = world.CreateObject("Door", &root->transform());
    door = doorObject->AddComponent<FixtureDoor>();
    GameObject* lampObject = world.CreateObject("Lamp", &doorObject->transform());
    light = lampObject->AddComponent<FixtureLight>();
    world.CreateObject("Frame", &root->transform());
    button = world.CreateObject("Panel", &root->transform())->AddComponent<FixtureButton>();
  }

  // Declared before world and so destroyed after it, as members go in reverse order.
  ComponentRegistry registry;
  engine::TagsAndLayers layers;
  World world;
  // These three point at components created in world, not owned here. They dangle once their
  // object is destroyed.
  FixtureDoor* door = nullptr;
  FixtureLight* light = nullptr;
  FixtureButton* button = nullptr;
};

TEST_F(RegistryTest, DefaultsComeFromADefaultConstructedComponent) {
  const engine::ComponentType* type = registry.find("FixtureDoor");
  ASSERT_NE(type, nullptr);
  // JSON objects compare by key and value without regard to order, which is why the order of the
  // fields is checked separately at the end.
  const json expected = {
      {"enabled", true},     {"openAngle", 90},       {"hits", 3},          {"locked", false},
      {"label", "door"},     {"size", {1, 2}},        {"hingeOffset", {0, 0, 0}}, {"tint", {1, 1, 1, 1}},
      {"closedRotation", {0, 0, 0}}, {"state", "CLOSED"}, {"stops", {0, 45}},  {"allowed", json::array()},
      {"frame", nullptr},    {"hinge", nullptr},      {"lamp", nullptr},    {"neighbours", json::array()},
      {"blockers", 0},       {"kind", "WOOD"},        {"opened", 0}};
  json defaults = json::object();
  for (const auto& f : type->fields()) defaults[f.name] = f.defaultValue;
  EXPECT_EQ(defaults, expected);
  // Nothing has written to the door since SetUp, so its live values must equal the recorded
  // defaults.
  EXPECT_EQ(registry.inspect(*door), expected);
  // Fields keep their registration order for the overlay.
  EXPECT_EQ(type->fields().front().name, "enabled");
  EXPECT_EQ(type->fields().back().name, "opened");
}

// One row of the table below. A row fills in just one of shown and message; the other is a filler
// (nullptr or "") that the test doesn't read. A refused row needs a real message, since an empty
// one would be found in whatever error comes back.
struct SetCase {
  const char* field;
  json value;
  bool ok;
  json shown;           // what inspect shows afterwards when ok
  const char* message;  // part of the error otherwise
};

// Adds the table parameter to the fixture, so that each row gets a scene of its own and the rows
// don't depend on one another.
class RegistrySetTest : public RegistryTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(RegistrySetTest, SetChecksTheValueThenInspectShowsIt) {
  const SetCase& c = GetParam();
  // Snapshot of the whole component, not just the one field, so a refused write that leaks into
  // another field or half fills a list is noticed too.
  const json before = registry.inspect(*door);
  std::string error;
  // The layers are needed to turn names into a mask. Relative object paths start at the door's own
  // object.
  const bool ok = registry.set(*door, c.field, c.value, &error, &layers);
  // ASSERT stops the row here on a mismatch, because the checks below depend on which way it went.
  ASSERT_EQ(ok, c.ok) << error;
  if (c.ok) {
    json shown;
    // Reads through the registry instead of the C++ member, so the shown form is tested as well:
    // enumerations come back as names and references as full paths.
    ASSERT_TRUE(registry.get(*door, c.field, shown));
    EXPECT_EQ(shown, c.shown);
  } else {
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(registry.inspect(*door), before) << "a refused value changes nothing";
  }
}

// Blockers is a bit mask: "Default" gives 1 and "Player" on layer 3 gives 8, together 9. In
// "#FF000080" the last byte is alpha, 0x80 = 128, and 128 / 255 = 0.5019608. JSON numbers compare
// exactly, so 0.1 must be shown as 0.1 and not as the float widened to double. A number for an
// enumeration must be the value of an enumerator, not a position in the table: kind 2 is refused
// although GLASS is accepted by name. From Root/Door, "../Frame" leads to Root/Frame and "./Lamp"
// to Root/Door/Lamp.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistrySetTest,
    ::testing::Values(
        SetCase{"openAngle", 45.5, true, 45.5, ""},
        SetCase{"openAngle", 0.1, true, 0.1, ""},
        SetCase{"openAngle", "wide", false, nullptr, "FixtureDoor.openAngle: expected float, got \"wide\""},
        SetCase{"hits", 7, true, 7, ""},
        SetCase{"hits", 2.5, false, nullptr, "expected int"},
        SetCase{"locked", 1, false, nullptr, "expected bool"},
        SetCase{"state", "CLOSED_BY_KEY", true, "CLOSED_BY_KEY", ""},
        SetCase{"state", 0, true, "OPEN", ""},
        SetCase{"state", "AJAR", false, nullptr, "\"AJAR\" is not a value of DoorState (OPEN, CLOSED, CLOSED_BY_KEY)"},
        SetCase{"state", 9, false, nullptr, "not a value of DoorState"},
        SetCase{"kind", "GLASS", true, "GLASS", ""},
        SetCase{"kind", 1, true, "METAL", ""},
        SetCase{"kind", 2, false, nullptr, "not a value of DoorKind"},
        SetCase{"allowed", {"OPEN", 2}, true, {"OPEN", "CLOSED_BY_KEY"}, ""},
        SetCase{"allowed", {"OPEN", "SHUT"}, false, nullptr, "[1]: \"SHUT\" is not a value"},
        SetCase{"tint", "#FF000080", true, {1, 0, 0, 0.5019608}, ""},
        SetCase{"tint", {1, 2}, false, nullptr, "expected Vec4"},
        SetCase{"size", {3, 4}, true, {3, 4}, ""},
        SetCase{"hingeOffset", {1, "x", 3}, false, nullptr, "expected Vec3"},
        SetCase{"closedRotation", {0, 90, 0}, true, {0, 90, 0}, ""},
        SetCase{"stops", {1, 2, "x"}, false, nullptr, "[2]: expected float"},
        SetCase{"blockers", {"Default", "Player"}, true, 9, ""},
        SetCase{"blockers", {"Nowhere"}, false, nullptr, "unknown layer name \"Nowhere\""},
        SetCase{"blockers", 6, true, 6, ""},
        SetCase{"frame", "Root/Frame", true, "Root/Frame", ""},
        SetCase{"frame", "../Frame", true, "Root/Frame", ""},
        SetCase{"frame", nullptr, true, nullptr, ""},
        SetCase{"frame", "Root/Nope", false, nullptr, "no object at 'Root/Nope'"},
        SetCase{"hinge", "./Lamp", true, "Root/Door/Lamp", ""},
        SetCase{"lamp", "./Lamp", true, {{"object", "Root/Door/Lamp"}, {"component", "FixtureLight"}}, ""},
        SetCase{"lamp", {{"object", "Root/Door/Lamp"}, {"component", "FixtureLight"}}, true,
                {{"object", "Root/Door/Lamp"}, {"component", "FixtureLight"}}, ""},
        SetCase{"lamp", "Root/Frame", false, nullptr, "has no FixtureLight"},
        SetCase{"lamp", {{"object", "Root/Door"}, {"component", "FixtureDoor"}}, false, nullptr,
                "FixtureDoor is not a FixtureLight"},
        SetCase{"neighbours", {"Root/Frame", "Root/Door/Lamp"}, true, {"Root/Frame", "Root/Door/Lamp"}, ""},
        SetCase{"enabled", false, true, false, ""},
        SetCase{"opened", 3, false, nullptr, "read-only"},
        SetCase{"colour", 3, false, nullptr, "FixtureDoor has no field 'colour'"}));

TEST_F(RegistryTest, CallRunsOperationsByNameWithCheckedArguments) {
  struct CallCase {
    const char* op;
    json args;
    bool ok;
    const char* message;
  };
  // The rows run in this order on the same door, so their effects add up. A braced {10} is a JSON
  // array with one element, while the bare 5 is a plain number.
  const CallCase cases[] = {
      {"Open", json::array(), true, ""},
      {"Nudge", {10}, true, ""},
      {"Nudge", 5, true, ""},  // a lone value is the only argument
      {"Nudge", {"x"}, false, "argument 1 of Nudge: expected float"},
      {"Nudge", json::array(), false, "Nudge takes 1 argument(s), got 0"},
      {"Touched", {true, true}, true, ""},
      {"SetState", {"CLOSED_BY_KEY"}, true, ""},
      {"SetState", {"AJAR"}, false, "not a value of DoorState"},
      {"Slam", json::array(), false, "FixtureDoor has no operation 'Slam'"},
  };
  for (const CallCase& c : cases) {
    // A new string for each row, so text left by an earlier refusal can't satisfy the search
    // below.
    std::string error;
    EXPECT_EQ(registry.call(*door, c.op, c.args, &error), c.ok) << c.op << ": " << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
  // Only accepted calls count: one Open, and Nudge by 10 and then 5, which takes the angle from 90
  // to 105. The refused SetState leaves CLOSED_BY_KEY in place.
  EXPECT_EQ(door->opened, 1);
  EXPECT_FLOAT_EQ(door->openAngle, 105);
  EXPECT_EQ(door->lastTouch, "player+trap");
  EXPECT_EQ(door->state, DoorState::CLOSED_BY_KEY);

  json result;
  // The error pointer may be null. The return value of the operation arrives as JSON in the last
  // argument.
  ASSERT_TRUE(registry.call(*door, "Describe", json::array(), nullptr, &result));
  EXPECT_EQ(result, "door@105");
  ASSERT_TRUE(registry.call(*door, "Ping", json::array(), nullptr, &result));
  EXPECT_EQ(result, 1);
}

TEST_F(RegistryTest, BindingsCallOperationsWithOwnOrEventArguments) {
  // Paths are relative to the object that holds the button, so "../Door/Lamp" goes from Root/Panel
  // up to Root and down again. The third entry brings its own argument.
  const json clicks = {{{"object", "Root/Door"}, {"component", "FixtureDoor"}, {"op", "Open"}},
                       {{"object", "../Door/Lamp"}, {"component", "FixtureLight"}, {"op", "Toggle"}},
                       {{"object", "Root/Door"}, {"component", "FixtureDoor"}, {"op", "Nudge"}, {"arg", 15}}};
  std::string error;
  ASSERT_TRUE(registry.set(*button, "onClick", clicks, &error)) << error;
  ASSERT_EQ(button->onClick.size(), 3u);
  // The handlers take no parameters, so Nudge gets the 15 stored in its entry: 90 + 15 = 105.
  for (auto& handler : button->onClick) handler();
  EXPECT_EQ(door->opened, 1);
  EXPECT_FALSE(light->on);
  EXPECT_FLOAT_EQ(door->openAngle, 105);

  // Without an argument of its own, an entry takes the slider's value.
  const json changes = {{{"object", "Root/Door"}, {"component", "FixtureDoor"}, {"op", "Nudge"}}};
  ASSERT_TRUE(registry.set(*button, "onValueChanged", changes, &error)) << error;
  // 105 + 4.5 = 109.5, the event value having been passed on as the argument of Nudge.
  button->onValueChanged(4.5f);
  EXPECT_FLOAT_EQ(door->openAngle, 109.5f);

  json shown;
  // Reading back gives the full path even though the entry was written with a relative one.
  ASSERT_TRUE(registry.get(*button, "onClick", shown));
  EXPECT_EQ(shown[1], json({{"object", "Root/Door/Lamp"}, {"component", "FixtureLight"}, {"op", "Toggle"}}));
  EXPECT_EQ(shown[2]["arg"], 15);

  // A destroyed target is skipped, not followed (the lamp goes with its door).
  engine::Ref<FixtureLight> lamp(light);
  // From here on door and light dangle, so the rest uses only the button and the Ref, which turns
  // false when its target dies.
  world.DestroyImmediate(&door->gameObject());
  ASSERT_FALSE(lamp);
  // No expectation is needed on these calls: the test is that they return without touching the
  // destroyed components.
  button->onValueChanged(1.0f);
  for (auto& handler : button->onClick) handler();
  ASSERT_TRUE(registry.get(*button, "onClick", shown));
  // The entry stays in the list, with null in place of the path of its lost object.
  EXPECT_EQ(shown[0]["object"], nullptr);
}

// Uses onClick, whose event carries no value. That is why Nudge without "arg" is refused here but
// accepted for onValueChanged in the test above.
TEST_F(RegistryTest, BadBindingsAreRefusedWithTheReason) {
  struct BindingCase {
    json value;
    const char* message;
  };
  // Mind the braces: the outermost pair is the BindingCase, the next the JSON array of entries,
  // the third the entry object and the innermost a key with its value.
  const BindingCase cases[] = {
      {{{{"object", "Root/Door"}, {"component", "FixtureDoor"}, {"op", "Slam"}}},
       "'Slam' is not an operation of FixtureDoor (Open, Nudge, Touched, Ping, Describe, SetState)"},
      {{{{"object", "Root/Door"}, {"component", "FixtureDoor"}, {"op", "Nudge"}}}, "Nudge needs \"arg\" (float)"},
      {{{{"object", "Root/Door"}, {"component", "FixtureDoor"}, {"op", "Nudge"}, {"arg", "far"}}},
       "argument of Nudge: expected float"},
      {{{{"object", "Root/Door"}, {"component", "FixtureDoor"}, {"op", "Open"}, {"arg", 1}}},
       "Open takes 0 argument(s), got 1"},
      {{{{"object", "Root/Frame"}, {"component", "FixtureDoor"}, {"op", "Open"}}}, "'Root/Frame' has no FixtureDoor"},
      {{{{"object", "Root/Door"}, {"component", "Gate"}, {"op", "Open"}}}, "unknown component type 'Gate'"},
      {{{{"object", "Root/Door"}, {"op", "Open"}}}, "needs \"component\""},
  };
  for (const BindingCase& c : cases) {
    std::string error;
    EXPECT_FALSE(registry.set(*button, "onClick", c.value, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // The list was empty at the start, so a refused entry that had been added anyway would show up
  // here.
  EXPECT_TRUE(button->onClick.empty());
}

TEST_F(RegistryTest, DelayedCallsAndMessagesGoByOperationName) {
  std::string error;
  // The argument is checked when the call is scheduled, so a bad one is reported to the caller at
  // once and not when the delay ends.
  ASSERT_TRUE(registry.invokeLater(*door, "Nudge", 0.5f, {10}, &error)) << error;
  EXPECT_TRUE(door->IsInvoking("Nudge"));
  EXPECT_FALSE(registry.invokeLater(*door, "Nudge", 0.5f, json::array(), &error));
  // 0.25 s is short of the 0.5 s delay. The next step brings the total to 0.55 s, and Nudge runs
  // once: 90 + 10 = 100.
  world.step(0.25f);
  EXPECT_FLOAT_EQ(door->openAngle, 90);
  world.step(0.3f);
  EXPECT_FLOAT_EQ(door->openAngle, 100);
  EXPECT_FALSE(door->IsInvoking("Nudge"));

  // Both components of the object answer "Ping", as an animation event reaches them.
  door->gameObject().AddComponent<FixtureLight>();
  // Returns how many components answered. The Lamp child has a FixtureLight too, so 2 and 1 also
  // show that children are not reached.
  EXPECT_EQ(registry.sendMessage(door->gameObject(), "Ping"), 2);
  EXPECT_EQ(registry.sendMessage(door->gameObject(), "Toggle"), 1);
  EXPECT_EQ(door->pings, 1);
}

TEST_F(RegistryTest, FindsComponentsByRegisteredTypeIncludingDerivedOnes) {
  auto* special = world.CreateObject("Special")->AddComponent<scenetest::FixtureSpecialLight>();
  // Asking for the base type by name finds a derived component as well.
  EXPECT_EQ(registry.findComponent(special->gameObject(), "FixtureLight"), special);
  EXPECT_EQ(registry.findFirst(world, "FixtureSpecialLight"), special);
  EXPECT_EQ(registry.findFirst(world, "FixtureDoor"), door);
  // The derived type took over its base's fields and operations, with its own defaults.
  const json shown = registry.inspect(*special);
  EXPECT_EQ(shown, json({{"enabled", true}, {"range", 5}, {"on", true}, {"flicker", 0.5}}));
  EXPECT_TRUE(registry.call(*special, "Toggle"));
  EXPECT_FALSE(special->on);
  std::string error;
  // "Special" is a root object, so its path is just its name. The field wants a FixtureLight and
  // accepts the derived one.
  EXPECT_TRUE(registry.set(*door, "lamp", "Special", &error)) << error;
  EXPECT_EQ(door->lamp.get(), special);
}

TEST_F(RegistryTest, AbstractBasesLendFieldsAndNamesButAreNeverBuilt) {
  const engine::ComponentType* shape = registry.find("FixtureShape");
  ASSERT_NE(shape, nullptr);
  EXPECT_TRUE(shape->isAbstract());
  // An abstract type can be looked up but not built: create gives null instead of throwing.
  EXPECT_EQ(registry.create("FixtureShape"), nullptr);
  auto* box = world.CreateObject("Box")->AddComponent<scenetest::FixtureBox>();
  // Volume is worked out from the edge when read: 2 * 2 * 2 = 8.
  box->edge = 2;
  // Defaults of the inherited fields come from the derived class.
  EXPECT_EQ(registry.find("FixtureBox")->field("solid")->defaultValue, false);
  EXPECT_EQ(registry.inspect(*box), json({{"enabled", true}, {"solid", false}, {"volume", 8}, {"edge", 2}}));
  EXPECT_EQ(registry.findComponent(box->gameObject(), "FixtureShape"), box);
}

// Needs no scene, hence a plain TEST with its own registry.
TEST(RegistryRegistration, MistakesAreProgrammingErrors) {
  ComponentRegistry registry;
  scenetest::registerFixtureComponents(registry);
  // A repeated name, a second name for a type already registered and a repeated enumeration table
  // are each refused.
  EXPECT_THROW(registry.add<FixtureLight>("FixtureLight"), std::logic_error);
  EXPECT_THROW(registry.add<FixtureLight>("OtherLight"), std::logic_error);
  EXPECT_THROW(registry.addEnumTable("DoorKind", {}), std::logic_error);

  // Nothing has been registered here, so there is no table yet for the type of the state field.
  ComponentRegistry fresh;
  // An enumeration field needs its table first.
  EXPECT_THROW(fresh.add<FixtureDoor>("FixtureDoor").field("state", &FixtureDoor::state), std::logic_error);
  // Reuses the name "enabled", which inspect shows on the door, light and box in the tests above.
  EXPECT_THROW(fresh.add<FixtureButton>("FixtureButton").field("enabled", &FixtureButton::onValueChanged),
               std::logic_error);
}

}  // namespace
