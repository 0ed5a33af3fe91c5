/*
 * Checks how animation clips are read from JSON, at three levels: text parsed straight into a
 * clip, a folder of files behind the clip library, and a component that names its clips and plays
 * them in a scene. A single sample clip feeds all three, so a change to its numbers must be
 * followed through the expected values in several tests. Failures are checked by looking for a
 * piece of the error text, which makes the wording of those messages part of what is tested.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "AnimTestClips.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"

namespace {

using engine::AnimationClip;
using engine::Quat;
using engine::Vec3;
using animtest::run;
namespace fs = std::filesystem;
namespace math = engine::math;

// The tests pick tracks by index, so their order matters: 0 is the linear position, 1 the Euler
// spin and 3 the quaternion turn. Paths are relative to the object that plays the clip, and the
// empty path means that object itself. The third track also shows a key that gives both of its
// tangents.
constexpr const char* kCameraStep = R"({
  "wrapMode": "Loop",
  "length": 0.8,
  "tracks": [
    {"path": "Holder", "property": "localPosition", "tangents": "linear",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [0, -0.04, 0]}, {"time": 0.8, "value": [0, 0, 0]}]},
    {"path": "Holder", "property": "localEulerAngles", "tangents": "linear",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.8, "value": [0, 720, 0]}]},
    {"path": "", "property": "localScale",
     "keys": [{"time": 0, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
    {"path": "Holder/Cam", "property": "localRotation",
     "keys": [{"time": 0, "value": [0, 0, 0, 1]}, {"time": 0.8, "value": [0, 0.7071068, 0, 0.7071068]}]}
  ],
  "events": [{"time": 0.4, "function": "Footstep", "string": "left", "float": 0.5, "int": 2}]
})";

TEST(ClipFile, ReadsTracksEventsAndWrap) {
  std::string error;
  auto clip = AnimationClip::fromJson(nlohmann::json::parse(kCameraStep), "KRV_Step", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), "KRV_Step");
  EXPECT_FLOAT_EQ(clip->length(), 0.8f);
  EXPECT_EQ(clip->wrapMode, engine::WrapMode::Loop);
  ASSERT_EQ(clip->tracks().size(), 4u);
  // 0.2 s is halfway between the keys at 0 and 0.4, so linear blending gives half of -0.04.
  EXPECT_NEAR(AnimationClip::sampleVector(clip->tracks()[0], 0.2f).y, -0.02f, 1e-5f);
  // Euler keys may pass 360: at a quarter of the clip the spin has made half a turn.
  const Quat spin = AnimationClip::sampleRotation(clip->tracks()[1], 0.2f);
  // The angles have to be blended before they become a quaternion. As orientations 0 and 720
  // degrees are the same, so blending quaternions would lose the spin.
  EXPECT_LT(math::angle(spin, math::fromEuler({0, 180, 0})), 0.01f);
  const Quat cam = AnimationClip::sampleRotation(clip->tracks()[3], 0.4f);
  // The keys are no turn and a 90 degree turn about y, and 0.4 s is the middle, hence 45 degrees.
  // The blended quaternion must still have unit length to be a valid rotation.
  EXPECT_NEAR(glm::length(cam), 1.0f, 1e-5f);
  EXPECT_LT(math::angle(cam, math::fromEuler({0, 45, 0})), 0.5f);
  ASSERT_EQ(clip->events().size(), 1u);
  const auto& e = clip->events()[0];
  EXPECT_EQ(e.functionName, "Footstep");
  EXPECT_EQ(e.stringParameter, "left");
  EXPECT_FLOAT_EQ(e.floatParameter, 0.5f);
  EXPECT_EQ(e.intParameter, 2);
}

// One row of the error table. The json must be well-formed even though the clip in it is wrong,
// because nlohmann::json::parse throws on bad syntax before fromJson is reached. The message is
// only a part of the expected error.
struct BadClip {
  const char* name;
  const char* json;
  const char* message;
};

class ClipFileErrors : public ::testing::TestWithParam<BadClip> {};

TEST_P(ClipFileErrors, SayWhereAndWhat) {
  std::string error;
  EXPECT_FALSE(AnimationClip::fromJson(nlohmann::json::parse(GetParam().json), "Clip", error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Each row's name becomes the suffix of its test name, so names must be unique and use only
// letters, digits and underscores. Where a message gives a track or key number it counts from 0:
// in TimesGoBack the second key, at 0.5 after 1, is reported as key 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipFileErrors,
    ::testing::Values(
        BadClip{"NotAnObject", R"([1, 2])", "JSON object"},
        BadClip{"BadWrap", R"({"wrapMode": "Forever"})", "wrapMode"},
        BadClip{"NegativeLength", R"({"length": -1})", "length"},
        BadClip{"BadProperty", R"({"tracks": [{"path": "Door", "property": "position", "keys": []}]})",
                "track 0 (Door position): \"property\""},
        BadClip{"ShortValue",
                R"({"tracks": [{"property": "localPosition", "keys": [{"time": 0, "value": [1, 2]}]}]})",
                "track 0 (<self> localPosition): key 0: \"value\" must be 3 numbers"},
        BadClip{"QuaternionNeedsFour",
                R"({"tracks": [{"property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]})",
                "4 numbers"},
        BadClip{"TimesGoBack",
                R"({"tracks": [{"property": "localScale", "keys": [{"time": 1, "value": [1, 1, 1]},
                                                                    {"time": 0.5, "value": [1, 1, 1]}]}]})",
                "key 1: times must be >= 0 and increase"},
        BadClip{"OneTangent",
                R"({"tracks": [{"property": "localScale",
                                "keys": [{"time": 0, "value": [1, 1, 1], "inTangent": [0, 0, 0]}]}]})",
                "both"},
        BadClip{"EventWithoutName", R"({"events": [{"time": 0.1}]})", "event 0: needs a \"function\""},
        BadClip{"EventPastTheEnd", R"({"length": 1, "events": [{"time": 1.5, "function": "Late"}]})",
                "past the clip's length"}),
    [](const auto& p) { return std::string(p.param.name); });

// Gives each test a temporary folder with one good clip and one file that is not JSON, points the
// world's clip library at it, and collects what is logged at error level.
class ClipFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = fs::path(::testing::TempDir()) / ("grell-clips-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    write("KRV_Step.json", kCameraStep);
    write("Broken.json", "{ not json");
    world.log().setEchoToStderr(false);
    world.log().addSink([this](engine::LogLevel level, std::string_view text) {
      // The text is copied into a string because a string_view does not own its characters.
      if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    world.service<engine::AnimationSystem>().clips().setFolder(dir.string());
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }

  fs::path dir;
  engine::World world;
  std::vector<std::string> errors;
};

TEST_F(ClipFolder, LibraryLoadsByNameOnceAndReportsBadFilesOnce) {
  auto& clips = world.service<engine::AnimationSystem>().clips();
  auto step = clips.get("KRV_Step", &world.log());
  ASSERT_TRUE(step);
  // Compares the pointers, so an equal clip loaded a second time would fail.
  EXPECT_EQ(clips.get("KRV_Step", &world.log()), step) << "loaded once and shared";
  EXPECT_FALSE(clips.get("Broken", &world.log()));
  // The repeated request fails again but must not log again, which is why five failed calls leave
  // four errors below.
  EXPECT_FALSE(clips.get("Broken", &world.log()));
  EXPECT_FALSE(clips.get("Missing", &world.log()));
  EXPECT_FALSE(clips.get("../KRV_Step", &world.log())) << "names cannot leave the folder";
  // 300 characters is more than common file systems allow in a file name, so the system may report
  // something other than a missing file. The library must still answer with a plain "not found".
  EXPECT_FALSE(clips.get(std::string(300, 'K'), &world.log())) << "a name too long for a file is only missing";
  // An assertion that stops the test, since the lines below index up to errors[3]. The entries
  // follow the order of the calls: Broken, Missing, the path with dots, the long name.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_NE(errors[3].find("not found"), std::string::npos) << errors[3];
  EXPECT_NE(errors[0].find("Broken.json: not valid JSON"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("'Missing' not found"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("not a plain name"), std::string::npos) << errors[2];
}

TEST_F(ClipFolder, SceneDataClipNamesAndPlayAutomatically) {
  auto* rig = world.CreateObject("CameraRig");
  auto* holder = world.CreateObject("Holder", &rig->transform());
  world.CreateObject("Cam", &holder->transform());
  world.beginLoadBatch();  // as the scene loader fills fields before the component wakes
  auto* anim = rig->AddComponent<engine::Animation>();
  anim->clipNames = {"KRV_Step", "Missing"};
  anim->defaultClip = "KRV_Step";
  world.endLoadBatch();
  // Two names were given, but the missing one adds no clip.
  EXPECT_EQ(anim->GetClipCount(), 1);
  // Nothing called Play: the default clip started when the batch ended.
  EXPECT_TRUE(anim->IsPlaying("KRV_Step"));
  EXPECT_FLOAT_EQ(anim->clipLength("KRV_Step"), 0.8f);
  run(world, 0.2f);
  EXPECT_NEAR(holder->transform().localPosition().y, -0.02f, 1e-3f);
  int steps = 0;
  anim->AddEventHandler("Footstep", [&](const engine::AnimationEvent& e) { steps += e.stringParameter == "left"; });
  // The handler was added at 0.2 s, so this run covers 0.2 to 1.8 s. The event at 0.4 s in a 0.8 s
  // loop falls due at 0.4 and 1.2 s, and the next would be at 2.0 s.
  run(world, 1.6f);
  EXPECT_EQ(steps, 2);
}

}  // namespace
