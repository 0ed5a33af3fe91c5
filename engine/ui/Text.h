#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

// A UTF-8 label laid out inside its rectangle by the renderer.
class Text : public Graphic {
 public:
  const char* typeName() const override { return "Text"; }

  std::string text;
  /// Font by content name.
  std::string font = "DejaVuSans";
  /// [Units: canvas units] [Limits: > 0]
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// [Limits: > 0] multiple of the font's line height.
  float lineSpacing = 1;
  /// Best fit: the largest size in [resizeTextMinSize, resizeTextMaxSize] that fits the rectangle.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
};

}  // namespace engine
