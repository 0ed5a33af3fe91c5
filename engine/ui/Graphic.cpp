/*
 * Finds a graphic's canvas and rectangle afresh on each call and scales colours.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

// 51 becomes 0.2; values outside 0..255 are not clamped.
Vec4 Graphic::Rgba255(int r, int g, int b, int a) { return Vec4(r, g, b, a) / 255.0f; }

}  // namespace engine
