#include "library/presets/ZStyleSchemePresets.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/styles/ZColorSettingsPanel.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/presets/ZPresetManager.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

// The schemes of the "Neon" style as the preset manager keeps them: two top-level presets
// and one in a folder.
const char* const kNeonSchemes =
    "<StyleSettings_Neonpresets>"
    "<preset name=\"Only two\" MainColor2=\"FF0000FF\"/>"
    "<preset name=\"Full\" MainColor0=\"010203FF\" MainColor1=\"111111FF\" MainColor2=\"222222FF\" "
    "MainColor3=\"333333FF\" MainColor4=\"44444480\" InvertColors=\"1\" EnableUpperCase=\"0\"/>"
    "<Directory Name=\"More\"><preset name=\"Inside\" MainColor0=\"000000FF\"/></Directory>"
    "</StyleSettings_Neonpresets>";

void WriteStyle(const std::string& path, const std::string& tag) {
  std::ofstream(path, std::ios::binary) << StyleLibraryBytes(MinimalDefinition(
      "Tag=\"" + tag + "\" MainColor0=\"101010FF\" MainColor1=\"202020FF\" MainColor2=\"303030FF\" "
                       "MainColor3=\"404040FF\" MainColor4=\"50505080\"",
      "<controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"grayed\"/>"));
}

class ZStyleSchemePresetsTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    previous = ZStyleSettingsPresets::Install(nullptr);
    ZStyleSchemePresets::Install();
    WriteFileText(roots.UserRoot() + "/StyleSettings_Neon.presets", kNeonSchemes);
  }
  void TearDown() override {
    ZStyleSettingsPresets::Install(previous);
    ZGUITest::TearDown();
  }
  // The textured style on a "Neon" definition of its own.
  void LoadNeon() {
    WriteStyle(styles.Path() + "/Neon.zstyle", "neon");
    style.DataPath = ZStringOfUtf8(styles.Path());
    ZXMLNode start;
    ParseXML(start, "<s Style=\"Neon\" Resize=\"1\"/>");
    style.ApplySettings(start);
    style.LoadStyle(module.get());
  }
  ZStyleSettingsPresets::Source* previous = nullptr;
  ZTempFolder styles;
  ZTexturedStyle style;
};

TEST_F(ZStyleSchemePresetsTest, ASchemeIndexIsATopLevelPresetOfTheStylesFile) {
  ZStyleSettingsPresets presets;
  presets.SetStyleName(ZString("Ne-on"));
  presets.ReloadPresets();
  ZXMLNode scheme;
  presets.LoadPresetByIndex(1, scheme);
  EXPECT_EQ(AttributeText(scheme, "MainColor0"), "010203FF");
  EXPECT_EQ(AttributeText(scheme, "EnableUpperCase"), "0");
  // Folders do not count; past the last top-level preset, and for a style without a file,
  // there is none.
  EXPECT_EQ(ZThrownMessage([&] { presets.LoadPresetByIndex(2, scheme); }), "Preset hasn't been found.");
  presets.SetStyleName(ZString("Dark"));
  EXPECT_EQ(ZThrownMessage([&] { presets.LoadPresetByIndex(0, scheme); }), "Preset hasn't been found.");
}

TEST_F(ZStyleSchemePresetsTest, TheConfigurationWindowsBarLoadsSchemesIntoTheStyle) {
  LoadNeon();
  ZColorSettingsPanel panel(module->GetRootControl(), &style);
  ASSERT_NE(panel.schemeBar, nullptr);
  // The bar's items are sub-controls of the colours group: previous and next among them.
  ZSubControl* previousItem = nullptr;
  ZSubControl* nextItem = nullptr;
  for (ZSubControl* item : panel.colorsGroup->subControls) {
    if (item->order == ZPresetManager::kOrderPrevious) previousItem = item;
    if (item->order == ZPresetManager::kOrderNext) nextItem = item;
  }
  ASSERT_NE(previousItem, nullptr);
  ASSERT_NE(nextItem, nullptr);

  // The first scheme has only its third colour: the others become opaque white, upper
  // case on, inversion off; the panel shows it and the style keeps its name.
  nextItem->ButtonClicked(nullptr, 0);
  EXPECT_EQ(style.MainColorsAsSet[2], ZColor(255, 0, 0));
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(style.MainColorsAsSet[i], ZColor(255, 255, 255, 255)) << i;
  EXPECT_EQ(panel.mainColors[2], ZColor(255, 0, 0));
  EXPECT_EQ(style.EnableUpperCase, 1);
  EXPECT_EQ(style.InvertColors, 0);
  EXPECT_EQ(Utf8Of(panel.SelectedStyleName()), "Neon");
  // The next one switches both.
  nextItem->ButtonClicked(nullptr, 0);
  EXPECT_EQ(style.MainColorsAsSet[0], ZColor(1, 2, 3));
  EXPECT_EQ(style.MainColorsAsSet[4], ZColor(0x44, 0x44, 0x44, 0x80));
  EXPECT_EQ(style.EnableUpperCase, 0);
  EXPECT_EQ(style.InvertColors, 1);
  EXPECT_EQ(panel.enableUpperCase, 0);
  previousItem->ButtonClicked(nullptr, 0);
  EXPECT_EQ(style.MainColorsAsSet[0], ZColor(255, 255, 255, 255));
}

TEST_F(ZStyleSchemePresetsTest, WithoutAPresetManagerTheWindowHasNoBar) {
  ZStyleSettingsPresets::Install(nullptr);
  LoadNeon();
  ZColorSettingsPanel panel(module->GetRootControl(), &style);
  EXPECT_EQ(panel.schemeBar, nullptr);
  EXPECT_EQ(panel.GetPresetWindow(), nullptr);
}

// The panel under the product's "Neon" style with the schemes' bar in its colours group,
// painted as its window would be (SORVELIN_SCREENSHOTS: written there to look at).
TEST_F(ZStyleSchemePresetsTest, TheBarShowsInTheColoursGroupsCaption) {
  Z_REQUIRE_DISPLAY();
  module.reset();
  module = std::make_unique<ZWindowsModule>();
  roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"});
  std::filesystem::create_directories(roots.GlobalRoot() + "/ZStyles");
  std::filesystem::copy_file(SORVELIN_NEON_STYLE, roots.GlobalRoot() + "/ZStyles/Neon.zstyle",
                             std::filesystem::copy_options::overwrite_existing);
  ZStyle::Factory previousFactory = ZStyle::SetFactory([]() -> ZStyle* { return new ZTexturedStyle; });
  InitGUI();
  ZStyle* neon = module->GetStyle();
  ASSERT_NE(neon, nullptr);
  {
    ZColorSettingsPanel panel(module->GetRootControl(), neon);
    ASSERT_NE(panel.schemeBar, nullptr);
    panel.ComputeMinimalSize();
    panel.size = ZPoint(std::max(panel.minSize.x, 420), std::max(panel.minSize.y, 300));
    auto* painter = new ZBitmapPaintService(panel.size.x, panel.size.y);
    delete panel.paintDispatcher;
    panel.paintDispatcher = painter;
    panel.SetFlag(kFlagVisible, true);
    panel.UpdateWindowLayout();
    panel.SetFlag(kFlagFullRepaint, true);
    panel.PaintTree();
    if (const char* folder = std::getenv("SORVELIN_SCREENSHOTS"))
      painter->bitmap.SavePNG(ZStringOfUtf8(std::string(folder) + "/neon_color_schemes.png"));
    // The caption band of the colours group holds the bar: more than the caption's text
    // and background colours there.
    ZControl* group = panel.colorsGroup;
    ZPoint at = group->pos;
    for (ZControl* up = group->parent; up && up != &panel; up = up->parent) at = ZPoint(at.x + up->pos.x, at.y + up->pos.y);
    std::set<uint32_t> colours;
    for (int32_t y = at.y; y < at.y + 24 && y < panel.size.y; ++y)
      for (int32_t x = at.x + group->size.x / 2; x < at.x + group->size.x && x < panel.size.x; ++x)
        colours.insert(*painter->bitmap.PixelAt(x, y) & 0xFFFFFF);
    EXPECT_GT(colours.size(), 8u);
  }
  ZStyle::SetFactory(previousFactory);
}

} // namespace
