/*
 * Checks the meter panel's model against a provider with predictable numbers, on controls built
 * under a test window. Each test sets the model's meters and values as it needs, creates the panel
 * and then reads back the controls, sizes and level records. Clicks are passed straight to OnClick
 * with the key state as an argument, so no mouse input is involved. The last test deletes the
 * panel and keeps using the model.
 */
#include "library/gui/ZMeterModel.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMeter.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/modulation/ZMeters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every index has its own range and text, so a mix-up of values shows: value 0 spans -0.1 to 0.2,
// value 2 spans -0.3 to 0.6.
class Values : public ZMeterValues {
public:
  explicit Values(int32_t n) : count(n) {}
  int32_t GetValueCount() const override { return count; }
  double GetPosition(int32_t i) const override { return 0.1 * i; }
  double GetMinimum(int32_t i) const override { return -0.1 * (i + 1); }
  double GetMaximum(int32_t i) const override { return 0.2 * (i + 1); }
  ZString GetValueText(int32_t i, bool precise) const override {
    ZString s(precise ? "precise " : "v");
    s.Append(ZString::Int(i));
    return s;
  }
  int32_t count;
};

// Counts the calls that reach the model's own operation, to tell them from resets.
class Model : public ZMeterModel {
public:
  Model() : ZMeterModel(ZString("LFO")) {}
  void OnControlClick() override { ++own; }
  int own = 0;
};

// Counts the resets ZMeters hands its sources.
struct Source : ZMeterItem {
  explicit Source(int* n) : resets(n) {}
  void Reset() override { ++*resets; }
  int* resets;
};

class ZMeterModelTest : public ZControlPaintTest {
protected:
  // One string per meter, its id followed by + when visible and - when hidden, so a single
  // comparison covers number, order and visibility.
  std::vector<std::string> Meters(const Model& m) {
    std::vector<std::string> out;
    for (ZMeter* meter : m.meterControls) out.push_back(Utf8Of(meter->id) + (meter->IsVisible() ? "+" : "-"));
    return out;
  }
  ZMeters meters;
  Model model;
};

TEST_F(ZMeterModelTest, OneValueBuildsOneMeterATitleAndAValueButton) {
  Values one(1);
  model.meters = &meters;
  model.values = &one;
  ZControl* panel = model.CreatePanel(window.get());
  ASSERT_EQ(panel, model.panel);
  EXPECT_EQ(panel->id, ZString("LFO"));
  EXPECT_EQ(Meters(model), (std::vector<std::string>{"Channel0+"}));
  ASSERT_NE(model.valueLabel, nullptr);
  EXPECT_EQ(model.valueLabel->id, ZString("Content"));
  // The button takes 100 here instead of the set's meter size, because the panel is not side by
  // side.
  EXPECT_EQ(model.valueLabel->minClientSize.x, 100);
  bool title = false;
  for (int32_t i = 0; i < panel->GetChildCount(); ++i) title |= panel->GetChild(i)->id == ZString("name");
  EXPECT_TRUE(title);
  model.UpdateLayout();
  EXPECT_EQ(panel->minClientSize.x, 100); // min(1, 2) x 50 raised to 100
  model.UpdateValues();
  EXPECT_EQ(model.valueLabel->GetContent().GetText(), ZString("v0"));
  // Neither mapping is overridden, so the range of value 0 arrives unchanged.
  EXPECT_DOUBLE_EQ(model.firstRecords[0][0].from.Read(), -0.1);
  EXPECT_DOUBLE_EQ(model.firstRecords[0][0].to.Read(), 0.2);
}

TEST_F(ZMeterModelTest, EightSlotsShowOnlyTheActiveChannels) {
  Values eight(8);
  model.meters = &meters;
  model.values = &eight;
  model.CreatePanel(window.get());
  // The eight slots come from the set's block count; the two visible ones come from the default
  // channelCount.
  EXPECT_EQ(Meters(model), (std::vector<std::string>{"Channel0+", "Channel1+", "Channel2-", "Channel3-", "Channel4-",
                                                     "Channel5-", "Channel6-", "Channel7-"}));
  model.UpdateLayout();
  EXPECT_EQ(model.panel->minClientSize.x, 100); // min(8, 2) x 50
  model.channelCount = 3;
  model.UpdateLayout();
  EXPECT_EQ(model.panel->minClientSize.x, 150);
  EXPECT_TRUE(model.meterControls[2]->IsVisible());
  model.UpdateValues();
  // The double nearest to this literal is what 0.2 * 3 yields, the maximum of value 2.
  EXPECT_DOUBLE_EQ(model.firstRecords[0][2].to.Read(), 0.6000000000000001);
  EXPECT_EQ(model.firstRecords[0][3].to.Read(), 0.0); // beyond the active channels
  // Side by side: heights instead of widths, meters growing to the right.
  Model side;
  // The flags go in before CreatePanel because the choice between button and per-meter texts is
  // made while the panel is filled.
  meters.SetDisplayFlags(ZMeters::kSideBySide | ZMeters::kValueTexts | ZMeters::kPerMeterTexts);
  side.meters = &meters;
  side.values = &eight;
  side.CreatePanel(window.get());
  EXPECT_EQ(side.valueLabel, nullptr); // a text per meter instead
  ASSERT_NE(side.meterControls[0]->label, nullptr);
  EXPECT_EQ(side.meterControls[0]->orientation, 1);
  side.UpdateLayout();
  // The two active channels give 2 x 50, now as a height.
  EXPECT_EQ(side.panel->minClientSize.y, 100);
  side.UpdateValues();
  EXPECT_EQ(side.meterControls[1]->label->GetContent().GetText(), ZString("v1"));
  // The first switch hides the whole panel, not single meters.
  side.switches[0] = 0;
  side.UpdateLayout();
  EXPECT_FALSE(side.panel->IsVisible());
}

TEST_F(ZMeterModelTest, CtrlClickRunsTheModelsOwnOperationInsteadOfTheReset) {
  int resets = 0;
  // The source's counter shows whether a click got through to the set's Reset.
  meters.AddSource(new Source(&resets));
  model.meters = &meters;
  Values one(1);
  model.values = &one;
  model.CreatePanel(window.get());
  model.OnClick(model.valueLabel, 0);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(model.own, 0);
  model.OnClick(model.valueLabel, KeyStateCtrl);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(model.own, 1);
  // Without meters every click is the model's.
  model.meters = nullptr;
  model.OnClick(model.valueLabel, 0);
  EXPECT_EQ(model.own, 2);
}

TEST_F(ZMeterModelTest, TheModelForgetsAPanelThatWasDestroyed) {
  Values one(1);
  model.values = &one;
  // Deleting the panel raises its destroy event, and the model clears its pointers there.
  delete model.CreatePanel(window.get());
  EXPECT_EQ(model.panel, nullptr);
  EXPECT_TRUE(model.meterControls.empty());
  model.UpdateLayout();
  // The provider still has a value, so this runs past the count check: it writes the remaining
  // record and skips the missing meter and button.
  model.UpdateValues(); // nothing to reach; no crash
}

} // namespace
