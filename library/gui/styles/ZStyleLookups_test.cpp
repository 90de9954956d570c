/*
 * Checks the lookups of a style, mostly without loading it: the fixture writes a few colours by
 * hand and adds one control to a test window. Tests then change the alpha factors or the control's
 * bits and ask again, as the lookups read both at the time of the call. Cursors and icons are
 * checked for being built once and kept, and the icon test runs a real load because size and set
 * come from there. The last test decodes both icon tables directly, with no style.
 */
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/gui/styles/ZStyleIconSets.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZStyleLookupsTest : public ::testing::Test {
protected:
  // Colors[0] and Colors[5] differ so that the chosen set can be told apart. Colors[1] is light,
  // which GetReadableColor takes as a sign of a dark surface.
  void SetUp() override {
    style.Colors[0] = ZColor(10, 20, 30, 255);
    style.Colors[5] = ZColor(200, 210, 220, 255);
    style.Colors[1] = ZColor(200, 200, 200, 255);
    control = box.Add(4, ZPoint(10, 10));
  }
  ZFrameStyle style;
  ZStyleTestWindow box;
  ZControl* control = nullptr;
};

TEST_F(ZStyleLookupsTest, StateFactorsScaleTheAlphaOfAControlsColour) {
  style.DisabledAlpha = 0.5f;
  ZColor c;
  // State 0 lacks the enabled bit, so 255 * 0.5 = 127.5 is cut to 127.
  EXPECT_EQ(style.GetColor(c, 0, control, 0x00).alpha, 127);
  EXPECT_EQ(style.GetColor(c, 0, control, 0x01).alpha, 255);
  // Without a control no factor applies.
  style.DisabledAlpha = 0.0f;
  EXPECT_EQ(style.GetColor(c, 0, nullptr, 0x00).alpha, 255);
  style.DisabledAlpha = 1.0f;
  style.FocusedAlpha = 0.5f;
  style.HighlightedAlpha = 2.0f;
  style.ClickedAlpha = 2.0f;
  // All four states together: 0.5 * 2 * 2 doubles the alpha to 510, which is held at 255. State
  // 0x03 leaves only the focus factor.
  EXPECT_EQ(style.GetColor(c, 0, control, 0x0F).alpha, 255);
  EXPECT_EQ(style.GetColor(c, 0, control, 0x03).alpha, 127);
  style.ClickedAlpha = -1.0f;
  // A negative factor gives 0 and does not wrap round to a large byte.
  EXPECT_EQ(style.GetColor(c, 0, control, 0x09).alpha, 0);
}

// The two bits cancel each other: a control that inverts itself on an inverted background is drawn
// with the first set again.
TEST_F(ZStyleLookupsTest, ExactlyOneInversionBitSelectsTheSecondColourSet) {
  struct Case {
    uint8_t bits;
    bool inverted;
  } cases[] = {{0, false},
               {ZStyleControlBits::kBackgroundInverted, true},
               {ZStyleControlBits::kOwnInversion, true},
               {ZStyleControlBits::kBackgroundInverted | ZStyleControlBits::kOwnInversion, false}};
  for (const Case& k : cases) {
    ZStyleControlBits::Put(control, k.bits);
    EXPECT_EQ(style.IsInverted(control, 1), k.inverted) << int(k.bits);
    ZColor c;
    EXPECT_EQ(style.GetColor(c, 0, control, 1), k.inverted ? style.Colors[5] : style.Colors[0]) << int(k.bits);
  }
}

TEST_F(ZStyleLookupsTest, ReadableColoursStandOutFromTheSurface) {
  ZColor out;
  const ZColor yellow(250, 240, 10);
  // The shapes are light, so the target is 255. The largest channel, 250, is only 5 away and the
  // colour comes back unchanged.
  EXPECT_EQ(style.GetReadableColor(out, yellow, control, 1), yellow);
  ZStyleControlBits::Put(control, ZStyleControlBits::kBackgroundInverted);
  // The same yellow on an inverted background has the target 0. At a distance of 250 it is
  // darkened.
  style.GetReadableColor(out, yellow, control, 1);
  uint8_t h0, s0, v0, h, s, v;
  yellow.GetHSV(h0, s0, v0);
  out.GetHSV(h, s, v);
  EXPECT_EQ(v, 96);
  EXPECT_LE(s, 128);
  // The hue passes through whole-number channels and back, so a small rounding difference is
  // allowed.
  EXPECT_NEAR(h, h0, 2);
  // A dark shape colour (a light surface) lowers bright colours; drawn inverted it lifts
  // dark ones to full value.
  style.Colors[1] = ZColor(20, 20, 20);
  ZStyleControlBits::Put(control, 0);
  // Here the target is 0. Blue at 200 is 140 or more away and is lowered, while the 100 below it
  // is near enough to stay.
  style.GetReadableColor(out, ZColor(0, 0, 200), control, 1);
  out.GetHSV(h, s, v);
  EXPECT_EQ(v, 96);
  EXPECT_EQ(style.GetReadableColor(out, ZColor(0, 0, 100), control, 1), ZColor(0, 0, 100));
  ZStyleControlBits::Put(control, ZStyleControlBits::kOwnInversion);
  // Inversion moves the target to 255, from which 100 is 155 away, so the colour that just passed
  // is now lifted.
  style.GetReadableColor(out, ZColor(0, 0, 100), control, 1);
  out.GetHSV(h, s, v);
  EXPECT_EQ(v, 255);
}

TEST_F(ZStyleLookupsTest, TheInactiveOverlayIsHalfTheFifthMainColoursAlpha) {
  for (auto [alpha, expected] : {std::pair{255, 128}, {1, 0}, {0, 0}, {100, 50}}) {
    style.MainColors[4] = ZColor(1, 2, 3, uint8_t(alpha));
    ZColor c;
    EXPECT_EQ(style.GetInactiveOverlayColor(c, nullptr).alpha, expected) << alpha;
    EXPECT_EQ(c.red, 1);
  }
}

// Every call returns the same Fonts[2] with its switch written anew. No control counts as
// permission, a control needs its own bit, and the style's switch overrules both.
TEST_F(ZStyleLookupsTest, FontsTakeTheUpperCaseSwitchOfTheLastCaller) {
  style.EnableUpperCase = 1;
  EXPECT_TRUE(style.GetFont(2, nullptr, 0)->UpperCase);
  EXPECT_FALSE(style.GetFont(2, control, 0)->UpperCase);
  ZStyleControlBits::Set(control, ZStyleControlBits::kUpperCaseAllowed, true);
  EXPECT_TRUE(style.GetFont(2, control, 0)->UpperCase);
  style.EnableUpperCase = 0;
  EXPECT_FALSE(style.GetFont(2, nullptr, 0)->UpperCase);
}

// Uses the first index past each table, and negative ones. Colours, icons, pictures and metrics
// answer with a neutral value, while fonts and cursors fall back to entry 0.
TEST_F(ZStyleLookupsTest, IndexesOutsideTheTablesAnswerNeutralValues) {
  ZColor c;
  EXPECT_EQ(style.GetColor(c, 5, control, 0).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(style.GetColor(c, -1, control, 0).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(style.GetFont(8, nullptr, 0), &style.Fonts[0]);
  EXPECT_EQ(style.GetFont(-3, nullptr, 0), &style.Fonts[0]);
  EXPECT_TRUE(style.GetStdIcon(138, nullptr, 0)->IsEmpty());
  EXPECT_TRUE(style.GetStdIcon(-1, nullptr, 0)->IsEmpty());
  EXPECT_TRUE(style.GetMessageBitmap(5, nullptr, 0)->IsEmpty());
  EXPECT_EQ(style.GetCursor(16, nullptr, 0), &style.Cursors[0]);
  EXPECT_EQ(style.GetMetric(50), 0);
  EXPECT_EQ(style.GetMetric(-1), 0);
}

TEST_F(ZStyleLookupsTest, CursorsAreBuiltOnceWithTheirHotSpots) {
  ZStyleCursor* pin = style.GetCursor(14, nullptr, 0);
  ZStyleCursor* hand = style.GetCursor(15, nullptr, 0);
  ASSERT_TRUE(pin->HasPicture());
  ASSERT_TRUE(hand->HasPicture());
  EXPECT_NE(pin, hand);
  // Cursors 14 and 15 show the same picture, but each owns its pixels, so changing one leaves the
  // other alone.
  EXPECT_NE(pin->picture.Pixels, hand->picture.Pixels);
  EXPECT_EQ(pin->picture.Width, hand->picture.Width);
  EXPECT_EQ(std::memcmp(pin->picture.Pixels, hand->picture.Pixels, size_t(pin->picture.Width) * pin->picture.Height * 4),
            0);
  EXPECT_EQ(pin->hotX, 1);
  EXPECT_EQ(pin->hotY, 1);
  EXPECT_EQ(pin->kind, ZStyleCursor::kBuilt);
  EXPECT_EQ(reinterpret_cast<intptr_t>(pin->attachedData.Find(ZStyleCursor::kNumberTag)), 14);
  ZStyleCursor* move = style.GetCursor(9, nullptr, 0);
  EXPECT_EQ(move->hotX, 35);
  EXPECT_EQ(move->hotY, 33);
  const uint32_t* first = move->picture.Pixels;
  // The same pixel address on a second request shows that the picture was kept and not decoded
  // again.
  EXPECT_EQ(style.GetCursor(9, nullptr, 0)->picture.Pixels, first);
  // Every cursor but the hidden one shows something around its hot spot.
  const int32_t hot[16][2] = {{1, 1},   {14, 22}, {25, 22}, {13, 19}, {19, 1},  {25, 18}, {8, 0},  {14, 5},
                              {10, 0},  {35, 33}, {30, 18}, {30, 23}, {36, 16}, {10, 0},  {1, 1},  {1, 1}};
  for (int32_t i = 0; i < 16; ++i) {
    ZStyleCursor* c = style.GetCursor(i, nullptr, 0);
    ASSERT_TRUE(c->HasPicture()) << i;
    EXPECT_EQ(c->hotX, hot[i][0]) << i;
    EXPECT_EQ(c->hotY, hot[i][1]) << i;
    ASSERT_LT(c->hotX, c->picture.Width) << i;
    ASSERT_LT(c->hotY, c->picture.Height) << i;
    int32_t opaque = 0;
    // Looks at up to five by five pixels around the hot spot, cut at the picture's edges: for a
    // hot spot of (1, 1) the rows start at 0 and not at -1.
    for (int32_t y = std::max(0, c->hotY - 2); y <= std::min(c->picture.Height - 1, c->hotY + 2); ++y)
      for (int32_t x = std::max(0, c->hotX - 2); x <= std::min(c->picture.Width - 1, c->hotX + 2); ++x)
        opaque += (*c->picture.PixelAt(x, y) >> 24) >= 128;
    // Cursor 13 is the hidden one. It has a picture like the others, but nothing in it may be
    // visible.
    if (i == 13)
      EXPECT_EQ(opaque, 0);
    else
      EXPECT_GT(opaque, 0) << i;
  }
}

TEST_F(ZStyleLookupsTest, IconsAreDecodedAtTheLoadsSizeFromTheChosenSet) {
  // LoadStyle needs fonts to succeed, and this fixture has none of its own.
  ZFontTestRoots fonts;
  style.SetResources(StyleLibrary(MinimalDefinition()));
  style.LoadStyle(nullptr);
  ZAlphaMask* save = style.GetStdIcon(36, nullptr, 0);
  EXPECT_EQ(save->Width, 13);
  EXPECT_EQ(save->Height, 13);
  EXPECT_EQ(style.GetStdIcon(36, nullptr, 0), save);
  style.SetResources(StyleLibrary(MinimalDefinition("Resize=\"1.5\"")));
  style.LoadStyle(nullptr);
  ASSERT_EQ(style.IconSet, LargeIconSet);
  EXPECT_EQ(style.IconMasks[36].Width, 0);  // emptied by the load
  save = style.GetStdIcon(36, nullptr, 0);
  // 13 * 1.5 rounds to 20. The stored picture is 26 wide, as checked below, so the 20 comes from
  // the resize in GetStdIcon.
  EXPECT_EQ(save->Width, 20);
  EXPECT_EQ(save->Height, 20);
  ZAlphaMask source;
  source.LoadFromMemory(LargeIconSet[36].data, LargeIconSet[36].size, true);
  EXPECT_EQ(source.Width, 26);
}

// Every standard icon in both sets: the right size, something drawn, nothing that
// fills its square, and the small one the same glyph as the large one.
TEST(ZStyleIconSetsTest, EveryIconIsALegibleGlyphInBothSizes) {
  for (int32_t i = 0; i < 138; ++i) {
    ZAlphaMask large, small;
    large.LoadFromMemory(LargeIconSet[i].data, LargeIconSet[i].size, true);
    small.LoadFromMemory(SmallIconSet[i].data, SmallIconSet[i].size, true);
    ASSERT_EQ(large.Width, 26) << i;
    ASSERT_EQ(large.Height, 26) << i;
    ASSERT_EQ(small.Width, 13) << i;
    ASSERT_EQ(small.Height, 13) << i;
    // The mean coverage of the mask, from 0 for nothing drawn to 1 for a full square. Being
    // divided by the area, it can be compared between the two sizes.
    auto ink = [](const ZAlphaMask& m) {
      double sum = 0;
      for (int32_t k = 0; k < m.Width * m.Height; ++k) sum += m.Mask[k] / 255.0;
      return sum / (m.Width * m.Height);
    };
    EXPECT_GT(ink(large), 0.05) << i;
    EXPECT_LT(ink(large), 0.75) << i;
    EXPECT_NEAR(ink(small), ink(large), 0.2) << i;
    // Some pixel is fully drawn: a glyph, not a haze.
    int32_t solid = 0;
    for (int32_t k = 0; k < 13 * 13; ++k) solid += small.Mask[k] >= 224;
    EXPECT_GT(solid, 3) << i;
  }
}

}  // namespace
