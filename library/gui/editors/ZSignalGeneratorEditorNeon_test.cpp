// The signal generator editor under the product's generated "Neon" style in a real
// window: both pages and the advanced settings window as a user sees them, every control
// inside its window, and the screenshots written to look at.
#include "library/gui/editors/ZSignalGeneratorEditor.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZSwitcher.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/editors/ZAdvancedSettingsWindow.h"
#include "library/gui/editors/ZHarmonicsGeneratorWindow.h"
#include "library/gui/editors/ZSignalShapeViewer.h"
#include "library/gui/editors/testing/ZSignalGeneratorEditorTesting.h"
#include "library/gui/files/testing/ZNeonWindowTest.h"
#include "library/gui/window/ZWindowSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

// Each test gets a fresh 600 x 380 window with the editor as its client control. The test host is
// passed in directly, so no factory has to be installed for the knobs to exist.
class ZSignalGeneratorEditorNeonTest : public ZNeonWindowTest {
protected:
  void SetUp() override {
    ZNeonWindowTest::SetUp();
    // Without a display the window and editor stay null, so a test has to run Z_REQUIRE_DISPLAY
    // before it touches either.
    if (ZDisplayRequiredButMissing()) return;
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 600, 380);
    editor = new ZSignalGeneratorEditor(window.get(), ZString("Editor"), std::make_unique<ZTestSignalGeneratorHost>());
    window->SetClientControl(editor);
    window->Create();
    window->Layout();
    window->ShowWindow();
    // Pixels are read back from the real window, so no test starts before that window is mapped.
    ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Native()); }));
  }
  void TearDown() override {
    // Nothing here deletes the editor, which was made as a child of the window. The pointer is
    // dropped first, and the window goes before the base class takes down what it set up.
    editor = nullptr;
    window.reset();
    ZNeonWindowTest::TearDown();
  }
  ZSignalGenerator& G() { return editor->GetGenerator(); }
  uint64_t Native() { return Service()->GetNativeHandle(window.get()); }
  uint64_t NativeOf(ZControl* c) { return Service()->GetNativeHandle(c); }
  // Distinct colours of every fourth pixel of a window rectangle.
  size_t Colours(uint64_t native, const ZRect& r) {
    // Right and bottom are inclusive, so callers pass position + size - 1. A rectangle 100 pixels
    // wide is sampled at 25 columns, 0 to 96, and a plain fill gives a count of 1.
    std::set<uint32_t> colours;
    for (int32_t y = r.top; y <= r.bottom; y += 4)
      for (int32_t x = r.left; x <= r.right; x += 4) colours.insert(client.Pixel(native, x, y));
    return colours.size();
  }
  // The clock moves on by 50 before each check, so work timed by it can come due while the
  // condition is retried.
  bool PumpWithTicks(const std::function<bool()>& done) {
    return PumpUntil([&] {
      clock->Advance(50);
      return done();
    });
  }
  // The control lies inside `inside` (window coordinates) with a size.
  static void ExpectInside(const ZControl* c, const ZControl* inside) {
    // A failed ASSERT leaves only this helper; the caller's loop goes on to its next control.
    ASSERT_NE(c, nullptr);
    // A control that was never laid out could have no size and still pass the bounds below, so the
    // size is checked first.
    EXPECT_GT(c->size.x, 0) << Utf8Of(c->id);
    EXPECT_GT(c->size.y, 0) << Utf8Of(c->id);
    EXPECT_GE(c->windowPos.x, 0) << Utf8Of(c->id);
    EXPECT_GE(c->windowPos.y, 0) << Utf8Of(c->id);
    // Positions are relative to the window, so they are compared with its size alone and `inside`
    // has to be the window itself. Touching the edge is allowed: in a width of 600, x 500 with
    // width 100 passes and width 101 fails.
    EXPECT_LE(c->windowPos.x + c->size.x, inside->size.x) << Utf8Of(c->id);
    EXPECT_LE(c->windowPos.y + c->size.y, inside->size.y) << Utf8Of(c->id);
  }

  std::unique_ptr<ZTestWindow> window;
  ZSignalGeneratorEditor* editor = nullptr;
};

TEST_F(ZSignalGeneratorEditorNeonTest, BothPagesShowTheirControlsInsideTheWindow) {
  Z_REQUIRE_DISPLAY();
  ASSERT_TRUE(PumpWithTicks([&] { return editor->viewer->IsReallyVisible() && editor->viewer->size.y > 100; }));
  for (ZControl* c : {static_cast<ZControl*>(editor->modeShapeButton), static_cast<ZControl*>(editor->modeHarmonicsButton),
                      static_cast<ZControl*>(editor->shapeKnob), static_cast<ZControl*>(editor->customKnob),
                      static_cast<ZControl*>(editor->stepKnob), static_cast<ZControl*>(editor->smoothKnob),
                      static_cast<ZControl*>(editor->advancedButton), static_cast<ZControl*>(editor->viewer)})
    ExpectInside(c, window.get());
  const ZControl* v = editor->viewer;
  // At least four sampled colours are needed, which an unpainted or evenly filled viewer cannot
  // give. Waiting for them also keeps the screenshot from being taken too early.
  ASSERT_TRUE(PumpWithTicks([&] {
    return Colours(Native(), ZRect(v->windowPos.x, v->windowPos.y, v->windowPos.x + v->size.x - 1,
                                   v->windowPos.y + v->size.y - 1)) > 3;
  }));
  client.SaveScreenshot(Native(), "signal_generator_neon_normal");

  // The area is copied while the Normal page shows. The Harmonics page lies over the same place,
  // so the same rectangle serves for the comparison after the switch.
  const ZControl* page = editor->normalPage;
  const ZRect area(page->windowPos.x, page->windowPos.y, page->windowPos.x + page->size.x - 1,
                   page->windowPos.y + page->size.y - 1);
  std::vector<uint32_t> normal;
  for (int32_t y = area.top; y <= area.bottom; y += 4)
    for (int32_t x = area.left; x <= area.right; x += 4) normal.push_back(client.Pixel(Native(), x, y));
  auto changed = [&] {
    // The loops have to visit the pixels in the order in which `normal` was filled, since `i`
    // pairs them up. With 400 samples, 41 have to differ, so a small local repaint does not count
    // as a page change.
    size_t differ = 0, i = 0;
    for (int32_t y = area.top; y <= area.bottom; y += 4)
      for (int32_t x = area.left; x <= area.right; x += 4) differ += client.Pixel(Native(), x, y) != normal[i++];
    return differ > normal.size() / 10;
  };
  // The generator is written to directly, not through a mode button, so regeneration, display
  // update and layout are all called by hand below. The magnitudes fall as 1, 1/2, 1/3 down to
  // 1/12.
  G().Mode = ZSignalGenerator::kHarmonicsMode;
  for (int32_t i = 0; i < 12; ++i) G().Harmonics.Magnitudes[i] = 1.0f / float(i + 1);
  G().CopySettingsBlock();
  G().Regenerate();
  editor->UpdateDisplay();
  window->Layout();
  // Visibility is only the control's state; the changed pixels show that the page was really
  // painted.
  ASSERT_TRUE(PumpWithTicks([&] { return editor->harmonicGraphs[0]->IsReallyVisible() && changed(); }));
  for (ZControl* c : {static_cast<ZControl*>(editor->countButton), static_cast<ZControl*>(editor->harmonicGraphs[0]),
                      static_cast<ZControl*>(editor->harmonicGraphs[1])})
    ExpectInside(c, window.get());
  const ZGraphEditor* g = editor->harmonicGraphs[0];
  ASSERT_TRUE(PumpWithTicks([&] {
    return Colours(Native(), ZRect(g->windowPos.x, g->windowPos.y, g->windowPos.x + g->size.x - 1,
                                   g->windowPos.y + g->size.y - 1)) > 3;
  }));
  client.SaveScreenshot(Native(), "signal_generator_neon_harmonics");
}

TEST_F(ZSignalGeneratorEditorNeonTest, TheAdvancedSettingsWindowHoldsEveryGroup) {
  Z_REQUIRE_DISPLAY();
  G().TransformEnable = true;
  editor->OnOpenAdvancedSettings({nullptr, editor->advancedButton, 0, 0, 0});
  ZAdvancedSettingsWindow* w = editor->GetAdvancedSettings();
  ASSERT_NE(w, nullptr);
  // The tool window has a native handle of its own. Zero is ruled out before the mapping is asked
  // for.
  ASSERT_TRUE(PumpWithTicks([&] { return NativeOf(w) != 0 && client.IsMapped(NativeOf(w)); }));
  for (ZControl* c : {static_cast<ZControl*>(w->settingsGroup), static_cast<ZControl*>(w->sampleGroup),
                      static_cast<ZControl*>(w->shapeGroup), static_cast<ZControl*>(w->harmonicsGroup),
                      static_cast<ZControl*>(w->postGroup), static_cast<ZControl*>(w->transformations),
                      static_cast<ZControl*>(w->levelButtons[6]), static_cast<ZControl*>(w->scaleKnob),
                      static_cast<ZControl*>(w->loadButton)})
    ExpectInside(c, w);
  // The whole window is sampled here, so the bar is higher than for a single graph: at least nine
  // colours.
  ASSERT_TRUE(PumpWithTicks([&] { return Colours(NativeOf(w), ZRect(0, 0, w->size.x - 1, w->size.y - 1)) > 8; }));
  client.SaveScreenshot(NativeOf(w), "advanced_settings_neon");
}

TEST_F(ZSignalGeneratorEditorNeonTest, TheHarmonicsGeneratorWindowShowsItsAnalysis) {
  Z_REQUIRE_DISPLAY();
  // A loaded sample of 100 Hz with its third harmonic, analysed.
  ZSampleBuffer& sample = G().LoadedSample;
  // One channel of 24000 samples at 48000 Hz, which is half a second.
  sample.SetFormat(1, 48000.0, 24000, true);
  for (int32_t i = 0; i < 24000; ++i) {
    // A period is 48000 / 100 = 480 samples, so the buffer holds exactly 50 whole periods. The
    // amplitudes add up to at most 0.9, which keeps the wave within -1 to 1.
    const double t = 2.0 * M_PI * double(i) / 480.0;
    sample.GetChannel(0)[i] = float(0.6 * std::sin(t) + 0.3 * std::sin(3.0 * t));
  }
  // Analysed before the window opens, so the results are already there when it first draws.
  G().AnalyzeSample();
  editor->OnOpenHarmonicsGenerator({nullptr, editor->generatorButton, 0, 0, 0});
  ZHarmonicsGeneratorWindow* w = editor->GetHarmonicsGenerator();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(PumpWithTicks([&] { return NativeOf(w) != 0 && client.IsMapped(NativeOf(w)); }));
  for (ZControl* c : {static_cast<ZControl*>(w->generatorPanel), static_cast<ZControl*>(w->postPanel),
                      static_cast<ZControl*>(w->analyzerPanel), static_cast<ZControl*>(w->sampleGraph),
                      static_cast<ZControl*>(w->periodGraph), static_cast<ZControl*>(w->log),
                      static_cast<ZControl*>(w->detectionSwitcher), static_cast<ZControl*>(w->seedButton),
                      static_cast<ZControl*>(w->knobs[9]), static_cast<ZControl*>(w->averagingKnob),
                      static_cast<ZControl*>(w->sampleRatioKnob), static_cast<ZControl*>(w->detectionSwitcher->attachedLabel)})
    ExpectInside(c, w);
  // The controls' bounds say nothing about their content, so the period graph also has to show at
  // least four colours before the screenshot.
  const ZGraphEditor* period = w->periodGraph;
  ASSERT_TRUE(PumpWithTicks([&] {
    return Colours(NativeOf(w), ZRect(period->windowPos.x, period->windowPos.y, period->windowPos.x + period->size.x - 1,
                                      period->windowPos.y + period->size.y - 1)) > 3;
  }));
  client.SaveScreenshot(NativeOf(w), "harmonics_generator_neon");
}

} // namespace
