#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace engine {

class FontLibrary;

// Glyph bitmaps packed into one square coverage image, added on demand in
// shelves. When it is full, get() returns nullptr: the caller draws what it
// has, clears the atlas and goes on (GL draws already issued keep the old
// pixels). Rows are stored top first.
class GlyphAtlas {
 public:
  struct Entry {
    int x = 0, y = 0, width = 0, height = 0;
    /// Bitmap top-left from the pen position, y down. [Units: px]
    int xOffset = 0, yOffset = 0;
  };

  explicit GlyphAtlas(int size = 1024);

  /// The glyph at an em size in pixels, rasterised on first use; nullptr when there is no room left.
  const Entry* get(FontLibrary& fonts, int face, int glyph, int pixelSize);
  void clear();

  int size() const { return size_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  /// Rows changed since markUploaded() (empty range when top > bottom).
  int dirtyTop() const { return dirtyTop_; }
  int dirtyBottom() const { return dirtyBottom_; }
  void markUploaded();
  int glyphCount() const { return static_cast<int>(entries_.size()); }
  /// Bumped by clear().
  int generation() const { return generation_; }

 private:
  int size_;
  std::vector<std::uint8_t> pixels_;
  std::map<std::tuple<int, int, int>, Entry> entries_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  int dirtyTop_ = 0, dirtyBottom_ = -1;
  int generation_ = 0;
};

}  // namespace engine
