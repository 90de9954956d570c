// The generated "Neon" style: it loads whole, every control type it paints shows, its
// texts stand out from their backgrounds, and (with SORVELIN_STYLE_SHOTS set to a folder)
// a sample window is written there as a PNG to look at.
#include "library/core/string/ZStringArray.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/ZWindowPaintService.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/styles/ZCaptionBar.h"
#include "library/gui/styles/ZCaptionButton.h"
#include "library/gui/styles/ZCaptionPanelRecord.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/gui/styles/ZStyleControlFacets.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/stream/ZFileStream.h"
#include "library/gui/window/testing/ZGUITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// Each test starts with the Neon definition read but not yet applied, so a test can still change
// attributes on the definition root before it calls LoadStyle itself. The font folders are
// declared before the style, so they are set up first and destroyed after the style that uses
// their fonts.
class ZNeonStyleTest : public ::testing::Test {
protected:
  void SetUp() override {
    // LoadResources only replaces the style's resource library. Fonts, colours and the other
    // shared values stay at their constructed defaults until LoadStyle runs.
    ZFileStream file(ZStringOfUtf8(SORVELIN_NEON_STYLE), ZFileStream::kRead);
    style.LoadResources(file);
  }
  ZFontTestRoots fonts{{"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"}};
  ZTexturedStyle style;
};

// Turns one sRGB channel of 0..255 into linear light of 0..1. Near black the curve is a straight
// line, above that a power: 10 gives 0.0392 and takes the line (about 0.003), 11 gives 0.0431 and
// takes the power.
double Linear(double c) {
  c /= 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The three weights add up to 1, so white gives 1 and black gives 0. The text's alpha must be
// mixed in beforehand, because alpha plays no part here.
double Luminance(ZColor c) { return 0.2126 * Linear(c.red) + 0.7152 * Linear(c.green) + 0.0722 * Linear(c.blue); }

// The text colour laid over the opaque background at its alpha, against the background.
double Contrast(ZColor text, ZColor background) {
  // Each channel is mixed and rounded as it would appear on screen: white text at alpha 128 over
  // black gives 255 * 128 / 255 = 128, a mid grey, and that grey is what gets measured.
  const double a = text.alpha / 255.0;
  auto mix = [a](uint8_t t, uint8_t b) { return uint8_t(std::lround(t * a + b * (1 - a))); };
  const ZColor seen(mix(text.red, background.red), mix(text.green, background.green), mix(text.blue, background.blue));
  const double l1 = Luminance(seen), l2 = Luminance(background);
  // The lighter colour goes on top whichever of the two it is, so the ratio runs from 1 for equal
  // colours to 1.05 / 0.05 = 21 for black and white. The added 0.05 also keeps a black background
  // from dividing by zero.
  return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

// Checks the definition twice: by name for the required sections, then by count around a load, so
// that a section added or dropped by LoadStyle shows up. The value checks after it need that load
// to have run.
TEST_F(ZNeonStyleTest, LoadsWithEverySectionWritten) {
  const char* const required[] = {"fonts",        "colors",    "contentrendering", "window",    "panel",
                                  "control",      "display",   "editor",           "edit",      "value",
                                  "selector",     "menu",      "button",           "captionbutton", "radiobutton",
                                  "checkbox",     "tracker",   "vtracker",         "progressbar", "knob",
                                  "rotator",      "hscrollbar", "vscrollbar",      "tabset",    "menubar",
                                  "controlcheckbox", "listcontrol", "treecontrol", "splitter"};
  ZXMLNode& root = style.GetResources();
  for (const char* name : required) EXPECT_NE(root.FindSubItem(name), nullptr) << name;
  // Taken before LoadStyle on purpose; a count read afterwards would have nothing to be compared
  // with.
  const int32_t sections = root.GetChildCount();
  style.LoadStyle(nullptr);
  EXPECT_EQ(root.GetChildCount(), sections);
  for (int32_t i = 0; i < ZStyle::kFontCount; ++i) EXPECT_EQ(Utf8Of(style.Fonts[i].Description.FaceName), "Roboto");
  EXPECT_TRUE(style.Fonts[1].Description.Bold);
  EXPECT_DOUBLE_EQ(style.Fonts[7].Description.Height, 32);
  EXPECT_FLOAT_EQ(style.DisabledAlpha, 0.5f);
  // A factor above 1 raises the alpha of highlighted parts. ApplyStateFactor limits the product,
  // so an alpha of 255 stays 255 instead of wrapping round.
  EXPECT_FLOAT_EQ(style.HighlightedAlpha, 1.15f);
  EXPECT_EQ(style.MainColors[3], ZColor(0xEE, 0x9B, 0x54));
  EXPECT_EQ(style.displayPointer, &style.display);
  EXPECT_FALSE(style.checkIcons.on.IsEmpty());
  EXPECT_FALSE(style.knob.image.Normal().layers.empty());
}

// Paints each type alone onto a transparent bitmap and counts the pixels that changed. A type
// whose section loads but draws nothing fails here under its own name.
TEST_F(ZNeonStyleTest, EveryControlTypeItPaintsShows) {
  style.LoadStyle(nullptr);
  ZStyleTestWindow box;
  // Runs up to the last control type, kControlTypes - 1. Types 0 (empty), 1 (nobackground) and 7
  // (static) are left out of the check.
  for (int32_t type = 2; type <= 24; ++type) {
    if (type == 7) continue;
    // A window is tested on the test window itself; the other types are tested on a control added
    // to it.
    ZControl* c = type == 2 ? box.window : box.Add(type, ZPoint(120, 40));
    c->controlType = type;
    c->size = ZPoint(120, 40);
    // Caption buttons are clear until the mouse is over them.
    c->SetFlag(kFlagMouseOver, type == 9);
    c->SetFlag(kFlagShowsHover, type == 9);
    ZBitmap target(120, 40);
    // All four channels start at 0, so a pixel that differs from 0 afterwards was written by
    // PaintControl.
    target.Fill(ZColor(0, 0, 0, 0));
    ZDrawerToZBitmap drawer(&target);
    style.PaintControl(c, drawer);
    int32_t painted = 0;
    for (int32_t i = 0; i < 120 * 40; ++i) painted += target.Pixels[i] != 0;
    EXPECT_GT(painted, 0) << kStyleControlTypeNames[type];
  }
}

// Measures text against the flat colour of the state picture it is laid on, for four draw states
// of four elements. The colour is worked out as the style would do it, including inversion and the
// state's alpha.
TEST_F(ZNeonStyleTest, TextsStandOutFromTheirBackgrounds) {
  style.LoadStyle(nullptr);
  ZStyleTestWindow box;
  ZControl* probe = box.Add(8, ZPoint(10, 10));
  // Captions take plain black or white by inversion, while the other texts take the style's colour
  // 0; blackOrWhite selects between the two rules.
  struct Case {
    const char* what;
    ZStyleElement* element;
    bool blackOrWhite;
  } cases[] = {{"caption", &style.window.Caption(2)->element, true},
               {"button", &style.button.image, false},
               {"menu row", &style.menuSelectedItem, false},
               {"menu selector", &style.menuSelector, false}};
  for (const Case& c : cases) {
    // In turn: enabled, enabled and highlighted, enabled and clicked, and disabled, which is the
    // lack of bit 0 and not a bit of its own.
    for (uint8_t state : {uint8_t(0x01), uint8_t(0x05), uint8_t(0x09), uint8_t(0x00)}) {
      ZStyleElementState& s = c.element->states[c.element->ChooseState(state)];
      // This has to come before IsInverted and GetColor, which are asked about the same probe. One
      // probe serves all cases, so without this step they would answer for the picture of the case
      // before.
      s.ApplyInversion(probe, &style);
      const bool inverted = style.IsInverted(probe, state);
      ZColor text;
      if (c.blackOrWhite) {
        text = inverted ? ZColor(0, 0, 0) : ZColor(255, 255, 255);
        // At a disabled factor of 0.5 this gives 127 (127.5 truncated), and Contrast then blends
        // the text halfway into the background.
        text.alpha = style.ApplyStateFactor(255, state);
      } else {
        style.GetColor(text, 0, probe, state);
      }
      ZColor background = s.rect.color;
      background.alpha = 255;
      // Enabled text is held to 4.5, the usual accessibility minimum for body text. Disabled text
      // is faded deliberately and only has to remain visible.
      const double least = (state & 1) ? 4.5 : 2.0;
      EXPECT_GE(Contrast(text, background), least) << c.what << " state " << int(state);
    }
  }
}

// Starts a second style that was never given resources and points it at a folder holding just this
// one file, so both the listed name and the loaded pictures depend on the data folder lookup.
TEST_F(ZNeonStyleTest, TheInstalledFileListsAsTheStyleNeon) {
  ZTempFolder folder;
  // The listed name is the file name without its extension, so the name given to the copy is what
  // the test expects back.
  std::filesystem::copy_file(SORVELIN_NEON_STYLE, folder.Path() + "/Neon.zstyle");
  ZTexturedStyle fresh;
  fresh.DataPath = ZStringOfUtf8(folder.Path());
  ZStringArray names;
  fresh.GetStyleNames(names);
  // An ASSERT and not an EXPECT, because the next line reads names[0] and must not run on an empty
  // list.
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(Utf8Of(names[0]), "Neon");
  // And the settings choose it by that name.
  ZXMLNode settings;
  fresh.ApplySettings(settings);
  fresh.LoadStyle(nullptr);
  EXPECT_EQ(Utf8Of(fresh.styleName), "Neon");
  EXPECT_FALSE(fresh.knob.image.Normal().layers.empty());
}

// A sample window painted by the style, each control's label in the style's text colour.
struct ZShot {
  ZShot(ZTexturedStyle& s, int32_t w, int32_t h) : style(s), target(w, h) { target.Fill(ZColor(0, 0, 0)); }
  // Registers a control for Paint. A null parent sets up the test window itself instead of making
  // a control. The flags 0x04 and 0x08 follow the draw state bits for highlighted and clicked;
  // 0x80 is a bit of this helper alone and clears the enabled flag.
  ZControl* Add(ZControl* parent, int32_t type, ZRect r, const char* label = nullptr, uint8_t flags = 0) {
    ZControl* c = parent ? new ZControl(parent, "Item") : box.window;
    c->controlType = type;
    c->pos = ZPoint(r.left, r.top);
    c->size = ZPoint(int32_t(r.Width()), int32_t(r.Height()));
    // Rectangles are given in window coordinates even for controls inside the group, and Paint
    // places each item by windowPos.
    c->windowPos = ZPoint(r.left, r.top);
    if (flags & 0x04) {
      c->SetFlag(kFlagMouseOver, true);
      c->SetFlag(kFlagShowsHover, true);
    }
    if (flags & 0x08) {
      c->SetFlag(kFlagLeftPressed, true);
      c->SetFlag(kFlagShowsPressed, true);
    }
    if (flags & 0x80) c->SetFlag(kFlagEnabled, false);
    items.push_back({c, label ? label : ""});
    return c;
  }
  // Paints in the order the items were added, each over what is already in the target. A container
  // must therefore be added before its contents, or it would cover them.
  void Paint() {
    for (auto& [c, label] : items) {
      // The control paints over what lies under it, as in a window.
      ZBitmap layer(c->size.x, c->size.y);
      // The corners are inclusive, hence the - 1: a control 80 wide copies columns 0 to 79.
      layer.CopyRect(0, 0, c->size.x - 1, c->size.y - 1, target, c->windowPos.x, c->windowPos.y);
      ZDrawerToZBitmap drawer(&layer);
      // Inversion is settled from the picture under the control before anything asks for colours,
      // so the background and the label below use the same answer.
      style.UpdateInversion(c);
      style.PaintControl(c, drawer);
      if (!label.empty()) {
        uint8_t state = 0;
        c->GetDrawState(state);
        ZColor text;
        style.GetColor(text, 0, c, state);
        ZRect outer, inner;
        style.GetClientRects(c, outer, inner);
        const ZString t = ZStringOfUtf8(label);
        drawer.AlignedTextOut(style.GetFont(c->fontIndex, c, state), inner.left, inner.top, inner.right, inner.bottom,
                              &t, 0x19, text, 1);
      }
      // Copying the layer back right away lets the next item, such as a button on the group, see
      // this one beneath it.
      target.CopyRect(c->windowPos.x, c->windowPos.y, c->windowPos.x + c->size.x - 1, c->windowPos.y + c->size.y - 1,
                      layer, 0, 0);
    }
  }
  // Held by reference, so the style must outlive the shot. The test reloads the style only between
  // shots, when no items from an earlier pass remain.
  ZTexturedStyle& style;
  ZBitmap target;
  ZStyleTestWindow box;
  std::vector<std::pair<ZControl*, std::string>> items;
};

// Joins a bare control with the facet's fields, so the test can set the value and texts directly
// and leave the painting to the style. The four structs below do the same for their facets.
struct ZShotKnob : ZControl, ZStyleKnobFacet {
  using ZControl::ZControl;
};
struct ZShotTracker : ZControl, ZStyleTrackerFacet {
  using ZControl::ZControl;
};
struct ZShotCheck : ZControl, ZStyleCheckBoxFacet {
  using ZControl::ZControl;
};
struct ZShotProgress : ZControl, ZStyleProgressFacet {
  using ZControl::ZControl;
};
struct ZShotScrollBar : ZControl, ZStyleScrollBarFacet {
  using ZControl::ZControl;
};

// Lays out a window by hand at two sizes and paints it. No pixel is compared: the test fails only
// if loading or painting does, and the picture is for a person to judge.
TEST_F(ZNeonStyleTest, ASampleWindowForTheEye) {
  const char* folder = std::getenv("SORVELIN_STYLE_SHOTS");
  // Without a folder the picture is painted (a smoke test under the sanitizers) and not written.
  for (const char* resize : {"1", "1.5"}) {
    ZXMLNode& root = style.GetResources();
    // The size factor is read by LoadStyle, so it has to be on the definition root before the
    // load.
    root.SetAttribute("Resize", ZVariant::FromString(resize));
    style.LoadStyle(nullptr);
    const double k = style.GetScale();
    // Rounds halves away from zero, unlike the style's own ScaleX: at 1.5, 3 becomes 4.5 and then
    // 5 here, but 4 there.
    auto S = [k](int32_t v) { return int32_t(std::lround(v * k)); };
    // Scales the far edge as a sum instead of scaling the width, so neighbouring rectangles meet
    // without gaps. At 1.5, R(20, 46, 80, 24) spans 30 to 149 across and 69 to 104 down, both ends
    // inclusive.
    auto R = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return ZRect(S(x), S(y), S(x + w) - 1, S(y + h) - 1); };
    ZShot shot(style, S(460), S(300));
    ZControl* w = shot.Add(nullptr, 2, R(0, 0, 460, 300));
    w->captionType = 2;
    w->caption = ZString("Sorvelin Delay");
    // No layout runs in this shot, so the record that tells the caption painter where its text
    // goes is made by hand and handed to the window as owned data.
    auto* record = new ZCaptionPanelRecord;
    record->panel = w;
    record->textArea = ZRect(S(8), 0, S(300), style.window.Caption(2)->captionHeight - 1);
    w->attachedData.Insert(ZCaptionPanelRecord::kTag, ZTaggedDataTable<16>::kOwned, record);
    ZControl* group = shot.Add(w, 4, R(10, 34, 210, 150));
    shot.Add(group, 8, R(20, 46, 80, 24), "Sync");
    shot.Add(group, 8, R(110, 46, 100, 24), "Hover", 0x04);
    shot.Add(group, 8, R(20, 78, 80, 24), "Pressed", 0x08);
    shot.Add(group, 8, R(110, 78, 100, 24), "Disabled", 0x80);
    // Add makes plain controls only, so controls with a facet are built here and pushed onto the
    // items by hand; one that is not pushed would not be painted.
    auto* check = new ZShotCheck(group, "Check");
    check->checkState = 1;
    shot.items.push_back({check, "Sync to host"});
    check->controlType = 10, check->windowPos = ZPoint(S(20), S(112)), check->size = ZPoint(S(90), S(20));
    auto* radio = new ZShotCheck(group, "Radio");
    radio->radio = true, radio->checkState = 1;
    shot.items.push_back({radio, "Ping-pong"});
    radio->controlType = 10, radio->windowPos = ZPoint(S(110), S(112)), radio->size = ZPoint(S(90), S(20));
    shot.Add(group, 17, R(20, 140, 190, 22), "Edit text");
    auto* knob = new ZShotKnob(w, "Knob");
    knob->hasValue = true, knob->value = 0.65;
    knob->name = ZString("Time");
    knob->valueText = ZString("375 ms");
    // The lower edge of a knob picture centred in the control, plus a small gap. With a height of
    // 96 and a side of 60 it would be 78 + 2 = 80, leaving rows 80 to 95 for the text.
    const int32_t below = (S(96) + style.knob.KnobSide(style)) / 2 + S(2);
    knob->textRect = ZRect(0, below, S(90) - 1, S(96) - 1);
    knob->controlType = 14, knob->windowPos = ZPoint(S(230), S(40)), knob->size = ZPoint(S(90), S(96));
    shot.items.push_back({knob, ""});
    auto* knob2 = new ZShotKnob(w, "Knob");
    // The arc starts at the middle and the value sits there too, which shows the centred look of a
    // two-sided control.
    knob2->hasValue = true, knob2->value = 0.5, knob2->arcStart = 0.5;
    knob2->name = ZString("Pan");
    knob2->valueText = ZString("C");
    knob2->textRect = knob->textRect;
    knob2->controlType = 14, knob2->windowPos = ZPoint(S(340), S(40)), knob2->size = ZPoint(S(90), S(96));
    shot.items.push_back({knob2, ""});
    auto* track = new ZShotTracker(w, "Tracker");
    track->valueCount = 1, track->second = 0.4;
    track->controlType = 11, track->windowPos = ZPoint(S(230), S(150)), track->size = ZPoint(S(200), S(24));
    shot.items.push_back({track, ""});
    auto* progress = new ZShotProgress(w, "Progress");
    progress->value = 0.7;
    progress->controlType = 21, progress->windowPos = ZPoint(S(230), S(184)), progress->size = ZPoint(S(200), S(12));
    shot.items.push_back({progress, ""});
    shot.Add(w, 22, R(10, 196, 210, 26));
    shot.Add(w, 24, R(10, 230, 210, 22));
    ZControl* menu = shot.Add(w, 23, R(230, 206, 200, 80));
    auto* hbar = new ZShotScrollBar(w, "Bar");
    hbar->locatorStart = S(40), hbar->locatorEnd = S(120);
    hbar->controlType = 15, hbar->windowPos = ZPoint(S(10), S(262)), hbar->size = ZPoint(S(210), S(12));
    shot.items.push_back({hbar, ""});
    auto* vbar = new ZShotScrollBar(w, "Bar");
    vbar->locatorStart = S(10), vbar->locatorEnd = S(60);
    vbar->controlType = 16, vbar->windowPos = ZPoint(S(440), S(40)), vbar->size = ZPoint(S(12), S(150));
    shot.items.push_back({vbar, ""});
    // Must come before the rows, tabs and menu titles below. Those are drawn straight into the
    // target, and painting the controls later would cover them.
    shot.Paint();
    ZDrawerToZBitmap out(&shot.target);
    // Menu rows and tabs through the style's services.
    ZBitmap rows(menu->size.x, menu->size.y);
    const char* const labels[3] = {"Copy", "Paste", "Reset"};
    for (int32_t i = 0; i < 3; ++i) {
      // Rows are 22 units apart inside the menu's rectangle. At scale 1, row 1 spans 233 to 426
      // across and 232 to 252 down.
      const ZRect row(S(230) + S(3), S(206) + S(4) + S(22) * i, S(230) + S(196), S(206) + S(4) + S(22) * i + S(20));
      out.SetState(0x01);
      // Row 1 is enabled and selected (4 + 8 = 0x0C), the others only enabled, and row 2 carries
      // the cursor, so the three looks appear side by side.
      style.PaintListRow(menu, out, row, uint8_t(i == 1 ? 0x0C : 0x04), i == 2);
      ZColor text;
      style.GetColor(text, 0, menu, 0x01);
      const ZString t(labels[i]);
      out.AlignedTextOut(style.GetFont(0, nullptr, 0), row.left + S(6), row.top, row.right, row.bottom, &t, 0x18, text, 1);
    }
    const char* const tabs[3] = {"Delay", "Filter", "Mix"};
    for (int32_t i = 0; i < 3; ++i) {
      const ZRect tab(S(14) + S(68) * i, S(199), S(14) + S(68) * i + S(64), S(219));
      out.SetState(0x01);
      style.PaintTabItem(nullptr, out, tab, i == 0);
      ZColor text;
      style.GetColor(text, 0, nullptr, 0x01);
      const ZString t(tabs[i]);
      out.AlignedTextOut(style.GetFont(0, nullptr, 0), tab.left, tab.top, tab.right, tab.bottom, &t, 0x19, text, 1);
    }
    const char* const menus[3] = {"File", "Edit", "View"};
    for (int32_t i = 0; i < 3; ++i) {
      const ZRect item(S(14) + S(50) * i, S(232), S(14) + S(50) * i + S(46), S(250));
      out.SetState(0x01);
      style.PaintMenuBarItem(nullptr, out, item, i == 1, true);
      ZColor text;
      style.GetColor(text, 0, nullptr, 0x01);
      const ZString t(menus[i]);
      out.AlignedTextOut(style.GetFont(0, nullptr, 0), item.left, item.top, item.right, item.bottom, &t, 0x19, text, 1);
    }
    // The three check marks at the end of the last row, where a menu shows its ticks.
    for (int32_t i = 0; i < 3; ++i) style.PaintCheckMark(out, i, ZRect(S(372) + S(18) * i, S(257), S(386) + S(18) * i, S(271)));
    // The factor's text goes into the name, giving neon_1.png and neon_1.5.png, so the second pass
    // does not overwrite the first.
    if (folder) shot.target.SavePNG(ZStringOfUtf8(std::string(folder) + "/neon_" + resize + ".png"));
  }
}

using ZShotSubControl = ZSubControl;

// Windows with caption bars laid out by the toolkit and painted control by control.
class ZNeonCaptionTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    ZFileStream file(ZStringOfUtf8(SORVELIN_NEON_STYLE), ZFileStream::kRead);
    style.LoadResources(file);
  }
  // Paints a control before its children so that they end up on top. A hidden control ends the
  // walk there, which leaves out its whole subtree.
  void PaintTree(ZControl* c, ZDrawer& drawer, ZWindowPaintService& service) {
    if (!c->IsVisible()) return;
    service.PaintControlWith(c, ZRect(0, 0, c->GetWidth() - 1, c->GetHeight() - 1), &drawer);
    for (ZControl* child : c->children) PaintTree(child, drawer, service);
  }
  ZFontTestRoots fonts{{"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"}};
  ZTexturedStyle style;
};

// Unlike the sample above, positions come from the toolkit's own layout, so caption buttons,
// sub-controls and a collapsable panel are exercised together with the painting.
TEST_F(ZNeonCaptionTest, ASampleCaptionBarForTheEye) {
  const char* folder = std::getenv("SORVELIN_STYLE_SHOTS");
  // Without a folder the picture is painted (a smoke test under the sanitizers) and not written.
  for (const char* resize : {"1", "1.5"}) {
    style.GetResources().SetAttribute("Resize", ZVariant::FromString(resize));
    style.LoadStyle(nullptr);
    // Uses the style's own rounding, so the sizes given here agree with those the style computes
    // for itself.
    auto S = [&](int32_t v) { return style.ScaleX(v); };
    ZTestWindow window(module->GetRootControl(), S(420), S(150));
    // Makes this window take the fixture's style, which was loaded just above with the wanted size
    // factor.
    window.ownStyle = &style;
    window.SetCaption(ZString("Sorvelin Delay"), 2);
    window.SetFlag(kFlagResizableX, true);
    window.SetFlag(kFlagResizableY, true);
    auto* ab = new ZShotSubControl;
    ab->flagsA = uint8_t(ab->flagsA | ZSubControl::kToggle);
    ab->icon = ZContentRef(ZString("A/B"), 0x19);
    auto* presets = new ZShotSubControl;
    presets->icon = CreateIconContent(120, 0);
    presets->separatorBefore = true;
    window.AddSubControl(ab);
    window.AddSubControl(presets);
    auto* group = new ZControl(&window, ZString("Group"));
    group->controlType = 3;
    group->SetCaption(ZString("Filter"), 1);
    group->SetFlag(kFlagCollapsable, true);
    group->pos = ZPoint(S(10), S(10));
    group->size = ZPoint(S(200), S(90));
    // Runs once captions, flags, sub-controls and the group are all in place, because what is
    // added later would not be part of this layout.
    window.Layout();
    ZBitmap target(window.GetWidth(), window.GetHeight());
    target.Fill(ZColor(0, 0, 0));
    ZDrawerToZBitmap drawer(&target);
    ZWindowPaintService service;
    PaintTree(&window, drawer, service);
    if (folder) target.SavePNG(ZStringOfUtf8(std::string(folder) + "/neon_caption_" + resize + ".png"));
    // The window ends with this pass while the style lives on and is loaded again. The two are
    // parted here, for the window and the captioned group alike, while both controls still exist.
    window.ownStyle = nullptr;
    style.DetachCaption(&window);
    style.DetachCaption(group);
  }
}

}  // namespace
