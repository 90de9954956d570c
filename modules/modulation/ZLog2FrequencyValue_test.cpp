// The log2 frequency value's type-in panel: the piano when its range in hertz (2 to the
// power of its ends) reaches the audible band.
#include "modules/modulation/ZLog2FrequencyValue.h"

#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/editors/ZPianoFrequencyEditor.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class ZLog2FrequencyValueTest : public ZScriptedModalTest {};

TEST_F(ZLog2FrequencyValueTest, ThePianoPanelFollowsTheRangeInHertz) {
  struct Case {
    double lo, hi;
    bool panel;
  } cases[] = {
      {std::log2(20.0), std::log2(20000.0), true},
      {0.0, 4.3, false},     // 1 .. 19.7 Hz (as log10 it would reach 20 kHz)
      {4.33, 14.3, true},    // 20.1 .. 20171 Hz
      {14.4, 15.0, false},   // 21619 .. 32768 Hz: above the band
      {-5.0, 4.0, false},    // slow rates, 16 Hz at most
  };
  for (const Case& c : cases) {
    ZEditDialog dialog(window.get(), ZString("ValueByText"), ZString("Enter new value"), ZString("100"), true);
    double number = c.lo;
    ZLog2FrequencyValue value(ZValueStorage::Bind(&number), c.lo, c.hi);
    value.AddEditorPanel(&dialog);
    EXPECT_EQ(dynamic_cast<ZPianoFrequencyEditor*>(FindDescendant(&dialog, "NoteToFrequency")) != nullptr, c.panel)
        << c.lo << " " << c.hi;
  }
}

} // namespace
