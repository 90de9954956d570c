// The program's built-in style as the editor gets it: after the product module installs,
// the default style kind loads the embedded "zstyle" entry and paints the editor's knobs,
// switches, sliders and the window caption from it.
#include "product/ZProductResources.h"

#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/styles/ZStyleControlFacets.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/stream/ZMemoryStream.h"
#include "product/ZProductModule.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The three probes each join a plain control with one style facet, so a test can set the drawn
// state directly without building a full editor control.
struct ZProbeKnob : ZControl, ZStyleKnobFacet {
  using ZControl::ZControl;
};
struct ZProbeCheck : ZControl, ZStyleCheckBoxFacet {
  using ZControl::ZControl;
};
struct ZProbeTracker : ZControl, ZStyleTrackerFacet {
  using ZControl::ZControl;
};

class ZProductStyleTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Must come before ZStyle::Create below, which makes whatever style kind is registered at that
    // moment.
    ZProductModule::Install();
    ZMemoryStream block;
    block.Attach(static_cast<const void*>(ZProductResources::kBlock), ZProductResources::kBlockSize);
    ZResourceLibrary embedded;
    embedded.Load(block);
    ASSERT_TRUE(embedded.HasResource("zstyle"));
    // As the windows module makes its style: the registered kind over the entry's library.
    auto library = std::make_unique<ZResourceLibrary>();
    library->Load(embedded.GetResource("zstyle").GetStream());
    style.reset(ZStyle::Create());
    ASSERT_NE(dynamic_cast<ZTexturedStyle*>(style.get()), nullptr);
    // The unique_ptr gives the library up here; from now on the style holds it, so the fixture
    // must not delete it.
    style->SetResources(library.release());
    style->LoadStyle(nullptr);
    // A plain pointer: the fixture's unique_ptr stays the owner, and TearDown takes the pointer
    // out of the window again before the members are destroyed.
    box.window->ownStyle = style.get();
    box.window->size = ZPoint(300, 200);
    box.window->captionType = 2;
  }
  void TearDown() override { box.window->ownStyle = nullptr; }

  // The control's look painted alone into a cleared bitmap of its size.
  ZBitmap Paint(ZControl* c) {
    ZBitmap target(c->size.x, c->size.y);
    // All four channels start at zero, so CountPainted can take a nonzero pixel as a painted one.
    target.Fill(ZColor(0, 0, 0, 0));
    ZDrawerToZBitmap drawer(&target);
    style->PaintControl(c, drawer);
    return target;
  }
  template <class T>
  T* Add(int32_t type, int32_t w, int32_t h) {
    auto* c = new T(box.window, ZString("Item"));
    c->controlType = type;
    c->size = ZPoint(w, h);
    return c;
  }

  // Declared before the style and the window, so the fonts are set up first and go last, after
  // everything that may draw with them.
  ZFontTestRoots fonts{{"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"}};
  std::unique_ptr<ZStyle> style;
  ZStyleTestWindow box;
};

int32_t CountPainted(const ZBitmap& b) {
  int32_t n = 0;
  for (int32_t i = 0; i < b.Width * b.Height; ++i) n += b.Pixels[i] != 0;
  return n;
}

// Both bitmaps must have the same size: the loop runs over the pixels of the first and uses the
// same index in the second.
int32_t CountDiffering(const ZBitmap& a, const ZBitmap& b) {
  int32_t n = 0;
  for (int32_t i = 0; i < a.Width * a.Height; ++i) n += a.Pixels[i] != b.Pixels[i];
  return n;
}

TEST_F(ZProductStyleTest, KnobsShowTheirValue) {
  auto* knob = Add<ZProbeKnob>(14, 60, 60);
  knob->hasValue = true;
  knob->value = 0.0;
  const ZBitmap low = Paint(knob);
  knob->value = 1.0;
  const ZBitmap high = Paint(knob);
  // At least a quarter of the 3600 pixels, 900, must be painted even at the lowest value, so a
  // knob without a body fails.
  EXPECT_GT(CountPainted(low), 60 * 60 / 4);
  EXPECT_GT(CountDiffering(low, high), 20) << "the value arc or pointer moves";
}

TEST_F(ZProductStyleTest, SwitchesShowTheirCheckState) {
  auto* check = Add<ZProbeCheck>(10, 120, 24);
  check->checkState = 0;
  const ZBitmap off = Paint(check);
  check->checkState = 1;
  const ZBitmap on = Paint(check);
  EXPECT_GT(CountDiffering(off, on), 10);
}

TEST_F(ZProductStyleTest, SlidersShowTheirPosition) {
  auto* tracker = Add<ZProbeTracker>(11, 200, 24);
  tracker->valueCount = 1;
  tracker->second = 0.1;
  const ZBitmap left = Paint(tracker);
  tracker->second = 0.9;
  const ZBitmap right = Paint(tracker);
  EXPECT_GT(CountPainted(left), 200);
  EXPECT_GT(CountDiffering(left, right), 20);
}

TEST_F(ZProductStyleTest, TheWindowHasACaptionStripAboveItsClientArea) {
  ZRect outer, inner;
  style->GetClientRects(box.window, outer, inner);
  EXPECT_GT(inner.top, 10) << "room for the caption";
  // The window is painted at the 300 by 200 size given in SetUp, so the index below uses 300 as
  // its row length: 5 * 300 + 150 is column 150 of row 5.
  const ZBitmap window = Paint(box.window);
  // The caption strip differs from the body below it.
  EXPECT_NE(window.Pixels[5 * 300 + 150], window.Pixels[(inner.top + 20) * 300 + 150]);
  EXPECT_GT(CountPainted(window), 300 * 200 / 2);
}

} // namespace
