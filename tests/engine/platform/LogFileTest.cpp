/*
 * Runs LogFile against real temporary folders to check rotation between sessions, the size cap and
 * the reasons given when opening fails, then checks how the state folder is derived from two
 * paths. A log file is opened first and then either attached to a Log or written to directly.
 */
#include "engine/platform/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed text
// search.
std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The name comes from the running test, so this can only be created inside a test body. The
// constructor clears leftovers but does not create the folder.
struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("grell-logfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempFolder() { fs::remove_all(path); }
  ~TempFolder() { fs::remove_all(path); }
};

}  // namespace

TEST(LogFileTest, EachSessionRotatesTheEarlierOnesAndKeepsThree) {
  TempFolder tmp;
  for (int session = 1; session <= 5; ++session) {
    // Both objects live for one pass, so each session's file is closed before the next open
    // rotates it.
    engine::Log log;
    log.setEchoToStderr(false);
    engine::LogFile file;
    ASSERT_TRUE(file.open(tmp.path / "grell"));
    file.attach(log);
    log.warning("session " + std::to_string(session));
  }
  EXPECT_NE(readAll(tmp.path / "grell/grell.log").find("[warning] session 5"), std::string::npos);
  // After five sessions, grell.log holds session 5, .1 holds 4 and .3 holds 2; session 1 has been
  // dropped.
  EXPECT_NE(readAll(tmp.path / "grell/grell.log.1").find("session 4"), std::string::npos);
  EXPECT_NE(readAll(tmp.path / "grell/grell.log.3").find("session 2"), std::string::npos);
  EXPECT_FALSE(fs::exists(tmp.path / "grell/grell.log.4"));
}

TEST(LogFileTest, StopsWritingAtTheCapAndSaysSo) {
  TempFolder tmp;
  engine::LogFile file;
  ASSERT_TRUE(file.open(tmp.path));
  const std::string line(64 * 1024, 'x');
  // Offers 100 lines of 64 KiB, about 6.25 MiB, which has to exceed kMaxBytes for the cap to be
  // reached.
  for (int i = 0; i < 100; ++i) file.write(engine::LogLevel::Info, line);
  const auto size = fs::file_size(file.path());
  // The extra 200 bytes leave room for the closing note. The file is still open here, so only
  // flushed output is seen.
  EXPECT_LE(size, static_cast<std::uintmax_t>(engine::LogFile::kMaxBytes) + 200);
  EXPECT_NE(readAll(file.path()).find("log file full"), std::string::npos);
}

TEST(LogFileTest, AFolderThatCannotBeWrittenGivesAReason) {
  TempFolder tmp;
  fs::create_directories(tmp.path);
  std::ofstream(tmp.path / "not-a-folder") << "x";
  engine::LogFile file;
  std::string reason;
  EXPECT_FALSE(file.open(tmp.path / "not-a-folder", &reason));
  EXPECT_NE(reason.find("not-a-folder"), std::string::npos);
  // An empty path is what resolveStateDirectory returns when it has neither folder to go by.
  EXPECT_FALSE(file.open({}, &reason));
  EXPECT_NE(reason.find("XDG_STATE_HOME"), std::string::npos);
}

TEST(LogFileTest, StateFolderFollowsTheXdgRules) {
  EXPECT_EQ(engine::resolveStateDirectory("/xdg/state", "/home/p"), fs::path("/xdg/state/grell"));
  // A relative state path is ignored as if it were unset, and the home folder is used.
  EXPECT_EQ(engine::resolveStateDirectory("relative", "/home/p"), fs::path("/home/p/.local/state/grell"));
  EXPECT_EQ(engine::resolveStateDirectory(nullptr, "/home/p"), fs::path("/home/p/.local/state/grell"));
  EXPECT_EQ(engine::resolveStateDirectory(nullptr, nullptr), fs::path());
}
