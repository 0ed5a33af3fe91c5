#pragma once

#include <set>
#include <string>
#include <vector>

namespace engine {

class Log;
class UiPainter;
struct UiDrawItem;

// Turns the UI model's draw list into painter calls: images (plain colours,
// sprites, filled and aspect-kept), texts through the glyph atlas, and
// outlines drawn as four offset copies beneath their graphic, all in the
// list's order (canvas sort order, then hierarchy).
class CanvasRenderer {
 public:
  explicit CanvasRenderer(UiPainter& painter) : painter_(painter) {}

  /// Draws the items whose canvases match `worldSpace` (screen-space items are in pixels, world-space in metres).
  void draw(const std::vector<UiDrawItem>& items, bool worldSpace, Log* log);
  void drawItem(const UiDrawItem& item, Log* log);

 private:
  UiPainter& painter_;
  std::set<std::string> warnedFonts_;
};

}  // namespace engine
