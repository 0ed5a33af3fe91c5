#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// One TrueType face (a .ttf, or one face of a .ttc collection) read through
// stb_truetype. Metrics are in pixels for a given em size.
class FontFace {
 public:
  struct Bitmap {
    int width = 0;
    int height = 0;
    /// Offset of the bitmap's top-left from the pen position, y down. [Units: px]
    int xOffset = 0;
    int yOffset = 0;
    std::vector<unsigned char> pixels;  // width × height coverage
  };

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  /// nullptr with a reason when the file cannot be read or holds no such face.
  static std::unique_ptr<FontFace> load(const std::string& path, int faceIndex, std::string& error);

  const std::string& path() const { return path_; }
  /// 0 when the face has no glyph for the code point.
  int glyphIndex(char32_t codepoint) const;
  /// Pixels per font unit for an em of `pixelSize` pixels.
  float scaleForPixelSize(float pixelSize) const;
  /// Above the baseline (positive), below (negative) and the extra gap between lines, in font units.
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  int lineGap() const { return lineGap_; }
  /// Pen advance in font units.
  int advance(int glyph) const;
  /// Kerning between two glyphs in font units (usually negative or 0).
  int kerning(int glyph, int nextGlyph) const;
  Bitmap rasterize(int glyph, float scale) const;

 private:
  FontFace();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  int ascent_ = 0;
  int descent_ = 0;
  int lineGap_ = 0;
};

}  // namespace engine
