/*
 * Tests how settings travel between an XML node, the definition root and the style's fields, and
 * how colour schemes are merged in from presets. The fixture gives each test a style with a small
 * definition, and a fake preset source replaces the installed one for as long as it lives. Most
 * checks compare attribute texts, where a missing key reads as "<absent>" and so differs from an
 * empty value.
 */
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleSettingsPresets.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/variant/ZVariant.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

std::string Attribute(ZXMLNode& node, const char* key) {
  if (!node.HasAttribute(key)) return "<absent>";
  return Utf8Of(node.GetCachedAttribute().ToString());
}

// Preset lists by type, each preset a node of attributes.
class ZFakePresets : public ZStyleSettingsPresets::Source {
public:
  // Installs itself and remembers what was there, which is null for the built-in source; the
  // destructor hands that back. Nested fakes must therefore be destroyed in reverse order, as
  // locals are.
  ZFakePresets() : previous_(ZStyleSettingsPresets::Install(this)) {}
  ~ZFakePresets() override { ZStyleSettingsPresets::Install(previous_); }
  void Reload(const ZString& type) override { reloaded.push_back(Utf8Of(type)); }
  void LoadByIndex(const ZString& type, int32_t index, ZXMLNode& out) override {
    // Looking up an unknown type creates an empty list, so every index into it then throws like a
    // preset that is not there.
    auto& list = lists[Utf8Of(type)];
    if (index < 0 || index >= int32_t(list.size())) throw ZException("Preset hasn't been found.");
    ParseXML(out, list[size_t(index)]);
  }
  std::map<std::string, std::vector<std::string>> lists;
  std::vector<std::string> reloaded;

private:
  ZStyleSettingsPresets::Source* previous_;
};

class ZStyleSettingsTest : public ::testing::Test {
protected:
  // The definition starts with a size other than 1 and with one main colour, so a test can tell a
  // value that was reset from one that was kept. The style takes ownership of the library.
  void SetUp() override { style.SetResources(StyleLibrary(MinimalDefinition("Resize=\"1.4\" MainColor1=\"11223344\""))); }
  ZXMLNode& Definition() { return style.GetResources(); }
  ZFrameStyle style;
};

// Covers both treatments of missing attributes: the size goes from 1.4 back to 1 and the upper
// case switch becomes 0, but MainColor1 stays. The scheme texts "7x", "-2" and "abc" are read as
// 7, -2 and 0.
TEST_F(ZStyleSettingsTest, ApplyingCopiesTheSettingsOntoTheDefinition) {
  ZXMLNode node;
  ParseXML(node, "<s InvertColors=\"1\" MainColor0=\"AABBCCFF\" ColorScheme=\"7x\"/>");
  style.ApplySettings(node);
  EXPECT_EQ(Attribute(Definition(), "Resize"), "1");
  EXPECT_EQ(Attribute(Definition(), "InvertColors"), "1");
  EXPECT_EQ(Attribute(Definition(), "EnableUpperCase"), "0");
  EXPECT_EQ(Attribute(Definition(), "MainColor0"), "AABBCCFF");
  // Main colours the node does not give stay the definition's.
  EXPECT_EQ(Attribute(Definition(), "MainColor1"), "11223344");
  EXPECT_EQ(style.ColorScheme, 7);
  ParseXML(node, "<s Resize=\"1.25\" ColorScheme=\"-2\"/>");
  style.ApplySettings(node);
  EXPECT_EQ(Attribute(Definition(), "Resize"), "1.25");
  EXPECT_EQ(style.ColorScheme, -2);
  // A negative scheme is not stored.
  ZXMLNode stored;
  style.StoreSettings(stored);
  EXPECT_EQ(Attribute(stored, "ColorScheme"), "<absent>");
  ParseXML(node, "<s ColorScheme=\"abc\"/>");
  style.ApplySettings(node);
  EXPECT_EQ(style.ColorScheme, 0);
}

// Uses a second style because the fixture's already has resources.
TEST_F(ZStyleSettingsTest, WithoutResourcesSettingsCannotBeAppliedOrStored) {
  ZFrameStyle bare;
  ZXMLNode node;
  EXPECT_EQ(ZThrownMessage([&] { bare.ApplySettings(node); }), "Style resources have not been loaded.");
  EXPECT_EQ(ZThrownMessage([&] { bare.StoreSettings(node); }), "Style resources have not been loaded.");
}

// The chosen and effective colours are set apart on purpose, so storing the wrong set would give
// "09090909".
TEST_F(ZStyleSettingsTest, StoringWritesTheColoursAsSetNotAsInverted) {
  style.MainColorsAsSet[2] = ZColor(1, 2, 3, 4);
  style.MainColors[2] = ZColor(9, 9, 9, 9);
  style.InvertColors = 1;
  style.ResizeFactor = 1.5;
  style.ColorScheme = 3;
  ZXMLNode node;
  style.StoreSettings(node);
  EXPECT_EQ(Attribute(node, "MainColor2"), "01020304");
  EXPECT_EQ(Attribute(node, "InvertColors"), "1");
  EXPECT_EQ(Attribute(node, "EnableUpperCase"), "0");
  EXPECT_TRUE(node.HasAttribute("Resize"));
  EXPECT_DOUBLE_EQ(node.GetCachedAttribute().GetDouble(), 1.5);
  EXPECT_EQ(Attribute(node, "ColorScheme"), "3");
}

// The style is never loaded here, so it compares as size 1 with both switches off, and the empty
// node matches it. A size difference of 1e-11 is within the tolerance of 1e-10, while 1e-4 is not.
TEST_F(ZStyleSettingsTest, SameSettingsCompareSizeSwitchesAndColoursWithAlpha) {
  style.MainColorsAsSet[0] = ZColor(0x12, 0x34, 0x56, 0x80);
  struct Case {
    const char* node;
    bool same;
  } cases[] = {
      {"<s/>", true},
      {"<s Resize=\"1.00000000001\"/>", true},
      {"<s Resize=\"1.0001\"/>", false},
      {"<s InvertColors=\"2\"/>", false},
      {"<s InvertColors=\"256\"/>", true},  // only the low 8 bits count
      {"<s EnableUpperCase=\"1\"/>", false},
      {"<s MainColor0=\"12345680\"/>", true},
      {"<s MainColor0=\"123456\"/>", false},  // six digits: alpha 255
  };
  for (const Case& c : cases) {
    ZXMLNode node;
    ParseXML(node, c.node);
    EXPECT_EQ(style.HasSameSettings(node), c.same) << c.node;
  }
}

// Expected values are AARRGGBB: grey 127 is 7F in each channel, and the last colour repeats the
// fourth with alpha 00, both for the grey default and for a given red.
TEST_F(ZStyleSettingsTest, MainColorsDefaultToGreyAndAnOverlayOfTheFourthWithoutAlpha) {
  ZXMLNode empty;
  ZColor colors[5];
  ZStyle::ReadMainColors(empty, colors);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(colors[i].GetValue(), 0xFF7F7F7Fu) << i;
  EXPECT_EQ(colors[4].GetValue(), 0x007F7F7Fu);
  ZXMLNode node;
  ParseXML(node, "<s MainColor3=\"FF0000\" MainColor1=\"00FF0080\"/>");
  ZStyle::ReadMainColors(node, colors);
  EXPECT_EQ(colors[1].GetValue(), 0x8000FF00u);
  EXPECT_EQ(colors[3].GetValue(), 0xFFFF0000u);
  EXPECT_EQ(colors[4].GetValue(), 0x00FF0000u);
}

// The space and the hyphen are dropped from the name, and before a name is set the type has no
// suffix.
TEST_F(ZStyleSettingsTest, TheSchemePresetsOfAStyleAreItsOwnPresetType) {
  ZStyleSettingsPresets presets;
  EXPECT_EQ(Utf8Of(presets.GetPresetType()), "StyleSettings");
  presets.SetStyleName("My Style-2");
  EXPECT_EQ(Utf8Of(presets.GetPresetType()), "StyleSettings_MyStyle2");
}

// Index 1 picks the second preset, whose colour must win over the white in the node. Applying then
// carries the merged values on to the definition.
TEST_F(ZStyleSettingsTest, ARequestedSchemeIsMergedAndAMissingOneDropsTheColours) {
  ZFakePresets presets;
  presets.lists["StyleSettings_Dark"] = {"<p MainColor0=\"010203FF\"/>", "<p MainColor0=\"040506FF\" InvertColors=\"1\"/>"};
  ZXMLNode node;
  ParseXML(node, "<s Style=\"Dark\" ColorScheme=\"1\" SetDefaultColors=\"1\" MainColor0=\"FFFFFFFF\"/>");
  style.ApplySettings(node);
  // Comparing the whole list also proves that one apply reloads the presets just once.
  EXPECT_EQ(presets.reloaded, std::vector<std::string>{"StyleSettings_Dark"});
  EXPECT_EQ(Attribute(Definition(), "MainColor0"), "040506FF");
  EXPECT_EQ(Attribute(Definition(), "InvertColors"), "1");
  EXPECT_EQ(Attribute(node, "SetDefaultColors"), "1");
  // A scheme past the end, and a negative one, remove the inversion and the main colours.
  for (const char* scheme : {"2", "-1"}) {
    // The node is filled again for each scheme, because the call before has removed the attributes
    // under test. "2" is one past the end of the two presets, and "-1" is refused before the
    // source is asked.
    ParseXML(node, std::string("<s Style=\"Dark\" SetDefaultColors=\"1\" InvertColors=\"1\" MainColor0=\"1\" "
                               "MainColor1=\"1\" MainColor2=\"1\" MainColor3=\"1\" MainColor4=\"1\" ColorScheme=\"") +
                       scheme + "\"/>");
    style.ApplyColorScheme(node);
    for (const char* key : {"InvertColors", "MainColor0", "MainColor1", "MainColor2", "MainColor3", "MainColor4"})
      EXPECT_EQ(Attribute(node, key), "<absent>") << key << " " << scheme;
  }
  // Without a style name the schemes are the default style's; without "SetDefaultColors"
  // nothing is asked.
  ParseXML(node, "<s ColorScheme=\"0\" SetDefaultColors=\"1\"/>");
  style.ApplyColorScheme(node);
  // An unknown list is enough here, since only the type that was asked for matters; the failed
  // lookup is caught inside ApplyColorScheme.
  EXPECT_EQ(presets.reloaded.back(), "StyleSettings_Neon");
  // The count is taken first, so that an unchanged count shows that the source was not contacted,
  // and the colour must survive as well.
  const size_t asked = presets.reloaded.size();
  ParseXML(node, "<s ColorScheme=\"0\" SetDefaultColors=\"0\" MainColor0=\"1\"/>");
  style.ApplyColorScheme(node);
  EXPECT_EQ(presets.reloaded.size(), asked);
  EXPECT_EQ(Attribute(node, "MainColor0"), "1");
}

// No fake is installed, so the built-in source throws for index 0. The comparison succeeds because
// the colour is removed from the node before the colours are compared, which also shows that
// comparing can change the node.
TEST_F(ZStyleSettingsTest, WithoutAPresetSourceEverySchemeIsMissing) {
  ZXMLNode node;
  ParseXML(node, "<s ColorScheme=\"0\" SetDefaultColors=\"1\" MainColor2=\"00FF00FF\"/>");
  EXPECT_TRUE(style.HasSameSettings(node));
  EXPECT_EQ(Attribute(node, "MainColor2"), "<absent>");
}

}  // namespace
