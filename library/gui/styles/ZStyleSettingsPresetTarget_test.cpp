/*
 * Checks the preset target against a real style: the strip drawn for a list, loading with missing
 * keys, a save and load round trip, and the refusals without a style. Presets are parsed from
 * short XML texts, and results are read from bitmap pixels or from the style's fields.
 */
#include "library/gui/styles/ZStyleSettingsPresetTarget.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZContentRef.h"

#include <gtest/gtest.h>

namespace {

// Gives the style five distinguishable colours, with red 0, 10, 20, 30 and 40 and alpha 200, so
// that a swapped index or a lost alpha shows up.
class SchemeTarget : public ::testing::Test {
protected:
  SchemeTarget() {
    target.style = &style;
    for (int32_t i = 0; i < 5; ++i) style.MainColorsAsSet[i] = style.MainColors[i] = ZColor(uint8_t(10 * i), 1, 2, 200);
  }
  ZStyle style;
  ZStyleSettingsPresetTarget target;
};

TEST_F(SchemeTarget, APresetWithOneColourShowsAndLoadsWhiteForTheRest) {
  ZXMLNode preset;
  ParseXML(preset, "<p MainColor2=\"FF000080\"/>");
  ZContentRef name;
  ASSERT_TRUE(target.GetPresetName(preset, name, nullptr));
  ZBitmap* strip = name->GetOwnedBitmap();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->Width, 120);
  EXPECT_EQ(strip->Height, 24);
  // Pixels and colour values are AARRGGBB while the preset text is RRGGBBAA, so "FF000080" is
  // expected as 0x80FF0000.
  const uint32_t expected[5] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0x80FF0000u, 0xFFFFFFFFu, 0xFFFFFFFFu};
  for (int32_t i = 0; i < 5; ++i) {
    // The first and last pixel of each cell are checked, which catches a fill that is one pixel
    // short or spills into its neighbour.
    EXPECT_EQ(*strip->PixelAt(i * 24, 0), expected[i]) << i;
    EXPECT_EQ(*strip->PixelAt(i * 24 + 23, 23), expected[i]) << i;
  }

  ASSERT_TRUE(target.LoadPreset(preset, nullptr));
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(style.MainColorsAsSet[i].GetValue(), expected[i]) << i;
    EXPECT_EQ(style.MainColors[i].GetValue(), expected[i]) << "no inversion here " << i;
  }
  EXPECT_EQ(style.InvertColors, 0) << "missing: off";
  EXPECT_EQ(style.EnableUpperCase, 1) << "missing: on";
}

TEST_F(SchemeTarget, ATransparentColourGivesATransparentCell) {
  ZXMLNode preset;
  ParseXML(preset, "<p MainColor0=\"12345600\" MainColor4=\"abcdef\"/>");
  ZContentRef name;
  target.cellWidth = 3;
  target.cellHeight = 2;
  target.GetPresetName(preset, name, nullptr);
  ZBitmap* strip = name->GetOwnedBitmap();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->Width, 15);
  // Only the alpha is compared, as the colour of a fully transparent pixel does not matter here.
  EXPECT_EQ(*strip->PixelAt(0, 1) >> 24, 0u);
  // Column 14 is the last of 5 x 3 columns and so belongs to MainColor4.
  EXPECT_EQ(*strip->PixelAt(14, 1), 0xFFABCDEFu) << "six digits are opaque";
}

TEST_F(SchemeTarget, SavingThenLoadingKeepsTheSchemeAndSwitches) {
  style.InvertColors = 1;
  style.EnableUpperCase = 0;
  ZXMLNode preset;
  ASSERT_TRUE(target.SavePreset(preset, 0, nullptr, true, ZString()));
  ZString text;
  // Colour 3 is (30, 1, 2, 200), which is 1E, 01, 02 and C8 in hexadecimal.
  EXPECT_EQ(Utf8Of(preset.GetAttributeString(text, "MainColor3", ZString())), "1E0102C8");
  ZColor saved[5];
  for (int32_t i = 0; i < 5; ++i) saved[i] = style.MainColorsAsSet[i];
  // The colours and both switches are overwritten first, so the load cannot pass by leaving the
  // style as it was.
  for (int32_t i = 0; i < 5; ++i) style.MainColorsAsSet[i] = ZColor(9, 9, 9);
  style.InvertColors = 0;
  style.EnableUpperCase = 1;
  ASSERT_TRUE(target.LoadPreset(preset, nullptr));
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(style.MainColorsAsSet[i].GetValue(), saved[i].GetValue()) << i;
  EXPECT_EQ(style.InvertColors, 1);
  EXPECT_EQ(style.EnableUpperCase, 0);
}

// A target of its own is used because the fixture's already has a style.
TEST_F(SchemeTarget, WithoutAStyleNothingIsReadOrWritten) {
  ZStyleSettingsPresetTarget alone;
  ZXMLNode preset;
  EXPECT_FALSE(alone.SavePreset(preset, 0, nullptr, true, ZString()));
  EXPECT_FALSE(alone.LoadPreset(preset, nullptr));
  EXPECT_TRUE(alone.NeedsDecodedPreset());
}

} // namespace
