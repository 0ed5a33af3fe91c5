/*
 * Turns a UTF-8 string into glyphs at whole-pixel positions inside a box. layout() decodes the
 * bytes to code points, shapes them into one run of glyphs with advances, cuts that run into line
 * spans, and then walks the spans from the top line down to place each glyph. The spans are only
 * indices into the run, so the run must not change once line breaking starts. bestFit() repeats
 * the whole layout at different sizes, and nothing is kept between calls.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FontFace.h"
#include "engine/render/FontLibrary.h"

namespace engine {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces, where a line may break between any two characters.
bool breaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// One entry per code point, except carriage returns. A newline stays in the run with no advance,
// so line breaking can find it, and is never placed.
struct Shaped {
  int face;
  int glyph;
  float advance;  // px, kerning with the next glyph included
  char32_t codepoint;
};

struct LineSpan {
  std::size_t begin, end;  // into the shaped run, end exclusive, trailing spaces excluded
  float width;
};

}  // namespace

std::u32string TextLayout::decodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Stays 0 for a byte that cannot start a sequence, such as a stray continuation byte, which
    // makes the check below reject it.
    int len = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    }
    // The length is tested before the continuation bytes are read, so a sequence cut off by the
    // end of the string is never read past it.
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      // Skips just one byte, so a good character after a broken one survives: C3 41 gives U+FFFD
      // and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

TextLayoutResult TextLayout::layout(FontLibrary& fonts, std::string_view utf8, const TextStyle& style, const Vec2& box) {
  TextLayoutResult result;
  const FontFace* primary = fonts.face(style.face);
  if (!primary || style.pixelSize <= 0) return result;
  const int pixelSize = std::max(1, static_cast<int>(std::lround(style.pixelSize)));
  const float px = static_cast<float>(pixelSize);
  const float scale = primary->scaleForPixelSize(px);
  const float ascent = static_cast<float>(primary->ascent()) * scale;
  const float descent = static_cast<float>(primary->descent()) * scale;
  // The descent is subtracted because it is negative below the baseline. Rounding here keeps all
  // baselines on whole pixels, since each line steps down by this amount.
  const float lineHeight = std::round((ascent - descent + static_cast<float>(primary->lineGap()) * scale) * style.lineSpacing);

  // Shape: glyph per code point (with fallback faces) and advances with kerning.
  const std::u32string text = decodeUtf8(utf8);
  std::vector<Shaped> run;
  run.reserve(text.size());
  for (char32_t c : text) {
    if (c == U'\r') continue;
    if (c == U'\n') {
      run.push_back({style.face, 0, 0, c});
      continue;
    }
    const auto [faceId, glyph] = fonts.glyphFor(style.face, c == U'\t' ? U' ' : c);
    const FontFace* f = fonts.face(faceId);
    // The scale comes from the face that supplied the glyph, since a fallback face may use other
    // font units than the primary one.
    const float s = f->scaleForPixelSize(px);
    run.push_back({faceId, glyph, static_cast<float>(f->advance(glyph)) * s, c});
  }
  for (std::size_t i = 0; i + 1 < run.size(); ++i) {
    // Glyph numbers mean something only within their own face, so pairs from two faces are not
    // kerned.
    if (run[i].face == run[i + 1].face && run[i].codepoint != U'\n' && run[i + 1].codepoint != U'\n') {
      const FontFace* f = fonts.face(run[i].face);
      run[i].advance += static_cast<float>(f->kerning(run[i].glyph, run[i + 1].glyph)) * f->scaleForPixelSize(px);
    }
  }

  // Break into lines. A break may fall before a space or on either side of a
  // CJK character; a word wider than the box breaks where it overflows.
  std::vector<LineSpan> lines;
  // Half a pixel of slack keeps rounding noise from wrapping a line that just fits. Without
  // wrapping, only newlines end a line.
  const float maxWidth = style.wrap && box.x > 0 ? box.x + 0.5f : INFINITY;
  const std::size_t npos = std::string::npos;
  std::size_t i = 0;
  // The <= gives empty text one empty line, and text ending in a newline a last empty line. The
  // final line sets next past run.size() to stop the loop.
  while (i <= run.size()) {
    const std::size_t start = i;
    std::size_t end = run.size(), next = run.size() + 1, breakAt = npos;
    bool wrapped = false;
    float w = 0;
    for (; i < run.size(); ++i) {
      const char32_t c = run[i].codepoint;
      if (c == U'\n') {
        end = i;
        next = i + 1;
        break;
      }
      const bool breakBefore = i > start && (isSpace(c) || breaksAnywhere(c) || breaksAnywhere(run[i - 1].codepoint));
      // Spaces may hang past the edge without forcing a break. Requiring i > start puts at least
      // one glyph on a line, so even a very narrow box makes progress.
      if (!isSpace(c) && w + run[i].advance > maxWidth && i > start) {
        // With advances of 10 and a box 40 wide, "ab cd" overflows at 'd' and goes back to the
        // break before the space, giving "ab" and "cd".
        end = next = breakBefore || breakAt == npos ? i : breakAt;
        wrapped = true;
        break;
      }
      if (breakBefore) breakAt = i;
      w += run[i].advance;
    }
    std::size_t e = end;
    while (e > start && isSpace(run[e - 1].codepoint)) --e;
    float lineWidth = 0;
    for (std::size_t k = start; k < e; ++k) lineWidth += run[k].advance;
    lines.push_back({start, e, lineWidth});
    // Only a wrap swallows the spaces that follow; after a newline they remain as indentation.
    if (wrapped) {
      while (next < run.size() && isSpace(run[next].codepoint)) ++next;
    }
    i = next;
  }

  // Place the block.
  const float blockHeight = lineHeight * static_cast<float>(lines.size() - 1) + (ascent - descent);
  float blockWidth = 0;
  for (const LineSpan& l : lines) blockWidth = std::max(blockWidth, l.width);
  const int a = static_cast<int>(style.alignment);
  const int column = a % 3;  // 0 left, 1 centre, 2 right
  const int row = a / 3;     // 0 upper, 1 middle, 2 lower
  // The top edge of the block, with y up. For a box 100 high and a block of 40, the middle row
  // gives 70, leaving 30 above and below.
  float top = box.y;
  if (row == 1) top = std::round((box.y + blockHeight) * 0.5f);
  if (row == 2) top = blockHeight;
  float baseline = std::round(top - ascent);
  for (const LineSpan& l : lines) {
    float x = 0;
    if (column == 1) x = std::round((box.x - l.width) * 0.5f);
    if (column == 2) x = std::round(box.x - l.width);
    for (std::size_t k = l.begin; k < l.end; ++k) {
      // The pen x keeps its fraction and only the placed copy is rounded, so rounding errors do
      // not add up along the line.
      if (!isSpace(run[k].codepoint)) result.glyphs.push_back({run[k].face, run[k].glyph, pixelSize, std::round(x), baseline});
      x += run[k].advance;
    }
    baseline -= lineHeight;
  }
  result.size = {blockWidth, blockHeight};
  result.lineCount = static_cast<int>(lines.size());
  return result;
}

int TextLayout::bestFit(FontLibrary& fonts, std::string_view utf8, TextStyle style, const Vec2& box, int minSize, int maxSize) {
  // Binary search, which relies on larger sizes not fitting once a smaller one fails. A maxSize
  // below minSize is raised to it.
  int lo = std::max(1, minSize), hi = std::max(lo, maxSize), best = lo;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    style.pixelSize = static_cast<float>(mid);
    const TextLayoutResult r = layout(fonts, utf8, style, box);
    if (r.size.y <= box.y + 0.5f && r.size.x <= box.x + 0.5f) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

}  // namespace engine
