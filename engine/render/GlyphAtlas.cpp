/*
 * Packs rasterised glyphs into one square coverage image and remembers where each lies. get()
 * returns a known entry or copies the glyph onto the current shelf, a row as tall as its tallest
 * glyph, and widens the range of dirty rows; markUploaded() empties that range. clear() makes room
 * again but drops the entries, so pointers and positions from before it no longer hold.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/render/FontFace.h"
#include "engine/render/FontLibrary.h"

namespace engine {

GlyphAtlas::GlyphAtlas(int size)
    : size_(size), pixels_(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0), dirtyBottom_(size - 1) {}

void GlyphAtlas::clear() {
  entries_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  shelfX_ = shelfY_ = 1;
  shelfHeight_ = 0;
  dirtyTop_ = 0;
  dirtyBottom_ = size_ - 1;
  ++generation_;
}

void GlyphAtlas::markUploaded() {
  dirtyTop_ = 0;
  // A bottom above the top stands for no dirty rows.
  dirtyBottom_ = -1;
}

const GlyphAtlas::Entry* GlyphAtlas::get(FontLibrary& fonts, int face, int glyph, int pixelSize) {
  const auto key = std::make_tuple(face, glyph, pixelSize);
  if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
  const FontFace* f = fonts.face(face);
  if (!f) return nullptr;
  const FontFace::Bitmap b = f->rasterize(glyph, f->scaleForPixelSize(static_cast<float>(pixelSize)));
  Entry e;
  e.width = b.width;
  e.height = b.height;
  e.xOffset = b.xOffset;
  e.yOffset = b.yOffset;
  if (b.width > 0) {
    // One empty texel around each glyph keeps bilinear filtering from bleeding neighbours in.
    if (b.width + 2 > size_ || b.height + 2 > size_) return nullptr;
    // At size 256, a glyph 20 wide at shelfX_ 236 needs 236 + 20 + 1 = 257, so it opens a new
    // shelf.
    if (shelfX_ + b.width + 1 > size_) {
      shelfY_ += shelfHeight_ + 1;
      shelfX_ = 1;
      shelfHeight_ = 0;
    }
    if (shelfY_ + b.height + 1 > size_) return nullptr;
    e.x = shelfX_;
    e.y = shelfY_;
    for (int row = 0; row < b.height; ++row) {
      std::memcpy(&pixels_[static_cast<std::size_t>(e.y + row) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(e.x)],
                  &b.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(b.width)], static_cast<std::size_t>(b.width));
    }
    shelfX_ += b.width + 1;
    shelfHeight_ = std::max(shelfHeight_, b.height);
    // After an upload dirtyTop_ is 0, and a plain minimum would stay there; an empty range starts
    // at this glyph instead.
    dirtyTop_ = dirtyBottom_ < dirtyTop_ ? e.y : std::min(dirtyTop_, e.y);
    dirtyBottom_ = std::max(dirtyBottom_, e.y + b.height - 1);
  }
  return &entries_.emplace(key, e).first->second;
}

}  // namespace engine
