// A fixed test style for rich-text tests: Roboto fonts of known sizes per standard font
// index, known colours, metrics (metric i is 20 + i), a chosen scale, solid icons (icon 0
// 8 x 8, the others 12 x 10) and 16 x 16 blue bitmaps, drawing into a bitmap.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/text/ZRichText.h"
#include "library/gui/text/ZRichTextContext.h"

#include <cmath>
#include <cstdint>
#include <memory>

// Every pointer handed out by the GetStd methods refers to an object this drawer owns, so fonts,
// icons and the bitmap stay valid only as long as the drawer itself. The answers depend on nothing
// but the index and Scale.
class ZRichTextTestDrawer final : public ZDrawerToZBitmap {
public:
  static constexpr uint32_t kText = 0xFFC8C8C8u;
  static constexpr uint32_t kShape = 0xFF6080A0u;
  static constexpr uint32_t kRed = 0xFFFF2020u;
  static constexpr uint32_t kGreen = 0xFF20FF20u;
  static constexpr uint32_t kBlue = 0xFF2020FFu;

  explicit ZRichTextTestDrawer(ZBitmap* target) : ZDrawerToZBitmap(target) {
    fonts_[0] = MakeRoboto(-13);
    fonts_[1] = MakeRoboto(-13, "Roboto", true);
    fonts_[2] = MakeRoboto(-14);
    fonts_[3] = MakeRoboto(-10);
    fonts_[4] = MakeRoboto(-22);
    fonts_[5] = MakeRoboto(-19);
    fonts_[6] = MakeRoboto(-17);
    fonts_[7] = MakeRoboto(-15);
    smallIcon_.SetSize(ZPoint(8, 8));
    smallIcon_.Fill(255);
    icon_.SetSize(ZPoint(12, 10));
    icon_.Fill(255);
    bitmap_ = std::make_unique<ZBitmap>(16, 16);
    bitmap_->Fill(ZColor::FromValue(0xFF0000FFu));
  }

  // An index outside 0 to 7 falls back to font 0, so both -1 and 8 give the first font. Font and
  // LineHeight below have no such fallback and need an index from 0 to 7.
  ZFont* GetStdFont(int32_t index) override { return fonts_[index < 0 || index > 7 ? 0 : index].get(); }
  // Indexes 0 to 4 follow the order of the constants above; any other index reads as opaque black.
  ZColor GetStdColor(int32_t index) override {
    static constexpr uint32_t kColors[5] = {kText, kShape, kRed, kGreen, kBlue};
    return ZColor::FromValue(index >= 0 && index < 5 ? kColors[index] : 0xFF000000u);
  }
  // Colours pass through unchanged, so painted pixels can be compared with the constants exactly.
  ZColor AdjustColor(ZColor color) override { return color; }
  int32_t GetStdMetric(int32_t index) override { return 20 + index; }
  // lround rounds halves away from zero: at Scale 1.5 a value of 3 becomes 4.5 and then 5, and -3
  // becomes -5.
  int32_t ScaleX(int32_t v) override { return int32_t(std::lround(v * Scale)); }
  int32_t ScaleY(int32_t v) override { return int32_t(std::lround(v * Scale)); }
  ZAlphaMask* GetStdIcon(int32_t index) override { return index == 0 ? &smallIcon_ : &icon_; }
  ZBitmap* GetStdBitmap(int32_t) override { return bitmap_.get(); }

  ZFont* Font(int32_t index) { return fonts_[index].get(); }
  int32_t LineHeight(int32_t index) { return fonts_[index]->Face->LineHeight; }

  // Read on each ScaleX and ScaleY call, so a change applies from the next call on.
  double Scale = 1.0;

private:
  std::unique_ptr<ZFont> fonts_[8];
  ZAlphaMask smallIcon_, icon_;
  std::unique_ptr<ZBitmap> bitmap_;
};

// A document read from mark-up with a context over the test drawer.
class ZRichTextTestBench {
public:
  ZRichTextTestBench(int32_t width = 200, int32_t height = 100)
      : bitmap(width, height), drawer(&bitmap), context(&document, &drawer, -1, ZColor()) {
    bitmap.Fill(ZColor::FromValue(kBack));
  }
  static constexpr uint32_t kBack = 0xFF303030u;

  ZRichText& Read(const char* markup) {
    document.SetMarkup(ZString(markup));
    return document;
  }
  // Clears to the background first, so nothing from an earlier Paint remains to satisfy a pixel
  // check.
  void Paint() {
    bitmap.Fill(ZColor::FromValue(kBack));
    document.Paint(&drawer, 0, 0, bitmap.Width - 1, bitmap.Height - 1, false, -1, ZColor());
  }
  uint32_t At(int32_t x, int32_t y) const { return *bitmap.PixelAt(x, y); }
  // A colour alpha-blended at full coverage over the background.
  static uint32_t OverBack(uint32_t color) {
    // Maps alpha 0 to weight 0, 0x80 to 128 and 0xFF to 255.
    const uint32_t w = (255 * ((color >> 24) + 1)) >> 8;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t d = (kBack >> shift) & 0xFF, f = (color >> shift) & 0xFF;
      // The two end weights are taken apart because the shift divides by 256 while the weights add
      // up to 255: at w 255 a byte of 200 would otherwise come out as 199. At w 128, 255 over the
      // background's 48 gives (127 * 48 + 128 * 255) >> 8 = 151.
      const uint32_t v = w == 255 ? f : w == 0 ? d : ((255 - w) * d + w * f) >> 8;
      out |= v << shift;
    }
    return out;
  }
  // Whether some pixel of the rectangle has exactly this value.
  bool Holds(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value) const {
    // Both corners are included; a rectangle with x2 < x1 or y2 < y1 holds nothing.
    for (int32_t y = y1; y <= y2; ++y) {
      for (int32_t x = x1; x <= x2; ++x) {
        if (At(x, y) == value) return true;
      }
    }
    return false;
  }

  // The declaration order matters: roots is built before the drawer, whose constructor makes the
  // fonts, and the bitmap, drawer and document exist before the objects given their addresses.
  ZFontTestRoots roots;
  ZBitmap bitmap;
  ZRichTextTestDrawer drawer;
  ZRichText document;
  ZRichTextContext context;
};
