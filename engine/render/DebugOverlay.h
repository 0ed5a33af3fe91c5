#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/WorldService.h"

namespace engine {

class World;

// The developer overlay's content: the game sets keyed text lines (the
// Grell's state, the noise level) and keyed 3-D line strips (a navmesh path)
// whenever it likes; the renderer draws them, with the frame time, while the
// overlay is shown. The toggle key is read from the world's Input, so a
// script's key press toggles it too. Works headless (nothing is drawn there).
class DebugOverlay : public WorldService {
 public:
  struct Line {
    std::string key;
    std::string text;
  };
  struct Path {
    std::string key;
    std::vector<Vec3> points;
    Vec4 color;
  };

  explicit DebugOverlay(World& world) : world_(world) {}

  /// Reads the toggle key from the world's input at the start of each frame (windowed and scripted runs alike).
  void tick(FrameStage stage) override;

  /// SDL key name that shows and hides the overlay.
  std::string toggleKey = "F3";

  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  void toggle() { visible_ = !visible_; }
  /// Toggles when `sdlKeyName` is the toggle key; true if it was.
  bool handleKeyDown(std::string_view sdlKeyName);

  /// Sets or replaces the line under `key`; lines keep the order they were first set in.
  void setLine(const std::string& key, std::string text);
  void removeLine(const std::string& key);
  const std::vector<Line>& lines() const { return lines_; }

  /// Sets or replaces a line strip through world points.
  void setPath(const std::string& key, std::vector<Vec3> points, const Vec4& color = {0.2f, 1.0f, 0.4f, 1.0f});
  void removePath(const std::string& key);
  const std::vector<Path>& paths() const { return paths_; }

  void clear();

 private:
  World& world_;
  bool visible_ = false;
  std::vector<Line> lines_;
  std::vector<Path> paths_;
};

}  // namespace engine
