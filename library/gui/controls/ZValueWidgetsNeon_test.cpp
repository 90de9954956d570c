// The value widgets under the product's generated "Neon" style: the style draws them from
// what they tell it (their facets), and (with SORVELIN_SCREENSHOTS set) the window is
// written as a PNG to look at.
#include "library/gui/controls/ZKnob.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include "library/gui/controls/ZCheckBox.h"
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
#include "library/gui/styles/ZTexturedStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

} // namespace

namespace {

TEST_F(ZValueWidgetsNeonTest, APopupMenuIsLegible) {
  ZMenu menu(window.get(), ZString());
  menu.AddRow(new ZPopupRow(ZString("Default value"), ZString("Resets the parameter to its default value."), 116, 1));
  menu.AddRow(new ZPopupRow(ZString("Help"), ZString("Displays information about the parameter."), 30, 2));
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
  for (int32_t i = 0; i < menu.RowCount(); ++i) {
    ZRect row = menu.GetItemRect(i);
    std::vector<uint32_t> pixels;
    for (int32_t x = row.left; x <= row.right; ++x) pixels.push_back(*menuPainter->bitmap.PixelAt(x, (row.top + row.bottom) / 2));
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != pixels.front(); })) << i;
  }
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

