/*
 * Tests the settings panel at three levels. The two rule tests call the static size and column
 * functions directly. The ColorSettingsPanel fixture loads small style files from a temporary
 * folder into a style that records each applied node, so a test can compare what the panel wrote
 * with what the style then holds. The last fixture installs a textured style through the factory,
 * paints the whole panel into a bitmap and inspects its pixels.
 */
#include "library/gui/styles/ZColorSettingsPanel.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZColorSelectButton.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZSelector.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/variant/ZVariant.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tag is what Tag() later reads from the loaded resources, which tells the tests which of the
// files is in use.
void WriteStyle(const std::string& path, const std::string& tag, const std::string& colors) {
  std::ofstream(path, std::ios::binary) << StyleLibraryBytes(MinimalDefinition(
      "Tag=\"" + tag + "\" " + colors, "<controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"grayed\"/>"));
}

// The textured style keeping every settings node it was asked to apply.
class RecordingStyle : public ZTexturedStyle {
public:
  // The copy is taken before the base call, because the node is passed by non-const reference and
  // could be altered while it is applied. The tests thus see it as the panel wrote it.
  void ApplySettings(ZXMLNode& settings) override {
    auto copy = std::make_unique<ZXMLNode>();
    copy->Assign(settings);
    applied.push_back(std::move(copy));
    ZTexturedStyle::ApplySettings(settings);
  }
  std::vector<std::unique_ptr<ZXMLNode>> applied;
};

std::string Attribute(ZXMLNode& node, const char* key) {
  ZString value;
  return Utf8Of(node.GetAttributeString(value, key, ZString("<none>")));
}

class ColorSettingsPanel : public ZGUITest {
protected:
  // Writes two styles with different colours, then loads "Neon" at factor 1 as the state the panel
  // opens on.
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    WriteStyle(folder.Path() + "/Neon.zstyle", "neon",
               "MainColor0=\"101010FF\" MainColor1=\"202020FF\" MainColor2=\"303030FF\" MainColor3=\"404040FF\" "
               "MainColor4=\"50505080\"");
    WriteStyle(folder.Path() + "/Dark.zstyle", "dark",
               "MainColor0=\"000000FF\" MainColor1=\"111111FF\" MainColor2=\"EEEEEEFF\" MainColor3=\"FF8000FF\" "
               "MainColor4=\"00000080\"");
    style.DataPath = ZStringOfUtf8(folder.Path());
    ZXMLNode start;
    ParseXML(start, "<s Style=\"Neon\" Resize=\"1\"/>");
    // A load failure is reported with the exception's own message.
    try {
      style.ApplySettings(start);
      style.LoadStyle(module.get());
    } catch (const ZException& e) {
      FAIL() << Utf8Of(e.GetMessage());
    }
    // Forgets the node applied during the setup, so the tests count only what the panel applies.
    style.applied.clear();
  }
  void TearDown() override {
    // The panel goes first, because it was created under the module's root control and the base
    // teardown follows.
    panel.reset();
    ZGUITest::TearDown();
  }
  ZColorSettingsPanel& Open() {
    // On a second call the new panel is built while the old one still exists; the assignment then
    // destroys the old one, so references from an earlier Open are no longer valid.
    panel = std::make_unique<ZColorSettingsPanel>(module->GetRootControl(), &style);
    return *panel;
  }
  std::string Tag() { return Attribute(style.GetResources(), "Tag"); }
  ZTempFolder folder;
  RecordingStyle style;
  // Declared after the style it points to, so it is also destroyed before it.
  std::unique_ptr<ZColorSettingsPanel> panel;
};

// The cases sit around the bounds: 0.61 is 61 percent, no longer below the first bound of 61, and
// moves to 80%; 2.005 rounds to 201 and moves to 250%; 3.5 is beyond the table and gets the
// default 90%.
TEST(ZColorSettingsPanelRules, ResizeFactorsPickTheirSizeRow) {
  const struct {
    double resize;
    const char* row;
  } cases[] = {{1.0, "100%"}, {0.5, "60%"}, {0.85, "90%"}, {1.3, "140%"}, {3.0, "300%"},
               {3.5, "90%"},  {0.61, "80%"}, {2.005, "250%"}, {0.0, "60%"}};
  for (const auto& c : cases) {
    const int32_t i = ZColorSettingsPanel::SizeIndexOf(c.resize);
    EXPECT_EQ(std::to_string(ZColorSettingsPanel::kSizePercents[i]) + "%", c.row) << c.resize;
  }
}

TEST(ZColorSettingsPanelRules, StyleCountsGiveUpToFourColumns) {
  // 15 and 16 show the step from three to four columns, 40 shows the cap, and 0 the minimum of
  // one.
  const int32_t cases[][2] = {{0, 1}, {1, 1}, {3, 1}, {4, 2}, {10, 3}, {15, 3}, {16, 4}, {40, 4}};
  for (const auto& c : cases) EXPECT_EQ(ZColorSettingsPanel::StyleColumns(c[0]), c[1]) << c[0];
}

TEST_F(ColorSettingsPanel, OpensOnTheStylesSettings) {
  ZColorSettingsPanel& p = Open();
  ASSERT_EQ(p.styleNames.Count(), 2);
  EXPECT_EQ(Utf8Of(p.SelectedStyleName()), "Neon");
  EXPECT_EQ(p.stylesSelector->GetItemCount(), 2);
  // Row 3 of kSizePercents is 100, matching the Resize of 1 in the setup.
  EXPECT_EQ(p.sizeSelector->GetSelected(), 3) << "100%";
  EXPECT_EQ(p.mainColors[3], ZColor(0x40, 0x40, 0x40));
  EXPECT_EQ(Utf8Of(p.presets.GetPresetType()), "StyleSettings_Neon");
  EXPECT_TRUE(style.applied.empty()) << "opening changes nothing";
}

TEST_F(ColorSettingsPanel, ASizeOrColourChangeWritesThePanelsSettings) {
  ZColorSettingsPanel& p = Open();
  // Row 9 is 250%, expected below as "2.5". The test calls OnChange itself, so the result does not
  // depend on queued events.
  p.sizeSelector->Select(9, false);
  p.mainColors[0] = ZColor(1, 2, 3);
  p.invertColors = 1;
  p.OnChange(false, false);
  ASSERT_EQ(style.applied.size(), 1u);
  ZXMLNode& written = *style.applied[0];
  EXPECT_EQ(Attribute(written, "Resize"), "2.5");
  EXPECT_EQ(Attribute(written, "MainColor0"), "010203FF");
  EXPECT_EQ(Attribute(written, "Style"), "Neon");
  EXPECT_EQ(Attribute(written, "SetDefaultColors"), "<none>");
  EXPECT_DOUBLE_EQ(style.ResizeFactor, 2.5);
  EXPECT_EQ(style.InvertColors, 1);
  // This is the panel's own flag, not the style's list of recorded nodes.
  EXPECT_TRUE(p.applied);
}

TEST_F(ColorSettingsPanel, AnotherStyleBringsItsOwnColours) {
  ZColorSettingsPanel& p = Open();
  // An edit made under the old style: it must not travel to the new one, which is why all five
  // colour attributes are expected to be missing.
  p.mainColors[0] = ZColor(1, 2, 3);
  p.stylesSelector->Select(0, false);  // "Dark", sorted first
  p.OnChange(true, false);
  ASSERT_EQ(style.applied.size(), 1u);
  ZXMLNode& written = *style.applied[0];
  EXPECT_EQ(Attribute(written, "Style"), "Dark");
  EXPECT_EQ(Attribute(written, "SetDefaultColors"), "1");
  for (const char* key : {"MainColor0", "MainColor1", "MainColor2", "MainColor3", "MainColor4"})
    EXPECT_EQ(Attribute(written, key), "<none>") << key;
  EXPECT_EQ(Tag(), "dark");
  EXPECT_EQ(p.mainColors[3], ZColor(0xFF, 0x80, 0x00)) << "the buttons show the new style's colours";
  EXPECT_EQ(Utf8Of(p.presets.GetPresetType()), "StyleSettings_Dark");
}

TEST_F(ColorSettingsPanel, CancelBringsTheOpeningSettingsBack) {
  ZXMLNode before;
  style.StoreSettings(before);
  {
    // The braces limit the reference to the first panel, which the next Open replaces.
    ZColorSettingsPanel& p = Open();
    p.Cancel();
    ZXMLNode after;
    style.StoreSettings(after);
    EXPECT_EQ(after.Compare(before), 0) << "cancel right after opening: identical settings";
    EXPECT_TRUE(p.applied) << "and the style applied again";
  }
  ZColorSettingsPanel& p = Open();
  p.stylesSelector->Select(0, false);
  p.OnChange(true, false);
  // A second change on top of the style change, at 300%. Cancel has to undo both and return to the
  // settings at opening, not just to the previous step.
  p.sizeSelector->Select(10, false);
  p.OnChange(false, false);
  ASSERT_EQ(Tag(), "dark");
  p.Cancel();
  EXPECT_EQ(Tag(), "neon");
  EXPECT_DOUBLE_EQ(style.ResizeFactor, 1.0);
  EXPECT_EQ(style.MainColorsAsSet[3], ZColor(0x40, 0x40, 0x40));
}

TEST_F(ColorSettingsPanel, ALoadedSchemeAppliesItsColoursAndRefreshesThePanel) {
  ZColorSettingsPanel& p = Open();
  ZXMLNode scheme;
  // The scheme names one colour and the inversion only, which shows what becomes of attributes it
  // leaves out.
  ParseXML(scheme, "<p MainColor1=\"00FF00FF\" InvertColors=\"0\"/>");
  p.LoadColorScheme(scheme);
  ASSERT_EQ(style.applied.size(), 1u);
  EXPECT_EQ(Attribute(*style.applied[0], "Style"), "Neon") << "style and size stay";
  EXPECT_EQ(Attribute(*style.applied[0], "MainColor1"), "00FF00FF");
  EXPECT_EQ(p.mainColors[1], ZColor(0, 255, 0));
  EXPECT_EQ(p.mainColors[0], ZColor(255, 255, 255)) << "a colour the scheme lacks is white";
  // The scheme does not mention upper case, and the panel then shows it as on.
  EXPECT_EQ(p.enableUpperCase, 1);
}

// A colour editor that answers one colour.
class OneColour final : public ZDialogHandler {
public:
  // Install returns the handler it replaces, which the destructor puts back, so the fake editor
  // answers only while this object lives.
  OneColour() : previous_(Install(this)) {}
  ~OneColour() override { Install(previous_); }
  bool ChooseColor(ZControl*, ZColor& color) override {
    ++asked;
    color = ZColor(7, 8, 9);
    return true;
  }
  int asked = 0;

private:
  ZDialogHandler* previous_;
};

TEST_F(ColorSettingsPanel, AColourButtonEditsItsColourAndTheStyleFollows) {
  ZColorSettingsPanel& p = Open();
  OneColour editor;
  EXPECT_TRUE(p.colorButtons[2]->EditColor());
  EXPECT_EQ(editor.asked, 1);
  EXPECT_EQ(p.mainColors[2], ZColor(7, 8, 9));
  // The change event waits in the GUI queue; until the queue runs, only the panel's colour is sure
  // to have changed, not the style's.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_FALSE(style.applied.empty());
  EXPECT_EQ(style.MainColorsAsSet[2], ZColor(7, 8, 9));
  // The editor answers 7, 8, 9 again, equal to the colour already set.
  EXPECT_FALSE(p.colorButtons[2]->EditColor()) << "the same colour again is no change";
}

// The panel under the product's "Neon" style, painted into a bitmap as its window would be
// (with SORVELIN_SCREENSHOTS set to a folder, written there to look at).
class ColorSettingsPanelNeon : public ZGUITest {
protected:
  static ZStyle* MakeTextured() { return new ZTexturedStyle; }
  void SetUp() override {
    ZGUITest::SetUp();
    roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"});
    std::filesystem::create_directories(roots.GlobalRoot() + "/ZStyles");
    // The same file is copied under two names, so the style grid has two entries to show.
    for (const char* name : {"Neon", "Neon Light"})
      std::filesystem::copy_file(SORVELIN_NEON_STYLE, roots.GlobalRoot() + "/ZStyles/" + name + ".zstyle",
                                 std::filesystem::copy_options::overwrite_existing);
    // Replaced before the test calls InitGUI, so that the module's style can come from this
    // factory. The old factory is put back after the base teardown.
    previousFactory_ = ZStyle::SetFactory(&MakeTextured);
  }
  void TearDown() override {
    ZGUITest::TearDown();
    ZStyle::SetFactory(previousFactory_);
  }
  ZStyle::Factory previousFactory_ = nullptr;
};

TEST_F(ColorSettingsPanelNeon, EveryControlIsVisibleAndTheSwatchesShowTheColours) {
  // The panel is a top-level window of its own.
  Z_REQUIRE_DISPLAY();
  InitGUI();
  ZStyle* style = module->GetStyle();
  ASSERT_NE(style, nullptr);
  ZColorSettingsPanel panel(module->GetRootControl(), style);
  panel.ComputeMinimalSize();
  // At least 420 by 300, and larger if the computed minimum demands it, so that the controls have
  // room.
  panel.size = ZPoint(std::max(panel.minSize.x, 420), std::max(panel.minSize.y, 300));
  // Takes the place of the panel's own dispatcher, so PaintTree draws into a bitmap of exactly the
  // panel's size that the checks below can read.
  auto* painter = new ZBitmapPaintService(panel.size.x, panel.size.y);
  delete panel.paintDispatcher;
  panel.paintDispatcher = painter;
  panel.SetFlag(kFlagVisible, true);
  // The layout must run before painting, since it places the controls whose positions are checked.
  panel.UpdateWindowLayout();
  panel.SetFlag(kFlagFullRepaint, true);
  panel.PaintTree();
  if (const char* folder = std::getenv("SORVELIN_SCREENSHOTS"))
    painter->bitmap.SavePNG(ZStringOfUtf8(std::string(folder) + "/neon_color_settings.png"));
  // Adds up the positions of the parents below the panel: a control at (5, 6) in a group at (10,
  // 40) is at (15, 46) in the bitmap.
  auto origin = [&](ZControl* c) {
    ZPoint p = c->pos;
    for (ZControl* up = c->parent; up && up != &panel; up = up->parent) p = ZPoint(p.x + up->pos.x, p.y + up->pos.y);
    return p;
  };
  // Compares the control's pixels with the one at the middle of its left edge. An area of one flat
  // colour gives false, which would mean that nothing was drawn on it.
  auto varied = [&](ZControl* c) {
    const ZPoint o = origin(c);
    uint32_t first = *painter->bitmap.PixelAt(o.x, o.y + c->size.y / 2);
    for (int32_t x = o.x; x < o.x + c->size.x; ++x)
      for (int32_t y = o.y; y < o.y + c->size.y; ++y)
        if (*painter->bitmap.PixelAt(x, y) != first) return true;
    return false;
  };
  ZControl* controls[] = {panel.stylesSelector, panel.sizeSelector, panel.okButton, panel.cancelButton,
                          panel.invertToggle, panel.upperCaseToggle};
  for (ZControl* c : controls) {
    // These four are assertions, so the test stops before varied reads pixels of a control that is
    // empty or reaches past the right or bottom edge of the bitmap.
    ASSERT_GT(c->size.x, 0) << Utf8Of(c->id);
    ASSERT_GT(c->size.y, 0) << Utf8Of(c->id);
    ASSERT_LE(origin(c).x + c->size.x, panel.size.x) << Utf8Of(c->id);
    ASSERT_LE(origin(c).y + c->size.y, panel.size.y) << Utf8Of(c->id);
    EXPECT_TRUE(varied(c)) << Utf8Of(c->id) << " shows something";
  }
  for (int32_t i = 0; i < 5; ++i) {
    ZColorSelectButton* b = panel.colorButtons[i];
    ASSERT_GT(b->size.x, 0);
    const ZPoint o = origin(b);
    const uint32_t centre = *painter->bitmap.PixelAt(o.x + b->size.x / 2, o.y + b->size.y / 2);
    const ZColor c = panel.mainColors[i];
    // Only opaque colours are compared, as a translucent one need not appear unchanged in the
    // bitmap. The mask leaves the top byte out of the comparison.
    if (c.alpha == 255) {
      EXPECT_EQ(centre & 0xFFFFFF, c.GetValue() & 0xFFFFFF) << i;
    }
  }
}

} // namespace
