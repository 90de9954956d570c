// ZFontTemplateTesting.h
//
// Checks of fitted texts for tests: whether a text lays out whole in a font over a
// rectangle (one line per line of the text, every glyph's ink inside), and whether a
// recorded text call shows its text whole in the largest whole-pixel size that does.
//
//   ZInstallRobotoForFitting(roots);
//   ZLargerSizes larger;
//   ZExpectWholeInTheLargestSize(recorder.Of("Text")[0], control->fontTemplate, text, larger, "units");
#pragma once

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/fonts/ZLayoutGlyph.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZSystemFontList.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/templates/ZFontTemplate.h"
#include "library/gui/templates/testing/ZTemplateTestSupport.h"
#include "library/gui/window/testing/ZGUITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

// Roboto regular and bold in the test's global fonts folder, which the next lookup scans
// (so the faces are the same on every machine).
inline void ZInstallRobotoForFitting(ZGUITestDataRoots& roots) {
  roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf"});
  ZFont::GetInstalledFonts().Clear();
}

// Whether the text laid out in the font over the rectangle keeps one line per line of the
// text, draws a glyph and keeps every glyph's ink inside; `why` says what broke.
inline bool ZLaidOutWhole(ZFont& font, const ZString& text, const ZRect& rect, uint8_t flags,
                          std::string* why = nullptr) {
  if (!font.Face) {
    if (why) *why = "no face";
    return false;
  }
  int32_t lines = 1;
  for (int32_t i = 0; i + 1 < text.GetLength(); ++i) lines += text[i] == u'\n';
  ZPlainTextSource source(text, &font);
  ZTextLayout layout(rect.left, rect.top, rect.right, rect.bottom, &source, flags);
  if (layout.LineCount != lines) {
    if (why) *why = std::to_string(layout.LineCount) + " lines";
    return false;
  }
  ZLayoutGlyph glyph;
  int32_t glyphs = 0;
  while (layout.NextGlyph(&glyph)) {
    if (!glyph.Mask) continue;
    ++glyphs;
    const ZRect ink(glyph.MaskX, glyph.MaskY, glyph.MaskX + glyph.Mask->Width - 1, glyph.MaskY + glyph.Mask->Height - 1);
    if (ink.Intersected(rect) != ink) {
      if (why) *why = "a glyph leaves the rectangle";
      return false;
    }
  }
  if (glyphs == 0 && why) *why = "no glyph drawn";
  return glyphs > 0;
}

// Faces one whole pixel above fitted sizes, made once per size (clear on a scale change).
using ZLargerSizes = std::map<int32_t, std::unique_ptr<ZFont>>;

// Expects the call to show `text` unchanged and whole, and, when drawn below the
// template's size, at a whole-pixel size whose next size up (or the template's own size)
// does not lay it out whole. Returns whether it was drawn below the template's size.
inline bool ZExpectWholeInTheLargestSize(const ZRecordingDrawer::Call& c, ZFontTemplate& t, const ZString& text,
                                         ZLargerSizes& larger, const std::string& who) {
  if (!c.font) {
    ADD_FAILURE() << who << ": no font";
    return false;
  }
  EXPECT_EQ(c.text, Utf8Of(text)) << who; // drawn as given, its own breaks kept
  std::string why;
  EXPECT_TRUE(ZLaidOutWhole(*c.font, text, c.dest, c.flags, &why)) << who << " \"" << Utf8Of(text) << "\": " << why;
  if (c.font == &t.font) return false;
  const double pixels = c.font->Description.Height;
  EXPECT_EQ(pixels, std::floor(pixels)) << who;
  EXPECT_LT(pixels, t.font.Description.Height) << who;
  ZFont* up = &t.font;
  if (pixels + 1 < t.font.Description.Height) {
    std::unique_ptr<ZFont>& f = larger[int32_t(pixels) + 1];
    if (!f) {
      f = std::make_unique<ZFont>();
      ZFontDescription d = c.font->Description;
      d.Height = pixels + 1;
      d.Width = d.Width * (pixels + 1) / pixels;
      f->Set(d);
      f->Spacing = c.font->Spacing;
      f->VerticalShift = c.font->VerticalShift;
      f->VerticalSpace = c.font->VerticalSpace;
    }
    up = f.get();
  }
  EXPECT_FALSE(ZLaidOutWhole(*up, text, c.dest, c.flags))
      << who << " \"" << Utf8Of(text) << "\" also fits at " << up->Description.Height << " px";
  return true;
}
