/*
 * Draws UI items by turning each one into quads, fans or text calls on the UiPainter. draw() picks
 * the items of one space and hands them to drawItem(), which handles images, texts and other
 * graphics separately. Outline copies go out before the graphic itself so that they lie beneath
 * it. Positions inside a rectangle are normalised and mapped through the item's corners, so
 * rotated and world-space items take the same path as screen ones. Missing fonts and sprites are
 * replaced, with a warning when a log is given.
 */
#include "engine/render/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextLayout.h"
#include "engine/render/UiPainter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawItem.h"

namespace engine {

namespace {

// A point of the item's rectangle by its normalised position (0..1 on each side).
Vec3 at(const UiDrawItem& item, float fx, float fy) {
  // Corners run bottom left, top left, top right, bottom right, so corner 3 gives the x edge and
  // corner 1 the y edge.
  const Vec3& bl = item.corners[0];
  return bl + (item.corners[3] - bl) * fx + (item.corners[1] - bl) * fy;
}

struct Span {
  float x0 = 0, y0 = 0, x1 = 1, y1 = 1;  // normalised part of the rectangle
};

void quadOf(UiPainter& p, const UiDrawItem& item, const Span& s, const Span& uv, const Vec4& color, const std::string& sprite,
            bool& known) {
  // Combined with &= so that one missing sprite among several calls for the same item, such as its
  // outline copies, stays recorded.
  known &= p.quad({at(item, s.x0, s.y0), at(item, s.x0, s.y1), at(item, s.x1, s.y1), at(item, s.x1, s.y0)},
                  {Vec2(uv.x0, uv.y0), Vec2(uv.x0, uv.y1), Vec2(uv.x1, uv.y1), Vec2(uv.x1, uv.y0)}, color, sprite);
}

// Where the direction at `degrees` clockwise from straight down (on screen, y up)
// leaves the unit square, as a normalised position.
Vec2 squareEdge(float degrees) {
  // Dividing by the larger component stretches the direction until it touches an edge. For
  // example, 90 degrees gives (-1, 0) and so (0, 0.5), the middle of the left side, while 45
  // degrees gives the bottom left corner (0, 0).
  const float a = degrees * math::kDeg2Rad;
  const Vec2 d(-std::sin(a), -std::cos(a));
  const float m = std::max(std::fabs(d.x), std::fabs(d.y));
  return Vec2(0.5f) + d / m * 0.5f;
}

// Two spans are narrowed as the settings require: s is the part of the rectangle covered and uv
// the part of the sprite shown. Aspect keeping changes only s, and filling then cuts within what
// is left, so its order after the aspect step matters.
void drawImage(UiPainter& p, const UiDrawItem& item, const Image& image, const Vec4& color, const Vec2& shift, bool& known) {
  UiDrawItem shifted = item;
  for (Vec3& c : shifted.corners) c += Vec3(shift, 0);
  Span s, uv;
  if (image.preserveAspect && !image.sprite.empty()) {
    const glm::ivec2 size = p.spriteSize(image.sprite);
    const float w = glm::length(item.corners[3] - item.corners[0]);
    const float h = glm::length(item.corners[1] - item.corners[0]);
    if (size.x > 0 && size.y > 0 && w > 0 && h > 0) {
      const float spriteAspect = static_cast<float>(size.x) / static_cast<float>(size.y);
      // A rectangle wider than the sprite is narrowed about its centre, otherwise it is shortened.
      // A square sprite in a 200 by 100 rectangle gives f = 0.5, so s.x runs from 0.25 to 0.75.
      if (w / h > spriteAspect) {
        const float f = spriteAspect * h / w;
        s.x0 = 0.5f - f * 0.5f;
        s.x1 = 0.5f + f * 0.5f;
      } else {
        const float f = w / (spriteAspect * h);
        s.y0 = 0.5f - f * 0.5f;
        s.y1 = 0.5f + f * 0.5f;
      }
    }
  }
  if (image.type == Image::Type::Filled) {
    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (image.fillMethod == Image::FillMethod::Radial360) {
      // Origins bottom, right, top, left, as angles clockwise from straight down.
      const float originAngles[4] = {0.0f, 270.0f, 180.0f, 90.0f};
      // The double remainder brings negative origins into 0..3 as well: -1 becomes 3, the left
      // side.
      const float startAngle = originAngles[((image.fillOrigin % 4) + 4) % 4];
      const float sweep = amount * 360.0f * (image.fillClockwise ? 1.0f : -1.0f);
      // The step count grows with the filled part: a quarter fill sweeps 90 degrees in 24 steps of
      // 3.75 degrees. Small fills still get four steps.
      const int steps = std::max(4, static_cast<int>(std::ceil(amount * 96)));
      std::vector<Vec3> pts{at(shifted, 0.5f, 0.5f)};
      std::vector<Vec2> uvs{Vec2(0.5f, 0.5f)};
      for (int i = 0; i <= steps; ++i) {
        const Vec2 e = squareEdge(startAngle + sweep * static_cast<float>(i) / static_cast<float>(steps));
        // The edge point is squeezed into the aspect-kept part for the position, while the sprite
        // coordinate stays unsqueezed so that the whole sprite fits that part.
        const Vec2 f(s.x0 + (s.x1 - s.x0) * e.x, s.y0 + (s.y1 - s.y0) * e.y);
        pts.push_back(at(shifted, f.x, f.y));
        uvs.push_back(e);
      }
      known &= p.fan(pts, uvs, color, image.sprite);
      return;
    }
    const bool fromEnd = image.fillOrigin == 1;
    if (image.fillMethod == Image::FillMethod::Horizontal) {
      // Rectangle and sprite are cut at the same fraction, so the image is revealed rather than
      // squashed. Filling 0.25 from the end gives cut = 0.75 and keeps 0.75..1 of both.
      const float cut = fromEnd ? 1 - amount : amount;
      const float sx = s.x0 + (s.x1 - s.x0) * cut;
      if (fromEnd) {
        s.x0 = sx;
        uv.x0 = cut;
      } else {
        s.x1 = sx;
        uv.x1 = cut;
      }
    } else {
      const float cut = fromEnd ? 1 - amount : amount;
      const float sy = s.y0 + (s.y1 - s.y0) * cut;
      if (fromEnd) {
        s.y0 = sy;
        uv.y0 = cut;
      } else {
        s.y1 = sy;
        uv.y1 = cut;
      }
    }
  }
  quadOf(p, shifted, s, uv, color, image.sprite, known);
}

}  // namespace

void CanvasRenderer::draw(const std::vector<UiDrawItem>& items, bool worldSpace, Log* log) {
  for (const UiDrawItem& item : items) {
    if (item.worldSpace == worldSpace) drawItem(item, log);
  }
}

void CanvasRenderer::drawItem(const UiDrawItem& item, Log* log) {
  // The item's own alpha decides, so a fully transparent graphic draws no outline either.
  if (!item.graphic || item.color.w <= 0.0f) return;
  // Outline offsets are in canvas units, turned into the item's draw space.
  std::vector<Vec2> outlineShifts;
  Vec4 outlineColor(0);
  if (item.outline) {
    // In world space the scale is metres per canvas unit, taken from the x edge: a rectangle 2 m
    // wide and 200 units across gives 0.01.
    const float s = item.worldSpace ? glm::length(item.corners[3] - item.corners[0]) / std::max(item.localRect.size.x, 1e-4f)
                                    : item.pixelScale;
    const Vec2 d = item.outline->effectDistance * s;
    outlineShifts = {Vec2(d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, d.y), Vec2(-d.x, -d.y)};
    outlineColor = item.outline->effectColor;
    // Either way the outline fades with something: with the graphic's alpha, or else with the
    // group's alone.
    outlineColor.w *= item.outline->useGraphicAlpha ? item.color.w : item.groupAlpha;
  }

  bool known = true;
  std::string sprite;
  if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
    sprite = image->sprite;
    for (const Vec2& shift : outlineShifts) drawImage(painter_, item, *image, outlineColor, shift, known);
    drawImage(painter_, item, *image, item.color, Vec2(0), known);
  } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
    if (text->text.empty()) return;
    FontLibrary& fonts = painter_.fonts();
    const bool bold = text->fontStyle == FontStyle::Bold || text->fontStyle == FontStyle::BoldItalic;
    int face = fonts.find(text->font, bold);
    if (face < 0) {
      // The insert succeeds only for a name not seen before, which limits the warning to one per
      // font.
      if (log && warnedFonts_.insert(text->font).second) log->warning("font '" + text->font + "' not found; using DejaVuSans");
      face = fonts.defaultFace();
      if (face < 0) return;
    }
    // Lay out in pixels of the rectangle, then map the box onto the item's corners.
    const Vec3 xEdge = item.corners[3] - item.corners[0];
    const Vec3 yEdge = item.corners[1] - item.corners[0];
    const float scale = item.pixelScale > 0 ? item.pixelScale : 1.0f;
    const Vec2 box = item.localRect.size * scale;
    TextStyle style;
    style.face = face;
    style.alignment = text->alignment;
    style.lineSpacing = text->lineSpacing > 0 ? text->lineSpacing : 1.0f;
    style.pixelSize = static_cast<float>(text->fontSize) * scale;
    if (text->resizeTextForBestFit) {
      // The size limits are scaled like the box, since the fit is done in pixels: a minimum of 10
      // at scale 1.5 becomes 15.
      const int lo = static_cast<int>(std::lround(static_cast<float>(text->resizeTextMinSize) * scale));
      const int hi = static_cast<int>(std::lround(static_cast<float>(text->resizeTextMaxSize) * scale));
      style.pixelSize = static_cast<float>(TextLayout::bestFit(fonts, text->text, style, box, lo, hi));
    }
    const TextLayoutResult layout = TextLayout::layout(fonts, text->text, style, box);
    UiPainter::BoxFrame frame;
    frame.origin = item.corners[0];
    // Each axis is the draw-space step for one layout pixel, so rotation and world scale come from
    // the corners. An empty box falls back to unit axes instead of dividing by zero.
    frame.xAxis = box.x > 0 ? xEdge / box.x : Vec3(1, 0, 0);
    frame.yAxis = box.y > 0 ? yEdge / box.y : Vec3(0, 1, 0);
    if (!item.worldSpace && std::fabs(xEdge.y) < 1e-3f && std::fabs(yEdge.x) < 1e-3f) {
      // Unrotated on screen: snap the box to whole pixels so glyphs land on texel centres.
      frame.origin = Vec3(std::round(frame.origin.x), std::round(frame.origin.y), frame.origin.z);
    }
    // Offsets here are in layout pixels, unlike outlineShifts, which are already in draw space.
    const Vec2 unit = item.outline ? item.outline->effectDistance * scale : Vec2(0);
    const Vec2 shifts[4] = {{unit.x, unit.y}, {unit.x, -unit.y}, {-unit.x, unit.y}, {-unit.x, -unit.y}};
    if (item.outline) {
      for (const Vec2& s : shifts) painter_.text(layout, frame, outlineColor, s);
    }
    painter_.text(layout, frame, item.color, Vec2(0));
  } else {
    painter_.quad({item.corners[0], item.corners[1], item.corners[2], item.corners[3]}, {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)},
                  item.color, "");
  }
  // Only the image branch can clear known, so sprite holds the image's name whenever this warns.
  if (!known && log && painter_.sprites().warnOnce(sprite)) {
    log->warning("sprite '" + sprite + "' not found; drawing a plain rectangle");
  }
}

}  // namespace engine
