/*
 * Checks the dialog-building helpers on a headless window: where labels, fields, knobs and button
 * rows land in the layouts, and which values the new controls carry. The tests call a helper on
 * the fixture's window and then read the layout list, the grid cells and the control fields
 * directly. The last test covers behaviour the helpers build on, such as the difference between
 * replacing and setting a content, and the flags and change events of panels.
 */
#include "library/gui/controls/ZControl.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZLabel.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/layout/ZSideLayout.h"

#include "library/gui/controls/testing/ZTestValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ZControlDialogsTest : public ZHeadlessWindowTest {
protected:
};

TEST_F(ZControlDialogsTest, LabelsAndFieldsAlternateInOneTwoColumnGrid) {
  ZProbeControl* gain = window->Add(0, 0, 10, 10);
  gain->id = ZString("Gain");
  ZProbeControl* mix = window->Add(0, 0, 10, 10);
  ZLabel* first = window->AddLabel(ZString("Gain"), gain);
  window->AddLabel(ZString("Mix"), mix);
  // The second AddLabel call must reuse the grid that the first one made.
  ASSERT_EQ(window->layouts.Count(), 1);
  auto* grid = dynamic_cast<ZGridLayout*>(window->layouts[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Count(), 4);
  EXPECT_EQ(grid->Cell(0, 0), first);
  EXPECT_EQ(grid->Cell(0, 1), gain);
  EXPECT_EQ(grid->Cell(1, 1), mix);
  EXPECT_TRUE(first->id == "GainLabel");
  EXPECT_EQ(first->layoutRatio, ZPoint(0, 0));
  EXPECT_EQ(gain->layoutRatio.x, 100);
  EXPECT_EQ(gain->attachedLabel, first);
  EXPECT_TRUE(first->GetContent().GetText() == "Gain");
}

TEST_F(ZControlDialogsTest, TheButtonRowIsLaidOutFirstWithTheDefaultAsked) {
  // A layout that exists beforehand gives the button row something to be moved in front of.
  auto* body = new ZLinearLayout(window.get(), 1);
  ZButton* ok = nullptr;
  ZContentRef blank(ZString(), 0);
  ZContentRef apply(ZString("Apply"), 0);
  // Default 1 picks Cancel. The blank caption must leave "Ok" alone, while the other one replaces
  // "Cancel".
  ZButton* cancel = window->AddOkCancelButtons(1, &ok, &blank, &apply);
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(ok->IsDefault());
  EXPECT_TRUE(cancel->IsDefault());
  EXPECT_EQ(cancel->fontIndex, 1);
  EXPECT_EQ(ok->modalValue, 1);
  EXPECT_EQ(cancel->modalValue, 2);
  EXPECT_EQ(ok->minClientSize.y, 24);
  EXPECT_TRUE(ok->GetContent().GetText() == "Ok");       // an empty caption changes nothing
  EXPECT_TRUE(cancel->GetContent().GetText() == "Apply");
  ASSERT_EQ(window->layouts.Count(), 2);
  auto* row = dynamic_cast<ZSideLayout*>(window->layouts[0]);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->direction, ZSideLayout::kBottom);
  EXPECT_EQ(row->Count(), 2);
  EXPECT_EQ(window->layouts[1], body);
  // Ok is not the default here, so it must not join the dialog fields.
  EXPECT_EQ(window->dialogFields.Count(), 1);
  EXPECT_EQ(window->dialogFields[0], cancel);
}

TEST_F(ZControlDialogsTest, ACloseButtonIsTheDefault) {
  ZButton* close = window->AddCloseButton(nullptr);
  EXPECT_TRUE(close->IsDefault());
  EXPECT_EQ(close->modalValue, 1);
  EXPECT_TRUE(close->GetContent().GetText() == "Close");
  // The row is the sole layout, so there is nothing to reorder.
  EXPECT_EQ(window->layouts.Count(), 1);
}

TEST_F(ZControlDialogsTest, AKnobDividesItsDragByItsValuesOptions) {
  struct Case {
    int32_t steps, divisor;
  } cases[] = {{4, 250}, {2000, 1}, {0, 1}, {1, 1000}};
  // The knobs are handed raw pointers, so the values have to stay alive for as long as the window
  // does.
  std::vector<std::unique_ptr<ZTestValue>> values;
  for (const Case& c : cases) {
    values.emplace_back(ZTestValue::Discrete(c.steps));
    ZKnobDescription d;
    d.label = ZContentRef(ZString("Gain"), 0);
    d.id = ZString("Gain");
    d.value = values.back().get();
    ZKnob* knob = window->AddKnob(d);
    EXPECT_EQ(knob->dragDivisor, c.divisor) << c.steps;
    EXPECT_EQ(knob->controlType, 14);
    EXPECT_EQ(knob->layoutRatio, ZPoint(100, 0));
    // The description carried text flags 0, so the flags given by the caller are not the ones the
    // knob's label ends up with.
    EXPECT_EQ(knob->GetLabel().GetTextFlags(), 25);
    EXPECT_EQ(knob->GetLabel().GetReferenceCount(), 1); // its own block
  }
  // Each knob takes a whole row of the grid.
  auto* grid = dynamic_cast<ZGridLayout*>(window->layouts[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Rows(), 4);
  // The window is a fixture member and would outlive the local values, so the knobs are destroyed
  // here first.
  window.reset();
}

struct Changes : ZEventReceiver {
  void OnChange(const ZControlEventInfo&) { ++count; }
  int count = 0;
};

TEST_F(ZControlDialogsTest, ContentsAndPanels) {
  class Counted : public ZTextControl {
  public:
    using ZTextControl::ZTextControl;
    // Counts without calling the base, so the numbers show just the requests for a repaint.
    void Invalidate() override { ++invalidations; }
    int invalidations = 0;
  };
  auto* text = new Counted(window.get(), ZString("t"), ZContentRef(ZString("a"), 24));
  text->ReplaceContent(ZContentRef(ZString("b"), 24));
  // ReplaceContent asks for no repaint, whereas SetContent below asks for one.
  EXPECT_EQ(text->invalidations, 0);
  text->SetContent(ZContentRef(ZString("c"), 24));
  EXPECT_EQ(text->invalidations, 1);
  EXPECT_TRUE(text->GetContent().GetText() == "c");

  auto* interactive = new ZPanel(window.get(), ZString("p"), true);
  auto* plain = new ZPanel(window.get(), ZString("q"), false);
  EXPECT_EQ(interactive->controlType, 3);
  EXPECT_EQ(plain->controlType, 0);
  EXPECT_TRUE(plain->HasFlag(kFlagHelpRoot));
  EXPECT_FALSE(interactive->HasFlag(kFlagTabStop));
  Changes changes;
  interactive->changeEvent.Subscribe(&changes, &Changes::OnChange);
  interactive->SetFlag(kFlagCollapsable, true);
  interactive->SetCollapsed(1, nullptr, true);
  // The count is read after a timer tick, so the test does not demand that SetCollapsed deliver
  // the change at once.
  Gui()->OnTimer();
  EXPECT_EQ(changes.count, 1);
}

} // namespace
