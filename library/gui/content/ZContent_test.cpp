/*
 * Checks how contents are measured, painted, copied and loaded from attributes, by comparing sizes
 * with font measurements and painted pixels with a plain background. The fixture joins a 120 by 60
 * bitmap, a test font and a drawer with fixed style answers, so expected sizes can be worked out
 * by hand: borders 2 and 1, spacing 4 beside and 3 above or below. Tests that paint twice refill
 * the bitmap in between, as pixels of the first painting would otherwise remain. Paint callbacks
 * report the box they got through static variables.
 */
#include "library/io/ui/ZContent.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/content/ZContentElement.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/text/ZRichText.h"
#include "library/io/ui/ZContentRef.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Opaque and unlike the white text and the green tint, so a pixel that differs from it has been
// drawn on.
constexpr uint32_t kBack = 0xFF202020u;

// A bitmap drawer whose style answers: one font, white text, metrics 0..3 as given.
class StyledDrawer final : public ZDrawerToZBitmap {
public:
  StyledDrawer(ZBitmap* target, ZFont* font) : ZDrawerToZBitmap(target), font_(font) {}
  ZFont* GetStdFont(int32_t) override { return font_; }
  // Green for any index but 0 lets a test tell a tinted icon from white text.
  ZColor GetStdColor(int32_t index) override { return ZColor::FromValue(index == 0 ? 0xFFFFFFFFu : 0xFF00FF00u); }
  // The mask keeps an index outside 0 to 3 from reading past the array.
  int32_t GetStdMetric(int32_t index) override { return metrics[index & 3]; }
  ZAlphaMask* GetStdIcon(int32_t index) override { return index == 0 ? icon : nullptr; }
  int32_t metrics[4] = {4, 3, 2, 1}; // text-image spacing x, y; border x, y
  ZAlphaMask* icon = nullptr;

private:
  ZFont* font_;
};

// Members are built in the order they are declared, whatever the constructor lists. The drawer
// takes the bitmap and the font, so both have to stand before it.
class Content : public testing::Test {
protected:
  Content() : bitmap(120, 60), drawer(&bitmap, font.get()) { bitmap.Fill(ZColor::FromValue(kBack)); }
  // Copies the pixels, so a result survives the next painting. It relies on the rows lying one
  // after another without gaps.
  std::vector<uint32_t> Pixels() const { return std::vector<uint32_t>(bitmap.Pixels, bitmap.Pixels + 120 * 60); }
  void Paint(const ZContentRef& ref, const ZRect& r, const uint8_t* alignment = nullptr) {
    ref->Paint(ref, &drawer, r, alignment, 255);
  }
  int32_t Width(const char* text) { return font->GetTextWidth(text); }
  int32_t LineHeight() { return font->Face->LineHeight; }

  ZFontTestRoots roots;
  std::unique_ptr<ZFont> font = MakeRoboto(-13);
  ZBitmap bitmap;
  StyledDrawer drawer;
};

// Width and height treat an empty text differently: the width stays 0 without borders, while the
// height is one line plus the border of 1 above and below.
TEST_F(Content, EmptyTextMeasuresNoWidthAndOneLineOfHeight) {
  ZContentRef ref(ZString(""), 0);
  int32_t w = -1, h = -1;
  ref->GetSize(ref, &drawer, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, LineHeight() + 2 * 1);
  ZContentRef text(ZString("Feedback"), 0);
  text->GetSize(text, &drawer, w, h);
  EXPECT_EQ(w, Width("Feedback") + 2 * 2);
  EXPECT_EQ(h, LineHeight() + 2);
}

TEST_F(Content, NumberSignBetweenBlanksShowsAsOneBlank) {
  ZContentRef marked(ZString("a # b"), 0);
  ZContentRef plain(ZString("a b"), 0);
  // The stored text keeps the number sign; it is dropped only from what is measured and painted.
  EXPECT_EQ(Utf8Of(marked.GetText()), "a # b");
  int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  marked->GetSize(marked, &drawer, w1, h1);
  plain->GetSize(plain, &drawer, w2, h2);
  EXPECT_EQ(w1, w2);
  Paint(marked, ZRect(0, 0, 119, 59));
  const std::vector<uint32_t> a = Pixels();
  bitmap.Fill(ZColor::FromValue(kBack));
  Paint(plain, ZRect(0, 0, 119, 59));
  EXPECT_EQ(Pixels(), a);
  // Without this check, two paintings that drew nothing would also count as equal.
  EXPECT_NE(a, std::vector<uint32_t>(120 * 60, kBack));
}

TEST_F(Content, NegativeBordersEnlargeTheBox) {
  // Static, because the callback below captures nothing and could not reach a local variable.
  static ZRect seen;
  ZContentRef ref;
  ZXMLNode node("label");
  node.SetAttribute("borderx", ZVariant::FromString("-3"));
  // Written in mixed case on purpose: the look-up for "bordery" must find it all the same.
  node.SetAttribute("BorderY", ZVariant::FromString("-2"));
  ZContent* content = ref.MakePrivate();
  content->LoadAttributes(node);
  EXPECT_EQ(content->BorderX, -3);
  EXPECT_EQ(content->GetBorderX(&drawer), -3);
  EXPECT_EQ(content->GetBorderY(&drawer), -2);
  content->SetPaintCallback([](const ZContentRef&, ZDrawer*, const ZRect& box, uint8_t) { seen = box; });
  Paint(ref, ZRect(10, 10, 50, 30));
  // Taking off a border of -3 moves 10 to 7 and 50 to 53; the -2 moves 10 to 8 and 30 to 32.
  EXPECT_EQ(seen, ZRect(7, 8, 53, 32));
  // The clip stays the rectangle passed in.
  EXPECT_EQ(bitmap.ClipRect, ZRect(0, 0, 119, 59));
}

TEST_F(Content, AlignmentThreeIsLeftAndEightIsCentredAtTheBottom) {
  ZContentRef ref(ZString("ab"), 0);
  // 1 is left, 3 is left and right together, and 8 is bottom with no side bit, which means centred
  // across.
  const uint8_t left = 1, both = 3, centreBottom = 8;
  Paint(ref, ZRect(0, 0, 119, 59), &left);
  const std::vector<uint32_t> a = Pixels();
  bitmap.Fill(ZColor::FromValue(kBack));
  Paint(ref, ZRect(0, 0, 119, 59), &both);
  EXPECT_EQ(Pixels(), a);
  // With alignment 8 the block is the content's own size, centred across, at the bottom.
  static ZRect seen;
  ZContentRef box(ZString("ab"), 0);
  ZContent* c = box.MakePrivate();
  c->SetPaintCallback([](const ZContentRef&, ZDrawer*, const ZRect& r, uint8_t) { seen = r; });
  // A paint callback measures 0, so the box does not move.
  Paint(box, ZRect(0, 0, 119, 59), &centreBottom);
  // The whole rectangle less the style borders: 2 off each side, 1 off top and bottom.
  EXPECT_EQ(seen, ZRect(2, 1, 117, 58));
  // Text: the block's width and height from the measurements.
  int32_t w = 0, h = 0;
  ref->GetSize(ref, &drawer, w, h);
  bitmap.Fill(ZColor::FromValue(kBack));
  Paint(ref, ZRect(0, 0, 119, 59), &centreBottom);
  int32_t minX = 999, maxY = -1;
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = 0; x < 120; ++x) {
      if (*bitmap.PixelAt(x, y) == kBack) continue;
      minX = std::min(minX, x);
      maxY = std::max(maxY, y);
    }
  }
  // The text starts at the block's left edge plus the border of 2; the range up to 4 leaves room
  // for the blank space in front of the first glyph.
  EXPECT_GE(minX, (120 - w) / 2);
  EXPECT_LE(minX, (120 - w) / 2 + 4);
  EXPECT_GT(maxY, 60 - h);
}

// The rectangle starts at 20 and the clip ends at 9, so they share no pixel and Paint leaves
// early. The narrow clip must be back in place even then.
TEST_F(Content, ARectangleOutsideTheClipPaintsNothingAndKeepsTheClip) {
  bitmap.SetClipRect(ZRect(0, 0, 9, 9));
  ZContentRef ref(ZString("Feedback"), 0);
  Paint(ref, ZRect(20, 20, 100, 50));
  EXPECT_EQ(bitmap.ClipRect, ZRect(0, 0, 9, 9));
  bitmap.SetClipRect(ZRect(0, 0, 119, 59));
  EXPECT_EQ(Pixels(), std::vector<uint32_t>(120 * 60, kBack));
}

TEST_F(Content, CopyOfAnOwningContentStaysTheOwner) {
  ZContentRef source;
  auto* picture = new ZBitmap(4, 4);
  source.MakePrivate()->SetOwnedBitmap(picture);
  ZContentRef copy(source);
  // Splitting the copy off hands ownership to it: its mark becomes 2 and the source's 0, while
  // both point to the same bitmap.
  ZContent* own = copy.MakePrivate();
  EXPECT_NE(copy.Get(), source.Get());
  EXPECT_EQ(own->BitmapOwnership, 2);
  EXPECT_EQ(source->BitmapOwnership, 0);
  EXPECT_EQ(source->ImageBitmap, picture);
  // Clearing the source must leave the bitmap alone, since the source no longer owns it.
  source.MakePrivate()->Clear();
  ASSERT_EQ(own->GetOwnedBitmap(), picture);
  // Still alive: the copy shows it (AddressSanitizer would see a freed bitmap).
  EXPECT_EQ(picture->Pixels[15], 0xFFFFFFFFu);
  copy.Release();
}

TEST_F(Content, PaintCallbackMeasuresNothingButTheHeightBorders) {
  ZContentRef ref;
  ZContent* c = ref.MakePrivate();
  // Shows that the callback takes precedence over a stored text in each measurement.
  c->SetText("ignored");
  c->SetPaintCallback([](const ZContentRef&, ZDrawer*, const ZRect&, uint8_t) {});
  int32_t w = -1, h = -1;
  ref->GetSize(ref, &drawer, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(ref->GetMinimalWidth(ref, &drawer), 0);
  EXPECT_EQ(ref->GetHeight(ref, &drawer), 0);
  // An arbitrary value that must come back unchanged, because this path returns before it touches
  // the used width.
  int32_t used = 77;
  EXPECT_EQ(ref->GetHeightForWidth(ref, &drawer, 100, &used), 0);
  EXPECT_EQ(used, 77);
  EXPECT_EQ(ref->GetWidthForHeight(ref, &drawer, 100), 0);
  EXPECT_FALSE(ref->CanWrap(ref));
}

TEST_F(Content, NeitherTextNorImageOnlyAddsBorders) {
  ZContentRef ref;
  ref.MakePrivate();
  // Starts at 10 to show that the borders are added to the caller's value: 10 + 2 * 2 = 14.
  int32_t used = 10;
  EXPECT_EQ(ref->GetHeightForWidth(ref, &drawer, 100, &used), 2);
  EXPECT_EQ(used, 14);
  EXPECT_EQ(ref->GetMinimalWidth(ref, &drawer), 4);
}

TEST_F(Content, ImageBelowCountsTextImageAndSpacingOnce) {
  ZAlphaMask icon;
  icon.SetSize(ZPoint(10, 7));
  icon.Fill(255);
  // Turns off scaling with the style, so the icon counts as exactly 10 by 7.
  icon.Flags = 0;
  drawer.icon = &icon;
  ZContentRef ref("Gain", 0, ZContent::kImageBelow);
  // The image height 7, the vertical spacing 3 and two borders of 1. GetSize, GetHeight and
  // GetHeightForWidth each work this out in their own way and have to agree.
  const int32_t expected = LineHeight() + 7 + 3 + 2 * 1;
  int32_t w = 0, h = 0;
  ref->GetSize(ref, &drawer, w, h);
  EXPECT_EQ(h, expected);
  EXPECT_EQ(w, std::max(Width("Gain"), 10) + 4);
  EXPECT_EQ(ref->GetHeight(ref, &drawer), expected);
  int32_t used = 0;
  EXPECT_EQ(ref->GetHeightForWidth(ref, &drawer, 200, &used), expected);
  EXPECT_EQ(used, std::max(Width("Gain"), 10) + 4);
  // Beside the text: widths add up with the horizontal spacing.
  ZContentRef beside("Gain", 0, ZContent::kImageRight);
  beside->GetSize(beside, &drawer, w, h);
  // The image width 10, the horizontal spacing 4 and two borders of 2.
  EXPECT_EQ(w, Width("Gain") + 10 + 4 + 4);
  EXPECT_EQ(h, std::max(LineHeight(), 7) + 2);
  // The icon is drawn right of the text, tinted with the shape colour.
  Paint(beside, ZRect(0, 0, 119, 59));
  // The box ends at 117, so the icon covers 108 to 117 and the tested column 112 lies well inside
  // it.
  EXPECT_EQ(*bitmap.PixelAt(119 - 2 - 5, 30), 0xFF00FF00u);
}

TEST_F(Content, SingleLineMinimalWidthIsTheWholeLine) {
  ZContentRef wrapping(ZString("tiny enormously"), 0);
  ZContentRef single(ZString("tiny enormously"), ZContentRef::kSingleLine);
  EXPECT_EQ(wrapping->GetMinimalWidth(wrapping, &drawer), Width("enormously") + 4);
  EXPECT_EQ(single->GetMinimalWidth(single, &drawer), Width("tiny enormously") + 4);
  EXPECT_TRUE(wrapping->CanWrap(wrapping));
  EXPECT_FALSE(single->CanWrap(single));
  // Narrower widths make the wrapping text taller.
  EXPECT_EQ(wrapping->GetHeightForWidth(wrapping, &drawer, Width("enormously") + 4, nullptr), 2 * LineHeight() + 2);
  EXPECT_EQ(wrapping->GetWidthForHeight(wrapping, &drawer, LineHeight() + 2), Width("tiny enormously") + 4);
}

TEST_F(Content, AttributesPickIconsBitmapsFontsAndAlignments) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> attributes;
    int32_t kind, index, font;
    uint8_t alignment;
  };
  // A kind of -1 stands for no image. Font -1 and alignment 5 are what a content has when the
  // attribute is missing, while an unknown name gives 0. The second case shows that an empty icon
  // still rules out the bitmap, and others that names match regardless of case.
  const Case cases[] = {
      {{{"icon", "no such icon"}}, ZContent::kImageIcon, 0, -1, 5},
      {{{"icon", ""}, {"bitmap", "question"}}, ZContent::kImageIcon, 0, -1, 5},
      {{{"bitmap", "Question"}}, ZContent::kImageStdBitmap, 3, -1, 5},
      {{{"bitmap", "nothing"}, {"font", "BOLD"}}, ZContent::kImageStdBitmap, 0, 1, 5},
      {{{"font", "large4"}, {"alignment", "center,bottom"}}, -1, 0, 7, 8},
      {{{"font", "huge"}, {"alignment", "yyy"}}, -1, 0, 0, 3},
      {{{"alignment", "left,top,x"}}, -1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    ZXMLNode node("label");
    for (const auto& [name, value] : c.attributes) node.SetAttribute(ZString(name), ZVariant::FromString(value));
    ZContentRef ref;
    ZContent* content = ref.MakePrivate();
    content->LoadAttributes(node);
    if (c.kind >= 0) {
      // Prints the first attribute's name on failure, to tell the cases apart.
      EXPECT_EQ(content->ImageKind, c.kind) << c.attributes[0].first;
      EXPECT_EQ(content->ImageIndex, c.index);
      EXPECT_TRUE(content->Flags & ZContent::kHasImage);
    } else {
      EXPECT_FALSE(content->Flags & ZContent::kHasImage);
    }
    EXPECT_EQ(content->FontIndex, c.font);
    EXPECT_EQ(content->Alignment, c.alignment);
  }
}

TEST_F(Content, MarkupClearsTheRestAndIsNotReadWithText) {
  ZXMLNode node("label");
  node.SetAttribute("stml", ZVariant::FromString("one\ntwo\nthree"));
  node.SetAttribute("text", ZVariant::FromString("ignored"));
  node.SetAttribute("icon", ZVariant::FromString("x"));
  ZContentRef ref;
  ZContent* c = ref.MakePrivate();
  c->LoadAttributes(node);
  // Compares the whole flag word, so a text or image flag set by the other two attributes would
  // fail here.
  EXPECT_EQ(c->Flags, ZContent::kRichText);
  ASSERT_NE(c->RichText, nullptr);
  // Line feeds break lines inside one block and do not start a new one, yet the height below still
  // counts three lines.
  EXPECT_EQ(c->RichText->Blocks.Count(), 1);
  EXPECT_EQ(ref->GetHeight(ref, &drawer), 3 * LineHeight() + 2);
  EXPECT_EQ(ref->GetMinimalWidth(ref, &drawer), Width("three") + 4);
  // A copy deep-copies the document.
  ZContentRef copy(ref);
  ZContent* own = copy.MakePrivate();
  // A shared document would be deleted twice, once by each content.
  EXPECT_NE(own->RichText, c->RichText);
  EXPECT_EQ(own->RichText->Blocks.Count(), 1);
}

TEST_F(Content, RichTextParagraphsPaintOneBelowTheOther) {
  ZRichText document;
  document.SetMarkup("a<p>b<p>c");
  document.Paint(&drawer, 5, 5, 100, 55, false, -1, ZColor());
  ASSERT_EQ(document.Blocks.Count(), 3);
  // The heights are read after Paint, which lays the blocks out.
  for (ZRichTextElement* block : document.Blocks) EXPECT_EQ(block->Height, LineHeight());
  // Something was drawn in each line's band.
  for (int32_t band = 0; band < 3; ++band) {
    // Each band is one line high, counted from the top edge at 5. Blocks painted over each other
    // would leave a later band empty.
    bool drawn = false;
    for (int32_t y = 5 + band * LineHeight(); y < 5 + (band + 1) * LineHeight(); ++y) {
      for (int32_t x = 0; x < 120; ++x) drawn |= *bitmap.PixelAt(x, y) != kBack;
    }
    EXPECT_TRUE(drawn) << band;
  }
}

TEST_F(Content, ReferenceTextKeepsAProviderAndContentTextRemovesIt) {
  ZContentRef ref;
  ZContent* c = ref.MakePrivate();
  c->SetTextProvider([](ZString& out, const ZContentRef&) { out = ZString("provided"); });
  // Setting text through the reference stores it but leaves the provider in charge; the same call
  // on the content itself removes the provider.
  ref.SetText("stored");
  EXPECT_EQ(Utf8Of(ref.GetText()), "provided");
  ref.MakePrivate()->SetText("own");
  EXPECT_EQ(Utf8Of(ref.GetText()), "own");
  // Copy on write: the other reference keeps the old text.
  ZContentRef other(ref);
  other.SetText("changed");
  EXPECT_EQ(Utf8Of(ref.GetText()), "own");
  // The count is back to 1 because the change gave the other reference its own content.
  EXPECT_EQ(ref.GetReferenceCount(), 1);
}

// The results of the measurements are not compared. The calls run the arithmetic at its limits,
// and what is checked is that the clip is unchanged at the end.
TEST_F(Content, AbsurdBordersAndRectanglesStayInRange) {
  ZXMLNode node("label");
  node.SetAttribute("text", ZVariant::FromString("Feedback level"));
  node.SetAttribute("borderx", ZVariant::FromString("-32768"));
  node.SetAttribute("bordery", ZVariant::FromString("99999"));
  ZContentRef ref;
  ref.MakePrivate()->LoadAttributes(node);
  int32_t w = 0, h = 0;
  ref->GetSize(ref, &drawer, w, h);
  ref->GetMinimalWidth(ref, &drawer);
  ref->GetHeightForWidth(ref, &drawer, INT32_MIN, &w);
  ref->GetWidthForHeight(ref, &drawer, INT32_MAX);
  // Covers centred, left, right and bottom placements, so that each branch of the alignment code
  // meets the extreme rectangle.
  for (uint8_t align : {0, 1, 2, 5, 8, 10}) {
    Paint(ref, ZRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), &align);
    // A reversed rectangle with its right edge left of its left one, so width and height come out
    // negative.
    Paint(ref, ZRect(50, 50, 10, 10), &align);
  }
  EXPECT_EQ(bitmap.ClipRect, ZRect(0, 0, 119, 59));
}

} // namespace
