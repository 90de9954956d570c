#include "library/gui/fonts/ZFont.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFontLibrary.h"
#include "library/gui/fonts/ZSystemFontList.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/fonts/testing/ZTinyFont.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZMemoryStream.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <thread>
#include <iterator>
#include <vector>

namespace {

std::string Message(const std::function<void()>& body) { return Utf8Of(CatchZException(body).GetMessage()); }

size_t SharedFaceCount() {
  ZScopedLock hold(ZFontLibrary::Lock());
  return ZFontLibrary::Get().SharedFaces.size();
}

struct SizeCase {
  double height, width;
  int xPpem, yPpem;
};

class FontSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(FontSizes, SignsChooseCharacterOrPixelSizes) {
  ZFontTestRoots roots;
  const SizeCase c = GetParam();
  ZFontDescription d;
  d.FaceName = ZString("Roboto");
  d.Height = c.height;
  d.Width = c.width;
  ZFont font;
  font.Set(d);
  ASSERT_NE(font.Face, nullptr);
  const FT_Size_Metrics& m = font.Face->GetFreeTypeFace()->size->metrics;
  EXPECT_EQ(m.x_ppem, c.xPpem);
  EXPECT_EQ(m.y_ppem, c.yPpem);
  EXPECT_DOUBLE_EQ(font.Face->Height, c.height);
  EXPECT_GT(font.Face->LineHeight, 0);
  EXPECT_GE(font.Face->LineHeight, font.Face->Ascent + font.Face->Descent);
}

// -12: 12 pixels both ways; 12: a 12-point size at 72 dpi, also 12 pixels per em;
// -12 with -10: 10 x 12 pixels.
INSTANTIATE_TEST_SUITE_P(Font, FontSizes,
                         testing::Values(SizeCase{-12, 0, 12, 12}, SizeCase{12, 0, 12, 12}, SizeCase{-12, -10, 10, 12},
                                         SizeCase{20, 10, 10, 20}));

TEST(Font, SameDescriptionUnderCaseOrAccentsLoadsNothingAgain) {
  ZFontTestRoots roots;
  ZCountingFreeType ft;
  ZFontDescription d;
  d.FaceName = ZString("Roboto");
  d.Height = -13;
  ZFont font;
  font.Set(d);
  ZFontFace* face = font.Face;
  const int loads = ft.memoryFaces;
  EXPECT_EQ(loads, 1);
  d.FaceName = ZString(u"R\u00d3BOTO");
  font.Set(d);
  EXPECT_EQ(font.Face, face);
  EXPECT_EQ(ft.memoryFaces, loads);
  // Another acceptance of styles is another request.
  d.AcceptOtherStyle = false;
  font.Set(d);
  EXPECT_EQ(ft.memoryFaces, loads + 1);
}

TEST(Font, OneDescriptionSharesOneFaceUntilBothAreCleared) {
  ZFontTestRoots roots;
  ZCountingFreeType ft;
  auto a = MakeRoboto(-13);
  auto b = MakeRoboto(-13);
  ASSERT_NE(a->Face, nullptr);
  EXPECT_EQ(a->Face, b->Face);
  EXPECT_EQ(a->Face->RefCount.load(), 2);
  EXPECT_TRUE(a->Face->Shared);
  EXPECT_EQ(ft.memoryFaces, 1);
  const int closed = ft.doneFaces;
  // Another size is another face.
  auto c = MakeRoboto(-14);
  EXPECT_NE(c->Face, a->Face);
  c->Clear();
  a->Clear();
  EXPECT_EQ(a->Face, nullptr);
  EXPECT_EQ(SharedFaceCount(), 1u);
  EXPECT_EQ(ft.doneFaces, closed + 1);
  b->Clear();
  EXPECT_EQ(SharedFaceCount(), 0u);
  EXPECT_EQ(ft.doneFaces, closed + 2);
}

TEST(Font, MissingStylesAreSynthesisedByTransform) {
  ZFontTestRoots roots;
  ZCountingFreeType ft;
  // Only regular and bold are installed: italic is slanted by a quarter of the height.
  auto italic = MakeRoboto(-20, "Roboto", false, true);
  EXPECT_TRUE(italic->Face->Italic);
  EXPECT_FALSE(italic->Face->Bold);
  EXPECT_EQ(ft.transforms, 1);
  EXPECT_EQ(ft.lastTransform[0], 0x10000);
  EXPECT_EQ(ft.lastTransform[1], 0x4000);
  auto upright = MakeRoboto(-20);
  // The slant shows in the glyph: an "l" leans over more columns.
  EXPECT_GT(italic->GetGlyph(u'l')->Mask->Width, upright->GetGlyph(u'l')->Mask->Width);
  // Bold from the bold file needs no transform; bold italic widens as well.
  auto bold = MakeRoboto(-20, "Roboto", true, false);
  EXPECT_TRUE(bold->Face->Bold);
  EXPECT_EQ(ft.transforms, 1);
  roots.Restart();
  ZFontTestRoots regularOnly({"Roboto-Regular.ttf"});
  auto boldItalic = MakeRoboto(-20, "Roboto", true, true);
  EXPECT_TRUE(boldItalic->Face->Bold);
  EXPECT_TRUE(boldItalic->Face->Italic);
  EXPECT_EQ(ft.lastTransform[0], 0x14000);
  EXPECT_EQ(ft.lastTransform[1], 0x4000);
  auto regular = MakeRoboto(-20);
  EXPECT_EQ(boldItalic->GetGlyph(u'm')->AdvanceX * 4, regular->GetGlyph(u'm')->AdvanceX * 5);
}

TEST(Font, StreamThatIsNoFontLeavesAFaceThatMeasuresNothing) {
  ZFontTestRoots roots;
  // A stream no driver recognises (FreeType reports shorter ones as read errors).
  const std::string junk(4096, 'A');
  ZMemoryStream stream;
  stream.Attach(junk.data(), int32_t(junk.size()));
  ZFont font;
  EXPECT_EQ(Message([&] { font.LoadFromStream(stream, false, false, -12, 0); }),
            "Invalid file contents. Unknown font file format.");
  ASSERT_NE(font.Face, nullptr);
  EXPECT_FALSE(font.Face->HasFace());
  EXPECT_EQ(font.Face->FileData.GetLength(), 0);
  EXPECT_EQ(font.GetTextWidth("Hello"), 0);
  EXPECT_EQ(font.GetGlyph(u'H')->Mask, nullptr);
  EXPECT_EQ(font.Face->LineHeight, 0);
}

TEST(Font, LoadsAPrivateFaceFromAStream) {
  ZFontTestRoots roots;
  ZFileStream file(ZString(RobotoFile("Roboto-Regular.ttf").c_str()), ZFileStream::kRead);
  ZFont font;
  font.LoadFromStream(file, true, false, -16, 0);
  ASSERT_TRUE(font.Face->HasFace());
  EXPECT_FALSE(font.Face->Shared);
  EXPECT_TRUE(font.Face->Bold);
  EXPECT_EQ(SharedFaceCount(), 0u);
  EXPECT_GT(font.GetTextWidth("Hello"), 0);
  // A truncated font file is refused with the other text.
  ZMemoryStream cut;
  cut.Attach(font.Face->FileData.GetData(), 2000);
  ZFont damaged;
  EXPECT_EQ(Message([&] { damaged.LoadFromStream(cut, false, false, -16, 0); }),
            "Invalid file contents. Invalid font file format.");
}

TEST(Font, RefusedSizesAreRetriedAtNinetyPerCent) {
  ZFontTestRoots roots;
  ZCountingFreeType ft;
  ft.refuseSizesAbove = 10;
  // A point size of 12 is refused, 12 x 0.9 = 10.8 also, 9.72 is taken.
  auto font = MakeRoboto(12);
  EXPECT_NEAR(font->Face->Height, 12 * 0.8999999761581421 * 0.8999999761581421, 1e-12);
  // A negative (pixel) height only moves away from 1: it fails at once.
  ZFontDescription d;
  d.FaceName = ZString("Roboto");
  d.Height = -12;
  ZFont refused;
  EXPECT_EQ(Message([&] { refused.Set(d); }), "Unable to accept required font size.");
  EXPECT_EQ(refused.Face, nullptr);
  ft.refuseSizesAbove = 0;
  // Sizes beyond 2048 pixels count as refused: an absurd point size comes down to one
  // below that, an absurd pixel size or no number at all fails.
  d.Height = 1e300;
  ZFont huge;
  huge.Set(d);
  EXPECT_LE(huge.Face->Height, 2048);
  EXPECT_GT(huge.Face->Height, 2048 * 0.9);
  for (double h : {std::nan(""), -1e12}) {
    d.Height = h;
    ZFont f;
    EXPECT_EQ(Message([&] { f.Set(d); }), "Unable to accept required font size.") << h;
    EXPECT_EQ(f.Face, nullptr);
  }
}

TEST(Font, FailedLookupKeepsThePreviousFace) {
  ZFontTestRoots roots;
  auto font = MakeRoboto(-12);
  ZFontFace* face = font->Face;
  ZFontDescription d;
  d.FaceName = ZString("Nothing Like It");
  EXPECT_EQ(Message([&] { font->Set(d); }), "Font Nothing Like It was not found in the system.");
  EXPECT_EQ(font->Face, face);
}

TEST(Font, DirectTableAndMapHoldDifferentRecords) {
  ZFontTestRoots roots;
  ZCountingFreeType ft;
  auto font = MakeRoboto(-13);
  const ZGlyph* zero = font->GetGlyph(0);
  const ZGlyph* high = font->GetGlyph(256);
  EXPECT_NE(zero, high);
  EXPECT_EQ(font->Face->GetMappedGlyphCount(), 1);
  EXPECT_EQ(font->GetGlyph(256), high);
  // U+0100 (A with macron) is in Roboto; U+E000 is not.
  EXPECT_NE(high->GlyphIndex, 0u);
  const ZGlyph* missing = font->GetGlyph(0xE000);
  EXPECT_TRUE(missing->Loaded);
  EXPECT_EQ(missing->GlyphIndex, 0u);
  EXPECT_EQ(missing->AdvanceX, 0);
  EXPECT_EQ(missing->Mask, nullptr);
  EXPECT_EQ(font->GetTextWidth(ZString(u"\ue000")), 0);
  const int lookups = ft.charIndexCalls, loads = ft.glyphLoads;
  font->GetGlyph(0xE000);
  font->GetGlyph(256);
  font->GetGlyph(0);
  EXPECT_EQ(ft.charIndexCalls, lookups);
  EXPECT_EQ(ft.glyphLoads, loads);
}

TEST(Font, UpperCaseMapsOnlyAsciiLetters) {
  ZFontTestRoots roots;
  auto font = MakeRoboto(-13);
  const ZGlyph* a = font->GetGlyph(u'a');
  const ZGlyph* e = font->GetGlyph(u'\u00e9');
  font->UpperCase = true;
  EXPECT_EQ(font->GetGlyph(u'a'), font->GetGlyph(u'A'));
  EXPECT_NE(font->GetGlyph(u'a'), a);
  EXPECT_EQ(font->GetGlyph(u'\u00e9'), e);
}

// Every glyph is what FreeType itself renders for the same face, size and flags.
TEST(Font, GlyphsMatchFreeTypesOwnRendering) {
  ZFontTestRoots roots;
  auto font = MakeRoboto(-14);
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, RobotoFile("Roboto-Regular.ttf").c_str(), 0, &face), 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 14), 0);
  for (char16_t c : std::u16string(u"Ag ,.|\u00e9\u0100Wq")) {
    ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT), 0);
    const FT_GlyphSlot slot = face->glyph;
    const ZGlyph* g = font->GetGlyph(c);
    EXPECT_EQ(g->AdvanceX, slot->advance.x) << char(c);
    EXPECT_EQ(g->AdvanceY, slot->advance.y / 64);
    if (slot->bitmap.width == 0) {
      EXPECT_EQ(g->Mask, nullptr);
      continue;
    }
    ASSERT_NE(g->Mask, nullptr);
    EXPECT_EQ(g->BitmapLeft, slot->bitmap_left);
    EXPECT_EQ(g->BitmapTop, slot->bitmap_top);
    ASSERT_EQ(g->Mask->Width, int32_t(slot->bitmap.width));
    ASSERT_EQ(g->Mask->Height, int32_t(slot->bitmap.rows));
    for (int32_t y = 0; y < g->Mask->Height; ++y) {
      ASSERT_EQ(0, memcmp(g->Mask->MaskAt(0, y), slot->bitmap.buffer + y * slot->bitmap.pitch, g->Mask->Width))
          << char(c) << " row " << y;
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST(Font, FitWordsAndCharacters) {
  ZFontTestRoots roots;
  auto font = MakeRoboto(-13);
  const int32_t ab = font->GetTextWidth("ab"), abc = font->GetTextWidth("ab c"), all = font->GetTextWidth("ab cd");
  int32_t width = -1;
  EXPECT_EQ(font->FitWords("ab cd", abc, &width), 3);
  EXPECT_EQ(width, ab);
  EXPECT_EQ(font->FitWords("ab cd", all, &width), 5);
  EXPECT_EQ(width, all);
  EXPECT_EQ(font->FitWords("abcd", ab, &width), 2);
  EXPECT_EQ(width, ab);
  // A line feed ends the line after it.
  EXPECT_EQ(font->FitWords("ab\ncd", all, &width), 3);
  EXPECT_EQ(width, ab);
  EXPECT_LE(font->FitCharacters("ab\ncd", 10000, &width), 2);
  EXPECT_EQ(width, ab);
  EXPECT_EQ(font->FitCharacters("ab cd", abc, &width), 4);
  // Controls other than the tab take no room.
  EXPECT_EQ(font->FitCharacters(ZString(u"a\u0001b"), ab, &width), 3);
  EXPECT_EQ(width, ab);
}

TEST(Font, SpacingIsAddedPerCharacterBeforeTruncating) {
  ZFontTestRoots roots;
  auto font = MakeRoboto(-13);
  const ZGlyph* g = font->GetGlyph(u'i');
  font->Spacing = 40;
  EXPECT_EQ(font->GetTextWidth("iii"), 3 * ((g->AdvanceX + 40) / 64));
  font->Spacing = INT32_MAX;
  EXPECT_GT(font->GetTextWidth("iii"), 0);
}

TEST(Font, RenderTextToAlphaMaskTurnsTheLine) {
  ZFontTestRoots roots;
  auto font = MakeRoboto(-14);
  int32_t w = 0, h = 0;
  font->GetTextExtent("Ag", w, h);
  ZAlphaMask up, down;
  font->RenderTextToAlphaMask("Ag", &up, true);
  font->RenderTextToAlphaMask("Ag", &down, false);
  ASSERT_EQ(up.Width, h);
  ASSERT_EQ(up.Height, w);
  ASSERT_EQ(down.Width, h);
  // The two turns are each other's half turn.
  int64_t sum = 0;
  for (int32_t y = 0; y < up.Height; ++y) {
    for (int32_t x = 0; x < up.Width; ++x) {
      ASSERT_EQ(*up.MaskAt(x, y), *down.MaskAt(up.Width - 1 - x, up.Height - 1 - y));
      sum += *up.MaskAt(x, y);
    }
  }
  EXPECT_GT(sum, 0);
}

// The styles' default fonts try "Roboto", "D-Din", "Arial" and "Tahoma" in turn, then take
// the first installed face: with the product's Roboto the first name answers; without it,
// none does and the list's first record is used.
TEST(Font, DefaultFaceNamesFallBackInOrder) {
  const char* names[] = {"Roboto", "D-Din", "Arial", "Tahoma"};
  auto firstThatSets = [&](ZFont& font) -> std::string {
    for (const char* name : names) {
      ZFontDescription d;
      d.FaceName = ZString(name);
      d.Height = -13;
      try {
        font.Set(d);
        return name;
      } catch (const ZException& e) {
        EXPECT_EQ(Utf8Of(e.GetMessage()), std::string("Font ") + name + " was not found in the system.");
      }
    }
    return "";
  };
  {
    ZFontTestRoots roots({"Roboto-Regular.ttf"});
    ZFont font;
    EXPECT_EQ(firstThatSets(font), "Roboto");
  }
  ZFontTestRoots roots({});
  std::ofstream(roots.FontsFolder() + "/Tiny.ttf", std::ios::binary)
      .write(reinterpret_cast<const char*>(kTinyFont), sizeof kTinyFont);
  ZFont font;
  EXPECT_EQ(firstThatSets(font), "");
  ZSystemFontList& installed = ZFont::GetInstalledFonts();
  ASSERT_EQ(installed.Count(), 1);
  font.Clear();
  font.Face = ZFontFace::Acquire(installed[0], -13, 0);
  EXPECT_EQ(Utf8Of(font.Face->FaceName), "Tiny");
  EXPECT_GT(font.GetTextWidth("AB"), 0);
  EXPECT_EQ(font.GetGlyph('C')->GlyphIndex, 0u);
}

// Every code unit, lone surrogates included, measures and draws without harm.
TEST(Font, EveryCodeUnitMeasuresAndDraws) {
  ZFontTestRoots roots;
  auto font = MakeRoboto(-11);
  std::u16string all;
  for (uint32_t c = 1; c < 65536; ++c) all += char16_t(c);
  const ZString text(all.data(), int32_t(all.size()));
  int32_t w = 0, h = 0;
  font->GetTextExtent(text, w, h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  ZBitmap target(200, 100);
  ZDrawerToZBitmap drawer(&target);
  drawer.AlignedTextOut(font.get(), 0, 0, 199, 99, &text, 0, ZColor::FromValue(0xFF000000u), 1);
  EXPECT_EQ(font->Face->GetMappedGlyphCount(), 65536 - 256);
}

// Fonts are measured from any thread: glyph loads are serialised by the face's lock and
// loaded records are read without it; faces are shared under the face-list lock.
TEST(FontThreads, GlyphsAndFacesFromTwoThreads) {
  ZFontTestRoots roots;
  ZFontDescription d;
  d.FaceName = ZString("Roboto");
  d.Height = -15;
  // The installed list is built on this thread; the threads only look faces up.
  ZFont::ScanSystemFontsOnce();
  std::u16string text;
  for (char16_t c = 32; c < 700; ++c) text += c;
  const ZString all(text.data(), int32_t(text.size()));
  int32_t widths[2] = {0, 0};
  ZFontFace* faces[2] = {nullptr, nullptr};
  std::vector<std::thread> threads;
  std::vector<std::unique_ptr<ZFont>> fonts;
  for (int i = 0; i < 2; ++i) fonts.push_back(std::make_unique<ZFont>());
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      fonts[size_t(i)]->Set(d);
      faces[i] = fonts[size_t(i)]->Face;
      widths[i] = fonts[size_t(i)]->GetTextWidth(all);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(faces[0], faces[1]);
  EXPECT_EQ(widths[0], widths[1]);
  EXPECT_GT(widths[0], 0);
}

TEST(Font, EndOfTheLibraryClosesFacesStillInUse) {
  ZFontTestRoots roots;
  ZCountingFreeType ft;
  auto font = MakeRoboto(-13);
  const ZGlyph* a = font->GetGlyph(u'a');
  ZFont::FinalizeLibrary();
  // The record stays readable, new glyphs are not found, and the font still clears.
  EXPECT_NE(a->Mask, nullptr);
  EXPECT_EQ(font->GetGlyph(u'b')->Mask, nullptr);
  EXPECT_FALSE(font->Face->HasFace());
  font->Clear();
  ZFont::InitializeLibrary();
  EXPECT_EQ(SharedFaceCount(), 0u);
}

} // namespace
