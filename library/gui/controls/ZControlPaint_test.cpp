/*
 * Checks how invalidated rectangles turn into paint calls. The fixture tests use a window with two
 * probe controls and a recording paint service: InvalidateRect marks an area, and
 * PerformPaintDispatch paints the marked areas and uses them up. A test that lays out again
 * therefore dispatches once before the step it checks, so that the layout's own repaint does not
 * count. Two further tests drive a ZWindowPaintService directly on controls wired together by
 * hand. Control rectangles include their right and bottom pixels, so 0 to 4 covers five pixels.
 */
#include "library/gui/controls/ZControl.h"

#include "library/core/sync/ZGUIEventPump.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// A drawer that remembers the clip rectangles it was given.
class ZClipRecorder : public ZDrawerToZBitmap {
public:
  explicit ZClipRecorder(ZBitmap* target) : ZDrawerToZBitmap(target) {}
  void SetClipRect(const ZRect& rect) override {
    // Recorded in call order before it is passed on; the base call keeps the clip in force on the
    // target, which the pixel checks depend on.
    clips.push_back(rect);
    ZDrawerToZBitmap::SetClipRect(rect);
  }
  std::vector<ZRect> clips;
};

class ZControlPaintTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    // Must run before the window is made, because the window is placed under the module's root
    // control.
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 120);
    recorder = new ZRecordingPaintService;
    window->paintDispatcher = recorder;
    // In window coordinates a covers 10 to 29 on both axes and b covers 100 to 129 by 50 to 79;
    // the expected rectangles in the tests follow from this.
    a = window->Add(10, 10, 20, 20);
    b = window->Add(100, 50, 30, 30);
    window->Layout();
    window->PretendNative();
  }
  void TearDown() override {
    // The window only pretends to be native, so the flag is taken back before it is destroyed; the
    // base fixture is torn down last.
    window->SetFlag(kFlagNativeWindow, false);
    window.reset();
    ZGUITest::TearDown();
  }
  std::unique_ptr<ZTestWindow> window;
  ZRecordingPaintService* recorder = nullptr;
  ZProbeControl* a = nullptr;
  ZProbeControl* b = nullptr;
};

TEST_F(ZControlPaintTest, TwoInvalidationsGiveOneNativeAreaCoveringBoth) {
  // Moved by a's origin this is (10, 10, 14, 14), and b's rectangle becomes (110, 60, 129, 79).
  // Their union is (10, 10, 129, 79), or 130 and 80 when right and bottom are exclusive.
  a->InvalidateRect(0, 0, 4, 4);
  b->InvalidateRect(10, 10, 29, 29);
  EXPECT_TRUE(window->nativeDirtyFlag);
  // Window coordinates, right and bottom exclusive.
  EXPECT_EQ(window->nativeDirty, ZRect(10, 10, 130, 80));
  // The window's own pending area collected both too, for the parent's repaint.
  EXPECT_EQ(window->pendingDirty, ZRect(10, 10, 129, 79));
  // A control's own pending area stays in its own coordinates and takes nothing from its sibling.
  EXPECT_EQ(a->pendingDirty, ZRect(0, 0, 4, 4));
}

TEST_F(ZControlPaintTest, HiddenEmptyAndUnreadyControlsInvalidateNothing) {
  // Three controls, each with its own reason to be refused: b is hidden, the new one has no width,
  // and a loses its window's layout.
  b->SetVisible(false);
  ZProbeControl* empty = window->Add(0, 0, 0, 10);
  window->Layout();
  // The layout repainted the window; what follows must add nothing.
  window->PerformPaintDispatch();
  window->nativeDirtyFlag = 0;
  b->InvalidateRect(0, 0, 5, 5);
  empty->InvalidateRect(0, 0, 5, 5);
  // Cleared only after the first two calls, so those are refused while the layout is still ready
  // and not for this reason.
  window->SetFlag(kFlagLayoutReady, false);
  a->InvalidateRect(0, 0, 5, 5);
  EXPECT_FALSE(window->nativeDirtyFlag);
  EXPECT_FALSE(a->pendingDirtyFlag);
  EXPECT_FALSE(b->pendingDirtyFlag);
}

TEST_F(ZControlPaintTest, FullRepaintModeOnlyFlagsTheWindow) {
  window->SetFlag(kFlagFullRepaint, true);
  a->InvalidateRect(0, 0, 4, 4);
  EXPECT_TRUE(window->nativeDirtyFlag);
  EXPECT_FALSE(a->pendingDirtyFlag);
  window->PerformPaintDispatch();
  // Every visible control is painted within its visible rectangle.
  ASSERT_EQ(recorder->painted.size(), 3u);
  // The window is painted first and its children in the order they were added, so index 1 is a.
  EXPECT_EQ(recorder->painted[1].area, a->visibleRect);
}

TEST_F(ZControlPaintTest, OnlyDirtyControlsArePaintedAndAParentUnderADirtyChild) {
  // With b at (100, 50), the window's share of this area is (100, 50, 109, 59). Control a does not
  // touch it and is left out, which gives two paints.
  b->InvalidateRect(0, 0, 9, 9);
  window->PerformPaintDispatch();
  ASSERT_EQ(recorder->painted.size(), 2u);
  EXPECT_EQ(recorder->painted[0].control, window.get());
  EXPECT_EQ(recorder->painted[0].area, ZRect(100, 50, 109, 59));
  EXPECT_EQ(recorder->painted[1].control, b);
  EXPECT_EQ(recorder->painted[1].area, ZRect(0, 0, 9, 9));
  // The areas were used up.
  recorder->painted.clear();
  window->PerformPaintDispatch();
  EXPECT_TRUE(recorder->painted.empty());
}

TEST_F(ZControlPaintTest, AChildOutsideItsParentsDirtyAreaWithItsOwnPendingAreaIsPainted) {
  // The last argument makes b the parent, so the new control sits two levels below the window.
  ZProbeControl* inner = window->Add(2, 2, 10, 10, b);
  window->Layout();
  window->PerformPaintDispatch();
  recorder->painted.clear();
  // Only the inner control's area is pending: its own propagation is switched off.
  recorder->propagate = false;
  inner->InvalidateRect(0, 0, 3, 3);
  window->PerformPaintDispatch();
  ASSERT_EQ(recorder->painted.size(), 1u);
  EXPECT_EQ(recorder->painted[0].control, inner);
  EXPECT_EQ(recorder->painted[0].area, ZRect(0, 0, 3, 3));
}

TEST_F(ZControlPaintTest, APaintThatThrowsIsReportedAndTheNextPaintRunsAgain) {
  ZReportRecorder reports;
  ZBitmap target(200, 120);
  ZDrawerToZBitmap drawer(&target);
  recorder->inner = &drawer;
  // The flag is not reset later in the test, yet the second paint is expected to get through with
  // the report count still at 1.
  a->throwOnPaint = true;
  a->InvalidateRect(0, 0, 19, 19);
  window->PerformPaintDispatch();
  ASSERT_EQ(reports.Count(), 1u);
  EXPECT_EQ(reports.Reports()[0], u"SYSTEM EXCEPTION! ZControl::PerformPaintDispatch");
  EXPECT_EQ(a->paints, 1);
  a->fill = ZColor(0x33, 0x66, 0x99);
  a->InvalidateRect(0, 0, 19, 19);
  window->PerformPaintDispatch();
  EXPECT_EQ(a->paints, 2);
  // Pixel (15, 15) in a target 200 pixels wide; it lies inside a, which begins at (10, 10).
  EXPECT_EQ(target.Pixels[15 + 15 * 200], 0xFF336699u);
  EXPECT_EQ(reports.Count(), 1u);
}

TEST_F(ZControlPaintTest, DeferredRepaintsRunOncePerTickAndAskingAgainWaits) {
  window->SetFlag(kFlagNativeWindow, false); // the tick's flush needs no service here
  a->QueueInvalidateOnTick();
  // A second request before the tick joins the first, so the count stays at 1.
  a->QueueInvalidateOnTick();
  EXPECT_EQ(Gui()->DeferredRepaintCount(), 1);
  EXPECT_TRUE(a->repaintPending.load());
  a->askAgainOnInvalidate = true;
  Gui()->OnTimer();
  EXPECT_EQ(a->invalidations, 1);
  EXPECT_EQ(Gui()->DeferredRepaintCount(), 1); // asked again from inside: next tick
  Gui()->OnTimer();
  EXPECT_EQ(a->invalidations, 2);
  EXPECT_EQ(Gui()->DeferredRepaintCount(), 0);
  // A destroyed control leaves the list.
  ZProbeControl* gone = window->Add(0, 0, 5, 5);
  gone->QueueInvalidateOnTick();
  delete gone;
  EXPECT_EQ(Gui()->DeferredRepaintCount(), 0);
}

TEST_F(ZControlPaintTest, TheTickDoesNothingWhileAMessageBoxIsOpen) {
  window->SetFlag(kFlagNativeWindow, false);
  a->QueueInvalidateOnTick();
  ZGUIEventPump::SetMessageBoxOpen(true);
  Gui()->OnTimer();
  // The request is kept and not dropped: the tick after the box has closed carries it out.
  EXPECT_EQ(a->invalidations, 0);
  ZGUIEventPump::SetMessageBoxOpen(false);
  Gui()->OnTimer();
  EXPECT_EQ(a->invalidations, 1);
}

TEST(ZWindowPaintService, AddDirtyRectGrowsTheControlAndTheWindowArea) {
  ZControl window(nullptr, "W");
  window.visibleRect = ZRect(0, 0, 99, 99);
  ZControl child(nullptr, "C");
  child.window = &window;
  child.windowPos = ZPoint(90, 10);
  ZWindowPaintService service;
  // Moved by (90, 10) this is (90, 10, 109, 19), and the window's right edge cuts 109 down to 99.
  EXPECT_TRUE(service.AddDirtyRect(&child, ZRect(0, 0, 19, 9)));
  EXPECT_EQ(child.pendingDirty, ZRect(0, 0, 19, 9));
  // Moved by the origin and clipped to the window's visible rectangle.
  EXPECT_EQ(window.pendingDirty, ZRect(90, 10, 99, 19));
  // Inside what is pending already: false, and the window's area stays.
  window.pendingDirty = ZRect(0, 0, 0, 0);
  EXPECT_FALSE(service.AddDirtyRect(&child, ZRect(2, 2, 5, 5)));
  EXPECT_EQ(window.pendingDirty, ZRect(0, 0, 0, 0));
  // An empty rectangle changes only the flags.
  child.pendingDirtyFlag = window.pendingDirtyFlag = 0;
  // Right is one less than left, so width and height are 0.
  EXPECT_TRUE(service.AddDirtyRect(&child, ZRect(5, 5, 4, 4)));
  EXPECT_EQ(child.pendingDirty, ZRect(0, 0, 19, 9));
  EXPECT_EQ(window.pendingDirty, ZRect(0, 0, 0, 0));
  EXPECT_TRUE(child.pendingDirtyFlag);
  EXPECT_TRUE(window.pendingDirtyFlag);
  // Without propagation the window's area stays.
  service.propagate = false;
  // Larger than the pending (0, 0, 19, 9), so the call has something to add and returns true.
  EXPECT_TRUE(service.AddDirtyRect(&child, ZRect(0, 0, 29, 29)));
  EXPECT_EQ(window.pendingDirty, ZRect(0, 0, 0, 0));
}

TEST(ZWindowPaintService, PaintControlClipsToTheRectangleAtTheOriginAndSkipsTypeZero) {
  ZControl window(nullptr, "W");
  ZProbeControl control(nullptr, "C");
  control.window = &window;
  control.windowPos = ZPoint(40, 30);
  control.size = ZPoint(60, 40);
  control.fill = ZColor(0x33, 0x66, 0x99);
  ZBitmap target(200, 120);
  target.Fill(ZColor(0x20, 0x20, 0x20));
  ZClipRecorder drawer(&target);
  ZWindowPaintService service;
  // The rectangle is in the control's coordinates; with the origin (40, 30) the clip becomes (45,
  // 35, 54, 39).
  service.PaintControlWith(&control, ZRect(5, 5, 14, 9), &drawer);
  ASSERT_EQ(drawer.clips.size(), 1u);
  EXPECT_EQ(drawer.clips[0], ZRect(45, 35, 54, 39));
  EXPECT_EQ(control.paints, 1);
  // The fill reached only the clipped part.
  EXPECT_EQ(target.Pixels[45 + 35 * 200], 0xFF336699u);
  // Pixel (44, 35) is one column left of the clip and (45, 40) one row below it, so both keep the
  // background.
  EXPECT_EQ(target.Pixels[44 + 35 * 200], 0xFF202020u);
  EXPECT_EQ(target.Pixels[45 + 40 * 200], 0xFF202020u);
  control.controlType = 0;
  service.PaintControlWith(&control, ZRect(0, 0, 59, 39), &drawer);
  EXPECT_EQ(control.paints, 1);
  // Collapsed: the background only.
  control.controlType = 4;
  control.ownCollapsed = 1;
  service.PaintControlWith(&control, ZRect(0, 0, 59, 39), &drawer);
  EXPECT_EQ(control.paints, 1);
}

} // namespace
