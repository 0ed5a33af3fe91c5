#pragma once

#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
  std::string title = "Grell";
  /// Window size in screen pixels. [Limits: >= 16]
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  /// Never shown on screen (tests, benchmarks, screenshots).
  bool hidden = false;
  /// Renders without any display through SDL's offscreen driver (EGL on Mesa).
  bool offscreen = false;
};

// An SDL window with an OpenGL 3.3 core context. One per process; the
// renderer draws into it and swap() presents the frame.
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window and its GL context; on failure fills `error` with what went wrong and how to run without a
  /// display, and leaves nothing open.
  bool open(const WindowOptions& options, std::string& error);
  void close();
  bool isOpen() const { return window_ != nullptr; }

  SDL_Window* sdlWindow() const { return window_; }
  /// Size in screen pixels.
  glm::ivec2 size() const;
  /// Size of the GL drawable in pixels (larger than size() on high-density screens).
  glm::ivec2 drawableSize() const;

  bool fullscreen() const { return fullscreen_; }
  bool setFullscreen(bool fullscreen);
  bool toggleFullscreen() { return setFullscreen(!fullscreen_); }
  /// Size of the window when not full screen. [Units: screen px]
  bool setWindowedSize(int width, int height);
  /// The sizes the window's display offers, largest first, without repeats; empty when it lists none.
  std::vector<glm::ivec2> displayModes() const;
  bool vsync() const { return vsync_; }
  /// False when the driver refuses (the offscreen driver has no vsync).
  bool setVsync(bool vsync);

  /// Presents the frame drawn since the last swap.
  void swap();
  /// True when the event was about this window (resize, close); `closeRequested()` then tells a close.
  bool handleEvent(const SDL_Event& event);
  bool closeRequested() const { return closeRequested_; }

  std::string videoDriver() const;
  /// "4.5 (Core Profile) Mesa ..." and "llvmpipe (...)"; empty before open().
  const std::string& glVersion() const { return glVersion_; }
  const std::string& glRenderer() const { return glRenderer_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool vsync_ = false;
  bool closeRequested_ = false;
  bool ownsVideo_ = false;  // holds one reference on SDL's video subsystem
  std::string glVersion_;
  std::string glRenderer_;
};

}  // namespace engine
