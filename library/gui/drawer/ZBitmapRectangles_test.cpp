// The Copy rectangle outline: exactly the pixels of its four edges inside the clip, each
// stored with the colour's alpha, nothing outside touched.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kGround = 0x80102030u;

// A 10 x 10 bitmap inside a larger one's rows, so that a stray write past the clip shows.
struct Board {
  Board() : bitmap(12, 12) {
    bitmap.Fill(ZColor::FromValue(kGround));
    bitmap.SetClipRect(ZRect(0, 0, 9, 9));
  }
  std::set<std::pair<int32_t, int32_t>> Changed() const {
    std::set<std::pair<int32_t, int32_t>> out;
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 12; ++x)
        if (*const_cast<ZBitmap&>(bitmap).PixelAt(x, y) != kGround) out.insert({x, y});
    return out;
  }
  ZBitmap bitmap;
};

void AddRow(std::set<std::pair<int32_t, int32_t>>& s, int32_t y, int32_t x0, int32_t x1) {
  for (int32_t x = x0; x <= x1; ++x) s.insert({x, y});
}
void AddColumn(std::set<std::pair<int32_t, int32_t>>& s, int32_t x, int32_t y0, int32_t y1) {
  for (int32_t y = y0; y <= y1; ++y) s.insert({x, y});
}

TEST(ZBitmapRectangleCopy, SetsExactlyTheEdgesInsideTheClip) {
  struct Case {
    ZRect rect;
    std::set<std::pair<int32_t, int32_t>> expected;
  };
  std::vector<Case> cases;
  {
    std::set<std::pair<int32_t, int32_t>> s;
    AddRow(s, 3, 2, 6);
    AddRow(s, 8, 2, 6);
    AddColumn(s, 2, 4, 7);
    AddColumn(s, 6, 4, 7);
    ASSERT_EQ(s.size(), 18u);
    cases.push_back({ZRect(2, 3, 6, 8), s});
  }
  {
    std::set<std::pair<int32_t, int32_t>> s;  // the left side lies outside the clip
    AddRow(s, 2, 0, 5);
    AddRow(s, 7, 0, 5);
    AddColumn(s, 5, 3, 6);
    cases.push_back({ZRect(-5, 2, 5, 7), s});
  }
  {
    std::set<std::pair<int32_t, int32_t>> s;  // two rows: no sides
    AddRow(s, 4, 1, 8);
    AddRow(s, 5, 1, 8);
    cases.push_back({ZRect(1, 4, 8, 5), s});
  }
  {
    std::set<std::pair<int32_t, int32_t>> s;  // one column
    AddColumn(s, 3, 1, 8);
    cases.push_back({ZRect(3, 1, 3, 8), s});
  }
  cases.push_back({ZRect(11, 11, 20, 20), {}});   // wholly outside the clip
  cases.push_back({ZRect(-9, -9, 20, 20), {}});   // around the clip: every edge outside
  for (const Case& c : cases) {
    Board b;
    ZDrawerToZBitmap drawer(&b.bitmap);
    drawer.Rectangle(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, ZColor::FromValue(0xFF00FF00u), 12);
    EXPECT_EQ(b.Changed(), c.expected) << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
  }
}

TEST(ZBitmapRectangleCopy, StoresTheColoursAlphaWithoutReadingThePixel) {
  for (uint32_t color : {0x00FFFFFFu, 0x4011AA22u}) {
    Board b;
    ZDrawerToZBitmap drawer(&b.bitmap);
    drawer.Rectangle(1, 1, 4, 4, ZColor::FromValue(color), 12);
    EXPECT_EQ(*b.bitmap.PixelAt(1, 1), color);
    EXPECT_EQ(*b.bitmap.PixelAt(4, 3), color);
    EXPECT_EQ(*b.bitmap.PixelAt(2, 2), kGround);
  }
  // Called directly with the columns reversed: rows from the smaller to the larger column.
  Board b;
  b.bitmap.DrawRectangle(ZRect(6, 2, 3, 5), ZBlendStoreCopy(ZColor::FromValue(0xFF0000FFu)));
  std::set<std::pair<int32_t, int32_t>> s;
  AddRow(s, 2, 3, 6);
  AddRow(s, 5, 3, 6);
  AddColumn(s, 6, 3, 4);
  AddColumn(s, 3, 3, 4);
  EXPECT_EQ(b.Changed(), s);
}

} // namespace
