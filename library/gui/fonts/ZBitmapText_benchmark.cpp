// Drawing a 60-character label in Roboto 13 px with AlphaBlend into a 400 x 20 bitmap from
// the face's glyph cache, against rendering the same text with FreeType directly for each
// call (FT_Load_Char with rendering) and blending each coverage mask with a plain loop.
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/graphics/ZBitmap.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace {

const char kLabel[] = "Feedback filter colour 42.5 % - high-pass 120 Hz, low 8 kHz!";

void BM_AlignedTextOutCached(benchmark::State& state) {
  ZFontTestRoots roots;
  auto font = MakeRoboto(-13);
  ZBitmap target(400, 20);
  ZDrawerToZBitmap drawer(&target);
  const ZString text(kLabel);
  for (auto _ : state) {
    // The first round loads the glyphs into the face's cache and later rounds find them there. The
    // bitmap is not cleared in between, so later rounds blend over text already drawn.
    drawer.AlignedTextOut(font.get(), 0, 0, 399, 19, &text, 0x18, ZColor::FromValue(0xFF102030u), 1);
    benchmark::DoNotOptimize(target.Pixels);
  }
}
BENCHMARK(BM_AlignedTextOutCached);

void BM_FreeTypeRenderAndBlend(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  FT_Face face = nullptr;
  FT_New_Face(library, RobotoFile("Roboto-Regular.ttf").c_str(), 0, &face);
  // A width of 0 takes the height's value, so glyphs are scaled to 13 pixels per em both ways.
  FT_Set_Pixel_Sizes(face, 0, 13);
  std::vector<uint32_t> pixels(400 * 20, 0xFFFFFFFFu);
  const uint32_t color = 0xFF102030u;
  // FreeType's size metrics are in 1/64 pixel; the shift leaves whole pixels.
  const int baseline = (face->size->metrics.ascender >> 6) + 1;
  for (auto _ : state) {
    int pen = 0;
    for (const char* c = kLabel; *c; ++c) {
      // A nonzero result means the glyph failed to load, and it is skipped without moving the pen.
      // Forcing the auto-hinter matches how ZFontFace loads its glyphs.
      if (FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(*c)), FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT))
        continue;
      const FT_GlyphSlot g = face->glyph;
      for (unsigned row = 0; row < g->bitmap.rows; ++row) {
        // bitmap_top counts upwards from the baseline, while y grows downwards.
        const int y = baseline - g->bitmap_top + int(row);
        if (y < 0 || y >= 20) continue;
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          const int x = pen + g->bitmap_left + int(col);
          if (x < 0 || x >= 400) continue;
          // 256 is the colour's alpha of 255 plus 1, so w equals the coverage here.
          const uint32_t w = (g->bitmap.buffer[row * g->bitmap.pitch + col] * 256u) >> 8;
          uint32_t& p = pixels[size_t(y) * 400 + size_t(x)];
          uint32_t out = p & 0xFF000000u;
          for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t d = (p >> shift) & 255, s = (color >> shift) & 255;
            // At a coverage of 128, a channel of 16 over white gives (127 * 255 + 128 * 16) >> 8 =
            // 134.
            out |= (((255 - w) * d + w * s) >> 8) << shift;
          }
          p = out;
        }
      }
      pen += int(g->advance.x >> 6);
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  // The face goes first, since closing the library also frees the faces still open in it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeRenderAndBlend);

} // namespace
