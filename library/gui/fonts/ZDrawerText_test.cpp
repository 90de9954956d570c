/*
 * Draws short texts through the bitmap drawer and checks the pixels. Expected values come from the
 * coverage mask of the same text put through a blend formula written out here, from a second
 * drawing that must match, from the untouched background, or from a stored image. The fixture
 * gives each test a fresh grey bitmap, but drawings pile up within a test, so it must be filled
 * again before two drawings are compared.
 */
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGrey = 0xFF808080u;

// A copy, so a later fill or drawing does not change a result kept for comparison.
std::vector<uint32_t> Pixels(const ZBitmap& b) {
  return std::vector<uint32_t>(b.Pixels, b.Pixels + b.Width * b.Height);
}

// The coverage of a text laid out in the rectangle, through the mask operations.
void Coverage(ZAlphaMask& m, ZFont& font, const ZString& text, int32_t w, int32_t h, const ZRect& r, uint8_t flags) {
  m.SetSize(ZPoint(w, h));
  m.Fill(0);
  m.DrawText(r.left, r.top, r.right, r.bottom, &text, &font, flags, 255);
}

// AlphaBlend of one colour at a coverage, written out from the rule.
uint32_t Blend(uint32_t pixel, uint32_t color, uint32_t coverage) {
  // Alpha 255 leaves the coverage as it is; alpha 192 turns full coverage into (255 * 193) >> 8 =
  // 192.
  const uint32_t w = (coverage * ((color >> 24) + 1)) >> 8;
  // The formula below would darken even an uncovered pixel: (255 * 128) >> 8 is 127, not 128.
  if (w == 0) return pixel;
  uint32_t out = pixel & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t d = (pixel >> shift) & 255, s = (color >> shift) & 255;
    // Full weight takes the colour itself, as (255 * 255) >> 8 would give 254.
    out |= (w == 255 ? s : ((255 - w) * d + w * s) >> 8) << shift;
  }
  return out;
}

class DrawerText : public testing::Test {
protected:
  DrawerText() : bitmap(60, 30), drawer(&bitmap, nullptr, 0, nullptr) { bitmap.Fill(ZColor::FromValue(kGrey)); }
  // A null f means the fixture's font. The rectangle leaves two pixels free on each side of the 60
  // x 30 bitmap, room for a shadow moved by one.
  void Draw(const ZString& text, ZColor color, int32_t op, ZFont* f = nullptr, uint8_t flags = 0) {
    drawer.AlignedTextOut(f ? f : font.get(), 2, 2, 57, 27, &text, flags, color, op);
  }

  ZFontTestRoots roots;
  std::unique_ptr<ZFont> font = MakeRoboto(-14);
  // Must stay declared before the drawer, which is built with its address and is destroyed first.
  ZBitmap bitmap;
  ZDrawerToZBitmap drawer;
};

TEST_F(DrawerText, AlphaZeroDrawsNothingNotEvenTheShadow) {
  drawer.TextShadowAlpha = 255;
  Draw("Ag", ZColor::FromValue(0x00FF0000u), 1);
  for (uint32_t p : Pixels(bitmap)) ASSERT_EQ(p, kGrey);
}

TEST_F(DrawerText, ShadowIsTheInvertedColourOnePixelRightAndDown) {
  drawer.TextShadowAlpha = 255;
  const ZString text("Ag");
  Draw(text, ZColor::FromValue(0xFFFF0000u), 1);
  ZAlphaMask m;
  Coverage(m, *font, text, 60, 30, ZRect(2, 2, 57, 27), 0);
  int32_t shadowOnly = 0;
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 60; ++x) {
      uint32_t expected = kGrey;
      // The shadow at x, y comes from the text's coverage one pixel up and to the left, and goes
      // under the text, so it is blended first. The mask adds glyphs up while the drawer blends
      // them one after another, so the comparison relies on "A" and "g" not covering the same
      // pixel.
      if (x > 0 && y > 0) expected = Blend(expected, 0xFF00FFFFu, *m.MaskAt(x - 1, y - 1));
      expected = Blend(expected, 0xFFFF0000u, *m.MaskAt(x, y));
      ASSERT_EQ(*bitmap.PixelAt(x, y), expected) << x << "," << y;
      // Counts pixels in the pure shadow colour, so the test cannot pass without a visible shadow.
      if (*bitmap.PixelAt(x, y) == 0xFF00FFFFu) ++shadowOnly;
    }
  }
  EXPECT_GT(shadowOnly, 0);
}

TEST_F(DrawerText, NoShadowForSmallFacesOrAShadowAlphaBelowOne) {
  auto small = MakeRoboto(-8);
  ASSERT_LE(small->Face->LineHeight, 10);
  Draw("Ag", ZColor::FromValue(0xFFFF0000u), 1, small.get());
  const std::vector<uint32_t> plain = Pixels(bitmap);
  bitmap.Fill(ZColor::FromValue(kGrey));
  drawer.TextShadowAlpha = 255;
  Draw("Ag", ZColor::FromValue(0xFFFF0000u), 1, small.get());
  EXPECT_EQ(Pixels(bitmap), plain);
  // 1 x (254 + 1) < 256: the shadow's alpha would be 0.
  drawer.TextShadowAlpha = 0;
  bitmap.Fill(ZColor::FromValue(kGrey));
  // With TextShadowAlpha at 1, 254 is the highest alpha without a shadow; 255 would give 1 * 256
  // and a shadow of alpha 1.
  Draw("Ag", ZColor::FromValue(0xFEFF0000u), 1);
  const std::vector<uint32_t> noShadow = Pixels(bitmap);
  bitmap.Fill(ZColor::FromValue(kGrey));
  drawer.TextShadowAlpha = 1;
  Draw("Ag", ZColor::FromValue(0xFEFF0000u), 1);
  EXPECT_EQ(Pixels(bitmap), noShadow);
}

TEST_F(DrawerText, BlendOperationsOutsideOneToTwentySixDrawNothing) {
  for (int32_t op : {0, 27, -1, 1000}) {
    Draw("Ag", ZColor::FromValue(0xFFFF0000u), op);
    for (uint32_t p : Pixels(bitmap)) ASSERT_EQ(p, kGrey) << op;
  }
  // Without a face, nothing either.
  ZFont none;
  // The pointer is not null, so Draw passes on this font, whose Face is null, and not the
  // fixture's.
  Draw("Ag", ZColor::FromValue(0xFFFF0000u), 1, &none);
  for (uint32_t p : Pixels(bitmap)) ASSERT_EQ(p, kGrey);
}

TEST_F(DrawerText, CopyRewritesEachGlyphsWholeMaskRectangle) {
  Draw("i", ZColor::FromValue(0xFFFFFFFFu), 12);
  ZPlainTextSource source(ZString("i"), font.get());
  ZTextLayout layout(2, 2, 57, 27, &source, 0);
  ZLayoutGlyph g;
  ASSERT_TRUE(layout.NextGlyph(&g));
  // The rectangle's edges are inclusive, hence the - 1. The layout above uses the same rectangle
  // and flags as Draw, so its glyph position is the drawn one.
  const ZRect r(g.MaskX, g.MaskY, g.MaskX + g.Mask->Width - 1, g.MaskY + g.Mask->Height - 1);
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 60; ++x) {
      const uint32_t p = *bitmap.PixelAt(x, y);
      if (!r.Contains(x, y)) {
        ASSERT_EQ(p, kGrey);
        continue;
      }
      // White, with the coverage as alpha: transparent pixels too.
      ASSERT_EQ(p, 0x00FFFFFFu | uint32_t(*g.Mask->MaskAt(x - r.left, y - r.top)) << 24) << x << "," << y;
    }
  }
}

TEST_F(DrawerText, OriginMovesTheTextAndTheClipCutsIt) {
  Draw("Ag", ZColor::FromValue(0xFF000000u), 1);
  const std::vector<uint32_t> at = Pixels(bitmap);
  bitmap.Fill(ZColor::FromValue(kGrey));
  drawer.OriginX = 3;
  drawer.OriginY = -1;
  Draw("Ag", ZColor::FromValue(0xFF000000u), 1);
  // The bounds stop where x + 3 or y + 1 would leave the 60 x 30 pixels.
  for (int32_t y = 0; y < 29; ++y) {
    for (int32_t x = 0; x < 57; ++x) ASSERT_EQ(*bitmap.PixelAt(x + 3, y), at[x + (y + 1) * 60]);
  }
  // Every operation keeps inside the clip rectangle, which may cut glyphs.
  for (int32_t op = 1; op <= 26; ++op) {
    bitmap.Fill(ZColor::FromValue(kGrey));
    bitmap.SetClipRect(ZRect(10, 8, 14, 12));
    // The origin of 3, -1 set above still applies here.
    Draw("Ag", ZColor::FromValue(0xC0204080u), op);
    bitmap.SetClipRect(ZRect(0, 0, 59, 29));
    for (int32_t y = 0; y < 30; ++y) {
      for (int32_t x = 0; x < 60; ++x) {
        if (x < 10 || x > 14 || y < 8 || y > 12) {
          ASSERT_EQ(*bitmap.PixelAt(x, y), kGrey) << op;
        }
      }
    }
  }
}

TEST_F(DrawerText, CachedGlyphsDrawAndLayOutWithoutAllocating) {
  const ZString text("Feedback 42.5 % ag");
  // Loads every glyph of the text into the cache before the counter starts; loading one allocates.
  Draw(text, ZColor::FromValue(0xFF000000u), 1);
  ZAllocationCounter counter;
  for (int32_t op = 1; op <= 26; ++op) Draw(text, ZColor::FromValue(0xC0336699u), op);
  int32_t w = 0, h = 0;
  font->GetTextExtent(text, w, h);
  EXPECT_EQ(counter.Count(), 0);
}

// The rendered "Ag" in Roboto 14 px, white on black, kept beside the test as raw bytes
// (Debian pins the FreeType version). SORVELIN_WRITE_GOLDEN=1 writes it anew.
TEST_F(DrawerText, RobotoAgMatchesTheGoldenImage) {
  ZBitmap b(24, 18);
  b.Fill(ZColor::FromValue(0xFF000000u));
  ZDrawerToZBitmap d(&b, nullptr, 0, nullptr);
  const ZString text("Ag");
  d.AlignedTextOut(font.get(), 1, 0, 22, 17, &text, ZTextLayout::kCenter | ZTextLayout::kVCenter,
                   ZColor::FromValue(0xFFFFFFFFu), 1);
  const std::string path =
      std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/testing/RobotoAg14.bgra";
  const char* write = std::getenv("SORVELIN_WRITE_GOLDEN");
  if (write && std::string(write) == "1") {
    // The stream closes at the end of this statement, so the read below sees the new file, and a
    // run that writes compares the image with itself.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.Pixels), 24 * 18 * 4);
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing file reads as 0 bytes and stops here, before memcmp would read past its end.
  ASSERT_EQ(golden.size(), size_t(24 * 18 * 4));
  EXPECT_EQ(0, memcmp(golden.data(), b.Pixels, golden.size()));
}

} // namespace
