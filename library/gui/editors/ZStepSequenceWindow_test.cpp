// The step-sequence editor in a real X11 window: the bars of an alternating sequence in
// the screenshot, and Cancel clicked with the pointer ending the modal loop with 2.
#include "library/gui/editors/ZStepSequence.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/modulation/ZSignalGenerator.h"

#include <gtest/gtest.h>

namespace {

class ZStepSequenceWindowTest : public ZStyledWindowTest {};

TEST_F(ZStepSequenceWindowTest, AlternatingStepsShowAboveAndBelowTheZeroLineAndCancelEndsWithTwo) {
  Z_REQUIRE_DISPLAY();
  MakeWindow(200, 100);
  Show();
  window->HideWindow();  // the editor is shown on its own
  auto* style = static_cast<ZControlTestStyle*>(window->GetStyle());
  style->metrics[38] = 200;  // grid and axis opacities
  style->metrics[39] = 100;
  style->metrics[40] = 255;
  auto generator = std::make_unique<ZSignalGenerator>();
  generator->StepItemCount = 8;
  for (int32_t i = 0; i < 32; ++i) generator->Settings.StepValues[i] = (i & 1) ? -1.0 : 1.0;
  for (int32_t& t : generator->StepTypes) t = 0;
  generator->StepBaseLowest = false;
  double before[32];
  std::copy(generator->Settings.StepValues, generator->Settings.StepValues + 32, before);

  ZStepSequence editor(window.get(), ZString("SignalGenerator_StepSequencer"), ZString("Step sequencer"),
                       &generator->StepItemCount, generator->Settings.StepValues, generator.get(), nullptr);
  editor.UpdateWindowLayout();
  editor.ShowWindow();
  const uint64_t native = Service()->GetNativeHandle(&editor);
  ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(native); }));
  ZGraphEditor* graph = editor.graph;
  const ZRect plot = graph->PlotRect;
  ASSERT_GT(plot.Width(), 200);
  ZStepGraphItem& item = editor.stepItem;
  // The middle of each step, a quarter of the plot above and below the zero line.
  auto column = [&](int32_t step) {
    return graph->windowPos.x + int32_t(item.ToPixelX((step + 0.5) / 8.0));
  };
  const int32_t above = graph->windowPos.y + int32_t(item.ToPixelY(0.75));
  const int32_t below = graph->windowPos.y + int32_t(item.ToPixelY(0.25));
  // The generator's step curve is filled in the style's light blue over the dark plot
  // (grid lines cross both).
  auto lit = [&](int32_t x, int32_t y) {
    const uint32_t p = client.Pixel(native, x, y);
    return (p & 0xFF) > 0x60 && ((p >> 16) & 0xFF) + 0x30 < (p & 0xFF);
  };
  ASSERT_TRUE(PumpWithTicks([&] { return lit(column(0), above); }));
  client.SaveScreenshot(native, "step_sequence_window");
  for (int32_t step = 0; step < 8; ++step) {
    const bool even = (step & 1) == 0;
    EXPECT_TRUE(lit(column(step), even ? above : below)) << step;
    EXPECT_FALSE(lit(column(step), even ? below : above)) << step;
  }

  // Cancel, clicked where it is: the loop ends with 2 and nothing changed.
  ZButton* cancel = editor.cancelButton ? editor.cancelButton : nullptr;
  ASSERT_NE(cancel, nullptr);
  const int32_t cx = cancel->windowPos.x + cancel->size.x / 2, cy = cancel->windowPos.y + cancel->size.y / 2;
  client.SendButton(native, true, 1, cx, cy, 0, 2000);
  client.SendButton(native, false, 1, cx, cy, 0x100, 2100);
  EXPECT_EQ(editor.ShowModal(), 2);
  EXPECT_EQ(generator->StepItemCount, 8);
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(generator->Settings.StepValues[i], before[i]) << i;
}

} // namespace
