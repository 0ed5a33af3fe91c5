/*
 * Opens game controllers through SDL and passes their input to Input as named button and axis
 * calls. Open controllers sit in a map keyed by instance id, filled by open() and by hot-plug
 * events, and each change to it while running reports the new count to Input. Button and axis
 * calls carry no controller id, so all devices merge into one stream.
 */
#include "engine/input/SdlGamepads.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// SDL's axes run -32768..32767 with y down; the game's y is up.
float axisValue(SDL_GameControllerAxis axis, Sint16 raw) {
  // The negative side has one step more than the positive, so each has its own divisor: -32768
  // gives -1 and 32767 gives 1. On a y axis, raw -32768 (fully up) then becomes +1.
  const float v = raw < 0 ? raw / 32768.0f : raw / 32767.0f;
  return (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) ? -v : v;
}

}  // namespace

SdlGamepads::SdlGamepads(Input& input, Log& log) : input_(input), log_(log) {}

// Controllers are closed before the subsystem that owns them quits; after a failed open() there is
// nothing to quit.
SdlGamepads::~SdlGamepads() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  controllers_.clear();
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::open(std::string* reason) {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    if (reason) *reason = std::string("no game controllers: ") + SDL_GetError();
    return false;
  }
  open_ = true;
  // Controllers already plugged in also arrive as "added" events; opening twice is harmless.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) add(i);
  return true;
}

void SdlGamepads::add(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // A device index shifts as controllers come and go; the instance id stays for the whole
  // connection and is what removal events carry.
  const int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // SDL counts opens, so a second open of the same controller would need a second close.
  if (controllers_.count(id)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    log_.warning(std::string("controller ") + std::to_string(deviceIndex) + " cannot be opened: " + SDL_GetError());
    return;
  }
  controllers_[id] = controller;
  const char* name = SDL_GameControllerName(controller);
  log_.info(std::string("controller connected: ") + (name ? name : "unnamed"));
  input_.setGamepadCount(connected());
}

void SdlGamepads::remove(int instanceId) {
  auto it = controllers_.find(instanceId);
  if (it == controllers_.end()) return;
  // The name belongs to the controller, so it is read before the close.
  const char* name = SDL_GameControllerName(it->second);
  log_.info(std::string("controller disconnected: ") + (name ? name : "unnamed"));
  SDL_GameControllerClose(it->second);
  controllers_.erase(it);
  input_.setGamepadCount(connected());
}

bool SdlGamepads::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    // For an added controller `which` is a device index, for a removed one it is an instance id.
    case SDL_CONTROLLERDEVICEADDED: add(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: remove(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (name) input_.injectGamepadButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
      if (const char* name = SDL_GameControllerGetStringForAxis(axis)) input_.injectGamepadAxis(name, axisValue(axis, e.caxis.value));
      return true;
    }
    case SDL_CONTROLLERDEVICEREMAPPED: return true;
    default: return false;
  }
}

}  // namespace engine
