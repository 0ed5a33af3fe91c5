// F3 shows the developer overlay in every scene, with what the scene has.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameHost.h"
#include "app/LaunchOptions.h"
#include "engine/render/DebugOverlay.h"

namespace {

namespace fs = std::filesystem;

struct SceneCase {
  const char* scene;
  const char* grellLine;  ///< how the overlay's Grell line starts
};

// GoogleTest finds this by argument-dependent lookup and prints the scene's name for a failed case
// instead of the struct's raw bytes.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

class DeveloperOverlay : public ::testing::TestWithParam<SceneCase> {};

TEST_P(DeveloperOverlay, F3TogglesItInEveryScene) {
  const SceneCase& c = GetParam();
  // The process id keeps test processes that run side by side out of each other's folder;
  // leftovers under the same id are removed first.
  const fs::path dir = fs::temp_directory_path() / ("grell_overlay_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // F3 is pressed once, half a second in, and the second wait gives the overlay time to fill its
  // lines. The temporary stream closes at the end of this statement, so the host finds the whole
  // script on disk.
  std::ofstream(dir / "script.jsonl") << "{\"wait\": 0.5}\n{\"key\": \"F3\"}\n{\"wait\": 0.5}\n";
  app::LaunchOptions options;
  options.headless = true;
  options.scene = c.scene;
  options.seed = 3;
  options.dataDir = (dir / "data").string();
  options.scriptPath = (dir / "script.jsonl").string();
  app::GameHost host(options);
  ASSERT_EQ(host.run(), 0);
  // The world outlives run, so the overlay can be read as the script left it.
  const engine::DebugOverlay* overlay = host.world().findService<engine::DebugOverlay>();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->visible());
  std::string all;
  for (const auto& line : overlay->lines()) all += line.text + "\n";
  EXPECT_NE(all.find(std::string("scene: ") + c.scene), std::string::npos) << all;
  EXPECT_NE(all.find(c.grellLine), std::string::npos) << all;
  fs::remove_all(dir);
}

// The intro's text is only the start of the line and would also match a scene without a Grell; the
// school must show a noise level.
INSTANTIATE_TEST_SUITE_P(Scenes, DeveloperOverlay,
                         ::testing::Values(SceneCase{"StartMenu", "grell: none in this scene"},
                                           SceneCase{"MainMenu", "grell: none in this scene"},
                                           SceneCase{"KRV_Intro", "grell: "},
                                           SceneCase{"KRV_School Scene", "noise level: "}));

}  // namespace
