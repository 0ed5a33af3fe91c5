/*
 * Tests the script runner and the event log writer in process, with a fake host around a bare
 * world in place of the game. The run helper loads a script, then alternates one runner update
 * with one world step of 1/60 s until the host receives a quit code or the frame limit is reached.
 * What the script did can then be read in two places: the lists the host filled, and the log text
 * the helper returns. Tests of malformed input call load on a runner of their own and never update
 * it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/EventLogWriter.h"
#include "app/ScriptRunner.h"
#include "engine/core/EventStream.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

// A host over a bare world that records what the script asked for.
class RecordingHost : public app::ScriptHost {
 public:
  engine::World& world() override { return world_; }
  void setKey(const std::string& key, bool down) override { keys.push_back(key + (down ? " down" : " up")); }
  // The scripts in this file press only E and W, so these are the keys the host admits to.
  bool isKnownKey(const std::string& key) const override { return key == "E" || key == "W"; }
  void addMouseDelta(float, float) override {}
  // Each call adds one entry to both lists, so pointers[i] happened at pointedAt[i].
  void pointer(int, app::PointerPhase phase, engine::Vec2 at) override {
    pointers.push_back(phase == app::PointerPhase::Down ? "down" : phase == app::PointerPhase::Up ? "up" : "move");
    pointedAt.push_back(at);
  }
  std::vector<engine::Vec2> visibleControlPoints() override { return controls; }
  // Any object gets the same fixed point, so a tap by name works without a camera or a layout.
  std::optional<engine::Vec2> screenPointOf(engine::GameObject&) override { return engine::Vec2(10, 10); }
  // Only "Known" succeeds, and it emits its event before returning, while the command is still
  // running. The test of event order depends on that. The reason given for any other name is
  // expected to turn up in the log.
  bool call(engine::GameObject*, const std::string&, const std::string& op, const nlohmann::json&,
            std::string& reason) override {
    if (op != "Known") {
      reason = "no operation " + op;
      return false;
    }
    engine::EventStream::Emit(world_, "called", {{"op", op}});
    return true;
  }
  bool set(engine::GameObject&, const std::string&, const std::string&, const nlohmann::json&, std::string&) override {
    return true;
  }
  // Fills in only the component part. The object's name, position and active flag in the logged
  // event do not come from here.
  bool inspect(engine::GameObject&, const std::string&, nlohmann::ordered_json& out, std::string&) override {
    out["Probe"]["value"] = 3;
    return true;
  }
  bool teleportPlayer(const engine::Vec3&, std::string& reason) override {
    reason = "no player";
    return false;
  }
  bool lookAt(const engine::Vec3&, std::string&) override { return true; }
  WalkStatus walkToward(const engine::Vec3&, std::string&) override { return WalkStatus::Walking; }
  void stopWalking() override {}
  bool screenshot(const std::string&, std::string&) override { return true; }
  void requestQuit(int code) override { quitCode = code; }

  engine::World world_;
  std::vector<std::string> keys;
  std::vector<std::string> pointers;
  std::vector<engine::Vec2> pointedAt;
  std::vector<engine::Vec2> controls;
  // -1 means that no quit was requested. The run helper loops while this is negative, so a test
  // that reads -1 afterwards knows the frame limit ended the run.
  int quitCode = -1;
};

// Runs a script to its end (or a frame limit) and returns the event log.
std::string run(RecordingHost& host, const std::string& script, int maxFrames = 2000) {
  char* buffer = nullptr;
  size_t size = 0;
  // open_memstream brings buffer and size up to date only when the stream is flushed or closed.
  // The inner block therefore ends the writer's life before either is read.
  std::FILE* out = open_memstream(&buffer, &size);
  std::string log;
  {
    app::EventLogWriter writer(host.world(), out, true);
    app::ScriptRunner runner(host);
    std::istringstream in(script);
    std::string error;
    EXPECT_TRUE(runner.load(in, error)) << error;
    // The runner goes first, so a command's effect is in place when the world steps that frame.
    // The default 2000 frames are about 33 seconds.
    for (int i = 0; i < maxFrames && host.quitCode < 0; ++i) {
      runner.update();
      host.world().step(1.0f / 60);
    }
  }
  log.assign(buffer, size);
  // The memory of a memstream belongs to the caller and comes from malloc, so it is freed here
  // once the text has been copied.
  std::free(buffer);
  return log;
}

// Nothing in this world emits a sound. The 0.5 seconds pass in about 30 frames, far below the
// frame limit, so the code 3 can only come from the timeout.
TEST(ScriptRunner, WaitUntilTimesOutWithExitCodeThree) {
  RecordingHost host;
  host.world().log().setEchoToStderr(false);
  const std::string log = run(host, R"({"wait_until": {"event": "sound", "name": "day"}, "timeout": 0.5})");
  EXPECT_EQ(host.quitCode, 3);
  EXPECT_NE(log.find(R"("event": "script", "index": 0, "command": "wait_until", "status": "failed")"), std::string::npos)
      << log;
  EXPECT_NE(log.find("timed out"), std::string::npos);
}

// Rings 1.5 seconds after its start, inside the 3 second timeout of the wait. The event also
// carries a volume that the wait does not mention, so a match needs only the fields the script
// names.
struct LateEmitter : engine::Component {
  void Start() override {
    Invoke("Ring", 1.5f, [this] { engine::EventStream::Emit(world(), "sound", {{"name", "day"}, {"volume", 1}}); });
  }
};

TEST(ScriptRunner, WaitUntilMatchesOnlyEventsAfterItStarted) {
  RecordingHost host;
  host.world().log().setEchoToStderr(false);
  host.world().CreateObject("Emitter")->AddComponent<LateEmitter>();
  const std::string log = run(host,
                              "{\"wait_until\": {\"event\": \"sound\", \"name\": \"day\"}, \"timeout\": 3}\n"
                              "{\"call\": \"Known\"}\n"
                              "{\"wait_until\": {\"event\": \"called\"}, \"timeout\": 1}\n"
                              "{\"quit\": 0}\n");
  EXPECT_NE(log.find("\"command\": \"wait_until\", \"status\": \"done\""), std::string::npos) << log;
  // The call's event came before the second wait started, so that wait must not see it.
  EXPECT_NE(log.find("\"index\": 2, \"command\": \"wait_until\", \"status\": \"failed\""), std::string::npos) << log;
  // The failed wait must end the run: had the script gone on to its last line, the code would be
  // 0.
  EXPECT_EQ(host.quitCode, 3);
}

TEST(ScriptRunner, KeysTapsInspectAndAFailedCall) {
  RecordingHost host;
  host.world().log().setEchoToStderr(false);
  host.world().CreateObject("HUD");
  const std::string log = run(host,
                              "{\"key\": \"E\"}\n"
                              "{\"hold\": \"W\", \"seconds\": 0.5}\n"
                              "{\"tap\": \"HUD\"}\n"
                              "{\"inspect\": {\"object\": \"HUD\"}}\n"
                              "{\"call\": \"Missing\"}\n");
  // The order shows that each command lets go of its key before the next one starts.
  EXPECT_EQ(host.keys, (std::vector<std::string>{"E down", "E up", "W down", "W up"}));
  EXPECT_EQ(host.pointers, (std::vector<std::string>{"down", "up"}));
  // The match is exact down to the spaces: top-level fields have a space after the comma and
  // colon, nested values have none.
  EXPECT_NE(log.find(R"("event": "inspect", "object": "HUD", "position": [0.0,0.0,0.0], "active": true, "components": {"Probe":{"value":3}})"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("no operation Missing"), std::string::npos);
  EXPECT_EQ(host.quitCode, 3);
}

// A probe that records, each frame, what the controller looked like.
struct PadProbe : engine::Component {
  // Button changes are noted in the frame they occur. The axis is noted only when it differs from
  // the last value, so a stick held still adds one entry, not one per frame.
  void Update() override {
    const auto& input = world().service<engine::Input>();
    if (input.GetGamepadButtonDown("a")) seen.push_back("a down");
    if (input.GetGamepadButtonUp("a")) seen.push_back("a up");
    if (input.GetGamepadAxis("leftx") != lastX) {
      lastX = input.GetGamepadAxis("leftx");
      // to_string gives "0.500000" for 0.5, and the first four characters leave "0.50".
      seen.push_back("leftx " + std::to_string(lastX).substr(0, 4));
    }
  }
  std::vector<std::string> seen;
  float lastX = 0;
};

TEST(ScriptRunner, PadCommandsPlugInAControllerAndPressItsButtons) {
  RecordingHost host;
  host.world().log().setEchoToStderr(false);
  auto* probe = host.world().CreateObject("Probe")->AddComponent<PadProbe>();
  run(host, "{\"pad\": \"a\"}\n{\"pad_axis\": \"leftx\", \"value\": 0.5}\n{\"pad\": \"a\", \"seconds\": 0.5}\n{\"quit\": 0}\n");
  EXPECT_EQ(host.world().service<engine::Input>().gamepadCount(), 1);
  // The axis appears once, so it kept its 0.5 during the second press. A press with a duration
  // gives the same two edges as one without.
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"a down", "a up", "leftx 0.50", "a down", "a up"}));

  app::ScriptRunner runner(host);
  std::string error;
  // Refused at load: an unknown button, an axis without a value, a value as large as 2 and an
  // unknown axis.
  for (const char* bad : {R"({"pad": "z"})", R"({"pad_axis": "leftx"})", R"({"pad_axis": "leftx", "value": 2})",
                          R"({"pad_axis": "wheel", "value": 0})"}) {
    std::istringstream in(bad);
    EXPECT_FALSE(runner.load(in, error)) << bad;
  }
}

TEST(ScriptRunner, SameScriptGivesAByteIdenticalLog) {
  const std::string script = "{\"wait\": 0.5}\n{\"key\": \"E\"}\n{\"watch\": \"HUD\"}\n{\"quit\": 0}\n";
  RecordingHost a, b;
  a.world().log().setEchoToStderr(false);
  b.world().log().setEchoToStderr(false);
  const std::string first = run(a, script);
  const std::string second = run(b, script);
  // Two empty logs would be equal as well and prove nothing.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

// Game seconds stand still while the game is paused; a script that pauses
// must still be able to wait, hold and drag, on the run's own clock.
TEST(ScriptRunner, UnscaledCommandsRunOnWhileTheGameIsPaused) {
  RecordingHost host;
  host.world().log().setEchoToStderr(false);
  host.world().time().setTimeScale(0);
  // The four commands need 1 + 0.5 + 0.2 + 0.5 = 2.2 seconds, and 300 frames give 5, so the frame
  // limit leaves room to spare.
  run(host,
      "{\"wait\": 1, \"unscaled\": true}\n"
      "{\"hold\": \"W\", \"seconds\": 0.5, \"unscaled\": true}\n"
      "{\"drag\": [5, 5], \"by\": [40, 0], \"seconds\": 0.2, \"unscaled\": true}\n"
      "{\"wait_until\": {\"event\": \"never\"}, \"timeout\": 0.5, \"unscaled\": true}\n",
      300);
  EXPECT_EQ(host.keys, (std::vector<std::string>{"W down", "W up"}));
  ASSERT_FALSE(host.pointers.empty());
  // Only the last phase is checked, since the number of moves in between is not the point: the
  // drag must let go.
  EXPECT_EQ(host.pointers.back(), "up");
  EXPECT_EQ(host.quitCode, 3) << "the unscaled timeout must have ended the wait";

  RecordingHost paused;
  paused.world().log().setEchoToStderr(false);
  paused.world().time().setTimeScale(0);
  run(paused, "{\"wait\": 1}\n{\"quit\": 0}\n", 300);
  EXPECT_EQ(paused.quitCode, -1) << "a wait in game seconds must not end while the game is paused";
}

TEST(ScriptRunner, TapControlPressesTheControlItsNumberPicks) {
  RecordingHost host;
  host.world().log().setEchoToStderr(false);
  // With two controls 0.75 picks the second and 0 the first, in line with 0.75 * 2 = 1.5 and 0 * 2
  // = 0 rounded down to an index. The order of this list therefore matters.
  host.controls = {engine::Vec2(10, 10), engine::Vec2(50, 60)};
  run(host, "{\"tap_control\": 0.75}\n{\"tap_control\": 0}\n{\"quit\": 0}\n");
  EXPECT_EQ(host.pointers, (std::vector<std::string>{"down", "up", "down", "up"}));
  EXPECT_EQ(host.pointedAt, (std::vector<engine::Vec2>{{50, 60}, {50, 60}, {10, 10}, {10, 10}}));

  RecordingHost nothingShown;  // no control to press: the script goes on
  nothingShown.world().log().setEchoToStderr(false);
  run(nothingShown, "{\"tap_control\": 0.5}\n{\"quit\": 0}\n");
  EXPECT_TRUE(nothingShown.pointers.empty());
  EXPECT_EQ(nothingShown.quitCode, 0);
}

// The first line is valid, yet the load as a whole fails because of the second. The other script
// is valid JSON whose command does not exist.
TEST(ScriptRunner, MalformedLinesAreRejectedBeforeAnythingRuns) {
  RecordingHost host;
  app::ScriptRunner runner(host);
  std::istringstream in("{\"wait\": 1}\nnot json\n");
  std::string error;
  EXPECT_FALSE(runner.load(in, error));
  EXPECT_NE(error.find("line 2"), std::string::npos);
  std::istringstream unknown("{\"dance\": 1}\n");
  EXPECT_FALSE(runner.load(unknown, error));
}

// The time, frame and event name come before the event's own fields, and the newline is part of
// the formatted line.
TEST(EventLogWriter, FormatsTimeWithThreeDecimalsAndKeepsFieldOrder) {
  engine::EventStream::Fields f = engine::EventStream::Fields::object();
  f["index"] = 0;
  f["name"] = "KRV_School Scene";
  EXPECT_EQ(app::EventLogWriter::formatLine(1.0, 60, "scene_loaded", f),
            "{\"t\": 1.000, \"frame\": 60, \"event\": \"scene_loaded\", \"index\": 0, \"name\": \"KRV_School Scene\"}\n");
}

}  // namespace
