/*
 * Loads small style definitions built in memory and compares the fields that LoadStyle fills with
 * numbers worked out by hand. The fixture supplies test fonts and one style, and its Load helper
 * sets the resources before it runs the load. The first tests cover defaults, scale, colours and
 * message pictures. The later ones follow the font section, from sizes and face fallbacks to the
 * errors that end a load. Some tests load the same style several times, so they also show that a
 * load replaces earlier values.
 */
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/fonts/ZFontFolderLister.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleIconSets.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class ZStyleLoadTest : public ::testing::Test {
protected:
  // Entries are further resources by name, such as a picture or a font file. The style is loaded
  // without an owner.
  void Load(const std::string& definition, const std::map<std::string, std::string>& entries = {}) {
    style.SetResources(StyleLibrary(definition, entries));
    style.LoadStyle(nullptr);
  }
  // Declared before the style, so the fonts are set up first and outlive it: members are destroyed
  // in reverse order.
  ZFontTestRoots fonts{{"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"}};
  ZFrameStyle style;
};

TEST_F(ZStyleLoadTest, AnEmptyRootLoadsEveryDefault) {
  Load(MinimalDefinition());
  EXPECT_EQ(style.InvertColors, 0);
  EXPECT_EQ(style.EnableUpperCase, 0);
  EXPECT_DOUBLE_EQ(style.ResizeFactor, 1.0);
  EXPECT_DOUBLE_EQ(style.Scale, 1.0);
  // At scale 1 neither ScaleX nor ScaleY changes a number, and the layout space gains 2 - 2 = 0,
  // so the metrics equal the unscaled defaults.
  const int32_t defaults[ZStyle::kMetricCount] = {4,  2,  2,  0,   1,   8,   1,   0,  14, 8,   14,  8,   12,
                                                  12, 0,  4,  4,   0,   16,  16,  48, 48, 6,   6,   3,   3,
                                                  255, 128, 255, 0, 0, 0, 0, 32, 40, 200, 50, 0, 70,
                                                  35, 140, 230, 25, 255, 255, 255, 255, 0, 0, 0};
  for (int32_t i = 0; i < ZStyle::kMetricCount; ++i) EXPECT_EQ(style.GetMetric(i), defaults[i]) << kStyleMetricNames[i];
  EXPECT_EQ(style.Colors[0].GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(style.Colors[1].GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(style.Colors[5].GetValue(), 0xFF000000u);
  EXPECT_EQ(style.Colors[6].GetValue(), 0xFF000000u);
  for (int32_t j = 2; j <= 4; ++j) {
    EXPECT_EQ(style.Colors[j].GetValue(), 0xFFFFFFFFu) << j;
    // The second variants have no saturation here, so a value of 128 shows as 0x80 in every
    // channel.
    EXPECT_EQ(style.Colors[j + 5].GetValue(), 0xFF808080u) << j;
  }
  for (float a : {style.DisabledAlpha, style.FocusedAlpha, style.HighlightedAlpha, style.ClickedAlpha})
    EXPECT_FLOAT_EQ(a, 1.0f);
  for (uint8_t a : style.TextShadowAlpha) EXPECT_EQ(a, 0);
  EXPECT_EQ(style.IconSet, SmallIconSet);
  EXPECT_EQ(style.IconSizeX, 13);
  // The definition gains the elements the load reads.
  ZXMLNode& root = style.GetResources();
  ASSERT_NE(root.FindSubItem("colors"), nullptr);
  ZXMLNode* rendering = root.FindSubItem("contentrendering");
  ASSERT_NE(rendering, nullptr);
  // One child for each control type: the load adds every element it looks for and does not find.
  EXPECT_EQ(rendering->GetChildCount(), 25);
  EXPECT_NE(rendering->FindSubItem("menubar"), nullptr);
  // A message picture that is missing is one transparent pixel.
  EXPECT_EQ(style.GetMessageBitmap(3, nullptr, 0)->Width, 1);
}

TEST_F(ZStyleLoadTest, TheSizeFactorSetsTheScaleTheMetricsAndTheIconSet) {
  // The icon size is 13 times the factor, rounded: 19.5 gives 20, 16.9 gives 17 and 17.55 gives
  // 18. The cases on both sides of 18 pin down where the icon set changes.
  struct Case {
    const char* resize;
    double factor;
    int32_t iconSize;
    const ZStyleIconEntry* set;
    int32_t layoutSpace;
  } cases[] = {
      {"0.05", 1.0, 13, SmallIconSet, 1}, {"abc", 1.0, 13, SmallIconSet, 1}, {"1.5", 1.5, 20, LargeIconSet, 2},
      {"1.3", 1.3, 17, SmallIconSet, 2},  {"1.35", 1.35, 18, LargeIconSet, 2},
  };
  for (const Case& c : cases) {
    // All four metrics are set to the same 10, so differing results can come only from how each
    // one is scaled.
    Load(MinimalDefinition(std::string("Resize=\"") + c.resize + "\" XSpaceInZContent=\"10\" YSpaceInZContent=\"10\" "
                           "WindowBorderSizeY=\"10\" HSplitterSize=\"10\""));
    EXPECT_DOUBLE_EQ(style.ResizeFactor, c.factor) << c.resize;
    EXPECT_EQ(style.IconSizeX, c.iconSize) << c.resize;
    EXPECT_EQ(style.IconSizeY, c.iconSize) << c.resize;
    EXPECT_EQ(style.IconSet, c.set) << c.resize;
    EXPECT_EQ(style.GetMetric(4), c.layoutSpace) << c.resize;
    // X metrics and the window's y border scale horizontally, Y metrics vertically, the
    // content's y spacing not at all.
    EXPECT_EQ(style.GetMetric(0), style.ScaleX(10)) << c.resize;
    EXPECT_EQ(style.GetMetric(1), 10) << c.resize;
    EXPECT_EQ(style.GetMetric(25), style.ScaleX(10)) << c.resize;
    EXPECT_EQ(style.GetMetric(22), style.ScaleY(10)) << c.resize;
  }
  // The window system's scale multiplies the setting.
  ZStyle::SetDisplayScaleOverride(1.5);
  Load(MinimalDefinition("Resize=\"2\""));
  // The override belongs to the class and not to this style, so it is put back to 0 before the
  // check; otherwise later tests would run with 1.5.
  ZStyle::SetDisplayScaleOverride(0);
  EXPECT_DOUBLE_EQ(style.Scale, 3.0);
}

TEST_F(ZStyleLoadTest, SwitchesLimitsAndColoursFromTheRoot) {
  Load(MinimalDefinition("AutoColorInvertLimit=\"0\" InvertColors=\"1\" MainColor2=\"C86432FF\" "
                         "MainColor0=\"000000FF\" MainColor1=\"FF0000FF\""));
  // A limit of 0 is replaced by 128, while the second load shows that 1 is kept.
  EXPECT_EQ(style.GetMetric(27), 128);
  // The largest channel 200 becomes 55, and the others follow: 100 * 55 / 200 is 27 and 50 * 55 /
  // 200 is 13, both rounded down.
  EXPECT_EQ(style.MainColors[2], ZColor(55, 27, 13));
  EXPECT_EQ(style.MainColorsAsSet[2], ZColor(200, 100, 50));
  // The two ends of the inversion: black has nothing to scale and turns white, while full red has
  // 255 - 255 = 0 left and turns black.
  EXPECT_EQ(style.MainColors[0], ZColor(255, 255, 255));
  EXPECT_EQ(style.MainColors[1], ZColor(0, 0, 0));
  Load(MinimalDefinition("AutoColorInvertLimit=\"1\""));
  EXPECT_EQ(style.GetMetric(27), 1);
}

TEST_F(ZStyleLoadTest, TextAndShapeColoursFollowTheThirdMainColourWhenAsked) {
  Load(MinimalDefinition("NoColor2ForTextAndShapes=\"0\" MainColor2=\"28140AFF\""));
  // The main colour is (40, 20, 10), dark by its largest channel. Its brightened partner goes to
  // the first set, 20 * 255 / 40 being 127, and the main colour itself to the second.
  EXPECT_EQ(style.Colors[0], ZColor(255, 127, 63));
  EXPECT_EQ(style.Colors[1], ZColor(255, 127, 63));
  EXPECT_EQ(style.Colors[5], ZColor(40, 20, 10));
  Load(MinimalDefinition("NoColor2ForTextAndShapes=\"0\" MainColor2=\"C8C8C8FF\""));
  // 0xC8 is 200, a light colour, so nothing is swapped: it stays in the first set and black goes
  // to the second.
  EXPECT_EQ(style.Colors[0], ZColor(200, 200, 200));
  EXPECT_EQ(style.Colors[6], ZColor(0, 0, 0));
  // Red, green and blue take the text colour's value; their second variants value 128.
  Load(MinimalDefinition("NoColor2ForTextAndShapes=\"0\" MainColor2=\"C8C8C8FF\"",
                         "<colors red=\"FF000080\" disabledalpha=\"0.5\"/><contentrendering><button "
                         "textshadowalpha=\"300\"/></contentrendering>"));
  EXPECT_EQ(style.Colors[2], ZColor(200, 0, 0, 0x80));
  EXPECT_EQ(style.Colors[7], ZColor(128, 0, 0, 0x80));
  EXPECT_FLOAT_EQ(style.DisabledAlpha, 0.5f);
  // Index 8 is the button element. The 300 is cut to its low byte, 44.
  EXPECT_EQ(style.TextShadowAlpha[8], 300 & 0xFF);
}

TEST_F(ZStyleLoadTest, MessagePicturesAreInvertedOnlyByTheLowByteOfTheSwitch) {
  // The entry name is "bitmap" followed by the first message name, "yes".
  const std::map<std::string, std::string> entries{{"bitmapyes", TgaBytes(2, 2, 0xFF102030)}};
  Load(MinimalDefinition("invertbitmaps=\"256\""), entries);
  // 256 has a low byte of zero, so the switch counts as off although the number is not 0.
  EXPECT_EQ(style.MessageBitmaps[0].Pixels[0], 0xFF102030u);
  Load(MinimalDefinition("invertbitmaps=\"1\""), entries);
  // Each colour channel becomes 255 minus itself, 0x10 giving 0xEF, and the alpha stays 0xFF.
  EXPECT_EQ(style.MessageBitmaps[0].Pixels[0], 0xFFEFDFCFu);
}

TEST_F(ZStyleLoadTest, MissingFontsEndTheLoad) {
  style.SetResources(StyleLibrary("<style/>"));
  EXPECT_EQ(ZThrownMessage([&] { style.LoadStyle(nullptr); }), "Could not find required subitem (fonts).");
  style.SetResources(StyleLibrary("<style><fonts><normal/><bold/></fonts></style>"));
  // The message names the first font missing after normal and bold, so this check also depends on
  // the order in which the fonts are read.
  EXPECT_EQ(ZThrownMessage([&] { style.LoadStyle(nullptr); }), "Could not find required subitem (italic).");
}

std::string Fonts(const std::string& inner) { return "<style><fonts>" + inner + "</fonts></style>"; }

// Calls ReadFontSize directly, with Scale set by hand and no load. Width and height are both input
// and output: an attribute that is missing keeps what the caller passed in, and the three calls
// share the same two variables.
TEST_F(ZStyleLoadTest, FontSizesScaleAndAWidthBelowOnePixelIsTheHeight) {
  style.Scale = 2.0;
  ZXMLNode node;
  float w = 0, h = 12;
  ParseXML(node, "<f/>");
  style.ReadFontSize(node, 1.0f, w, h);
  // Without a height attribute the 12 comes back unscaled and the width of 0 is left alone,
  // although it is below one pixel.
  EXPECT_FLOAT_EQ(h, 12.0f);
  EXPECT_FLOAT_EQ(w, 0.0f);
  ParseXML(node, "<f height=\"10\"/>");
  style.ReadFontSize(node, 1.0f, w, h);
  EXPECT_FLOAT_EQ(h, 20.0f);
  // The width is still 0 from the call before, so it takes the new height of 10 * 2.
  EXPECT_FLOAT_EQ(w, 20.0f);
  ParseXML(node, "<f height=\"13.7\" width=\"0.5\"/>");
  style.Scale = 1.5;
  style.ReadFontSize(node, 1.0f, w, h);
  // 13.7 * 1.5 is 20.55, cut to 20. The width of 0.5 * 1.5 = 0.75 is below one pixel and takes
  // that height.
  EXPECT_FLOAT_EQ(h, 20.0f);
  EXPECT_FLOAT_EQ(w, 20.0f);
}

TEST_F(ZStyleLoadTest, EveryFontLoadsTheDefaultFaceWithItsSpacing) {
  Load(Fonts("<normal height=\"13\" spacebetweenchars=\"-0.25\" verticalshift=\"2\" verticalspace=\"3\"/><bold/>"
             "<italic/><small/><large1/><large2/><large3/>"));
  for (int32_t i = 0; i < ZStyle::kFontCount; ++i) {
    ASSERT_NE(style.Fonts[i].Face, nullptr) << i;
    EXPECT_EQ(Utf8Of(style.Fonts[i].Description.FaceName), "Roboto") << i;
  }
  // Spacing is held in 64ths of a pixel: -0.25 * 64 is -16.
  EXPECT_EQ(style.Fonts[0].Spacing, -16);
  EXPECT_EQ(style.Fonts[0].VerticalShift, 2);
  EXPECT_EQ(style.Fonts[0].VerticalSpace, 3);
  EXPECT_DOUBLE_EQ(style.Fonts[0].Description.Height, 13.0);
  EXPECT_DOUBLE_EQ(style.Fonts[1].Description.Height, 12.0);
  EXPECT_DOUBLE_EQ(style.Fonts[1].Description.Width, 0.0);
}

// Fonts[7] is the large4 entry, which these definitions leave out.
TEST_F(ZStyleLoadTest, WithoutLarge4TheThirdLargeFontServesAtThreeTimesItsSize) {
  Load(Fonts("<normal/><bold/><italic/><small/><large1/><large2/><large3 height=\"10\" spacebetweenchars=\"0.5\"/>"));
  EXPECT_DOUBLE_EQ(style.Fonts[7].Description.Height, 30.0);
  EXPECT_DOUBLE_EQ(style.Fonts[7].Description.Width, 30.0);
  // The spacing stays 0.5 * 64 = 32; only the size is tripled.
  EXPECT_EQ(style.Fonts[7].Spacing, 32);
  Load(Fonts("<normal/><bold/><italic/><small/><large1/><large2/><large3/>"));
  // With no height given on large3, the fallback keeps the plain 12 and does not become 36.
  EXPECT_DOUBLE_EQ(style.Fonts[7].Description.Height, 12.0);
}

TEST_F(ZStyleLoadTest, AFaceSizeStaysInEffectForTheFollowingFaces) {
  // The first face is not installed; the second takes its height and its own style.
  Load(Fonts("<normal><face name=\"NoSuchFace\" height=\"30\"/><face name=\"Roboto\" bold=\"1\"/></normal>"
             "<bold><face height=\"40\"/><face name=\"Roboto\"/></bold><italic/><small/><large1/><large2/><large3/>"));
  EXPECT_DOUBLE_EQ(style.Fonts[0].Description.Height, 30.0);
  EXPECT_TRUE(style.Fonts[0].Description.Bold);
  // A face without a name is skipped whole, its height too.
  EXPECT_DOUBLE_EQ(style.Fonts[1].Description.Height, 12.0);
}

TEST_F(ZStyleLoadTest, AfterFailedFacesTheDefaultFaceTakesTheFirstFacesStyleAndSize) {
  Load(Fonts("<normal id=\"nofile\" bold=\"1\"><face name=\"NoSuchFace\" italic=\"1\" height=\"18\"/>"
             "<face name=\"Nor This\"/></normal><bold/><italic/><small/><large1/><large2/><large3/>"));
  EXPECT_EQ(Utf8Of(style.Fonts[0].Description.FaceName), "Roboto");
  EXPECT_TRUE(style.Fonts[0].Description.Italic);
  // The bold attribute sits on the font element, and the first face does not repeat it. The
  // default face takes its style from that face, so it is italic but not bold.
  EXPECT_FALSE(style.Fonts[0].Description.Bold);
  EXPECT_DOUBLE_EQ(style.Fonts[0].Description.Height, 18.0);
}

// The id of a font element names a resource entry. The entry here holds the bytes of the bold test
// font, so a bold face shows that the file was used and not the default regular face.
TEST_F(ZStyleLoadTest, AFontFileAmongTheResourcesIsLoaded) {
  std::ifstream file(RobotoFile("Roboto-Bold.ttf"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Load(Fonts("<normal id=\"own\" height=\"20\"/><bold/><italic/><small/><large1/><large2/><large3/>"),
       {{"own", bytes}});
  ASSERT_NE(style.Fonts[0].Face, nullptr);
  EXPECT_TRUE(style.Fonts[0].Face->Bold);
  EXPECT_DOUBLE_EQ(style.Fonts[0].Face->Height, 20.0);
}

// Replaces the font folder lister for as long as it lives and puts the former one back at the end,
// so it must be destroyed before anything else needs to find fonts.
class ZNoFontFiles : public ZFontFolderLister {
public:
  ZNoFontFiles() : previous_(Install(this)) {}
  ~ZNoFontFiles() override { Install(previous_); }
  // Leaves the array as it was, so no folder yields a font file.
  void ListFontFiles(const ZString&, ZStringArray&) override {}

private:
  ZFontFolderLister* previous_;
};

TEST_F(ZStyleLoadTest, WithoutAnyFontOnTheSystemTheLoadFails) {
  ZNoFontFiles none;
  // The fixture set its fonts up before the empty lister existed. The restart has to follow the
  // lister's installation, or the fonts already known would still serve.
  fonts.Restart();
  style.SetResources(StyleLibrary(MinimalDefinition()));
  EXPECT_EQ(ZThrownMessage([&] { style.LoadStyle(nullptr); }), "No fonts are available on the system.");
}

}  // namespace
