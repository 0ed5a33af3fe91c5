#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldService.h"
#include "engine/platform/DisplaySettings.h"

namespace engine {

class KeyValueStore;
class Localization;
class World;

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

// The application-level services behaviours reach through the world: the
// persistent store, the localisation tables, the quality level, the screen
// sleep setting, opening web addresses and network reachability. The host
// opens the store and loads the tables; a bare test world gets an in-memory
// store and no tables.
class Application : public WorldService {
 public:
  explicit Application(World& world);
  ~Application() override;

  void tick(FrameStage stage) override;

  /// Opens the store file in `directory` (empty: in memory only), replacing the current store.
  void openStore(const std::filesystem::path& directory);
  KeyValueStore& store();
  /// Loads every table of `directory`; false when none could be read.
  bool loadLocalization(const std::filesystem::path& directory);
  Localization& localization();

  /// Engine quality level, 0..2.
  int qualityLevel() const { return qualityLevel_; }
  void setQualityLevel(int level);
  static constexpr int kQualityLevels = 3;

  /// What the player chose for the window; `displayApplier` (set by a host with a window) carries it out.
  const DisplaySettings& display() const { return display_; }
  void setDisplay(const DisplaySettings& display);
  std::function<void(const DisplaySettings&)> displayApplier;
  /// The window the run was started with stays until the player changes it (off-screen runs).
  bool launchWindowFixed = false;
  /// Window sizes the display offers, smallest first; the host fills it from the screen's modes.
  std::vector<Resolution> resolutions = DefaultResolutions();

  /// -1 dims normally; any other value keeps the screen on (desktop: no effect besides the flag).
  int sleepTimeout = -1;
  static constexpr int kNeverSleep = -2;

  /// Opening a web address is left to the host (a browser on desktop, started without a shell);
  /// only http and https addresses are handed on. Every request is recorded for tests.
  void openURL(const std::string& url);
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  std::function<void(const std::string&)> urlOpener;

  /// The device's own report of a network connection, not a request to a server.
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalArea;
  /// When set, the report is refreshed from the network interfaces (desktop: any non-loopback one up).
  bool probeReachability = false;
  /// Seconds between refreshes of the report. [Units: s, unscaled] [Limits: > 0]
  float reachabilityProbeInterval = 0.5f;
  static NetworkReachability ProbeInterfaces();

  /// The user's data directory (empty in tests that keep everything in memory) and the content folder.
  std::filesystem::path dataDirectory;
  std::filesystem::path contentDirectory;

  /// The host reports the app going to the background (false) and coming back (true).
  int AddFocusListener(std::function<void(bool foreground)> listener);
  void RemoveFocusListener(int id);
  void notifyForeground(bool foreground);

  /// The scene named on the command line; the game's boot flow goes there
  /// instead of the start menu. Empty in a normal start.
  std::string launchScene;

  /// Asks the host to end the process with this code at the end of the frame.
  void quit(int code = 0);
  bool quitRequested() const { return quitRequested_; }
  int quitCode() const { return quitCode_; }

 private:
  World& world_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<Localization> localization_;
  int qualityLevel_ = 1;
  DisplaySettings display_;
  std::vector<std::string> openedURLs_;
  std::vector<std::pair<int, std::function<void(bool)>>> focusListeners_;
  int nextFocusListener_ = 1;
  float probeLeft_ = 0;
  bool quitRequested_ = false;
  int quitCode_ = 0;
};

}  // namespace engine
