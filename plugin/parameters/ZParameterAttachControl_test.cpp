// A parameter bound to the control that shows it: the control's tag entry, its repaint
// after a change and the binding's end with the control.
#include "plugin/parameters/ZParameter.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

namespace {

class CountingControl : public ZControl {
public:
  using ZControl::ZControl;
  void Invalidate() override {
    ++invalidated;
    ZControl::Invalidate();
  }
  int32_t invalidated = 0;
};

class ZParameterAttachControlTest : public ZScriptedModalTest {};

int32_t TagEntries(const ZControl& c, int32_t key, int32_t& index) {
  int32_t n = 0;
  for (int32_t i = 0; i < 16; ++i)
    if (c.attachedData.At(i).key == key) ++n, index = i;
  return n;
}

TEST_F(ZParameterAttachControlTest, AttachingTwiceReusesTheControlsTagEntry) {
  ZParameterNumber gain;
  auto* knob = new CountingControl(window.get(), ZString("Knob"));
  gain.AttachControl(knob);
  gain.AttachControl(knob);
  int32_t index = -1;
  EXPECT_EQ(TagEntries(*knob, ZParameter::kControlTag, index), 1);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(knob->attachedData.At(index).value, &gain);
  // Probing starts at entry 2 and walks past other keys.
  auto* other = new CountingControl(window.get(), ZString("Other"));
  other->attachedData.Place(2, 0x1234, ZTaggedDataTable<16>::kPlain, nullptr);
  gain.AttachControl(other);
  EXPECT_EQ(TagEntries(*other, ZParameter::kControlTag, index), 1);
  EXPECT_EQ(index, 3);
}

TEST_F(ZParameterAttachControlTest, AChangeRepaintsTheControlAndItsDestructionUnbindsIt) {
  ZParameterNumber gain;
  auto* knob = new CountingControl(window.get(), ZString("Knob"));
  gain.AttachControl(knob);
  const int32_t before = knob->invalidated;
  gain.PostChange();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_GT(knob->invalidated, before);
  delete knob;
  EXPECT_EQ(gain.GetControl(), nullptr);
  gain.PostChange();
  ZEventQueue::GUIQueue().ExecutePendingEvents();  // no repaint of a dead control
}

} // namespace
