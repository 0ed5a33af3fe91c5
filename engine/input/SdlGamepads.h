#pragma once

#include <map>
#include <string>

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class Input;
class Log;

// SDL's game controllers, fed into Input: opens every controller SDL knows
// (its built-in mapping database, plus SDL_GAMECONTROLLERCONFIG when set),
// follows hot-plugging, and turns button and axis events into the named
// buttons and axes of Input. Every connected controller drives the same
// player. The app hands it its SDL events; a test may do the same.
class SdlGamepads {
 public:
  SdlGamepads(Input& input, Log& log);
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  /// Starts SDL's controller subsystem and opens what is already plugged in;
  /// false (with a reason) when SDL cannot, and the game plays on without controllers.
  bool open(std::string* reason = nullptr);
  /// True when the event was a controller's (and has been passed on).
  bool handleEvent(const SDL_Event& event);
  int connected() const { return static_cast<int>(controllers_.size()); }

 private:
  void add(int deviceIndex);
  void remove(int instanceId);

  Input& input_;
  Log& log_;
  bool open_ = false;
  std::map<int, _SDL_GameController*> controllers_;  // by joystick instance id
};

}  // namespace engine
