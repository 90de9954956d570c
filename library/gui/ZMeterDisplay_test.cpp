#include "library/gui/ZMeterDisplay.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/ZTimeGraphItem.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/layout/ZLayout.h"
#include "library/gui/layout/ZLinearLayout.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A meter with a view of its own (or, `offers` false, one that keeps it to itself).
class ScopeMeter : public ZMeterItem, public ZMeterViewSource {
public:
  explicit ScopeMeter(bool offers) : offers_(offers) {}
  bool OffersView() const override { return offers_; }
  ZControl* CreateViewControl(ZControl* parent) override { return view = new ZControl(parent, ZString("Scope")); }
  ZControl* view = nullptr;

private:
  bool offers_;
};

// Offers a view but has no control to give.
class MuteMeter : public ZMeterItem {
public:
  bool OffersView() const override { return true; }
};

using ZMeterDisplayTest = ZControlPaintTest;

TEST_F(ZMeterDisplayTest, AMeterOfferingAViewGetsItsControlInTheLastLayout) {
  auto* display = new ZMeterDisplay(window.get(), ZString("Meters"));
  new ZLayout(display);
  ZLayout* last = new ZLayout(display);
  ZMeters meters;
  meters.SetWindow(display);
  auto* scope = new ScopeMeter(true);
  auto* quiet = new ScopeMeter(false);
  meters.AddMeter(scope);
  meters.AddMeter(quiet);
  meters.AddMeter(new MuteMeter);
  ASSERT_NE(scope->view, nullptr);
  EXPECT_EQ(scope->view->parent, display);
  EXPECT_EQ(quiet->view, nullptr);
  EXPECT_EQ(display->GetChildCount(), 1);
  ASSERT_EQ(last->Count(), 1);
  EXPECT_EQ(last->At(0), scope->view);
  EXPECT_EQ(display->layouts[0]->Count(), 0);
  // Without a window the meter keeps its view.
  ZMeters headless;
  auto* alone = new ScopeMeter(true);
  headless.AddMeter(alone);
  EXPECT_EQ(alone->view, nullptr);
  // Shown only while the display and its parents are, as the last tick saw them.
  EXPECT_FALSE(display->IsShown());
  Gui()->OnTimer();
  EXPECT_TRUE(display->IsShown());
  display->SetVisible(false);
  EXPECT_TRUE(display->IsShown());
  Gui()->OnTimer();
  EXPECT_FALSE(display->IsShown());
  meters.SetWindow(nullptr);
}

const int kHost = 0;

// The set's time graphs, those it had before the binding too, join the display's graph
// editor in the last layout; the mode picks meter views or graphs, and the set's mode
// follows the display's.
TEST_F(ZMeterDisplayTest, TheSetsTimeGraphsShowInTheGraphEditorInGraphsMode) {
  auto* display = ZPlaceFixed(new ZMeterDisplay(window.get(), ZString("Meters")), 0, 0, 300, 200);
  auto* column = new ZLinearLayout(display, ZLinearLayout::kColumn);
  ZMeters meters;
  meters.SetHost(&kHost);
  auto* early = new ZTimeGraphItem;
  meters.AddTimeGraph(early);
  display->Bind(meters);
  auto* scope = new ScopeMeter(true);
  meters.AddMeter(scope);
  auto* late = new ZTimeGraphItem;
  meters.AddTimeGraph(late);
  meters.AddTimeGraph(new ZMeterItem);  // not a graph item: nothing to show
  ZGraphEditor* editor = display->GetGraphEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->parent, display);
  ASSERT_EQ(editor->GetGraphCount(), 2);
  EXPECT_EQ(editor->GetGraphItem(0), early);
  EXPECT_EQ(editor->GetGraphItem(1), late);
  ASSERT_EQ(column->Count(), 2);
  EXPECT_EQ(column->At(0), editor);
  EXPECT_EQ(column->At(1), scope->view);
  // Mode 0: the meters.
  EXPECT_FALSE(editor->IsVisible());
  EXPECT_TRUE(scope->view->IsVisible());
  display->SetMode(1);
  EXPECT_EQ(meters.GetMode(), 1);
  EXPECT_TRUE(editor->IsVisible());
  EXPECT_FALSE(scope->view->IsVisible());
  Layout();
  EXPECT_EQ(editor->GetWidth(), 300);
  EXPECT_EQ(editor->GetHeight(), 200);
  display->SetMode(0);
  EXPECT_FALSE(editor->IsVisible());
  EXPECT_TRUE(scope->view->IsVisible());
  // A mode the set takes otherwise (a load) shows at the next tick.
  meters.SetMode(3);
  Gui()->OnTimer();
  EXPECT_EQ(display->GetMode(), 3);
  EXPECT_TRUE(editor->IsVisible());
  EXPECT_FALSE(scope->view->IsVisible());
  // A set in graphs mode shows its graphs as soon as it is bound.
  auto* second = ZPlaceFixed(new ZMeterDisplay(window.get(), ZString("Second")), 0, 0, 300, 200);
  new ZLinearLayout(second, ZLinearLayout::kColumn);
  ZMeters other;
  other.SetMode(2);
  other.AddTimeGraph(new ZTimeGraphItem);
  second->Bind(other);
  ASSERT_NE(second->GetGraphEditor(), nullptr);
  EXPECT_TRUE(second->GetGraphEditor()->IsVisible());
  delete second;
  delete display;
}

// A display that goes leaves its set without a window or view and unlists the graphs,
// which the set keeps.
TEST_F(ZMeterDisplayTest, ADisplayThatGoesLeavesTheSetAndItsGraphs) {
  ZMeters meters;
  meters.SetHost(&kHost);
  auto* graph = new ZTimeGraphItem;
  meters.AddTimeGraph(graph);
  auto* display = new ZMeterDisplay(window.get(), ZString("Meters"));
  new ZLinearLayout(display, ZLinearLayout::kColumn);
  display->Bind(meters);
  ASSERT_EQ(graph->GetGraph(), display->GetGraphEditor());
  display->SetMode(1);
  delete display;
  EXPECT_EQ(graph->GetGraph(), nullptr);
  // And a set that goes first leaves the display without it.
  auto* other = new ZMeterDisplay(window.get(), ZString("Other"));
  new ZLinearLayout(other, ZLinearLayout::kColumn);
  {
    ZMeters gone;
    gone.AddTimeGraph(new ZTimeGraphItem);
    other->Bind(gone);
    EXPECT_EQ(other->GetGraphEditor()->GetGraphCount(), 1);
  }
  EXPECT_EQ(other->GetMeters(), nullptr);
  EXPECT_EQ(other->GetGraphEditor()->GetGraphCount(), 0);
  delete other;
  // The update finds neither window nor views: with a detached view it still runs.
  struct Quiet : ZMeterView {
    void Repaint() override {}
  };
  meters.SetDetachedView(std::make_unique<Quiet>());
  meters.SetSampleRate(48000.0);
  const std::vector<float> block(240, 0.5f);
  meters.ProcessUpdate();
  meters.PushGraphSamples(block.data(), 240);
  meters.ProcessUpdate();
  EXPECT_EQ(graph->GetPixelCount(), 1);
}

// In graphs mode the display paints the set's graph: the curve of its pixels in its colour.
TEST_F(ZMeterDisplayTest, InGraphsModeTheDisplayPaintsTheCurve) {
  auto* display = ZPlaceFixed(new ZMeterDisplay(window.get(), ZString("Meters")), 0, 0, 300, 200);
  new ZLinearLayout(display, ZLinearLayout::kColumn);
  ZMeters meters;
  meters.SetHost(&kHost);
  meters.SetSampleRate(200.0);  // one sample a pixel
  auto* graph = new ZTimeGraphItem;
  graph->useOwnColor = true;
  graph->itemColor = ZColor(0xFF, 0x40, 0x40);
  meters.AddTimeGraph(graph);
  display->Bind(meters);
  display->SetMode(1);
  Layout();
  const std::vector<float> high(100, 1.0f);
  meters.ProcessUpdate();
  meters.PushGraphSamples(high.data(), 100);
  meters.ProcessUpdate();
  Render();
  ZGraphEditor* editor = display->GetGraphEditor();
  const ZRect plot = editor->PlotRect;
  ASSERT_FALSE(plot.IsEmpty());
  const uint32_t top = Pixel(editor->windowPos.x + plot.left + 50, editor->windowPos.y + plot.top);
  EXPECT_GT(top >> 16, 0xC0u);
  EXPECT_LT((top >> 8) & 0xFF, 0x80u);
  // Beyond the 100 pixels, the bottom row.
  const uint32_t bottom = Pixel(editor->windowPos.x + plot.left + 150, editor->windowPos.y + plot.bottom);
  EXPECT_GT(bottom >> 16, 0xC0u);
  EXPECT_NE(Pixel(editor->windowPos.x + plot.left + 150, editor->windowPos.y + plot.top), bottom);
  delete display;
}

}  // namespace
