#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/ui/Text.h"

namespace engine {

class FontLibrary;

struct TextStyle {
  /// Face id from FontLibrary::find.
  int face = -1;
  /// Em size. [Units: px] [Limits: > 0]
  float pixelSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Multiple of the face's line height. [Limits: > 0]
  float lineSpacing = 1;
  /// Wrap at the box width (between words; anywhere between CJK characters).
  bool wrap = true;
};

// A glyph placed on its baseline inside the layout box, box origin at the
// bottom left, y up. [Units: px]
struct PlacedGlyph {
  int face = 0;
  int glyph = 0;
  int pixelSize = 0;
  float x = 0;
  float baseline = 0;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  /// Size of the laid-out block. [Units: px]
  Vec2 size{0, 0};
  int lineCount = 0;
};

// Lays UTF-8 text out in a box the way a UI text does: lines wrap at the box
// width, lines that do not fit in height still show (overflow), the block sits
// where the anchor says, and pens snap to whole pixels so small text stays
// crisp. Invalid UTF-8 bytes become U+FFFD.
class TextLayout {
 public:
  static TextLayoutResult layout(FontLibrary& fonts, std::string_view utf8, const TextStyle& style, const Vec2& boxSize);
  /// Largest whole pixel size in [minSize, maxSize] whose layout fits the box (minSize if none does).
  static int bestFit(FontLibrary& fonts, std::string_view utf8, TextStyle style, const Vec2& boxSize, int minSize,
                     int maxSize);
  static std::u32string decodeUtf8(std::string_view utf8);
};

}  // namespace engine
