#include "library/gui/controls/ZControl.h"

#include "library/gui/controls/testing/ZHeadlessWindowTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ZControlAttributesTest : public ZHeadlessWindowTest {
protected:
  // A fresh control of the window with the attributes loaded.
  ZControl* Load(const std::string& attributes) {
    auto* c = new ZControl(window.get(), ZString("c"));
    ZXMLNode node;
    ZParseXML(node, ("<control " + attributes + "/>").c_str());
    c->LoadAttributes(node);
    return c;
  }
};

TEST_F(ZControlAttributesTest, NamedAttributesStoreTheirPositionOrTheirFallback) {
  struct Case {
    const char* attributes;
    int32_t controlType, font, placement, captionType;
  } cases[] = {
      {"", 4, 0, 1, 0},
      {"controltype=\"\"", 2, 0, 1, 0},
      {"controltype=\"nonsense\"", 2, 0, 1, 0},
      {"controltype=\"PANEL\"", 3, 0, 1, 0},
      {"font=\"large3\"", 4, 6, 1, 0},
      {"font=\"normal\"", 4, 0, 1, 0},
      {"font=\"huge\"", 4, 0, 1, 0},
      {"layoutplacement=\"nowhere\"", 4, 0, 0, 0},
      {"layoutplacement=\"right,bottom\"", 4, 0, 10, 0},
      {"layoutplacement=\"yyy\"", 4, 0, 3, 0},
      {"caption=\"Title\"", 4, 0, 1, 2},
      {"caption=\"Title\" captiontype=\"none\"", 4, 0, 1, 0},
      {"captiontype=\"LARGE\"", 4, 0, 1, 3},
  };
  for (const Case& c : cases) {
    ZControl* control = Load(c.attributes);
    EXPECT_EQ(control->controlType, c.controlType) << c.attributes;
    EXPECT_EQ(control->fontIndex, c.font) << c.attributes;
    EXPECT_EQ(control->layoutPlacement, c.placement) << c.attributes;
    EXPECT_EQ(control->captionType, c.captionType) << c.attributes;
  }
}

TEST_F(ZControlAttributesTest, BooleansReadTheLeadingNumber) {
  EXPECT_FALSE(Load("visible=\"true\"")->IsVisible());
  EXPECT_TRUE(Load("visible=\"1\"")->IsVisible());
  EXPECT_FALSE(Load("visible=\"0\"")->IsVisible());
  EXPECT_TRUE(Load("visible=\"12abc\"")->IsVisible());
  ZControl* c = Load("autodetectminimalsize=\"0\" tabstop=\"0\" collapsable=\"1\" layoutsaveratioy=\"1\"");
  EXPECT_FALSE(c->HasFlag(kFlagAutoMinimalWidth));
  EXPECT_FALSE(c->HasFlag(kFlagAutoMinimalHeight));
  EXPECT_FALSE(c->HasFlag(kFlagTabStop));
  EXPECT_TRUE(c->HasFlag(kFlagCollapsable));
  EXPECT_TRUE(c->HasFlag(kFlagSaveRatioY));
  EXPECT_FALSE(c->HasFlag(kFlagSaveRatioX));
}

TEST_F(ZControlAttributesTest, NumbersAndTextsGoToTheirFields) {
  ZControl* c = Load("id=\"Gain\" posx=\"5\" posy=\"-7\" sizex=\"40x\" sizey=\"abc\" minclientsizey=\"12\" "
                     "layoutratiox=\"300\" layoutratioy=\"0\" layoutborderx=\"3\" colorize=\"ff8000\"");
  EXPECT_TRUE(c->id == "Gain");
  EXPECT_EQ(c->pos, ZPoint(5, -7));
  EXPECT_EQ(c->size, ZPoint(40, 0));
  EXPECT_EQ(c->minClientSize, ZPoint(0, 12));
  EXPECT_EQ(c->layoutRatio, ZPoint(300, 0));
  EXPECT_EQ(c->layoutBorder, ZPoint(3, 0));
  EXPECT_EQ(c->colorize, ZColor::FromString(ZString("ff8000")));
  // An absent id keeps the one given at construction.
  EXPECT_TRUE(Load("")->id == "c");
}

TEST_F(ZControlAttributesTest, HelpAndShowHelp) {
  ZControl* quiet = new ZControl(window.get(), ZString("q"));
  quiet->captionButtons = uint8_t(quiet->captionButtons & ~0x08);
  ZXMLNode off;
  ZParseXML(off, "<control showhelp=\"0\" help=\"\" useparenthelp=\"1\"/>");
  quiet->LoadAttributes(off);
  EXPECT_EQ(quiet->captionButtons & 0x08, 0);
  EXPECT_TRUE(quiet->HasFlag(kFlagUseParentHelp));
  quiet->SetFlag(kFlagUseParentHelp, true);
  ZXMLNode text;
  ZParseXML(text, "<control showhelp=\"0\" help=\"Sets the gain.\"/>");
  quiet->LoadAttributes(text);
  EXPECT_NE(quiet->captionButtons & 0x08, 0);
  EXPECT_FALSE(quiet->HasFlag(kFlagUseParentHelp));
  EXPECT_TRUE(quiet->helpText == "Sets the gain.");
  ZControl* plain = new ZControl(window.get(), ZString("p"));
  plain->captionButtons = 0;
  ZXMLNode none;
  ZParseXML(none, "<control/>");
  plain->LoadAttributes(none);
  EXPECT_EQ(plain->captionButtons, 0x08);
}

TEST_F(ZControlAttributesTest, WindowFlagsAndCollapse) {
  ZControl* c = Load("closeonescape=\"0\" movetoscreencenter=\"0\" autosavestate=\"0\" savewindowpos=\"0\" "
                     "savewindowsize=\"0\" enablesavestate=\"0\" savesubcontrolstate=\"0\" collapsed=\"1\" "
                     "overlaycontrol=\"1\" plastic=\"1\" plasticadaptsize=\"1\"");
  for (ZControlFlag f : {kFlagCloseOnEscape, kFlagMoveToScreenCenter, kFlagAutoSaveState, kFlagSaveWindowPos,
                         kFlagSaveWindowSize, kFlagEnableSaveState, kFlagSaveSubControlState})
    EXPECT_FALSE(c->HasFlag(f)) << int(f.byte) << "/" << int(f.bit);
  for (ZControlFlag f : {kFlagOverlay, kFlagPlastic, kFlagPlasticAdaptSize})
    EXPECT_TRUE(c->HasFlag(f)) << int(f.byte) << "/" << int(f.bit);
  EXPECT_TRUE(c->IsCollapsed());
}

} // namespace
