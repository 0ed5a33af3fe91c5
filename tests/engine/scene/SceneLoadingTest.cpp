/*
 * Loads fixture scenes and prefabs through a world and checks the outcome: hierarchy, fields,
 * references, bindings, lifecycle order, scene switches and spawning at run time. One fixture
 * supplies a registry, a library over the test folders, a world with that library installed, and
 * the trace that the lifecycle probes write to. Two parameterized suites derived from it feed in
 * broken and absurdly nested files, and expect an error naming the place and a world left as it
 * was. Many expected values live half in the JSON files, so a change there has to be matched here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SceneFixtureComponents.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"

namespace {

using engine::ComponentRegistry;
using engine::GameObject;
using engine::SceneLibrary;
using engine::Vec3;
using engine::World;
using scenetest::DoorState;
using scenetest::FixtureButton;
using scenetest::FixtureDoor;
using scenetest::FixtureLight;
using scenetest::LifecycleProbe;

const std::string kScenes = std::string(GRELL_TEST_DATA_DIR) + "/scenes";

// Compares within 1e-4, because angles pass through a quaternion and come back with small rounding
// errors.
void expectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class SceneLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The component types are registered before any scene is loaded, since a type name the
    // registry does not know makes a load fail.
    scenetest::registerFixtureComponents(registry);
    std::string error;
    ASSERT_TRUE(library.loadIndex(&error)) << error;
    library.install(world);
    world.log().setEchoToStderr(false);
    LifecycleProbe::trace = &trace;
  }
  // The trace is declared last and so destroyed first, before the world. Clearing the pointer
  // keeps a late probe call from writing into a dead vector.
  void TearDown() override { LifecycleProbe::trace = nullptr; }

  // Inactive objects are included, so tests can look at hidden parts of a scene as well.
  GameObject* find(const char* path) { return world.Find(path, true); }

  ComponentRegistry registry;
  SceneLibrary library{registry, {kScenes, kScenes + "/prefabs"}};
  World world;
  std::vector<std::string> trace;
};

TEST_F(SceneLoadingTest, GoodSceneBuildsHierarchyTransformsAndSettings) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("fixture_good", &error)) << error;
  // Index 0 is the first entry of the build table; the switching test below relies on the
  // lifecycle scene being entry 1.
  EXPECT_EQ(world.activeScene().index, 0);

  std::vector<std::string> roots;
  for (GameObject* r : world.roots()) roots.push_back(r->name());
  EXPECT_EQ(roots, (std::vector<std::string>{"School", "Corridor"}));
  std::vector<std::string> children;
  for (auto* t : find("School")->transform().children()) children.push_back(t->gameObject().name());
  // Children keep a fixed order, with plain objects and prefab instances mixed in one list.
  EXPECT_EQ(children, (std::vector<std::string>{"Frame", "Hidden", "KitchenDoor", "BathDoor", "Panel", "Special"}));

  GameObject* frame = find("School/Frame");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->tag(), "Floor");
  EXPECT_EQ(frame->layer(), 8);
  expectNear(frame->transform().localPosition(), {1, 2, 3});
  expectNear(frame->transform().localEulerAngles(), {0, 90, 0});
  expectNear(frame->transform().localScale(), {2, 2, 2});

  GameObject* hidden = find("School/Hidden");
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_EQ(hidden->layer(), 9);
  // Hiding a child must not touch its parent's own flag.
  EXPECT_TRUE(find("School")->activeSelf());
  EXPECT_EQ(world.Find("School/Hidden"), nullptr) << "inactive objects are not found without includeInactive";
}

TEST_F(SceneLoadingTest, GoodSceneSetsFieldsReferencesAndPrefabOverrides) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("fixture_good", &error)) << error;

  // The kitchen door: prefab with parameters, instance settings and overrides.
  GameObject* kitchen = find("School/KitchenDoor");
  ASSERT_NE(kitchen, nullptr);
  auto* door = kitchen->GetComponent<FixtureDoor>();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(kitchen->tag(), "Touchable");
  EXPECT_EQ(kitchen->layer(), 9);
  expectNear(kitchen->transform().localPosition(), {5, 0, 0});
  EXPECT_EQ(door->label, "kitchen");
  // Several values follow the door's width: 3 here, half of it (1.5) as hinge offset and leaf
  // position, and a quarter (0.75) as handle scale. The bath door below has width 1 and handle
  // scale 0.25.
  EXPECT_FLOAT_EQ(door->size.x, 3);
  expectNear(door->hingeOffset, {1.5f, 0, 0});
  EXPECT_EQ(door->state, DoorState::CLOSED_BY_KEY);
  // Layers 8 and 0 as bits: 256 + 1 = 257.
  EXPECT_EQ(door->blockers, (1 << 8) | 1);
  EXPECT_FLOAT_EQ(door->openAngle, 90) << "a field left out keeps its default";
  EXPECT_EQ(door->hits, 3);
  EXPECT_EQ(door->frame.get(), find("School/Frame"));
  // The field refers to a Transform, not to an object, so the address of the hinge's own transform
  // is compared.
  EXPECT_EQ(door->hinge.get(), &find("School/KitchenDoor/Leaf/Hinge")->transform());
  EXPECT_EQ(door->lamp.get(), find("School/KitchenDoor/Lamp")->GetComponent<FixtureLight>());

  GameObject* leaf = find("School/KitchenDoor/Leaf");
  EXPECT_FALSE(leaf->activeSelf());
  expectNear(leaf->transform().localPosition(), {1.5f, 0, 0});
  // The instance overrides this to 7. The bath door's leaf shows the prefab's own 1, which in turn
  // differs from the class default of 5.
  EXPECT_FLOAT_EQ(leaf->GetComponent<FixtureLight>()->range, 7);
  expectNear(find("School/KitchenDoor/Leaf/Hinge")->transform().localEulerAngles(), {0, 45, 0});
  expectNear(find("School/KitchenDoor/Handle")->transform().localScale(), {0.75f, 1, 1});
  EXPECT_NE(kitchen->GetComponent<FixtureButton>(), nullptr) << "component added by the instance";
  EXPECT_EQ(find("School/KitchenDoor/Sign")->tag(), "Player") << "child added by the instance";
  auto* hingeProbe = find("School/KitchenDoor/Leaf/Hinge")->GetComponent<LifecycleProbe>();
  EXPECT_EQ(hingeProbe->other.get(), find("School/KitchenDoor/Lamp")) << "the prefab's own relative reference";

  // The bath door: the same prefab with its defaults; its references stay inside it.
  GameObject* bath = find("School/BathDoor");
  auto* bathDoor = bath->GetComponent<FixtureDoor>();
  EXPECT_EQ(bath->tag(), "Untagged");
  EXPECT_EQ(bathDoor->label, "door");
  EXPECT_FLOAT_EQ(bathDoor->size.x, 1);
  EXPECT_EQ(bathDoor->state, DoorState::CLOSED);
  EXPECT_FALSE(bathDoor->frame);
  // Both doors come from one prefab, so this would fail if the reference pointed at the kitchen
  // door's lamp.
  EXPECT_EQ(bathDoor->lamp.get(), find("School/BathDoor/Lamp")->GetComponent<FixtureLight>());
  EXPECT_TRUE(find("School/BathDoor/Leaf")->activeSelf());
  EXPECT_FLOAT_EQ(find("School/BathDoor/Leaf")->GetComponent<FixtureLight>()->range, 1);
  expectNear(find("School/BathDoor/Handle")->transform().localScale(), {0.25f, 1, 1});

  // Lists of references, a derived component behind a base reference, colours, Euler fields.
  auto* corridor = find("Corridor")->GetComponent<FixtureDoor>();
  ASSERT_EQ(corridor->neighbours.size(), 2u);
  EXPECT_EQ(corridor->neighbours[0].get(), kitchen);
  EXPECT_EQ(corridor->neighbours[1].get(), find("School/BathDoor/Leaf"));
  EXPECT_EQ(corridor->lamp.get(), find("School/Special")->GetComponent<scenetest::FixtureSpecialLight>());
  EXPECT_EQ(corridor->hinge.get(), &find("School/KitchenDoor/Leaf/Hinge")->transform());
  // The colour byte 0x66 is 102, and 102 / 255 = 0.4.
  EXPECT_NEAR(corridor->tint.y, 0x66 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(corridor->tint.w, 1);
  // The field holds a quaternion, so it is turned back into degrees for the comparison.
  expectNear(engine::math::toEuler(corridor->closedRotation), {10, 20, 0});
  EXPECT_EQ(corridor->allowed, (std::vector<DoorState>{DoorState::OPEN, DoorState::CLOSED}));
  // The value of METAL in the DoorKind table.
  EXPECT_EQ(corridor->kind, 1);
  EXPECT_FALSE(corridor->enabled());
  auto* special = find("School/Special")->GetComponent<scenetest::FixtureSpecialLight>();
  EXPECT_FLOAT_EQ(special->range, 12);
  EXPECT_FLOAT_EQ(special->flicker, 0.25f);

  // Bindings call the operations they name.
  auto* panel = find("School/Panel")->GetComponent<FixtureButton>();
  ASSERT_EQ(panel->onClick.size(), 2u);
  // Together the two bindings open the kitchen door and add 15 to its angle, from 90 to 105.
  for (auto& click : panel->onClick) click();
  EXPECT_EQ(door->state, DoorState::OPEN);
  EXPECT_FLOAT_EQ(door->openAngle, 105);
  // Here the argument comes from the caller: 90 + 4 = 94 on the bath door.
  panel->onValueChanged(4);
  EXPECT_FLOAT_EQ(bathDoor->openAngle, 94);
}

TEST_F(SceneLoadingTest, AwakeRunsForEveryObjectWithReferencesSetBeforeAnyStart) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("fixture_lifecycle", &error)) << error;
  // Start needs a frame, so the world is stepped once before the trace is compared.
  world.step(1.0f / 60);
  // Objects run depth first, so Child, which follows B, comes before C. All Awake entries precede
  // the first Start, so a Start may rely on every other active object being awake.
  const std::vector<std::string> expected{"A.Awake(other set)", "B.Awake(other set)", "Child.Awake(other set)",
                                          "C.Awake(other set)", "A.Start",  "B.Start", "Child.Start", "C.Start"};
  EXPECT_EQ(trace, expected);
  // The inactive object wakes when it is first activated.
  trace.clear();
  // Activation gives the sleeper its own Awake and Start. Nothing is set in its reference, which
  // shows that the probe reports null as well.
  find("Sleeper")->SetActive(true);
  world.step(1.0f / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"Sleeper.Awake(other null)", "Sleeper.Start"}));
}

struct BrokenCase {
  const char* scene;
  // Each entry must occur somewhere in the error, so the wording between them may change without
  // breaking the test.
  std::vector<std::string> mentions;  // file, object, field and the reason
};

// SceneLoadingTest already brings in ::testing::Test, so only the parameter interface is added.
class BrokenSceneTest : public SceneLoadingTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, FailsWholeWithFileObjectAndFieldNamed) {
  const BrokenCase& c = GetParam();
  // A survivor from outside the scene, so the test can tell a load that leaves the world alone
  // from one that empties it.
  GameObject* keeper = world.CreateObject("Keeper");
  world.DontDestroyOnLoad(keeper);
  std::string error;
  EXPECT_FALSE(world.LoadSceneNow(c.scene, &error));
  for (const std::string& part : c.mentions) EXPECT_NE(error.find(part), std::string::npos) << "'" << part << "' in: " << error;
  ASSERT_EQ(world.objects().size(), 1u) << "nothing of the failed scene stays";
  EXPECT_EQ(world.objects().front().get(), keeper);
  // The extra frame would wake anything the failed load had left pending.
  world.step(1.0f / 60);
  EXPECT_TRUE(trace.empty()) << "no component of it ever woke";
}

// Indices in the expected paths count from 0, so components[1] is the second component. The case
// missing_file gets as far as a file that cannot be read, while no_such_scene is not in the index
// at all. 1e+300 is a valid double but beyond a float's range of about 3.4e38, so the field check
// reports it; 1e400 overflows even a double, so the JSON parser does. The layer and tag case and
// the scale case expect two faults in one message, so checking must go on after the first.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSceneTest,
    ::testing::Values(
        BrokenCase{"broken_unknown_component",
                   {"scenes/broken_unknown_component.json:", "object 'Root/Thing'", "field 'components[1].type'",
                    "unknown component type 'Teleporter'"}},
        BrokenCase{"broken_unknown_field",
                   {"scenes/broken_unknown_field.json:", "object 'Root/Door'", "field 'FixtureDoor.openAngel'",
                    "FixtureDoor has no field 'openAngel'"}},
        BrokenCase{"broken_wrong_type",
                   {"scenes/broken_wrong_type.json:", "object 'Root/Door'", "field 'FixtureDoor.openAngle'",
                    "expected float, got \"wide\""}},
        BrokenCase{"broken_dangling_reference",
                   {"scenes/broken_dangling_reference.json:", "object 'Root/Door'", "field 'FixtureDoor.frame'",
                    "no object 'Fram' under 'Root'"}},
        BrokenCase{"broken_bad_enum",
                   {"scenes/broken_bad_enum.json:", "object 'Root/Door'", "field 'FixtureDoor.state'",
                    "\"AJAR\" is not a value of DoorState"}},
        BrokenCase{"broken_malformed", {"scenes/broken_malformed.json:", "malformed JSON", "line 2"}},
        BrokenCase{"broken_unknown_prefab",
                   {"scenes/broken_unknown_prefab.json:", "object 'Root/Closet'", "field 'prefab'",
                    "unknown prefab 'Wardrobe'"}},
        BrokenCase{"broken_override",
                   {"scenes/broken_override.json:", "object 'Root/Door1/Leaf'", "field 'FixtureLight.colour'",
                    "FixtureLight has no field 'colour'"}},
        BrokenCase{"broken_prefab_escape",
                   {"scenes/prefabs/FixtureEscaping.json:", "object 'Root/Gate'", "field 'FixtureDoor.frame'",
                    "leaves the prefab instance 'Root/Gate'", "(loading scenes/broken_prefab_escape.json)"}},
        BrokenCase{"broken_binding",
                   {"scenes/broken_binding.json:", "object 'Root/Panel'", "field 'FixtureButton.onClick'",
                    "'Slam' is not an operation of FixtureDoor"}},
        BrokenCase{"broken_layer_and_tag",
                   {"scenes/broken_layer_and_tag.json:", "object 'Root/Wall'", "field 'layer'", "\"Wals\"",
                    "field 'tag'", "unknown tag \"Touchabel\""}},
        BrokenCase{"broken_ambiguous",
                   {"scenes/broken_ambiguous.json:", "object 'Root/Door'", "field 'FixtureDoor.frame'",
                    "ambiguous: 2 objects named 'Point'"}},
        BrokenCase{"broken_parameter",
                   {"scenes/broken_parameter.json:", "object 'Root/Wide'", "field 'parameters.widht'",
                    "has no parameter 'widht' (it has: label, width)"}},
        BrokenCase{"broken_setter_throws", {"scenes/broken_setter_throws.json:", "negative fuse"}},
        BrokenCase{"broken_abstract",
                   {"scenes/broken_abstract.json:", "object 'Root/Crate'", "field 'components[0].type'",
                    "FixtureShape is abstract; place one of its kinds (FixtureBox)"}},
        BrokenCase{"missing_file", {"scenes/no_such_scene.json: cannot be read"}},
        BrokenCase{"broken_override_index",
                   {"scenes/broken_override_index.json:", "object 'Root/Door1/Leaf'",
                    "field 'fields.FixtureLight[99999999999999999999999]'", "expected Type or Type[n]"}},
        BrokenCase{"broken_far_position",
                   {"scenes/broken_far_position.json:", "object 'Root/Far'", "field 'transform.position'",
                    "finite floats, got [1e+300,0,0]"}},
        BrokenCase{"broken_number_overflow",
                   {"scenes/broken_number_overflow.json: malformed JSON at line 3:", "number overflow parsing '1e400'"}},
        BrokenCase{"broken_scale",
                   {"object 'Root/Flat'", "field 'transform.scale'", "above 0, got 0", "object 'Root/Mirrored'",
                    "above 0, got [1,-1,1]"}},
        BrokenCase{"broken_field_infinite",
                   {"object 'Root/Door'", "field 'FixtureDoor.openAngle'", "float, finite and within a float's range"}},
        BrokenCase{"broken_name_control",
                   {"scenes/broken_name_control.json:", "field 'name'", "\"Bad\\u0000Name\" cannot be an object name"}},
        BrokenCase{"broken_long_prefab",
                   {"scenes/broken_long_prefab.json:", "object 'Root/Long'", "field 'prefab'", "unknown prefab 'WWWW"}},
        BrokenCase{"no_such_scene", {"scene 'no_such_scene' is not listed"}}));

// The pieces are joined as prefix, open times depth, core, close times depth, suffix. With depth 2
// the Name case would give {"name": [[1]]}.
struct DeepCase {
  const char* name;
  int depth;
  const char* prefix;
  const char* open;   // repeated `depth` times
  const char* core;
  const char* close;  // repeated `depth` times
  const char* suffix;
};

class DeepFileTest : public SceneLoadingTest, public ::testing::WithParamInterface<DeepCase> {};

// Files an editor or a mod writes by mistake: nesting thousands deep must
// fail with the file named, not overflow the stack in a copy, a compare or
// the writing of the error message.
TEST_P(DeepFileTest, IsRefusedWithTheFileNamed) {
  const DeepCase& c = GetParam();
  std::string text = std::string("{\"objects\": [") + c.prefix;
  for (int i = 0; i < c.depth; ++i) text += c.open;
  text += c.core;
  for (int i = 0; i < c.depth; ++i) text += c.close;
  text += std::string(c.suffix) + "]}";
  // The case name keeps the files of the three cases apart, and the error is searched for this
  // file name.
  const auto file = std::filesystem::temp_directory_path() / ("grell_deep_" + std::string(c.name) + ".json");
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // library reads it.
  std::ofstream(file) << text;
  std::string error;
  // Validation alone must refuse the file; no world is involved.
  EXPECT_FALSE(library.validateFile(file, error));
  EXPECT_NE(error.find(file.filename().string()), std::string::npos) << error;
  EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
  std::filesystem::remove(file);
}

// The nesting sits in three places: child objects, a component's field value, and a name, which
// should not be an array at all. Each step of Children opens an object and an array, so 10000
// steps make about 20000 levels, far above the limit of 256. The lambda at the end names each test
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Files, DeepFileTest,
    ::testing::Values(
        DeepCase{"Children", 10000, "", "{\"name\": \"A\", \"children\": [", "{\"name\": \"B\"}", "]}", ""},
        DeepCase{"Field", 10000, "{\"name\": \"A\", \"components\": [{\"type\": \"FixtureDoor\", \"fields\": {\"stops\": ",
                 "[", "1", "]", "}}]}"},
        DeepCase{"Name", 100000, "{\"name\": ", "[", "1", "]", "}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoadingTest, ScenesSwitchThroughTheWorldAtTheEndOfTheFrame) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("fixture_good", &error)) << error;
  // Only requests scene 1. The old scene stays usable until the step below, so code that asks for
  // a switch can finish its frame.
  EXPECT_TRUE(world.LoadScene(1));
  EXPECT_NE(find("School"), nullptr) << "a requested scene arrives at the end of the frame";
  world.step(1.0f / 60);
  EXPECT_EQ(find("School"), nullptr);
  EXPECT_NE(find("A"), nullptr);
  EXPECT_EQ(world.activeScene().name, "fixture_lifecycle");
  // Loading a file twice reuses what was read and checked, and builds fresh objects.
  ASSERT_TRUE(world.LoadSceneNow("fixture_good", &error)) << error;
  ASSERT_TRUE(world.LoadSceneNow("fixture_good", &error)) << error;
  // The second load replaces the first, so there are two roots and not four.
  EXPECT_EQ(world.roots().size(), 2u);
}

TEST_F(SceneLoadingTest, PrefabsInstantiateAtRunTimeWithOptions) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("fixture_lifecycle", &error)) << error;
  world.step(1.0f / 60);
  // Drops what the scene's own probes logged, so that the later comparison sees the spawned prefab
  // alone.
  trace.clear();

  SceneLibrary::SpawnOptions options;
  options.parent = &find("B")->transform();
  options.name = "Spawned";
  options.position = Vec3(0, 1, 2);
  options.parameters = {{"width", 2}, {"label", "spawned"}};
  // Overrides are keyed by the object's path inside the prefab, then by component type, then by
  // field, in the same shape as in a scene file.
  options.overrides = {{"Lamp", {{"fields", {{"FixtureLight", {{"on", false}}}}}}}};
  GameObject* spawned = library.Instantiate(world, "FixtureDoorway", options, &error);
  ASSERT_NE(spawned, nullptr) << error;
  EXPECT_EQ(spawned->path(), "B/Spawned");
  expectNear(spawned->transform().position(), {0, 1, 2});
  auto* door = spawned->GetComponent<FixtureDoor>();
  EXPECT_EQ(door->label, "spawned");
  // The prefab's reference must find the lamp of this instance, under its new name and parent.
  EXPECT_EQ(door->lamp.get(), find("B/Spawned/Lamp")->GetComponent<FixtureLight>());
  EXPECT_FALSE(door->lamp->on);
  // A spawned object belongs to the active scene.
  EXPECT_EQ(spawned->sceneHandle(), world.activeScene().handle);
  world.step(1.0f / 60);
  // The hinge carries the only probe in this prefab, and its reference is set before Awake, just
  // as in a scene load.
  EXPECT_EQ(trace, (std::vector<std::string>{"Hinge.Awake(other set)", "Hinge.Start"}));

  // A plain instance (kept once checked) and failures that create nothing.
  const std::size_t before = world.objects().size();
  GameObject* plain = library.Instantiate(world, "FixtureDoorway", &error);
  ASSERT_NE(plain, nullptr) << error;
  EXPECT_EQ(plain->name(), "Doorway");
  // One doorway is five objects: the root, Leaf, Hinge, Handle and Lamp.
  EXPECT_EQ(world.objects().size(), before + 5);
  EXPECT_EQ(library.Instantiate(world, "Wardrobe", &error), nullptr);
  EXPECT_NE(error.find("unknown prefab 'Wardrobe'"), std::string::npos) << error;
  // A name that holds a path is refused as a name, with a different message from a well-formed
  // name that matches no prefab.
  EXPECT_EQ(library.Instantiate(world, "../index", &error), nullptr);
  EXPECT_NE(error.find("is not a prefab name"), std::string::npos) << error;
  // The parent, name and parameters set above stay in options; only the overrides are replaced,
  // now with text where a float belongs.
  options.overrides = {{"Lamp", {{"fields", {{"FixtureLight", {{"range", "far"}}}}}}}};
  EXPECT_EQ(library.Instantiate(world, "FixtureDoorway", options, &error), nullptr);
  // The message uses the prefab's own root name, Doorway, and not the requested name Spawned.
  EXPECT_NE(error.find("object 'Doorway/Lamp': field 'FixtureLight.range': expected float"), std::string::npos) << error;
  // Still only the plain instance's five objects, so none of the three failed calls left a partial
  // prefab behind.
  EXPECT_EQ(world.objects().size(), before + 5);
}

}  // namespace
