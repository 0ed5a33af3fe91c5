#include "app/GameHost.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/ComponentCatalog.h"
#include "app/DeveloperOverlayFeed.h"
#include "app/EventLogWriter.h"
#include "app/ScriptRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AutomationAvatar.h"
#include "engine/core/ContentDirectory.h"
#include "engine/core/EventStream.h"
#include "engine/input/Input.h"
#include "engine/input/SdlGamepads.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Localization.h"
#include "engine/platform/LogFile.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/FrameLimiter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/scene/register/EngineComponents.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/services/KRV_DeploymentSettings.h"


namespace app {

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
constexpr const char* kWalkKey = "Up";

}  // namespace

GameHost::GameHost(LaunchOptions options) : options_(std::move(options)) {}

GameHost::~GameHost() {
  gamepads_.reset();
  script_.reset();
  events_.reset();
}

int GameHost::setUp(std::string& error) {
  world_.log().setEchoToStderr(true);
  world_.log().setMinimumEchoLevel(options_.headless ? engine::LogLevel::Warning : engine::LogLevel::Info);
  // Headless runs are tests and bots, which keep their own logs; a player's run keeps one on disk.
  if (!options_.headless) {
    logFile_ = std::make_unique<engine::LogFile>();
    std::string reason;
    if (logFile_->open(engine::resolveStateDirectory(), &reason)) {
      logFile_->attach(world_.log());
      world_.log().info("log file: " + logFile_->path().string());
    } else {
      world_.log().warning(reason + "; playing on without a log file");
      logFile_.reset();
    }
  }
  if (!options_.eventsPath.empty()) {
    std::FILE* out = options_.eventsPath == "-" ? stdout : std::fopen(options_.eventsPath.c_str(), "w");
    if (!out) {
      error = "cannot write the event log to '" + options_.eventsPath + "' (" + std::strerror(errno) + ")";
      return kExitBadInput;
    }
    events_ = std::make_unique<EventLogWriter>(world_, out, options_.eventsPath != "-");
  }
  world_.random().setSeed(options_.seed.value_or(1));

  // Settings first: the store and the tables are read by the first scene.
  auto& application = world_.service<engine::Application>();
  const std::filesystem::path dataDir = engine::resolveDataDirectory(options_.dataDir);
  application.openStore(dataDir);
  // Navmeshes are cached beside the settings; a changed level rebuilds its own.
  if (!dataDir.empty()) world_.service<engine::NavMeshSurface>().cacheDirectory = (dataDir / "navcache").string();
  const std::string content = engine::contentDirectory();
  application.contentDirectory = content;
  world_.log().info("content from " + content);
  if (!options_.deploymentPath.empty() &&
      !world_.service<game::KRV_DeploymentSettings>().load(options_.deploymentPath)) {
    error = "cannot read the deployment settings '" + options_.deploymentPath + "'";
    return kExitBadInput;
  }
  // A desktop window asks the interfaces whether the machine is online; headless and
  // off-screen runs (tests, CI) count as online unless a test says otherwise.
  application.probeReachability = !options_.headless && !options_.offscreen;
  if (!options_.headless && !options_.offscreen) {
    // SDL starts the desktop's opener directly, with no shell in between.
    application.urlOpener = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
  }
  if (!application.loadLocalization(content + "/localisation")) {
    world_.log().warning("no localisation tables in '" + content + "/localisation'; texts show their keys");
  }
  // As the menus would set them.
  if (options_.difficulty) application.store().setInt("diff", *options_.difficulty);
  if (options_.language) {
    const auto& languages = application.localization().languages();
    if (std::find(languages.begin(), languages.end(), *options_.language) == languages.end()) {
      error = "unknown language '" + *options_.language + "'";
      return kExitBadInput;
    }
    application.store().setString("lang", *options_.language);
  }

  auto& input = world_.service<engine::Input>();
  input.setScreenSize(options_.width, options_.height);
#if defined(__ANDROID__)
  // A phone is played by touch until a key or a controller says otherwise.
  input.setLastDevice(engine::InputDevice::Touch);
#endif
  world_.service<engine::EventSystem>();
  // F3 in every scene: the overlay lives in the world, which outlives scene loads.
  world_.service<engine::DebugOverlay>();

  auto& audio = world_.service<engine::AudioSystem>();
  audio.open((options_.headless || options_.offscreen) && !options_.soundDevice ? engine::AudioBackendChoice::Silent
                                                                               : engine::AudioBackendChoice::Device);
  if (audio.loadClips(engine::AudioSystem::defaultSoundsFolder()) == 0) {
    world_.log().warning("no sounds found in '" + engine::AudioSystem::defaultSoundsFolder() + "'");
  }

  registry_ = std::make_unique<engine::ComponentRegistry>();
  registerAllComponents(*registry_);
  scenes_ = std::make_unique<engine::SceneLibrary>(*registry_, engine::SceneLibrary::contentFolders(content));
  std::string indexError;
  if (!scenes_->loadIndex(&indexError)) {
    error = "cannot read the scene table: " + indexError;
    if (!std::filesystem::is_regular_file(std::filesystem::path(content) / "scenes" / "index.json")) {
      error += "\n" + engine::describeContentSearch();
    }
    return kExitFatal;
  }
  // A scene is read again when it is loaded again; the game keeps no copy of its files.
  scenes_->setKeepFilesAfterLoad(false);
  scenes_->install(world_);
  engine::routeAnimationEventsToOperations(world_, *registry_);
  world_.AddSceneLoadedListener([this](const engine::SceneInfo& scene) {
    engine::EventStream::Emit(world_, "scene_loaded", {{"index", scene.index}, {"name", scene.name}});
  });

  if (!options_.scriptPath.empty()) {
    script_ = std::make_unique<ScriptRunner>(*this);
    std::string scriptError;
    bool ok;
    if (options_.scriptPath == "-") {
      ok = script_->load(std::cin, scriptError);
    } else {
      std::error_code ec;
      if (std::filesystem::is_directory(options_.scriptPath, ec)) {
        error = "the script '" + options_.scriptPath + "' is a folder, not a file";
        return kExitBadInput;
      }
      std::ifstream in(options_.scriptPath);
      if (!in) {
        error = "cannot read the script '" + options_.scriptPath + "' (" + std::strerror(errno) + ")";
        return kExitBadInput;
      }
      ok = script_->load(in, scriptError);
    }
    if (!ok) {
      error = scriptError;
      return kExitBadInput;
    }
  }
  return 0;
}

bool GameHost::openWindow(std::string& error) {
  engine::WindowOptions w;
  w.width = options_.width;
  w.height = options_.height;
  w.fullscreen = options_.fullscreen;
  w.offscreen = options_.offscreen;
  w.vsync = !options_.offscreen;
  window_ = std::make_unique<engine::Window>();
  if (!window_->open(w, error)) {
    window_.reset();
    return false;
  }
  renderer_ = std::make_unique<engine::Renderer>(*window_);
  if (!renderer_->initialize(error)) {
    renderer_.reset();
    window_.reset();
    return false;
  }
  limiter_ = std::make_unique<engine::FrameLimiter>();
  return true;
}

void GameHost::connectDisplay() {
  auto& application = world_.service<engine::Application>();
  std::vector<engine::Resolution> offered;
  // The offscreen driver reports a mode of no size; nothing below the menus' own size is worth offering.
  for (const glm::ivec2& m : window_->displayModes()) {
    if (m.x >= 640 && m.y >= 360) offered.push_back({m.x, m.y});
  }
  std::sort(offered.begin(), offered.end(),
            [](const engine::Resolution& a, const engine::Resolution& b) { return a.width * a.height < b.width * b.height; });
  if (!offered.empty()) application.resolutions = offered;
  // What the command line gave is the window at start. The game's stored choice replaces it when the
  // settings load, except off screen: screenshots keep the size they were asked for.
  application.launchWindowFixed = options_.offscreen;
  engine::DisplaySettings current = application.display();
  current.mode = window_->fullscreen() ? engine::WindowMode::BorderlessFullscreen : engine::WindowMode::Windowed;
  current.resolution = {window_->size().x, window_->size().y};
  current.vsync = window_->vsync();
  application.setDisplay(current);
  application.displayApplier = [this](const engine::DisplaySettings& d) {
    const bool full = d.mode == engine::WindowMode::BorderlessFullscreen;
    if (!full) {
      if (window_->fullscreen()) window_->setFullscreen(false);
      window_->setWindowedSize(d.resolution.width, d.resolution.height);
    } else if (!window_->fullscreen()) {
      window_->setFullscreen(true);
    }
    // The offscreen driver has no swap control; the frame cap still holds the loop.
    if (!options_.offscreen) window_->setVsync(d.vsync);
    const auto size = window_->size();
    world_.service<engine::Input>().setScreenSize(size.x, size.y);
    world_.log().info("display: " + std::string(full ? "borderless full screen" : "windowed " + d.resolution.name()) +
                      ", vsync " + (d.vsync ? "on" : "off") + ", frame cap " +
                      (d.frameCap > 0 ? std::to_string(d.frameCap) : std::string("unlimited")));
  };
}

int GameHost::run() {
  std::string error;
  // The window first: without a display nothing else is worth starting.
  if (!options_.headless && !openWindow(error)) {
    std::fprintf(stderr,
                 "grell: cannot open a window: %s\n"
                 "Run with --headless (no window) or --offscreen (SDL_VIDEODRIVER=offscreen) on a machine "
                 "without a display.\n",
                 error.c_str());
    return kExitBadInput;
  }
  if (const int failed = setUp(error); failed != 0) {
    world_.log().error(error);
    return failed;
  }
  if (window_) {
    connectDisplay();
    const auto size = window_->size();
    world_.service<engine::Input>().setScreenSize(size.x, size.y);
    // Controllers only with a window: headless runs are fed by scripts and must not
    // depend on what happens to be plugged into the machine.
    gamepads_ = std::make_unique<engine::SdlGamepads>(world_.service<engine::Input>(), world_.log());
    std::string reason;
    if (!gamepads_->open(&reason)) {
      world_.log().warning(reason);
      gamepads_.reset();
    }
    // Screenshots are taken between frames, after the swap; a kept frame is a
    // full-size target, so only runs that take one pay for it.
    if (!options_.screenshotPath.empty() || (script_ && script_->takesScreenshots())) renderer_->setRetainFrames(true);
  }

  // Always the boot scene first: it holds the persistent managers every scene
  // relies on. A scene asked for on the command line is loaded right after it;
  // the game's boot flow sees Application::launchScene and stays there.
  auto& application = world_.service<engine::Application>();
  if (world_.buildTable().empty()) {
    world_.log().error("the scene table is empty");
    return 1;
  }
  const std::string boot = world_.buildTable().front();
  std::string target;
  if (!options_.scene.empty()) {
    const bool numeric = options_.scene.find_first_not_of("0123456789") == std::string::npos;
    if (numeric) {
      // The command line has checked that the digits fit an int.
      const unsigned long index = std::stoul(options_.scene);
      if (index < world_.buildTable().size()) target = world_.buildTable()[index];
    } else if (scenes_->sceneFile(options_.scene)) {
      target = options_.scene;
    }
    if (target.empty()) {
      world_.log().error("unknown scene '" + options_.scene + "'");
      return kExitBadInput;
    }
    if (target != boot) application.launchScene = target;
  }
  if (!world_.LoadSceneNow(boot, &error)) {
    world_.log().error("scene '" + boot + "' failed to load: " + error);
    return 1;
  }
  if (!application.launchScene.empty()) {
    // One empty frame lets the boot objects start (the settings load) before the launch scene arrives.
    world_.step(0.0f);
  }
  if (!application.launchScene.empty() && !world_.LoadSceneNow(application.launchScene, &error)) {
    world_.log().error("scene '" + application.launchScene + "' failed to load: " + error);
    return 1;
  }

  const bool fixedFrames = options_.headless || options_.offscreen;
  // Soaks and bots must tell a hang from a slow run: a frame that never ends
  // is aborted from beside the loop, so the sanitizers print where it was.
  std::atomic<long> framesRun{0};
  std::atomic<bool> loopDone{false};
  std::thread watchdog;
  if (options_.watchdogSeconds) {
    watchdog = std::thread([&framesRun, &loopDone, limit = *options_.watchdogSeconds] {
      long seen = -1;
      auto since = std::chrono::steady_clock::now();
      while (!loopDone.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long now = framesRun.load();
        if (now != seen) {
          seen = now;
          since = std::chrono::steady_clock::now();
        } else if (std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count() > limit) {
          std::fprintf(stderr, "grell: watchdog: frame %ld has taken more than %.1f s; aborting\n", now + 1, limit);
          std::abort();
        }
      }
    });
  }
  struct StopWatchdog {
    std::atomic<bool>& done;
    std::thread& thread;
    ~StopWatchdog() {
      done = true;
      if (thread.joinable()) thread.join();
    }
  } stopWatchdog{loopDone, watchdog};
  // A sound device plays in real time: fixed frames heard through it keep its pace.
  const auto paceStart = std::chrono::steady_clock::now();
  long pacedFrames = 0;
  while (!shouldQuit()) {
    ++framesRun;
    if (window_ && !pumpWindowEvents()) break;
    if (script_) script_->update();
    if (driver_) driver_();
    if (shouldQuit()) break;
    float dt = kFixedFrame;
    if (fixedFrames && options_.soundDevice) {
      std::this_thread::sleep_until(paceStart + std::chrono::duration<double>(kFixedFrame * static_cast<double>(++pacedFrames)));
    }
    if (!fixedFrames) {
      // The player's frame cap holds the loop (its default is the game's own 60); 0 runs unlimited.
      const int cap = application.display().frameCap;
      limiter_->setTargetFrameRate(cap > 0 ? cap : -1);
      dt = static_cast<float>(limiter_->waitForNextFrame());
    }
    frame(dt);
    if (events_ && !events_->writeError().empty()) break;
    if (application.quitRequested() && quitCode_ < 0) quitCode_ = application.quitCode();
    if (options_.quitAfter && world_.time().time() + 1e-9 >= *options_.quitAfter && quitCode_ < 0) quitCode_ = 0;
    if (script_ && script_->finished() && !script_->failed() && !options_.quitAfter && quitCode_ < 0 && !window_) {
      // A headless run with a script and no other end stops when the script is done.
      quitCode_ = 0;
    }
  }
  if (!options_.screenshotPath.empty() && renderer_) {
    if (!renderer_->saveScreenshot(options_.screenshotPath, &error)) {
      world_.log().error("screenshot failed: " + error);
      if (quitCode_ == 0) quitCode_ = 1;
    }
  }
  int code = quitCode_ < 0 ? 0 : quitCode_;
  engine::EventStream::Emit(world_, "quit", {{"code", code}});
  // A run whose log was lost cannot be read as a success by whoever asked for it.
  if (events_ && !events_->writeError().empty()) {
    std::fprintf(stderr, "grell: writing the event log to '%s' failed: %s\n", options_.eventsPath.c_str(),
                 events_->writeError().c_str());
    if (code == 0) code = kExitFatal;
  }
  return code;
}

void GameHost::frame(float dt) {
  world_.step(dt);
  feedDeveloperOverlay(world_);
  if (renderer_) {
    renderer_->render(world_);
    window_->swap();
  }
  applyCursor();
}

bool GameHost::shouldQuit() const { return quitCode_ >= 0; }

void GameHost::applyCursor() {
  if (!window_ || options_.offscreen) return;
  auto& input = world_.service<engine::Input>();
  const bool locked = input.cursorLockState() == engine::CursorLockMode::Locked;
  if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != locked) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(input.cursorVisible() && !locked ? SDL_ENABLE : SDL_DISABLE);
  if (input.textInputActive() != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (input.textInputActive()) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
}

bool GameHost::pumpWindowEvents() {
  auto& input = world_.service<engine::Input>();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (window_->handleEvent(e)) {
      if (window_->closeRequested()) {
        quitCode_ = 0;
        return false;
      }
      const auto size = window_->size();
      input.setScreenSize(size.x, size.y);
      continue;
    }
    if (gamepads_ && gamepads_->handleEvent(e)) continue;
    switch (e.type) {
      case SDL_QUIT: quitCode_ = 0; return false;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11) {
          // Through the display settings, so that the settings page shows what the window is.
          auto& application = world_.service<engine::Application>();
          engine::DisplaySettings d = application.display();
          d.mode = window_->fullscreen() ? engine::WindowMode::Windowed : engine::WindowMode::BorderlessFullscreen;
          application.setDisplay(d);
          break;
        }
        if (e.key.keysym.sym == SDLK_AC_BACK) input.injectKeyDown("Escape");
        input.injectKeyDown(SDL_GetKeyName(e.key.keysym.sym));
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_AC_BACK) input.injectKeyUp("Escape");
        input.injectKeyUp(SDL_GetKeyName(e.key.keysym.sym));
        break;
      case SDL_TEXTINPUT: input.injectText(e.text.text); break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.injectMousePosition(input.windowToScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
        // Window y grows downward; the game's y grows upward.
        input.injectMouseDelta({static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        input.injectMousePosition(input.windowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
        input.injectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: input.injectMouseScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)}); break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const auto size = window_->size();
        const engine::Vec2 p = input.windowToScreen({e.tfinger.x * size.x, e.tfinger.y * size.y});
        const int id = static_cast<int>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) input.injectTouchBegan(id, p);
        if (e.type == SDL_FINGERMOTION) input.injectTouchMoved(id, p);
        if (e.type == SDL_FINGERUP) input.injectTouchEnded(id, p);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.releaseAll();
        // A minimised window is the desktop's background; restoring it brings the app back.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) world_.service<engine::Application>().notifyForeground(false);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) world_.service<engine::Application>().notifyForeground(true);
        break;
      case SDL_APP_WILLENTERBACKGROUND: world_.service<engine::Application>().notifyForeground(false); break;
      case SDL_APP_DIDENTERFOREGROUND: world_.service<engine::Application>().notifyForeground(true); break;
      default: break;
    }
  }
  return true;
}

// ---------------------------------------------------------------- ScriptHost

void GameHost::setKey(const std::string& key, bool down) {
  auto& input = world_.service<engine::Input>();
  if (down) {
    input.injectKeyDown(key);
  } else {
    input.injectKeyUp(key);
  }
}

bool GameHost::isKnownKey(const std::string& key) const { return engine::Input::IsKnownKeyName(key); }

void GameHost::addMouseDelta(float dx, float dy) { world_.service<engine::Input>().injectMouseDelta({dx, dy}); }

void GameHost::pointer(int fingerId, PointerPhase phase, engine::Vec2 p) {
  auto& input = world_.service<engine::Input>();
  switch (phase) {
    case PointerPhase::Down: input.injectTouchBegan(fingerId, p); break;
    case PointerPhase::Move: input.injectTouchMoved(fingerId, p); break;
    case PointerPhase::Up: input.injectTouchEnded(fingerId, p); break;
  }
}

std::optional<engine::Vec2> GameHost::screenPointOf(engine::GameObject& object) {
  engine::Vec2 centre;
  if (!engine::EventSystem::ScreenCenterOf(object, centre)) return std::nullopt;
  return centre;
}

std::vector<engine::Vec2> GameHost::visibleControlPoints() {
  std::vector<engine::Vec2> points;
  for (engine::Selectable* control : world_.FindObjectsOfType<engine::Selectable>()) {
    engine::Vec2 centre;
    if (control->IsInteractable() && engine::EventSystem::ScreenCenterOf(control->gameObject(), centre)) {
      points.push_back(centre);
    }
  }
  return points;
}

engine::Component* GameHost::findComponent(engine::GameObject& object, const std::string& type,
                                           std::string& reason) const {
  for (const auto& c : object.components()) {
    if (c->destroyRequested()) continue;
    const engine::ComponentType* t = registry_->typeOf(*c);
    if (t && (type.empty() || t->name() == type)) return c.get();
  }
  reason = "'" + object.path() + "' has no " + (type.empty() ? std::string("registered component") : type);
  return nullptr;
}

bool GameHost::call(engine::GameObject* object, const std::string& component, const std::string& op,
                    const nlohmann::json& args, std::string& reason) {
  engine::Component* target = nullptr;
  if (object) {
    target = component.empty() ? findComponent(*object, component, reason)
                               : registry_->findComponent(*object, component);
  } else if (!component.empty()) {
    target = registry_->findFirst(world_, component);
  }
  if (!target) {
    if (reason.empty()) reason = "no " + (component.empty() ? std::string("component") : component) + " to call " + op + " on";
    return false;
  }
  return registry_->call(*target, op, args, &reason);
}

bool GameHost::set(engine::GameObject& object, const std::string& component, const std::string& field,
                   const nlohmann::json& value, std::string& reason) {
  // The object's own active flag: what a scene brings into play later (an item a puzzle makes).
  if (component.empty() && field == "active") {
    if (!value.is_boolean()) {
      reason = "\"active\" takes true or false";
      return false;
    }
    object.SetActive(value.get<bool>());
    return true;
  }
  engine::Component* target = findComponent(object, component, reason);
  return target && registry_->set(*target, field, value, &reason, &scenes_->tagsAndLayers());
}

bool GameHost::inspect(engine::GameObject& object, const std::string& component, nlohmann::ordered_json& out,
                       std::string& reason) {
  bool any = false;
  for (const auto& c : object.components()) {
    if (c->destroyRequested()) continue;
    const engine::ComponentType* t = registry_->typeOf(*c);
    if (!t || (!component.empty() && t->name() != component)) continue;
    out[t->name()] = nlohmann::ordered_json::parse(registry_->inspect(*c).dump());
    any = true;
  }
  if (!any) reason = "'" + object.path() + "' has no " + (component.empty() ? std::string("registered component") : component);
  return any;
}

bool GameHost::teleportPlayer(const engine::Vec3& position, std::string& reason) {
  auto* avatar = world_.service<engine::AutomationAvatars>().get();
  if (!avatar) {
    reason = "this scene has no player";
    return false;
  }
  return avatar->teleportTo(position, reason);
}

bool GameHost::lookAt(const engine::Vec3& position, std::string& reason) {
  auto* avatar = world_.service<engine::AutomationAvatars>().get();
  if (!avatar) {
    reason = "this scene has no player";
    return false;
  }
  return avatar->lookToward(position, reason);
}

ScriptHost::WalkStatus GameHost::walkToward(const engine::Vec3& target, std::string& reason) {
  auto* avatar = world_.service<engine::AutomationAvatars>().get();
  if (!avatar) {
    reason = "this scene has no player";
    return WalkStatus::Failed;
  }
  const engine::Vec3 feet = avatar->feetPosition();
  const engine::Vec3 flat(target.x - feet.x, 0, target.z - feet.z);
  if (glm::length(flat) < 0.4f && std::fabs(target.y - feet.y) < 1.5f) return WalkStatus::Arrived;
  // Head for the next corner of the navmesh path, with ordinary input: turn the view and hold W.
  engine::Vec3 next = target;
  auto& nav = world_.service<engine::NavMeshSurface>();
  if (nav.hasMesh()) {
    std::vector<engine::Vec3> corners;
    nav.navMesh().findPath(feet, target, corners);
    for (const auto& c : corners) {
      if (glm::length(engine::Vec3(c.x - feet.x, 0, c.z - feet.z)) > 0.3f) {
        next = c;
        break;
      }
    }
    if (corners.empty()) {
      reason = "no path on the navmesh to the target";
      return WalkStatus::Failed;
    }
  }
  engine::Vec3 eye = next;
  eye.y = feet.y + 1.2f;
  if (!avatar->lookToward(eye, reason)) return WalkStatus::Failed;
  if (!walking_) {
    // The arrow walks whatever keys the player has chosen (W may have been given to another action).
    setKey(kWalkKey, true);
    walking_ = true;
  }
  return WalkStatus::Walking;
}

void GameHost::stopWalking() {
  if (walking_) setKey(kWalkKey, false);
  walking_ = false;
}

bool GameHost::screenshot(const std::string& path, std::string& reason) {
  if (!renderer_) {
    reason = "screenshots need a rendered run (--offscreen or a window)";
    return false;
  }
  return renderer_->saveScreenshot(path, &reason);
}

void GameHost::requestQuit(int code) {
  if (quitCode_ < 0 || code > quitCode_) quitCode_ = code;
}

}  // namespace app
