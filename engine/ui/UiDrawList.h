#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/WorldService.h"
#include "engine/ui/UiDrawItem.h"

namespace engine {

class Canvas;
class GameObject;
class World;

// The enabled canvases of a world and, on request, every graphic they draw,
// back to front, with the layout resolved. The event system raycasts
// against this list front to back; the renderer draws it in order.
class UiDrawList : public WorldService {
 public:
  explicit UiDrawList(World& world) : world_(world) {}

  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);
  long nextSerial() { return ++serial_; }

  /// Rebuilds and returns the list (valid until the next Build or the end of the frame).
  const std::vector<UiDrawItem>& Build();
  const std::vector<UiDrawItem>& items() const { return items_; }

  /// The topmost item under a screen point that takes pointers (raycast
  /// target, groups blocking, screen-space canvas), from the last Build.
  const UiDrawItem* RaycastTop(Vec2 screenPoint) const;

 private:
  void collect(GameObject& object, Canvas& batch, bool isBatchRoot);

  World& world_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<UiDrawItem> items_;
  long serial_ = 0;
};

}  // namespace engine
