// The executable itself, as automation and players start it: exit codes,
// messages, the content folder and the event log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int code = -1;
  std::string stderrText;
  std::string events;
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GameProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "grell-proc-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path writeScript(const std::string& text) {
    const fs::path p = dir_ / ("script" + std::to_string(scripts_++) + ".jsonl");
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  // Runs the game headless with its own data folder; `events` names the log
  // (empty: one in the test folder). `contentDir` sets GRELL_CONTENT_DIR.
  Outcome run(std::vector<std::string> args, const std::string& contentDir = "", std::string events = "") {
    if (events.empty()) events = (dir_ / "events.jsonl").string();
    const pid_t pid = start(args, contentDir, events);
    Outcome out;
    int status = 0;
    waitpid(pid, &status, 0);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    out.stderrText = readAll(dir_ / "stderr.txt");
    if (events.rfind("/dev/", 0) != 0) out.events = readAll(events);
    return out;
  }

  pid_t start(const std::vector<std::string>& args, const std::string& contentDir, const std::string& events) {
    std::vector<std::string> argv = {GRELL_EXE, "--headless", "--data-dir", (dir_ / "data").string(), "--events", events};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path errFile = dir_ / "stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
      int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 1);
      if (!contentDir.empty()) setenv("GRELL_CONTENT_DIR", contentDir.c_str(), 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::vector<char*> raw;
      for (auto& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      execv(GRELL_EXE, raw.data());
      _exit(127);
    }
    return pid;
  }

  fs::path dir_;
  int scripts_ = 0;
};

struct ProcessCase {
  const char* name;
  std::vector<std::string> args;  // "{script}" is replaced by a file holding `script`
  const char* script;
  int code;
  const char* says;  // part of standard error, or of the event log for a failed command
};

class GameProcessCases : public GameProcessTest, public ::testing::WithParamInterface<ProcessCase> {};

TEST_P(GameProcessCases, ExitWithTheirCodeAndSayWhy) {
  const ProcessCase& c = GetParam();
  std::vector<std::string> args = c.args;
  for (auto& a : args) {
    if (a == "{script}") a = writeScript(c.script).string();
    if (a == "{folder}") a = dir_.string();
  }
  const Outcome out = run(args);
  EXPECT_EQ(out.code, c.code) << out.stderrText;
  EXPECT_NE((out.stderrText + out.events).find(c.says), std::string::npos) << out.stderrText << out.events;
}

const std::vector<std::string> kScript = {"--script", "{script}"};

INSTANTIATE_TEST_SUITE_P(
    Table, GameProcessCases,
    ::testing::Values(
        // Bad input before the run: 2.
        ProcessCase{"SceneIndexBeyondAnInt", {"--scene", "4294967300"}, "", 2, "build index 4294967300"},
        ProcessCase{"SceneIndexBeyondTheTable", {"--scene", "99"}, "", 2, "unknown scene '99'"},
        ProcessCase{"EmptyDataDir", {"--data-dir", ""}, "", 2, "--data-dir needs a folder"},
        ProcessCase{"EmptyScript", {"--script", ""}, "", 2, "--script needs a file"},
        ProcessCase{"EmptyEvents", {"--events", ""}, "", 2, "--events needs a file"},
        ProcessCase{"ScriptIsAFolder", {"--script", "{folder}"}, "", 2, "is a folder"},
        ProcessCase{"ScriptIsMissing", {"--script", "/nonexistent/s.jsonl"}, "", 2, "cannot read the script"},
        ProcessCase{"UnparsableLine", kScript, "{\"wait\": 0.1}\nnot json\n", 2, "script line 2 is not a JSON object"},
        ProcessCase{"TwoCommandsInOne", kScript, "{\"wait\": 1, \"quit\": 7}\n", 2, "more than one command"},
        ProcessCase{"QuitAbove125", kScript, "{\"quit\": 256}\n", 2, "exit code from 0 to 125"},
        ProcessCase{"QuitNegative", kScript, "{\"quit\": -5}\n", 2, "exit code from 0 to 125"},
        ProcessCase{"QuitText", kScript, "{\"quit\": \"x\"}\n", 2, "exit code from 0 to 125"},
        ProcessCase{"SetWithoutField", kScript, "{\"set\": {\"object\": \"Grell\"}}\n", 2, "\"set\" needs \"field\""},
        ProcessCase{"SetWithoutValue", kScript, "{\"set\": {\"object\": \"G\", \"field\": \"f\"}}\n", 2,
                    "needs a \"value\""},
        ProcessCase{"DragWithoutBy", kScript, "{\"drag\": \"HUD/Stick\"}\n", 2, "needs \"by\""},
        ProcessCase{"DragByOneNumber", kScript, "{\"drag\": \"HUD/Stick\", \"by\": [1]}\n", 2, "needs \"by\""},
        ProcessCase{"MouseEmpty", kScript, "{\"mouse\": []}\n", 2, "[dx, dy]"},
        ProcessCase{"MouseOneNumber", kScript, "{\"mouse\": [1]}\n", 2, "[dx, dy]"},
        ProcessCase{"MouseBeyondAFloat", kScript, "{\"mouse\": [1e39, 1e39]}\n", 2, "[dx, dy]"},
        ProcessCase{"TeleportBeyondAFloat", kScript, "{\"teleport\": [1e39, 0, 0]}\n", 2, "a float can hold"},
        ProcessCase{"WaitNegative", kScript, "{\"wait\": -1}\n", 2, "0 or more"},
        ProcessCase{"UnknownOption", kScript, "{\"wait\": 1, \"timout\": 3}\n", 2, "takes no option \"timout\""},
        ProcessCase{"TapControlAtOne", kScript, "{\"tap_control\": 1}\n", 2, "picks the control"},
        ProcessCase{"UnscaledNotABool", kScript, "{\"wait\": 1, \"unscaled\": 1}\n", 2, "true or false"},
        ProcessCase{"UnscaledOnAKey", kScript, "{\"key\": \"E\", \"unscaled\": true}\n", 2,
                    "takes no option \"unscaled\""},
        // A command that fails during the run: 3.
        ProcessCase{"FailedCall", kScript, "{\"call\": \"NoSuchOperation\", \"component\": \"KRV_GameManager\"}\n", 3,
                    "\"status\": \"failed\""},
        ProcessCase{"TeleportWithoutPlayer", kScript, "{\"teleport\": [0, 0, 0]}\n", 3, "no player"},
        // The script's own code.
        ProcessCase{"QuitWithACode", kScript, "{\"wait\": 0.1}\n{\"quit\": 7}\n", 7, "\"code\": 7"},
        ProcessCase{"QuitAt125", kScript, "{\"quit\": 125}\n", 125, "\"code\": 125"}),
    [](const auto& info) { return std::string(info.param.name); });

// A log that cannot be written is a run nobody can read: it is reported and
// the run does not end as a success.
TEST_F(GameProcessTest, AnEventLogThatCannotBeWrittenIsReported) {
  const Outcome out = run({"--quit-after", "1"}, "", "/dev/full");
  EXPECT_EQ(out.code, 1);
  EXPECT_NE(out.stderrText.find("writing the event log to '/dev/full' failed"), std::string::npos) << out.stderrText;
}

// A copy of the content folder named by GRELL_CONTENT_DIR is what the game
// reads, and a localised text with broken UTF-8 in it is repaired with a
// warning naming its line instead of breaking the day's event.
TEST_F(GameProcessTest, TheContentFolderCopyIsReadAndBrokenTextIsRepaired) {
  const fs::path copy = dir_ / "content";
  fs::copy(GRELL_CONTENT_DIR, copy, fs::copy_options::recursive);
  const fs::path messages = copy / "localisation" / "messages.tsv";
  std::string table = readAll(messages);
  const std::size_t at = table.find("\nday\tDay\t");
  ASSERT_NE(at, std::string::npos);
  const int line = 2 + static_cast<int>(std::count(table.begin(), table.begin() + static_cast<long>(at), '\n'));
  table.replace(at, 9, "\nday\tD\xff" "ay\t");
  std::ofstream(messages, std::ios::binary | std::ios::trunc) << table;

  const Outcome out = run({"--scene", "KRV_School Scene", "--quit-after", "1.5"}, copy.string());
  EXPECT_EQ(out.code, 0) << out.stderrText;
  EXPECT_NE(out.events.find("\"event\": \"day\", \"day\": 1, \"text\": \"D\xEF\xBF\xBD" "ay 1\""), std::string::npos)
      << out.events.substr(0, 2000);
  EXPECT_NE(out.events.find("messages.tsv:" + std::to_string(line) + ": the line is not valid UTF-8"),
            std::string::npos);
}

// The game changes a stored setting through the automation interface, again
// and again, and is killed with SIGKILL at a random moment, 50 times over.
// Each time the store must reopen cleanly (nothing set aside) holding no
// value but one the game had written by then: the last saved, old or new.
TEST_F(GameProcessTest, KilledWhileChangingASettingTheStoreReopensWithAWrittenValue) {
  const fs::path events = dir_ / "events.jsonl";
  std::mt19937 random(25);
  std::uniform_int_distribution<int> delayMs(0, 750);
  const std::string kCallDone = "\"command\": \"call\", \"status\": \"done\"";
  std::vector<int> doneInRound;
  int sawSaves = 0;
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    // Values "R<round>-<n>", so that a value kept from an earlier round is known as old.
    std::string script;
    for (int i = 1; i <= 4000; ++i) {
      script += "{\"call\": \"OnChangeLanguage\", \"component\": \"KRV_SettingsController\", \"args\": [\"R" +
                std::to_string(round) + "-" + std::to_string(i) + "\"]}\n{\"wait\": 0.05}\n";
    }
    script += "{\"wait\": 1000000}\n";  // the game never ends by itself before the kill
    const fs::path scriptFile = writeScript(script);
    fs::remove(events);  // the last round's log must not pass for this one's
    const pid_t pid = start({"--script", scriptFile.string()}, "", events.string());
    // The random moment counts from the first finished change, not from the
    // start: on a loaded machine loading the scene alone can outlast the delay,
    // and a kill before any change tests nothing.
    bool changing = false;
    for (int waited = 0; waited < 60000 && !changing; waited += 5) {
      changing = readAll(events).find(kCallDone) != std::string::npos;
      if (!changing) ::usleep(5000);
    }
    ::usleep(static_cast<useconds_t>(delayMs(random)) * 1000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before it was killed; give it more to do";
    ASSERT_TRUE(changing) << "the game made no change within a minute";

    // The call commands the game had finished: "script" events of even index.
    const std::string log = readAll(events);
    int done = 0;
    for (std::size_t at = log.find(kCallDone); at != std::string::npos; at = log.find(kCallDone, at + 1)) {
      ++done;
    }
    doneInRound.push_back(done);
    engine::Log storeLog;
    storeLog.setEchoToStderr(false);
    std::vector<std::string> errors;
    storeLog.addSink([&](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    engine::KeyValueStore store(engine::KeyValueStore::fileIn(dir_ / "data"), storeLog);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_TRUE(errors.empty()) << errors.front();
    if (store.hasKey("lang")) {
      const std::string lang = store.getString("lang");
      int inRound = -1, n = -1;
      ASSERT_EQ(std::sscanf(lang.c_str(), "R%d-%d", &inRound, &n), 2) << lang;
      ASSERT_GE(inRound, 0);
      ASSERT_LE(inRound, round) << lang;
      EXPECT_GE(n, 1);
      EXPECT_LE(n, doneInRound[static_cast<std::size_t>(inRound)]) << lang << ": a value the game had not yet written";
      sawSaves += inRound == round;
    }
  }
  for (const auto& entry : fs::directory_iterator(dir_ / "data")) {
    EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
  }
  // Many rounds must have got past a save of their own, or the test did not test it.
  EXPECT_GE(sawSaves, 15);
}

}  // namespace
