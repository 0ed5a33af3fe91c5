/*
 * Reads a font file into memory and answers glyph queries from it through stb_truetype. load()
 * fills the buffer, sets up the font info over it and stores the vertical metrics; the queries
 * then only read that state. Metrics come back in font units, and scaleForPixelSize() gives the
 * factor that turns them into pixels and that rasterize() takes.
 */
#include "engine/render/FontFace.h"

#include <stb_truetype.h>

#include <fstream>

namespace engine {

struct FontFace::Impl {
  // stb_truetype keeps a pointer to these bytes, not a copy, so they must stay in place and
  // unchanged while info is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

FontFace::FontFace() : impl_(std::make_unique<Impl>()) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::load(const std::string& path, int faceIndex, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open font " + path;
    return nullptr;
  }
  std::unique_ptr<FontFace> face(new FontFace());
  // Sized from the file: grown byte by byte, a face's buffer would hold up to
  // twice its size for the whole run.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    face->impl_->data.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(face->impl_->data.data()), size)) face->impl_->data.clear();
  }
  const unsigned char* bytes = face->impl_->data.data();
  // A plain .ttf holds face 0 alone, at offset 0; an index the file does not have gives -1.
  const int offset = stbtt_GetFontOffsetForIndex(bytes, faceIndex);
  if (face->impl_->data.empty() || offset < 0 || !stbtt_InitFont(&face->impl_->info, bytes, offset)) {
    error = "not a usable font (face " + std::to_string(faceIndex) + "): " + path;
    return nullptr;
  }
  face->path_ = path;
  stbtt_GetFontVMetrics(&face->impl_->info, &face->ascent_, &face->descent_, &face->lineGap_);
  return face;
}

int FontFace::glyphIndex(char32_t codepoint) const {
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
}

float FontFace::scaleForPixelSize(float pixelSize) const {
  // The em square, not the ascent-to-descent height, maps to pixelSize: at 2048 units per em, 16
  // pixels give 16 / 2048 = 0.0078125.
  return stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
}

int FontFace::advance(int glyph) const {
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, &adv, &lsb);
  return adv;
}

int FontFace::kerning(int glyph, int nextGlyph) const {
  return stbtt_GetGlyphKernAdvance(&impl_->info, glyph, nextGlyph);
}

FontFace::Bitmap FontFace::rasterize(int glyph, float scale) const {
  Bitmap b;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  b.width = x1 - x0;
  b.height = y1 - y0;
  b.xOffset = x0;
  b.yOffset = y0;
  // A glyph without an outline, such as a space, has an empty box and returns no pixels.
  if (b.width <= 0 || b.height <= 0) {
    b.width = b.height = 0;
    return b;
  }
  b.pixels.resize(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
  stbtt_MakeGlyphBitmap(&impl_->info, b.pixels.data(), b.width, b.height, b.width, scale, scale, glyph);
  return b;
}

}  // namespace engine
