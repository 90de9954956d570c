/*
 * Loads small style definitions built in memory and checks the fields, fallbacks and scaled
 * variants that LoadStyle derives from them. Load hands a library to SetResources and then calls
 * LoadStyle, the order the style needs, and a test may repeat it to replace the definition. Window
 * scales come from a map behind a static scale source, which the fixture installs before a test
 * and puts back after it. Control types appear as plain numbers, which index the looks table and
 * are set on controls directly.
 */
#include "library/gui/styles/ZTexturedStyle.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/resource/ZResourceLibrary.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const std::string kCheckIcons = "<controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"grayed\"/>";

// Puts the required check icons ahead of the sections under test, so a load fails only where a
// test means it to. The second argument supplies attributes of the root, such as Resize.
std::string Definition(const std::string& sections, const std::string& root = "") {
  return MinimalDefinition(root, kCheckIcons + sections);
}

// The scale source is a plain function pointer and cannot carry state, so the map is static and
// shared by all tests of this file.
std::map<ZControl*, double>& Scales() {
  static std::map<ZControl*, double> scales;
  return scales;
}

// Windows that are not in the map count as scale 1, so a test lists only the ones that differ.
double TestScale(ZControl* window) {
  auto it = Scales().find(window);
  return it == Scales().end() ? 1.0 : it->second;
}

class ZTexturedStyleTest : public ::testing::Test {
protected:
  // The source belongs to the class and outlives the fixture, so the old one is kept for TearDown.
  // Clearing the map matters because a new window may get the address of one from an earlier test.
  void SetUp() override {
    previous = ZTexturedStyle::SetWindowScaleSource(&TestScale);
    Scales().clear();
  }
  void TearDown() override { ZTexturedStyle::SetWindowScaleSource(previous); }
  // The entries are the pictures of the library, keyed by the ids that the definition uses.
  void Load(const std::string& definition, const std::map<std::string, std::string>& entries = {}) {
    style.SetResources(StyleLibrary(definition, entries));
    style.LoadStyle(nullptr);
  }
  ZFontTestRoots fonts;
  ZTexturedStyle style;
  ZTexturedStyle::WindowScale previous = nullptr;
};

TEST_F(ZTexturedStyleTest, TheStyleDescribesItselfAndAnswersLikeTheRootWhereItMay) {
  ZStyleDescriptor d;
  style.GetDescription(d);
  EXPECT_TRUE(d.known);
  EXPECT_EQ(Utf8Of(d.className), "ZTexturedStyle");
  EXPECT_EQ(Utf8Of(d.description), "Universal textured style using XML definition");
  ZStyleBase root;
  EXPECT_EQ(Utf8Of(root.GetDataPath()), "ZStyles");
  root.DataPath = ZString("/styles");
  EXPECT_EQ(Utf8Of(root.GetDataPath()), "/styles");
  ZColor c(1, 2, 3);
  EXPECT_EQ(root.GetInactiveOverlayColor(c, nullptr).GetValue(), 0u);
  EXPECT_EQ(root.GetTextShadowAlpha(nullptr), 255);
  style.MainColors[4] = ZColor(9, 9, 9, 255);
  EXPECT_EQ(style.GetInactiveOverlayColor(c, nullptr).alpha, 128);
  style.Scale = 1.25;
  // 2 times 1.25 is 2.5, and ScaleX gives 2, not 3.
  EXPECT_EQ(style.ScaleX(2), 2);
  // The caller owns the clone. It has the same type but starts without a definition.
  std::unique_ptr<ZStyle> clone(style.Clone());
  EXPECT_NE(dynamic_cast<ZTexturedStyle*>(clone.get()), nullptr);
  EXPECT_EQ(clone->Resources, nullptr);
}

TEST_F(ZTexturedStyleTest, AWindowOnAnotherScreenScaleGetsOneVariant) {
  Load(Definition("", "Resize=\"1.2\""));
  ZStyleTestWindow plain, wide, near;
  Scales()[wide.window] = 1.5;
  // A different double from 1.5, so comparing scales exactly would create a second variant. Near
  // and wide must share one.
  Scales()[near.window] = 1.5 + 1e-11;
  EXPECT_EQ(style.GetStyleForWindow(plain.window), &style);
  ZStyle* variant = style.GetStyleForWindow(wide.window);
  ASSERT_NE(variant, &style);
  // The definition's Resize and the window's scale multiply: 1.2 * 1.5 = 1.8.
  EXPECT_DOUBLE_EQ(variant->ResizeFactor, 1.8);
  EXPECT_DOUBLE_EQ(variant->GetScale(), 1.8);
  EXPECT_EQ(style.GetStyleForWindow(wide.window), variant);
  EXPECT_EQ(style.GetStyleForWindow(near.window), variant);
  EXPECT_EQ(style.variants.size(), 1u);
  // The setting is back as it was; the variant shares the fixed definition.
  EXPECT_DOUBLE_EQ(ZStyleAttributes::Double(style.GetResources(), "Resize", 0), 1.2);
  // Both point to the same object, so a variant must not delete it while the style still uses it.
  EXPECT_EQ(variant->Resources, style.Resources);
  // Loading again drops the variants.
  style.LoadStyle(nullptr);
  // The variant pointer taken above must not be used after this reload.
  EXPECT_TRUE(style.variants.empty());
  EXPECT_NE(style.GetStyleForWindow(wide.window), nullptr);
  // Destroying the style frees the shared definition once (the sanitizer checks).
}

TEST_F(ZTexturedStyleTest, AVariantThatCannotLoadLeavesTheWindowWithTheStyle) {
  Load(Definition(""));
  ZStyleTestWindow wide;
  Scales()[wide.window] = 2.0;
  // The definition breaks after the first load.
  style.GetResources().FindSubItem("controlcheckbox")->RemoveAttribute("iconon");
  // The variant reads the same definition, now without iconon, so its load fails. The caller still
  // gets a usable style instead of an exception.
  EXPECT_EQ(style.GetStyleForWindow(wide.window), &style);
  EXPECT_TRUE(style.variants.empty());
  // The definition never set Resize, so the fallback 1.0 comes back only if no 2.0 from the failed
  // attempt is left behind.
  EXPECT_DOUBLE_EQ(ZStyleAttributes::Double(style.GetResources(), "Resize", 1.0), 1.0);
}

TEST_F(ZTexturedStyleTest, ADefinitionOfOnlyTheCheckIconsLoadsEverySectionEmpty) {
  Load(Definition(""));
  ZXMLNode& root = style.GetResources();
  // The load adds these sections to the definition when they are absent. The ones in the next loop
  // stay absent, and their pointers lead to another section instead.
  for (const char* name : {"window", "panel", "control", "edit", "menu", "button", "captionbutton", "radiobutton",
                           "checkbox", "tracker", "progressbar", "knob", "rotator", "hscrollbar", "vscrollbar", "tabset",
                           "menubar", "listcontrol", "treecontrol", "splitter"})
    EXPECT_NE(root.FindSubItem(name), nullptr) << name;
  for (const char* name : {"display", "editor", "value", "selector", "vtracker", "knobincontrol"})
    EXPECT_EQ(root.FindSubItem(name), nullptr) << name;
  EXPECT_EQ(style.displayPointer, &style.control);
  EXPECT_EQ(style.editorPointer, &style.control);
  EXPECT_EQ(style.valuePointer, &style.edit.background);
  EXPECT_EQ(style.knobIn[0], &style.knob);
  EXPECT_EQ(style.rotatorIn[2], &style.rotator);
  // Types 0, 1 and 7 have no element. Type 10, the check box, has its own border sum and is
  // checked after the loop.
  for (int32_t t = 0; t < ZStyle::kControlTypes; ++t) {
    const bool none = t == 0 || t == 1 || t == 7;
    EXPECT_EQ(style.looks[t].element == nullptr, none) << t;
    // At scale 1 empty elements keep their default borders of 2; knob sections without
    // a picture element have none.
    if (!none && t != 10) {
      EXPECT_EQ(style.looks[t].borderX, t == 13 || t == 14 ? 0 : 2) << t;
    }
  }
  // The check box grows by half its mark and its spacing.
  EXPECT_EQ(style.looks[10].borderX, 2 + (0 + 2 + 1) / 2);
  EXPECT_EQ(style.parentCrossOffset, 3);
}

TEST_F(ZTexturedStyleTest, MissingCheckIconsEndTheLoad) {
  style.SetResources(StyleLibrary(MinimalDefinition("", "<controlcheckbox iconoff=\"a\" icongrayed=\"b\"/>")));
  EXPECT_EQ(ZThrownMessage([&] { style.LoadStyle(nullptr); }), "Could not find required attribute (iconon).");
  // With no controlcheckbox section given at all, the load ends with the same message as for the
  // missing attribute.
  style.SetResources(StyleLibrary(MinimalDefinition()));
  EXPECT_EQ(ZThrownMessage([&] { style.LoadStyle(nullptr); }), "Could not find required attribute (iconon).");
}

TEST_F(ZTexturedStyleTest, LookBordersFromTheSections) {
  Load(Definition("<checkbox contentspace=\"4\"><image borderx=\"2\"/><on width=\"13\"/></checkbox>"
                  "<window><image borderx=\"3\" bordery=\"4\" contentoffsetx=\"1\"/></window>"
                  "<panel><image deflayoutborderx=\"5\" invertclicked=\"1\"/></panel>"),
       {{"on", MaskBytes(9, 9, 255)}});
  // The mark's width attribute 13 counts, not the picture's 9: (13 + 4 + 1) / 2 = 9, plus the
  // border 2 makes 11. The 9 alone is the content offset below.
  EXPECT_EQ(style.looks[10].borderX, 11);
  EXPECT_EQ(style.looks[10].contentOffsetX, 9);
  EXPECT_EQ(style.looks[2].borderX, 3);
  EXPECT_EQ(style.looks[2].borderY, 4);
  EXPECT_EQ(style.looks[2].contentOffsetX, 1);
  // Index 3 is the panel, which sets the attribute. The window at index 2 does not, so it stays 0.
  EXPECT_EQ(style.DefaultLayoutBorders[3].x, 5);
  EXPECT_EQ(style.DefaultLayoutBorders[2].x, 0);
  EXPECT_EQ(style.checkIcons.on.Width, 9);
  ZPoint b;
  EXPECT_EQ(style.GetControlBorders(b, 2, true), ZPoint(3, 4));
  // Screen-size pictures' borders grow with the scale: 3 + scale(8) - 8.
  Load(Definition("<window><image borderx=\"3\"/></window>", "Resize=\"1.5\""));
  // Only the growth of a nominal 8 is added: at 1.5 it becomes 12, so 3 + 12 - 8 = 7. Multiplying
  // the border itself would give 4.5.
  EXPECT_EQ(style.looks[2].borderX, 7);
  // The panel's clicked controls invert.
  ZStyleTestWindow box;
  ZControl* panel = box.Add(3, ZPoint(10, 10));
  Load(Definition("<panel><image invertclicked=\"1\"/></panel>"));
  // The two calls differ only in bit 0x08, the one that invertclicked responds to.
  EXPECT_FALSE(style.IsInverted(panel, 0x01));
  EXPECT_TRUE(style.IsInverted(panel, 0x09));
}

TEST_F(ZTexturedStyleTest, OptionalSectionsAreUsedWhenPresent) {
  Load(Definition("<display/><value borderx=\"6\"/><knobincontrol enabled=\"1\"/><knobindisplay enabled=\"0\"/>"));
  EXPECT_EQ(style.displayPointer, &style.display);
  // A display section does not serve the editor, which still falls back to control.
  EXPECT_EQ(style.editorPointer, &style.control);
  EXPECT_EQ(style.valuePointer, &style.value);
  EXPECT_EQ(style.looks[19].borderX, 6);
  EXPECT_EQ(style.looks[18].element, &style.value);
  EXPECT_EQ(style.knobIn[0], &style.knobInTemplates[0]);
  // The section is present, but enabled="0" leaves displays with the main knob. Presence alone is
  // not enough for these templates.
  EXPECT_EQ(style.knobIn[1], &style.knob);
}

TEST_F(ZTexturedStyleTest, WithoutItsOwnSectionTheVerticalTrackerIsTheTrackerTurned) {
  const std::map<std::string, std::string> pictures{{"track", TgaBytes(10, 4, 0xFF102030)},
                                                    {"button", TgaBytes(70, 20, 0xFF405060)}};
  const std::string tracker = "<tracker enablevaluebutton=\"1\"><image minw=\"7\" minh=\"3\"><normal><image id=\"track\" "
                              "hcorner=\"2\"/></normal></image><valuebutton><normal><image id=\"button\"/></normal>"
                              "</valuebutton></tracker>";
  // An empty vtracker section counts as none, so both runs must give the same turned tracker.
  for (const char* own : {"", "<vtracker/>"}) {
    Load(Definition(tracker + own), pictures);
    const ZStyleElementState& v = style.vtracker.image.Normal();
    // Turning swaps the axes: the 10 by 4 picture becomes 4 by 10, hcorner 2 becomes vcorner 2,
    // and the minimum of 7 by 3 becomes 3 by 7.
    ASSERT_EQ(v.layers.size(), 1u) << own;
    EXPECT_EQ(v.layers[0]->picture.Width, 4) << own;
    EXPECT_EQ(v.layers[0]->picture.Height, 10) << own;
    EXPECT_EQ(v.layers[0]->layout.vcorner, 2) << own;
    EXPECT_EQ(v.layout.minw, 3) << own;
    EXPECT_EQ(v.layout.minh, 7) << own;
    EXPECT_EQ(v.rect.width, 4) << own;
    EXPECT_EQ(style.vtracker.vertical, 1) << own;
    // The value button is not turned.
    EXPECT_EQ(style.vtracker.valueButton.Normal().layers[0]->picture.Width, 70) << own;
  }
  // A section of its own is read as it stands.
  Load(Definition(tracker + "<vtracker bordersize=\"1\"/>"), pictures);
  // One attribute is enough to make the section its own, so it borrows no picture from the
  // tracker.
  EXPECT_TRUE(style.vtracker.image.Normal().layers.empty());
}

TEST_F(ZTexturedStyleTest, AKnobTakesTheTemplateOfItsNearestContainer) {
  // The control has a template in both runs, and the editor sits inside it. With the editor's
  // switched off, a search that went on outwards would wrongly end at the control's.
  for (const bool editorOwn : {true, false}) {
    Load(Definition(std::string("<knobincontrol enabled=\"1\"/><knobineditor enabled=\"") + (editorOwn ? "1" : "0") +
                    "\"/>"));
    ZStyleTestWindow box;
    ZControl* control = box.Add(4, ZPoint(100, 100));
    auto* editor = new ZControl(control, ZString("Editor"));
    editor->controlType = 6;
    auto* inEditor = new ZControl(editor, ZString("Knob"));
    inEditor->controlType = 14;
    auto* inControl = new ZControl(control, ZString("Knob"));
    inControl->controlType = 14;
    auto* rotator = new ZControl(control, ZString("Rotator"));
    rotator->controlType = 13;
    // The editor is the nearest container: its own template or the main one, never the control's.
    EXPECT_EQ(&style.KnobFor(inEditor), editorOwn ? &style.knobInTemplates[2] : &style.knob) << editorOwn;
    EXPECT_EQ(&style.KnobFor(inControl), &style.knobInTemplates[0]);
    // The control's knob template is for knobs only, so a rotator in the same control keeps the
    // main rotator.
    EXPECT_EQ(&style.KnobFor(rotator), &style.rotator);
    // This knob is added straight to the window, with no control, display or editor around it, so
    // the main knob applies.
    EXPECT_EQ(&style.KnobFor(box.Add(14, ZPoint(10, 10))), &style.knob);
  }
}

}  // namespace
