#pragma once

#include <string>
#include <vector>

namespace engine {

enum class WindowMode { Windowed, BorderlessFullscreen };

struct Resolution {
  int width = 1280;
  int height = 720;
  bool operator==(const Resolution&) const = default;
  /// "1280x720".
  std::string name() const;
  /// Reads "1280x720"; false (and `out` untouched) for anything else.
  static bool Parse(const std::string& text, Resolution& out);
};

// How the player wants the game shown. The game asks for it through the
// application; the host (a real window) applies it. Without a window it is
// only remembered, so the same choices run the same headless.
struct DisplaySettings {
  WindowMode mode = WindowMode::Windowed;
  /// Window size in windowed mode. [Units: screen px]
  Resolution resolution;
  bool vsync = true;
  /// Frames per second the loop is held to; 0 runs unlimited. 60 is the game's own rate. [Units: 1/s] [Limits: >= 0]
  int frameCap = 60;
  bool operator==(const DisplaySettings&) const = default;
};

/// Offered when the host knows no better (headless runs, a display that lists no modes).
std::vector<Resolution> DefaultResolutions();

}  // namespace engine
