/*
 * Stores keyed text lines and line strips for the developer overlay, along with whether it is
 * shown. Setting an existing key replaces its entry in place, while a new key goes to the end. The
 * toggle key arrives either through tick() or through handleKeyDown(); a press that reached both
 * would toggle twice and change nothing.
 */
#include "engine/render/DebugOverlay.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

void DebugOverlay::tick(FrameStage stage) {
  // Acting in one stage only keeps a key press from toggling again in the frame's other stages.
  if (stage != FrameStage::FrameStart) return;
  if (const Input* input = world_.findService<Input>()) {
    if (input->GetKeyDown(toggleKey)) toggle();
  }
}

bool DebugOverlay::handleKeyDown(std::string_view sdlKeyName) {
  if (sdlKeyName != toggleKey) return false;
  toggle();
  return true;
}

void DebugOverlay::setLine(const std::string& key, std::string text) {
  auto it = std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.key == key; });
  if (it != lines_.end()) {
    it->text = std::move(text);
  } else {
    lines_.push_back({key, std::move(text)});
  }
}

void DebugOverlay::removeLine(const std::string& key) {
  std::erase_if(lines_, [&](const Line& l) { return l.key == key; });
}

void DebugOverlay::setPath(const std::string& key, std::vector<Vec3> points, const Vec4& color) {
  auto it = std::find_if(paths_.begin(), paths_.end(), [&](const Path& p) { return p.key == key; });
  if (it != paths_.end()) {
    it->points = std::move(points);
    it->color = color;
  } else {
    paths_.push_back({key, std::move(points), color});
  }
}

void DebugOverlay::removePath(const std::string& key) {
  std::erase_if(paths_, [&](const Path& p) { return p.key == key; });
}

// Drops the content but leaves visibility as it was.
void DebugOverlay::clear() {
  lines_.clear();
  paths_.clear();
}

}  // namespace engine
