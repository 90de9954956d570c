#include "library/gui/fonts/ZTextLayout.h"

#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/testing/ZFontTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One produced record: the character's line (by its top) and its cell.
struct Record {
  int32_t left, top, right;
  bool hasMask;
};

class TextLayout : public testing::Test {
protected:
  std::vector<Record> Layout(const ZString& text, int32_t left, int32_t top, int32_t right, int32_t bottom,
                             uint8_t flags, int32_t* lineCount = nullptr) {
    ZPlainTextSource source(text, font.get());
    ZTextLayout layout(left, top, right, bottom, &source, flags);
    if (lineCount) *lineCount = layout.LineCount;
    std::vector<Record> out;
    ZLayoutGlyph g;
    while (layout.NextGlyph(&g)) out.push_back({g.Cell.left, g.Cell.top, g.Cell.right, g.Mask != nullptr});
    return out;
  }
  int32_t Width(const char* text) { return font->GetTextWidth(text); }
  int32_t Advance(char16_t c) { return font->Advance(c); }
  int32_t LineHeight() { return font->Face->LineHeight; }

  ZFontTestRoots roots;
  std::unique_ptr<ZFont> font = MakeRoboto(-13);
};

TEST_F(TextLayout, LineFeedsMakeLinesButNoEmptyLastLine) {
  ZPlainTextSource ending(ZString("ab\n"), font.get());
  ZTextLayout one(0, 0, 999, 999, &ending, 0);
  EXPECT_EQ(one.LineCount, 1);
  EXPECT_EQ(one.TotalHeight, LineHeight());
  const std::vector<Record> r = Layout("a\n\nb", 0, 0, 999, 999, 0);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].top, 0);
  // The empty middle line is as high as the font's lines.
  EXPECT_EQ(r[1].top, 2 * LineHeight());
  ZPlainTextSource three(ZString("a\n\nb"), font.get());
  EXPECT_EQ(ZTextLayout(0, 0, 999, 999, &three, 0).TotalHeight, 3 * LineHeight());
}

TEST_F(TextLayout, ABreakAtASpaceConsumesTheSpace) {
  // Room for "aa b": the line ends after the space, which draws nothing and takes no room.
  const std::vector<Record> r = Layout("aa bb", 10, 5, 10 + Width("aa b") - 1, 999, 0);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].top, 5);
  EXPECT_EQ(r[2].left, 10);
  EXPECT_EQ(r[2].top, 5 + LineHeight());
  // Every blank up to the one that did not fit goes with the line.
  const std::vector<Record> s = Layout("aa  bb", 0, 0, Width("aa b") - 1, 999, 0);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[3].top, LineHeight());
  EXPECT_EQ(s[3].left, 0);
}

TEST_F(TextLayout, AWordWiderThanTheLineIsCutAndAFirstCharacterTooWideShowsNothing) {
  const std::vector<Record> r = Layout("abcdef", 0, 0, Width("abc") - 1, 999, 0);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[3].top, LineHeight());
  EXPECT_EQ(r[3].left, 0);
  int32_t lines = -1;
  EXPECT_TRUE(Layout("W", 0, 0, Advance('W') - 2, 999, 0, &lines).empty());
  EXPECT_EQ(lines, 0);
}

TEST_F(TextLayout, SingleLineShowsEverythingBeforeTheFirstLineFeed) {
  int32_t lines = -1;
  const std::vector<Record> r = Layout("ab cd\nef", 0, 0, 3, 3, ZTextLayout::kSingleLine, &lines);
  EXPECT_EQ(r.size(), 5u);
  EXPECT_EQ(lines, 1);
  // A final blank is not produced, but its width counts for the alignment.
  const int32_t right = 199;
  const std::vector<Record> s = Layout("ab ", 0, 0, right, 99, ZTextLayout::kSingleLine | ZTextLayout::kRight);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].left, right + 1 - Width("ab "));
}

TEST_F(TextLayout, CentringGivesTheLargerHalfOfAnOddSlackToTheLeft) {
  const int32_t w = Width("ab");
  const std::vector<Record> r = Layout("ab", 0, 0, w + 2, 99, ZTextLayout::kCenter);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].left, 2);
  // Vertical centring truncates: the larger half of the slack stays below.
  const std::vector<Record> v = Layout("ab", 0, 0, 99, LineHeight() + 2, ZTextLayout::kVCenter);
  EXPECT_EQ(v[0].top, 1);
  const std::vector<Record> b = Layout("ab", 0, 0, 99, LineHeight() + 2, ZTextLayout::kBottom);
  EXPECT_EQ(b[0].top, 3);
  const std::vector<Record> both = Layout("ab", 0, 0, w + 9, 99, ZTextLayout::kRight);
  EXPECT_EQ(both[0].left, 10);
}

TEST_F(TextLayout, TotalHeightAddsNoLineSpaceBelowTheLastLine) {
  font->VerticalSpace = 5;
  ZPlainTextSource source(ZString("a\nb\nc"), font.get());
  ZTextLayout layout(0, 0, 999, 999, &source, 0);
  EXPECT_EQ(layout.LineCount, 3);
  EXPECT_EQ(layout.TotalHeight, 2 * (LineHeight() + 5) + LineHeight());
  const std::vector<Record> r = Layout("a\nb\nc", 0, 0, 999, 999, 0);
  EXPECT_EQ(r[2].top, 2 * (LineHeight() + 5));
}

TEST_F(TextLayout, JustifiedLinesEndAtTheRightEdgeButTheLastStaysLeft) {
  const ZString text("aa bb cc dd ee ff gg");
  const int32_t rectWidth = Width("aa bb cc") + 7;
  ZPlainTextSource source(text, font.get());
  ZTextLayout layout(20, 0, 20 + rectWidth - 1, 999, &source, ZTextLayout::kJustify);
  ASSERT_GE(layout.LineCount, 3);
  ZLayoutGlyph g;
  int32_t line = 0, lastTop = 0, lastX = 0;
  std::vector<int32_t> ends;
  while (layout.NextGlyph(&g)) {
    if (g.Cell.top != lastTop && lastX) ends.push_back(lastX);
    lastTop = g.Cell.top;
    lastX = layout.X;
    ++line;
  }
  ASSERT_GE(ends.size(), 2u);
  for (int32_t end : ends) EXPECT_EQ(end, 20 + rectWidth);
  // The last line keeps its natural width.
  EXPECT_LT(lastX, 20 + rectWidth);
  // A line ended by a line feed is not stretched either.
  const std::vector<Record> r = Layout("aa bb\ncc", 0, 0, 499, 99, ZTextLayout::kJustify);
  EXPECT_EQ(r[3].left, Width("aa "));
}

TEST_F(TextLayout, ControlCharactersTakeNoRoomButBreak) {
  const ZString text(u"aa\u0001bb");
  int32_t w = 0, h = 0;
  font->GetTextExtent(text, w, h);
  EXPECT_EQ(w, Width("aabb"));
  const std::vector<Record> r = Layout(text, 0, 0, Width("aab") - 1, 999, 0);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[2].top, LineHeight());
  EXPECT_EQ(r[2].left, 0);
  // A tab is measured like a blank.
  font->GetTextExtent(ZString(u"a\tb"), w, h);
  EXPECT_EQ(w, Width("ab") + Advance('\t'));
}

TEST_F(TextLayout, ExtentsOfEmptyAndMultiLineTexts) {
  int32_t w = -1, h = -1;
  font->GetTextExtent("", w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  font->GetTextExtent("ab\nabcd", w, h);
  EXPECT_EQ(w, Width("abcd"));
  EXPECT_EQ(h, 2 * LineHeight());
}

TEST_F(TextLayout, MeasuringOperations) {
  ZPlainTextSource source(ZString("tiny enormously wide"), font.get());
  EXPECT_EQ(ZTextLayout::GetWidestWord(&source), Width("enormously"));
  EXPECT_EQ(ZTextLayout::GetMinimalWidth(&source, 0), Width("enormously"));
  EXPECT_EQ(ZTextLayout::GetMinimalWidth(&source, ZTextLayout::kSingleLine), Width("tiny enormously wide"));
  int32_t widest = 0;
  EXPECT_EQ(ZTextLayout::GetHeightForWidth(&source, Width("enormously"), &widest, 0), 3 * LineHeight());
  EXPECT_EQ(widest, Width("enormously"));
  // Two lines fit in two lines' height at the narrowest width that keeps it two lines.
  const int32_t w2 = ZTextLayout::GetWidthForHeight(&source, 2 * LineHeight(), 0);
  EXPECT_EQ(ZTextLayout::GetHeightForWidth(&source, w2, nullptr, 0), 2 * LineHeight());
  EXPECT_GT(ZTextLayout::GetHeightForWidth(&source, w2 - 1, nullptr, 0), 2 * LineHeight());
  // Room for every line: the widest word; for one line only: the whole text.
  EXPECT_EQ(ZTextLayout::GetWidthForHeight(&source, 1000, 0), Width("enormously"));
  EXPECT_EQ(ZTextLayout::GetWidthForHeight(&source, LineHeight(), 0), Width("tiny enormously wide"));
  ZPlainTextSource empty(ZString(""), font.get());
  EXPECT_EQ(ZTextLayout::GetWidestWord(&empty), 0);
  EXPECT_EQ(ZTextLayout::GetHeightForWidth(&empty, 100, nullptr, 0), 0);
  // A single empty line still has its height with the single-line flag.
  EXPECT_EQ(ZTextLayout::GetHeightForWidth(&empty, 100, nullptr, ZTextLayout::kSingleLine), 0);
}

TEST_F(TextLayout, LinesStartingBelowTheRectangleAreNotProduced) {
  // The first line starts inside and is produced whole; the second starts below.
  const std::vector<Record> r = Layout("ab\ncd", 0, 0, 999, 0, 0);
  EXPECT_EQ(r.size(), 2u);
}

TEST_F(TextLayout, GlyphMasksSitOnTheBaseline) {
  font->VerticalShift = 2;
  ZPlainTextSource source(ZString("x"), font.get());
  ZTextLayout layout(3, 4, 99, 99, &source, 0);
  ZLayoutGlyph g;
  ASSERT_TRUE(layout.NextGlyph(&g));
  const ZGlyph* x = font->GetGlyph('x');
  EXPECT_EQ(g.Mask, x->Mask);
  EXPECT_EQ(g.MaskX, 3 + x->BitmapLeft);
  EXPECT_EQ(g.MaskY, 4 + font->Face->Ascent - (x->BitmapTop + 2));
  EXPECT_EQ(g.Cell, ZRect(3, 4, 3 + Advance('x') - 1, 4 + LineHeight() - 1));
  EXPECT_FALSE(layout.NextGlyph(&g));
}

// Inline objects, and characters in a font without a face.
class MixedSource final : public ZTextSource {
public:
  struct Item {
    bool object;
    char16_t c;
    ZFont* font;
    int32_t w, h;
  };
  bool AtEnd() override { return position >= int32_t(items.size()); }
  bool IsCharacter() override { return !items[position].object; }
  ZFont* GetCharacter(uint16_t* code) override {
    *code = items[position].c;
    return items[position++].font;
  }
  void GetObject(int32_t* w, int32_t* h) override {
    *w = items[position].w;
    *h = items[position++].h;
  }
  void Seek(int32_t p) override { position = p; }
  std::vector<Item> items;
  int32_t position = 0;
};

TEST_F(TextLayout, ObjectsAndFacelessCharacters) {
  ZFont faceless;
  MixedSource source;
  source.items = {{true, 0, nullptr, 30, 40}, {false, 'a', &faceless, 0, 0}, {true, 0, nullptr, 500, 10}};
  // A line of objects only has its ascent one above its height; an object wider than the
  // line is taken alone at the line's width.
  ZTextLayout layout(0, 0, 99, 999, &source, 0);
  EXPECT_EQ(layout.LineCount, 2);
  // Objects raise a line's height but not its step: the first line steps by 0.
  EXPECT_EQ(layout.TotalHeight, 10);
  EXPECT_EQ(layout.LineHeight, 40);
  EXPECT_EQ(layout.LineAscent, 39);
  EXPECT_EQ(layout.MaxLineWidth, 100);
  ZLayoutGlyph g;
  ASSERT_TRUE(layout.NextGlyph(&g));
  EXPECT_TRUE(g.IsObject);
  EXPECT_EQ(g.Cell, ZRect(0, 0, 29, 39));
  // The faceless character produces nothing; the wide object comes next, on line two.
  ASSERT_TRUE(layout.NextGlyph(&g));
  EXPECT_TRUE(g.IsObject);
  EXPECT_EQ(g.Cell.right - g.Cell.left + 1, 500);
  EXPECT_FALSE(layout.NextGlyph(&g));
  source.items.push_back({false, 'b', font.get(), 0, 0});
  EXPECT_EQ(ZTextLayout::GetWidestWord(&source), 30 + 500 + Advance('b'));
}

TEST_F(TextLayout, AbsurdRectanglesAndAdjustmentsStayInRange) {
  font->Spacing = INT32_MAX;
  font->VerticalSpace = INT32_MAX;
  font->VerticalShift = INT32_MIN;
  for (uint8_t flags : {0, 1, 2, 3, 4, 8, 0x10, 0x1B}) {
    const std::vector<Record> r = Layout("ab cd ef\ngh", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, flags);
    EXPECT_FALSE(r.empty());
    Layout("ab cd", INT32_MAX - 1, 0, INT32_MAX, 10, flags);
    Layout("ab cd", 50, 50, 10, 10, flags);
  }
}

} // namespace
