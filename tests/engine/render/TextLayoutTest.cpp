// Text layout and font lookup on the CPU (no GL): wrapping, anchors, the
// Chinese fallback, best fit, and font names that must not escape their folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/FontFace.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextLayout.h"

namespace {

using namespace engine;

// Every layout test shares this font library and a style of DejaVuSans at 20 pixels. A test may
// change the style freely, because gtest builds a new fixture for each one.
class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    face = fonts.find("DejaVuSans");
    // A negative index means the font was not found. The fatal assertion keeps the test body from
    // laying out text with an unusable face.
    ASSERT_GE(face, 0) << fonts.lastError();
    style.face = face;
    style.pixelSize = 20;
  }

  std::vector<float> lineBaselines(const TextLayoutResult& r) {
    std::vector<float> b;
    for (const PlacedGlyph& g : r.glyphs) {
      if (b.empty() || b.back() != g.baseline) b.push_back(g.baseline);
    }
    return b;
  }
  // Adds the last advance to the pen position, scaled by the glyph's own face since a fallback
  // glyph may come from another font. The scale is fixed at 20 pixels, so the result only holds
  // while style.pixelSize is 20.
  float rightEdge(const TextLayoutResult& r) {
    float right = 0;
    for (const PlacedGlyph& g : r.glyphs) {
      const FontFace* f = fonts.face(g.face);
      right = std::max(right, g.x + static_cast<float>(f->advance(g.glyph)) * f->scaleForPixelSize(20));
    }
    return right;
  }

  FontLibrary fonts{""};
  int face = -1;
  TextStyle style;
};

TEST_F(TextLayoutTest, WrapsBetweenWordsAndBreaksAWordThatCannotFit) {
  const float oneWord = TextLayout::layout(fonts, "shadow", style, {1000, 100}).size.x;
  // At 2.4 word widths two words and their space fit and the third wraps, which leaves 3 x 6 = 18
  // drawn letters.
  const TextLayoutResult wrapped = TextLayout::layout(fonts, "shadow shadow shadow", style, {oneWord * 2.4f, 100});
  EXPECT_EQ(wrapped.lineCount, 2);
  EXPECT_EQ(wrapped.glyphs.size(), 18u);  // spaces are not drawn
  // With no space to break at, the word itself is split: three word widths in a box of 1.8 need
  // two lines.
  const TextLayoutResult single = TextLayout::layout(fonts, "shadowshadowshadow", style, {oneWord * 1.8f, 100});
  EXPECT_EQ(single.lineCount, 2);
  EXPECT_LE(single.size.x, oneWord * 1.8f + 0.5f);
  // The trailing newline opens an empty third line, which counts.
  EXPECT_EQ(TextLayout::layout(fonts, "one\ntwo\n", style, {1000, 100}).lineCount, 3);
  style.wrap = false;
  EXPECT_EQ(TextLayout::layout(fonts, "shadow shadow shadow", style, {10, 100}).lineCount, 1);
}

TEST_F(TextLayoutTest, AnchorsPlaceTheBlockInItsBox) {
  const Vec2 box(400, 200);
  style.alignment = TextAnchor::UpperLeft;
  const TextLayoutResult ul = TextLayout::layout(fonts, "Day 1", style, box);
  EXPECT_NEAR(ul.glyphs.front().x, 0, 2);
  // Y grows upwards from the bottom of the box, so the first line of an upper anchor has its
  // baseline just under box.y and a lower one sits near 0.
  EXPECT_GT(ul.glyphs.front().baseline, box.y - 25);
  style.alignment = TextAnchor::LowerRight;
  const TextLayoutResult lr = TextLayout::layout(fonts, "Day 1", style, box);
  EXPECT_NEAR(rightEdge(lr), box.x, 1.5f);
  EXPECT_LT(lr.glyphs.front().baseline, 10);
  EXPECT_GE(lr.glyphs.front().baseline, 0);
  style.alignment = TextAnchor::MiddleCenter;
  const TextLayoutResult mc = TextLayout::layout(fonts, "Day 1", style, box);
  // With a margin m on both sides the sum is m + (400 - m) = 400, whatever the text's width.
  EXPECT_NEAR(mc.glyphs.front().x + rightEdge(mc), box.x, 3);  // same margin both sides
  EXPECT_NEAR(mc.glyphs.front().baseline, box.y * 0.5f - 5, 6);
}

TEST_F(TextLayoutTest, ChineseFallsBackToWenQuanYiAndBreaksBetweenCharacters) {
  const int wqy = fonts.find("WenQuanYiMicroHei");
  ASSERT_GE(wqy, 0) << fonts.lastError();
  const TextLayoutResult r = TextLayout::layout(fonts, "门锁着了A", style, {1000, 100});
  ASSERT_EQ(r.glyphs.size(), 5u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.glyphs[static_cast<std::size_t>(i)].face, wqy);
    // Glyph 0 is the font's missing-glyph shape, so a non-zero index shows that the fallback
    // really has the character.
    EXPECT_NE(r.glyphs[static_cast<std::size_t>(i)].glyph, 0);
  }
  EXPECT_EQ(r.glyphs[4].face, face);
  // The distance between two neighbouring characters is one full advance. A box of 4.5 advances
  // holds four, so eight characters without spaces take two lines.
  const float perChar = r.glyphs[1].x - r.glyphs[0].x;
  EXPECT_EQ(TextLayout::layout(fonts, "门锁着了门锁着了", style, {perChar * 4.5f, 100}).lineCount, 2);
}

TEST_F(TextLayoutTest, BestFitIsTheLargestSizeThatFits) {
  const Vec2 box(300, 60);
  const int size = TextLayout::bestFit(fonts, "The door is locked", style, box, 10, 80);
  style.pixelSize = static_cast<float>(size);
  const TextLayoutResult fits = TextLayout::layout(fonts, "The door is locked", style, box);
  EXPECT_LE(fits.size.y, box.y + 0.5f);
  // One size larger must overflow the height, which proves that no fitting size was passed over.
  // This needs a box whose answer lies below the maximum of 80.
  style.pixelSize = static_cast<float>(size + 1);
  EXPECT_GT(TextLayout::layout(fonts, "The door is locked", style, box).size.y, box.y + 0.5f);
  // When not even the smallest size fits, the minimum is returned rather than zero or an error.
  EXPECT_EQ(TextLayout::bestFit(fonts, "The door is locked", style, {5, 5}, 10, 80), 10);
}

TEST_F(TextLayoutTest, BrokenUtf8ShowsReplacementCharacters) {
  // The byte ff can never start a sequence, and e4 bd is a three-byte sequence cut short, so each
  // of these bytes gives its own U+FFFD. The literal is split because "\xffb" would be read as one
  // longer hex escape.
  EXPECT_EQ(TextLayout::decodeUtf8("a\xff" "b\xe4\xbd"), (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD, 0xFFFD}));
  EXPECT_EQ(TextLayout::decodeUtf8("逃"), std::u32string{0x9003});
}

TEST(FontLibraryTest, NamesResolveToTheDebianFontsAndStayInTheirFolder) {
  FontLibrary fonts("/tmp/grell-content");
  EXPECT_EQ(fonts.locate("DejaVuSans", false).first, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(fonts.locate("DejaVuSans", true).first, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  // A .ttc file is a collection of faces, so the path comes with the index of the face inside it.
  EXPECT_EQ(fonts.locate("WenQuanYiMicroHei", false), std::make_pair(std::string("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"), 0));
  EXPECT_EQ(fonts.find("NoSuchFont"), -1);
  // A name that contains a path gives an empty path, whether it climbs with dots or starts at the
  // root.
  EXPECT_EQ(fonts.locate("../../etc/passwd", false).first, "");
  EXPECT_EQ(fonts.locate("/etc/passwd", false).first, "");
  EXPECT_NE(fonts.find("DejaVuSans", true), fonts.find("DejaVuSans", false));
}

TEST(GlyphAtlasTest, AddsGlyphsOnceAndReportsWhenFull) {
  FontLibrary fonts("");
  const int face = fonts.find("DejaVuSans");
  ASSERT_GE(face, 0);
  GlyphAtlas atlas(128);
  const int glyph = fonts.face(face)->glyphIndex(U'W');
  const GlyphAtlas::Entry* a = atlas.get(fonts, face, glyph, 24);
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->width, 10);
  // The same face, glyph and size must return the very same entry, not a second copy.
  EXPECT_EQ(atlas.get(fonts, face, glyph, 24), a);
  EXPECT_EQ(atlas.glyphCount(), 1);
  // Some coverage was written where the entry says.
  int covered = 0;
  for (int y = a->y; y < a->y + a->height; ++y) {
    // The pixels are one byte array in rows of 128, the atlas size, so (x, y) is at y * 128 + x.
    // Only values above half coverage count.
    for (int x = a->x; x < a->x + a->width; ++x) covered += atlas.pixels()[static_cast<std::size_t>(y * 128 + x)] > 128;
  }
  EXPECT_GT(covered, 20);
  // Large glyphs fill a small atlas; then get() says so, and clear() makes room again.
  const GlyphAtlas::Entry* last = a;
  // At most the 25 letters A to Y are tried at 48 pixels, more than 128 x 128 pixels can hold, so
  // the loop has to end on a null entry.
  char32_t c = U'A';
  while (last && c < U'Z') last = atlas.get(fonts, face, fonts.face(face)->glyphIndex(c++), 48);
  EXPECT_EQ(last, nullptr);
  atlas.clear();
  EXPECT_EQ(atlas.glyphCount(), 0);
  EXPECT_NE(atlas.get(fonts, face, glyph, 48), nullptr);
}

}  // namespace
