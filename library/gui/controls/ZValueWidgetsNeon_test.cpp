// The value widgets under the product's generated "Neon" style: the style draws them from
// what they tell it (their facets), and (with SORVELIN_SCREENSHOTS set) the window is
// written as a PNG to look at.
#include "library/gui/controls/ZKnob.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZItemListBox.h"
#include "library/gui/controls/ZMenuBar.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZRepeaterButton.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZSplitter.h"
#include "library/gui/controls/ZSwitcher.h"
#include "library/gui/controls/ZTabSet.h"
#include "library/gui/controls/ZTracker.h"
#include "library/gui/controls/ZTreeControl.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/layout/ZLayoutStyle.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

ZStyle* MakeTextured() { return new ZTexturedStyle; }

class ZValueWidgetsNeonTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    // The style's fonts come from the global data folder.
    roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"});
    // The product's style, installed where the textured style looks for it.
    std::filesystem::create_directories(roots.GlobalRoot() + "/ZStyles");
    std::filesystem::copy_file(SORVELIN_NEON_STYLE, roots.GlobalRoot() + "/ZStyles/Neon.zstyle",
                               std::filesystem::copy_options::overwrite_existing);
    previousFactory_ = ZStyle::SetFactory(&MakeTextured);
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 320, 160);
    painter = new ZBitmapPaintService(320, 160);
    window->paintDispatcher = painter;
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
    ZStyle::SetFactory(previousFactory_);
  }
  ZBitmap& Render(const char* name) {
    window->Layout();
    window->SetFlag(kFlagFullRepaint, true);
    window->PaintTree();
    if (const char* folder = std::getenv("SORVELIN_SCREENSHOTS"))
      painter->bitmap.SavePNG(ZStringOfUtf8(std::string(folder) + "/" + name + ".png"));
    return painter->bitmap;
  }
  std::vector<uint32_t> Area(const ZControl* c) {
    std::vector<uint32_t> pixels;
    for (int32_t y = c->pos.y; y < c->pos.y + c->size.y; ++y)
      for (int32_t x = c->pos.x; x < c->pos.x + c->size.x; ++x) pixels.push_back(*painter->bitmap.PixelAt(x, y));
    return pixels;
  }

  ZTexturedStyle& Style() { return *static_cast<ZTexturedStyle*>(ZLayoutStyle::Of(window.get())); }
  // Whether the area (control coordinates) of the shot shows what the style's own painting
  // gives there: the area filled with the background, the style's service painting over
  // it with a drawer of the control, compared pixel for pixel.
  static bool ShowsTheStyles(const ZBitmap& shot, ZControl* c, const ZRect& area, uint32_t background,
                             const std::function<void(ZDrawer&)>& paint) {
    ZBitmap reference;
    reference.SetSize(shot.Width, shot.Height);
    for (int32_t y = 0; y < shot.Height; ++y)
      for (int32_t x = 0; x < shot.Width; ++x) *reference.PixelAt(x, y) = *shot.PixelAt(x, y);
    const ZRect inWindow(area.left + c->windowPos.x, area.top + c->windowPos.y, area.right + c->windowPos.x,
                           area.bottom + c->windowPos.y);
    for (int32_t y = inWindow.top; y <= inWindow.bottom; ++y)
      for (int32_t x = inWindow.left; x <= inWindow.right; ++x) *reference.PixelAt(x, y) = background;
    ZDrawerToZBitmap target(&reference);
    ZControlDrawer drawer(&target, c);
    drawer.SetOrigin(c->windowPos, c->GetWidth(), c->GetHeight());
    drawer.SetClipRect(area);
    paint(drawer);
    int32_t differing = 0;
    for (int32_t y = inWindow.top; y <= inWindow.bottom; ++y)
      for (int32_t x = inWindow.left; x <= inWindow.right; ++x)
        differing += *reference.PixelAt(x, y) != *shot.PixelAt(x, y);
    return differing == 0;
  }
  // Some pixel of the area differs from the background.
  static bool Inked(const ZBitmap& shot, ZControl* c, const ZRect& area, uint32_t background) {
    for (int32_t y = area.top; y <= area.bottom; ++y)
      for (int32_t x = area.left; x <= area.right; ++x)
        if (*shot.PixelAt(x + c->windowPos.x, y + c->windowPos.y) != background) return true;
    return false;
  }

  std::unique_ptr<ZTestWindow> window;
  ZBitmapPaintService* painter = nullptr;

private:
  ZStyle::Factory previousFactory_ = nullptr;
};

TEST_F(ZValueWidgetsNeonTest, TheStyleDrawsEachWidgetFromItsFacet) {
  ASSERT_NE(dynamic_cast<ZTexturedStyle*>(window->GetStyle()), nullptr);
  ZTestValue gain(0.25, 0, 1), low(0.2, 0, 1), high(0.7, 0, 1);
  gain.origin = 0.5;
  auto* knob = ZPlaceFixed(new ZKnob(window.get(), ZString("Gain"), &gain, false), 10, 4, 90, 84);
  knob->SetLabel(ZContentRef(ZString("Feedback"), 24));
  auto* range = ZPlaceFixed(new ZTracker(window.get(), ZString("Band"), &low, false, &high, false), 10, 92, 200, 24);
  uint8_t on = 1;
  auto* box = ZPlaceFixed(new ZCheckBox(window.get(), ZString("Sync"), ZContentRef(ZString("Sync"), 24),
                                  ZCheckBox::Binding::Byte(&on)),
                    10, 124, 120, 22);
  auto* bar = ZPlaceFixed(new ZScrollBar(window.get(), ZString("Bar"), ZScrollBar::kVertical, 0, 99, 30, 20), 290, 10, 16, 140);
  Render("neon_widgets");
  // What the widgets told the style.
  EXPECT_TRUE(knob->hasValue);
  EXPECT_DOUBLE_EQ(knob->ZStyleKnobFacet::value, 0.25);
  EXPECT_DOUBLE_EQ(knob->arcStart, 0.5);
  EXPECT_EQ(Utf8Of(knob->name), "Feedback");
  EXPECT_EQ(Utf8Of(knob->valueText), "0.25");
  EXPECT_EQ(range->valueCount, 2);
  EXPECT_DOUBLE_EQ(range->first, 0.2);
  EXPECT_DOUBLE_EQ(range->second, 0.7);
  EXPECT_EQ(box->checkState, 1);
  EXPECT_LE(bar->locatorStart, bar->locatorEnd);
  // Each one shows its value: a new value is a new picture.
  std::vector<uint32_t> knobBefore = Area(knob), rangeBefore = Area(range), boxBefore = Area(box), barBefore = Area(bar);
  gain.Write(0.9);
  high.Write(0.95);
  on = 0;
  bar->SetPosition(70, false);
  Render("neon_widgets_moved");
  EXPECT_NE(Area(knob), knobBefore);
  EXPECT_NE(Area(range), rangeBefore);
  EXPECT_NE(Area(box), boxBefore);
  EXPECT_NE(Area(bar), barBefore);
}

} // namespace

namespace {

// The knob's caption, face and value text never overlap, and the widest value text shows
// whole, at the knob's own minimal size, in a module panel's cell and in a taller cell.
// Beside each knob K stands a knob F of the same size and position on the range with no
// texts at all: K's face must match F's pixel for pixel, and K's text bands must differ.
TEST_F(ZValueWidgetsNeonTest, KnobTextsClearTheFaceAndShowWhole) {
  auto* style = dynamic_cast<ZTexturedStyle*>(window->GetStyle());
  ASSERT_NE(style, nullptr);
  const int32_t side = style->knob.KnobSide(*style);
  const int32_t m = style->GetMetric(2);
  ASSERT_GT(side, 0);
  struct Case {
    const char* label;
    double max;  // the value runs from 0 to max, shown at its middle; 0: three options
    int32_t cellWidth, cellHeight;  // 0: the knob's own minimal size
  } cases[] = {
      {"Feedback", 1, 0, 0},          // "0.50"
      {"Smoothness", 20000, 0, 0},    // "10000.00", wider than the face
      {"Time", 20000, 96, 88},        // a module panel's smallest cell
      {"Averaging", 100000, 96, 88},  // "50000.00": the knob grows past the cell's width
      {"Gain", 1, 0, 140},            // a taller cell: the texts stay by the face
      {"Saturation", 0, 0, 0},        // "Digital": descenders in both lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ZTestValue numeric(c.max / 2, 0, c.max), options({"Tape", "Digital", "Analog"}, 1);
    ZTestValue& shown = c.max > 0 ? numeric : options;
    ZTestValue blank({"", "", ""}, 1);  // the same position, an empty text
    auto* k = new ZKnob(window.get(), ZString("K"), &shown, false);
    k->SetLabel(ZContentRef(ZString(c.label), 24));
    auto* f = new ZKnob(window.get(), ZString("F"), &blank, false);
    k->minClientSize = f->minClientSize = ZPoint(c.cellWidth, c.cellHeight);
    k->ComputeMinimalSize();
    f->ComputeMinimalSize();
    const ZPoint size(std::max(k->minSize.x, f->minSize.x), std::max(k->minSize.y, f->minSize.y));
    ASSERT_LE(size.x, 150);
    ASSERT_LE(size.y, 150);
    ZPlaceFixed(k, 4, 4, size.x, size.y);
    ZPlaceFixed(f, 160, 4, size.x, size.y);
    ZBitmap& shot = Render((std::string("neon_knob_") + c.label).c_str());

    // The layout rule: caption above the face, value below it, nothing shared.
    const int32_t faceTop = (size.y - side) / 2, faceBottom = faceTop + side - 1;
    ASSERT_TRUE(k->splitTexts) << size.x << " x " << size.y;
    EXPECT_LT(k->labelRect.bottom, faceTop);
    EXPECT_GT(k->valueRect.top, faceBottom);
    EXPECT_GE(k->labelRect.top, 0);
    EXPECT_LE(k->valueRect.bottom, size.y - 1);
    // The widest text fits inside its box.
    ZFont* unitsFont = style->GetFont(style->knob.valueFont, k, 1);
    ZFont* labelFont = style->GetFont(style->knob.labelFont, k, 1);
    int32_t valueWidth = 0, labelWidth = 0, h = 0;
    unitsFont->GetTextExtent(k->valueText, valueWidth, h);
    EXPECT_GE(k->valueRect.bottom - k->valueRect.top + 1, h);
    labelFont->GetTextExtent(k->name, labelWidth, h);
    EXPECT_GE(k->labelRect.bottom - k->labelRect.top + 1, h);
    EXPECT_LE(std::max(valueWidth, labelWidth) + 2 * m, size.x);
    if (c.cellWidth) {
      EXPECT_GE(size.x, style->ScaleX(c.cellWidth));
    }

    // The pixels: K against F, row by row in the knob's coordinates.
    const auto ink = [&](int32_t top, int32_t bottom, int32_t& first, int32_t& last) {
      first = size.x, last = -1;
      for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = 0; x < size.x; ++x)
          if (*shot.PixelAt(k->pos.x + x, k->pos.y + y) != *shot.PixelAt(f->pos.x + x, f->pos.y + y))
            first = std::min(first, x), last = std::max(last, x);
      return last >= 0;
    };
    // Outside the two text boxes (the face among it) K and F are the same.
    int32_t first, last;
    EXPECT_FALSE(ink(0, k->labelRect.top - 1, first, last));
    EXPECT_FALSE(ink(k->labelRect.bottom + 1, k->valueRect.top - 1, first, last)) << "columns " << first << "-" << last;
    EXPECT_FALSE(ink(k->valueRect.bottom + 1, size.y - 1, first, last));
    EXPECT_TRUE(ink(k->labelRect.top, k->labelRect.bottom, first, last));
    ASSERT_TRUE(ink(k->valueRect.top, k->valueRect.bottom, first, last));
    // Whole: as wide as the text measures, inside the box (a cut text is narrower).
    EXPECT_GE(last - first + 1, valueWidth - 2);
    EXPECT_GE(first, m);
    EXPECT_LE(last, size.x - 1 - m);
    window->DestroyChildren(0);
  }
}

// A knob held lower than its texts need keeps the older rule: texts below the face when two
// lines fit there, else over it.
TEST_F(ZValueWidgetsNeonTest, ALowKnobPutsItsTextsBelowOrOverTheFace) {
  auto* style = dynamic_cast<ZTexturedStyle*>(window->GetStyle());
  ASSERT_NE(style, nullptr);
  const int32_t side = style->knob.KnobSide(*style);
  ZTestValue gain(0.5, 0, 1);
  auto* k = ZPlaceFixed(new ZKnob(window.get(), ZString("K"), &gain, false), 4, 4, 90, side);
  k->SetLabel(ZContentRef(ZString("Gain"), 24));
  Render("neon_knob_low");
  EXPECT_FALSE(k->splitTexts);
  EXPECT_EQ(k->textRect, k->clientRect);
}

// The style centres the face in a wide knob: the whole face drags, right of it is the type-in.
TEST_F(ZValueWidgetsNeonTest, AClickOnTheCentredFaceDragsAndRightOfItTypesIn) {
  auto* style = dynamic_cast<ZTexturedStyle*>(window->GetStyle());
  ASSERT_NE(style, nullptr);
  const int32_t side = style->knob.KnobSide(*style);
  ZTestValue gain(0.5, 0, 1);
  auto* k = ZPlaceFixed(new ZKnob(window.get(), ZString("K"), &gain, false), 4, 4, 100, 90);
  Render("neon_knob_wide");
  const int32_t faceLeft = (100 - side) / 2, faceRight = faceLeft + side - 1, y = 45;
  for (int32_t x : {faceLeft + 1, faceLeft + side / 2, faceRight - 1}) EXPECT_FALSE(k->IsSpecialArea(ZPoint(x, y))) << x;
  EXPECT_TRUE(k->IsSpecialArea(ZPoint(faceRight + 2, y)));
  EXPECT_TRUE(k->IsSpecialArea(ZPoint(k->clientRect.right, y)));
}

TEST_F(ZValueWidgetsNeonTest, SwitchersValueButtonsAndTreesStayLegible) {
  ZTestValue mode({"Tape", "Digital", "Analog"}, 1), mix(0.4, 0, 1);
  auto* switcher = new ZSwitcher(window.get(), ZString("Mode"), &mode, false, true);
  switcher->pos = ZPoint(10, 10);
  auto* button = ZPlaceFixed(new ZValueButton(window.get(), ZString("Mix"), &mix, false), 160, 10, 90, 24);
  auto* tree = ZPlaceFixed(new ZTreeControl(window.get(), ZString("Tree")), 10, 44, 240, 100);
  tree->treeFlags |= ZTreeControl::kOwnsRoot;
  ZTreeItem* root = tree->CreateRoot();
  root->content.SetText(ZString("Delays"));
  root->AddChild(ZContentRef(ZString("Delay A"), 24));
  root->AddChild(ZContentRef(ZString("Delay B"), 24));
  ZBitmap& shot = Render("neon_switcher_tree");
  // Texts differ from what lies around them.
  auto differs = [&](const ZControl* c) {
    std::vector<uint32_t> a = Area(c);
    return std::any_of(a.begin(), a.end(), [&](uint32_t p) { return p != a.front(); });
  };
  EXPECT_TRUE(differs(switcher));
  // The arrows sit in the switcher's side layouts, and are seen there.
  for (ZRepeaterButton* arrow : {switcher->rightButton, switcher->leftButton}) {
    EXPECT_GT(arrow->GetWidth(), 0);
    EXPECT_FALSE(arrow->visibleRect.IsEmpty());
  }
  EXPECT_TRUE(differs(button));
  EXPECT_TRUE(differs(tree));
  EXPECT_EQ(shot.Width, 320);
}

constexpr uint32_t kAmber = 0xFFEE9B54u;

// The contrast ratio of two colours (0xAARRGGBB) by their relative luminance.
double Contrast(uint32_t a, uint32_t b) {
  auto luminance = [](uint32_t p) {
    auto channel = [](uint32_t v) {
      const double c = v / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((p >> 16) & 0xFF) + 0.7152 * channel((p >> 8) & 0xFF) + 0.0722 * channel(p & 0xFF);
  };
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Trees and lists paint their rows, crosses and check marks with the style's pictures.
TEST_F(ZValueWidgetsNeonTest, TreesAndListsPaintTheStylesRowsCrossesAndCheckMarks) {
  auto* tree = ZPlaceFixed(new ZTreeControl(window.get(), ZString("Tree")), 10, 10, 150, 100);
  tree->treeFlags |= ZTreeControl::kOwnsRoot;
  tree->listFlags |= ZListControl::kItemChecks;
  ZTreeItem* root = tree->CreateRoot();
  root->content.SetText(ZString("Delays"));
  ZTreeItem* checked = root->AddChild(ZContentRef(ZString("Delay A"), 24));
  checked->flags = uint8_t(checked->flags | 1);
  root->AddChild(ZContentRef(ZString("Delay B"), 24));
  ZXMLNode description;
  ZParseXML(description, "<listbox checkboxes=\"1\"><item text=\"Tape\" check=\"1\"/><item text=\"Digital\"/></listbox>");
  auto* list = ZPlaceFixed(new ZItemListBox(window.get(), ZString("List")), 170, 10, 140, 100);
  list->LoadAttributes(description);
  ZBitmap& shot = Render("neon_tree_list_rows");
  ASSERT_EQ(tree->GetCurrent(), root);

  // The current row lies on the style's selected row (amber), right of its text.
  const auto rootRow = tree->GetRowGeometry(0);
  const int32_t right = tree->clientRect.right - 4;
  EXPECT_EQ(*shot.PixelAt(tree->windowPos.x + right, tree->windowPos.y + rootRow.midY), kAmber);
  // The open/close mark of a row with children is the style's round cross: the box's
  // corners keep the row's colour, its middle does not.
  const int32_t box = tree->boxSize;
  const int32_t boxLeft = rootRow.lineX - box / 2, boxTop = rootRow.midY - box / 2;
  const uint32_t rowColour = *shot.PixelAt(tree->windowPos.x + boxLeft, tree->windowPos.y + rootRow.top + 1);
  EXPECT_EQ(rowColour, kAmber);
  for (ZPoint corner : {ZPoint(boxLeft, boxTop), ZPoint(boxLeft + box, boxTop), ZPoint(boxLeft, boxTop + box),
                        ZPoint(boxLeft + box, boxTop + box)})
    EXPECT_EQ(*shot.PixelAt(tree->windowPos.x + corner.x, tree->windowPos.y + corner.y), rowColour)
        << corner.x << "," << corner.y;
  EXPECT_NE(*shot.PixelAt(tree->windowPos.x + rootRow.lineX, tree->windowPos.y + rootRow.midY), rowColour);

  // The check boxes are the style's check marks, on and off.
  ZTexturedStyle& style = Style();
  ASSERT_FALSE(style.checkIcons.on.IsEmpty());
  const uint32_t treeGround = *shot.PixelAt(tree->windowPos.x + right, tree->windowPos.y + tree->GetRowGeometry(1).midY);
  for (int32_t row : {1, 2}) {
    const auto g = tree->GetRowGeometry(row);
    ASSERT_TRUE(g.hasCheckBox);
    EXPECT_TRUE(Inked(shot, tree, g.checkBox, treeGround)) << row;
    EXPECT_TRUE(ShowsTheStyles(shot, tree, g.checkBox, treeGround,
                               [&](ZDrawer& d) { style.PaintCheckMark(d, row == 1 ? 1 : 0, g.checkBox); }))
        << row;
  }
  const uint32_t listGround = *shot.PixelAt(list->windowPos.x + list->clientRect.right - 3,
                                           list->windowPos.y + list->GetItemRect(1).top + 2);
  for (int32_t row : {0, 1}) {
    const ZRect checkBox = list->GetCheckBoxRect(list->GetItemRect(row));
    // The first row is the selected one, on the style's amber, where the row's text and
    // its mark take the inverted colour.
    const uint32_t ground = row == 0 ? kAmber : listGround;
    EXPECT_TRUE(ShowsTheStyles(shot, list, checkBox, ground, [&](ZDrawer& d) {
      ZStyleControlBits::Set(list, ZStyleControlBits::kBackgroundInverted, row == 0);
      style.PaintCheckMark(d, row == 0 ? 1 : 0, checkBox);
      ZStyleControlBits::Set(list, ZStyleControlBits::kBackgroundInverted, false);
    })) << row;
  }
  // The mark on the amber row reads: its strongest ink is dark, at least 3:1 against the
  // amber (a light mark there gave well under 2:1).
  const ZRect onAmber = list->GetCheckBoxRect(list->GetItemRect(0));
  double strongest = 1.0;
  for (int32_t y = onAmber.top; y <= onAmber.bottom; ++y)
    for (int32_t x = onAmber.left; x <= onAmber.right; ++x)
      strongest = std::max(strongest, Contrast(*shot.PixelAt(list->windowPos.x + x, list->windowPos.y + y), kAmber));
  EXPECT_GE(strongest, 3.0);
  EXPECT_EQ(*shot.PixelAt(list->windowPos.x + list->clientRect.right - 3,
                          list->windowPos.y + (list->GetItemRect(0).top + list->GetItemRect(0).bottom) / 2),
            kAmber);
}

// A Neon button draws the style's text shadow (alpha 60) one pixel right and below its text.
TEST_F(ZValueWidgetsNeonTest, AButtonsTextHasTheStylesShadow) {
  ASSERT_EQ(Style().GetTextShadowAlpha(nullptr), 0);
  auto* button = ZPlaceFixed(new ZButton(window.get(), ZString("B"), ZContentRef(ZString("Shadowed"), 24)), 10, 10, 140, 34);
  ASSERT_EQ(Style().TextShadowAlpha[button->controlType], 60);
  std::vector<uint32_t> with, without, bare;
  ZBitmap& shot = Render("neon_button_shadow");
  auto area = [&](std::vector<uint32_t>& out) {
    out.clear();
    for (int32_t y = 0; y < button->size.y; ++y)
      for (int32_t x = 0; x < button->size.x; ++x) out.push_back(*shot.PixelAt(button->pos.x + x, button->pos.y + y));
  };
  area(with);
  button->SetFlag(kFlagTextShadow, false);
  Render("neon_button_no_shadow");
  area(without);
  button->SetContent(ZContentRef(ZString(), 24));
  Render("neon_button_bare");
  area(bare);
  const int32_t w = button->size.x;
  auto luma = [](uint32_t p) { return ((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF); };
  int32_t shadowed = 0;
  for (int32_t y = 1; y < button->size.y; ++y)
    for (int32_t x = 1; x < w; ++x) {
      const size_t i = size_t(y * w + x);
      if (with[i] == without[i]) continue;
      ++shadowed;
      // Darker than without the shadow, where the text lies one pixel up and to the left.
      EXPECT_LT(luma(with[i]), luma(without[i])) << x << "," << y;
      const size_t upLeft = size_t((y - 1) * w + x - 1);
      EXPECT_NE(without[upLeft], bare[upLeft]) << x << "," << y;
    }
  EXPECT_GT(shadowed, 20);
}

} // namespace

namespace {

TEST_F(ZValueWidgetsNeonTest, APopupMenuIsLegible) {
  ZMenu menu(window.get(), ZString());
  menu.AddRow(new ZPopupRow(ZString("Default value"), ZString("Resets the parameter to its default value."), 116, 1));
  menu.AddRow(new ZPopupRow(ZString("Help"), ZString("Displays information about the parameter."), 30, 2));
  auto* more = new ZMenu(&menu, ZString());
  more->AddRow(new ZPopupRow(ZString("Inside"), ZString(), ZPopupRow::kNoIcon, 5));
  auto* opens = new ZPopupRow(ZString("More"), ZString(), ZPopupRow::kNoIcon, 4);
  opens->SetSubmenu(more, true);
  menu.AddRow(opens);
  menu.AddSeparator();
  auto* off = new ZPopupRow(ZString("Unavailable"), ZString(), ZPopupRow::kNoIcon, 3);
  off->enabled = 0;
  menu.AddRow(off);
  menu.ComputeMinimalSize();
  menu.size = menu.minSize;
  auto* menuPainter = new ZBitmapPaintService(menu.GetWidth(), menu.GetHeight());
  delete menu.paintDispatcher;  // the menu deletes the one it holds
  menu.paintDispatcher = menuPainter;
  // Shown as ShowModal shows it, without a loop and without a display.
  menu.SetFlag(kFlagVisible, true);
  menu.UpdateWindowLayout();
  menu.Select(1, false);
  menu.SetFlag(kFlagFullRepaint, true);
  menu.PaintTree();
  if (const char* folder = std::getenv("SORVELIN_SCREENSHOTS"))
    menuPainter->bitmap.SavePNG(ZStringOfUtf8(std::string(folder) + "/neon_menu.png"));
  // Every row shows something besides the menu's own background.
  const ZBitmap& shot = menuPainter->bitmap;
  for (int32_t i = 0; i < menu.RowCount(); ++i) {
    ZRect row = menu.GetItemRect(i);
    std::vector<uint32_t> pixels;
    for (int32_t x = row.left; x <= row.right; ++x) pixels.push_back(*shot.PixelAt(x, (row.top + row.bottom) / 2));
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != pixels.front(); })) << i;
  }
  // The row under the mouse lies on the style's selected menu row (amber) up to the arrow
  // strip; the row with a submenu shows the style's arrow picture (its icon 1) there.
  ZTexturedStyle& style = Style();
  ZAlphaMask* arrow = style.GetStdIcon(1, &menu, 1);
  ASSERT_FALSE(arrow->IsEmpty());
  const int32_t strip = menu.StripWidth();
  ASSERT_GE(strip, arrow->Width);
  const ZRect selected = menu.GetItemRect(1);
  EXPECT_EQ(*shot.PixelAt(selected.right - strip - 3, (selected.top + selected.bottom) / 2), kAmber);
  const ZRect withArrow = menu.GetItemRect(2);
  const ZRect arrowStrip(withArrow.right - strip + 1, withArrow.top, withArrow.right, withArrow.bottom);
  const uint32_t ground = *shot.PixelAt(arrowStrip.right, arrowStrip.top);
  EXPECT_TRUE(Inked(shot, &menu, arrowStrip, ground));
  EXPECT_TRUE(ShowsTheStyles(shot, &menu, arrowStrip, ground, [&](ZDrawer& d) {
    d.DrawImageFitted(arrowStrip, arrow, ZRect(0, 0, arrow->Width - 1, arrow->Height - 1), 0, d.GetStdColor(1), 1, -1,
                      -1);
  }));
}

// A menu bar from a description paints its titles with the style's menu bar pictures.
TEST_F(ZValueWidgetsNeonTest, AMenuBarFromADescriptionPaintsTheStylesTitles) {
  ZXMLNode description;
  ZParseXML(description, "<w><menubar id=\"Bar\"><item text=\"File\"><item text=\"Open\" id=\"1\"/></item>"
                         "<item text=\"Help\"/></menubar></w>");
  window->LoadAttributes(description);
  auto* bar = dynamic_cast<ZMenuBar*>(window->GetChild(0));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetItemCount(), 2);
  bar->SetFlag(kFlagAutomaticSize, false);
  bar->pos = ZPoint(0, 0);
  bar->size = ZPoint(320, 24);
  bar->SetHighlighted(0);
  ZBitmap& shot = Render("neon_menu_bar");
  const int32_t x = bar->windowPos.x, y = bar->windowPos.y + bar->GetHeight() / 2;
  // The highlighted title on the style's selected item, the other on the bar's own face.
  EXPECT_EQ(*shot.PixelAt(x + bar->ItemLeft(0) + 2, y), kAmber);
  EXPECT_NE(*shot.PixelAt(x + bar->ItemLeft(1) + 2, y), kAmber);
  EXPECT_EQ(*shot.PixelAt(x + bar->ItemLeft(1) + 2, y), *shot.PixelAt(x + bar->ItemRight(1) + 10, y));
}

} // namespace

namespace {

TEST_F(ZValueWidgetsNeonTest, TabsAndSplitterDividersShowWhereTheyAre) {
  auto* tabs = ZPlaceFixed(new ZTabSet(window.get(), ZString("Pages"), true), 0, 0, 320, 26);
  for (const char* name : {"Delay", "Filter", "Modulation"}) tabs->AddTab(ZContentRef(ZString(name), 24), nullptr);
  tabs->SetSelected(1, true, false);
  auto* split = ZPlaceFixed(new ZSplitter(window.get(), ZString("Split"), false), 0, 30, 320, 130);
  split->SetSize(2, 1);
  for (int32_t c = 0; c < 2; ++c) {
    auto* panel = new ZPanel(split, ZString("Side"), true);
    panel->layoutRatio = ZPoint(c ? 200 : 100, 100);
    split->SetCell(c, 0, panel);
  }
  ZBitmap& shot = Render("neon_tabs_splitter");
  // The selected tab is drawn apart from the others, and the divider apart from the cells.
  auto at = [&](int32_t x, int32_t y) { return *shot.PixelAt(x, y) & 0xFFFFFFu; };
  const ZRect selected = tabs->GetTabRect(1), plain = tabs->GetTabRect(0);
  EXPECT_NE(at((selected.left + selected.right) / 2, 3), at((plain.left + plain.right) / 2, 3));
  const int32_t divider = split->clientRect.left + int32_t(split->GetColumnSize(0)) + split->spacing;
  const int32_t v = window->GetStyle()->GetMetric(23);
  ASSERT_GT(v, 0);
  EXPECT_NE(at(divider + v / 2, 30 + 60), at(divider - 10, 30 + 60));
}

} // namespace

