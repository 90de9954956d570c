// The "Select a color" window with its presets under the product's style: the random items,
// the preset bar and the clipboard buttons side by side in the caption bar, each drawn.
#include "library/presets/ZColorPresetManagerHost.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/files/ZColorEditor.h"
#include "library/gui/files/testing/ZNeonWindowTest.h"
#include "library/gui/styles/ZCaptionBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class ZColorPresetManagerHostWindowTest : public ZNeonWindowTest {
protected:
  void SetUp() override {
    ZNeonWindowTest::SetUp();
    previous = ZColorPresetHost::Install(&host);
  }
  void TearDown() override {
    ZColorPresetHost::Install(previous);
    ZNeonWindowTest::TearDown();
  }
  ZColorPresetManagerHost host;
  ZColorPresetHost* previous = nullptr;
};

TEST_F(ZColorPresetManagerHostWindowTest, TheCaptionBarShowsTheRandomItemsThePresetBarAndTheClipboardButtons) {
  Z_REQUIRE_DISPLAY();
  ZColorEditor editor(module->GetRootControl(), ZString("ColorEditor"), {ZColor(40, 120, 220), nullptr, true});
  editor.AddOkCancelButtons(0, nullptr, nullptr, nullptr);
  editor.CreateAsWindow(nullptr, ZString("Select a color"), false, ZPoint(0, 0), ZPoint(1, 1), false);
  editor.UpdateWindowLayout();
  editor.ShowWindow();
  const uint64_t w = Service()->GetNativeHandle(&editor);
  ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(w); }));
  editor.SetFlag(kFlagFullRepaint, true);
  editor.Invalidate();
  PumpUntil([] { return false; }, 10);
  client.SaveScreenshot(w, "color_editor_presets");

  // Every item has a shown button of its own, in one row, none over another.
  ASSERT_GT(editor.subControls.Count(), 4);
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (ZSubControl* item : editor.subControls) {
    ZControl* button = ZCaptionBar::FindButton(item);
    ASSERT_NE(button, nullptr) << Utf8Of(item->id);
    if (!button->IsReallyVisible()) continue;
    EXPECT_GT(button->size.x, 4) << Utf8Of(item->id);
    spans.push_back({button->windowPos.x, button->windowPos.x + button->size.x - 1});
    // Something is drawn on it: pixels unlike its left edge's.
    const int32_t y = button->windowPos.y + button->size.y / 2;
    const uint32_t edge = client.Pixel(w, button->windowPos.x, y);
    int32_t drawn = 0;
    for (int32_t x = button->windowPos.x; x < button->windowPos.x + button->size.x; ++x)
      for (int32_t dy = -3; dy <= 3; ++dy) drawn += client.Pixel(w, x, y + dy) != edge;
    EXPECT_GT(drawn, 4) << Utf8Of(item->id);
  }
  ASSERT_GT(spans.size(), 4u);
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) EXPECT_LT(spans[i - 1].second, spans[i].first);
  EXPECT_LE(spans.back().second, editor.size.x);
}

} // namespace
