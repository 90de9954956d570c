/*
 * Drives the zoomer in a headless test window and checks the window, the bar and the enabled
 * states of the buttons after each call. Most tests pass notify as false and read the results
 * directly from the zoomer, since Update has already run when a call returns. Covered are zooming,
 * locking, custom mode, bar units, line scrolling, and loading with damaged values.
 */
#include "library/gui/controls/ZZoomer.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ZZoomerTest : public ZControlPaintTest {
protected:
  // Orientation 1 makes the bar horizontal; the default mask asks for all four buttons.
  ZZoomer* Make(double lo, double hi, double minimal, int32_t buttons = 0x0F) {
    return new ZZoomer(window.get(), ZString("Zoom"), 1, lo, hi, buttons, minimal);
  }
  // Plays the owner in custom mode. While newLength is 0 it only counts requests and leaves the
  // window alone.
  struct Requests : ZEventReceiver {
    void OnIn(const ZZoomRequest& r) {
      ++ins;
      if (newLength > 0) r.zoomer->BindLength(nullptr), *r.zoomer->length = newLength;
    }
    int ins = 0;
    double newLength = 0;
  };
};

TEST_F(ZZoomerTest, ZoomingInStepsByFourFifthsDownToTheMinimalLength) {
  ZZoomer* z = Make(0, 1, 0.1);
  // The window shows the whole range, so there is nothing to zoom out to or scroll.
  EXPECT_FALSE(z->zoomOutButton->HasFlag(kFlagEnabled));
  EXPECT_FALSE(z->zoomDefaultButton->HasFlag(kFlagEnabled));
  EXPECT_FALSE(z->GetScrollBar()->HasFlag(kFlagEnabled));
  double expected = 1;
  for (int i = 1; i <= 10; ++i) {
    z->ZoomIn(false, false);
    expected *= 0.8;
    EXPECT_NEAR(z->GetLength(), expected, 1e-12) << i;
    // Centred: the window's middle stays at 0.5.
    EXPECT_NEAR(z->GetStart() + z->GetLength() / 2, 0.5, 1e-12);
  }
  EXPECT_NEAR(z->GetLength(), std::pow(0.8, 10), 1e-12);
  EXPECT_TRUE(z->zoomInButton->HasFlag(kFlagEnabled));
  // Ten steps leave about 0.107, still above the minimum. The eleventh would give about 0.086,
  // which Update raises to 0.1.
  z->ZoomIn(false, false);
  EXPECT_DOUBLE_EQ(z->GetLength(), 0.1);
  EXPECT_FALSE(z->zoomInButton->HasFlag(kFlagEnabled));
  EXPECT_TRUE(z->zoomOutButton->HasFlag(kFlagEnabled));
  EXPECT_TRUE(z->GetScrollBar()->HasFlag(kFlagEnabled));
}

TEST_F(ZZoomerTest, ZoomAtTheCentreEqualsZoomAndZoomOutUndoesIt) {
  ZZoomer* a = Make(0, 1, 0.01);
  ZZoomer* b = Make(0, 1, 0.01);
  a->ZoomIn(false, false);
  a->ZoomIn(false, false);
  b->ZoomIn(false, false);
  b->ZoomInAt(b->GetStart() + b->GetLength() / 2, false, false);
  EXPECT_NEAR(a->GetStart(), b->GetStart(), 1e-12);
  EXPECT_NEAR(a->GetLength(), b->GetLength(), 1e-12);
  // Zooming out from 0.64 to 0.8 stays within the range, so no limit interferes and zooming in at
  // the same point undoes it.
  b->ZoomOutAt(0.3, false, false);
  b->ZoomInAt(0.3, false, false);
  EXPECT_NEAR(a->GetLength(), b->GetLength(), 1e-12);
}

TEST_F(ZZoomerTest, ALockStopsAllButForcedZooms) {
  ZZoomer* z = Make(0, 1, 0.1);
  uint8_t locked = 1;
  z->BindLock(&locked, false);
  EXPECT_FALSE(z->zoomInButton->HasFlag(kFlagEnabled));
  EXPECT_TRUE(z->zoomLockButton->HasFlag(kFlagEnabled));
  z->ZoomIn(false, false);
  z->ZoomInAt(0.2, false, false);
  EXPECT_DOUBLE_EQ(z->GetLength(), 1.0);
  // Force passes the lock, which stays set.
  z->ZoomIn(false, true);
  EXPECT_DOUBLE_EQ(z->GetLength(), 0.8);
  // Returns to the zoomer's own lock byte, which is 0, before the local variable goes out of scope
  // while the zoomer lives on.
  z->BindLock(nullptr, false);
  EXPECT_TRUE(z->zoomInButton->HasFlag(kFlagEnabled));
}

TEST_F(ZZoomerTest, InCustomModeZoomAtOnlyAsksTheOwner) {
  ZZoomer* z = Make(0, 1, 0.1);
  Requests requests;
  z->zoomInRequestEvent.Subscribe(&requests, &Requests::OnIn);
  z->customZoom = 1;
  z->ZoomIn(false, false);  // re-centred around the owner's new length
  EXPECT_EQ(requests.ins, 1);
  // A window off the centre makes an unwanted zoom visible: the normal step around 0.5 would give
  // start 0.26 and length 0.32.
  z->SetRange(0, 1, 0.2, 0.4, false);
  z->ZoomInAt(0.5, false, false);
  EXPECT_EQ(requests.ins, 2);
  EXPECT_DOUBLE_EQ(z->GetStart(), 0.2);
  EXPECT_DOUBLE_EQ(z->GetLength(), 0.4);
}

TEST_F(ZZoomerTest, TheBarMapsTheWindowOntoTwoToTheThirty) {
  ZZoomer* z = Make(20, 20000, 10);
  z->SetRange(20, 20000, 20, 1000, false);
  EXPECT_EQ(z->GetScrollBar()->position, 0);
  EXPECT_EQ(z->GetScrollBar()->max, ZZoomer::kBarMax);
  z->SetRange(20, 20000, 19000, 1000, false);
  // The page is rounded and the position truncated, so the sum may miss the bar's end by a unit,
  // but the next check forbids passing it.
  EXPECT_NEAR(double(z->GetScrollBar()->position) + z->GetScrollBar()->page, 1073741824.0, 1.0);
  EXPECT_LE(int64_t(z->GetScrollBar()->position) + z->GetScrollBar()->page, 1073741824);
  // With notify the bar's event runs OnScroll, which maps position 0 to the range minimum.
  z->GetScrollBar()->SetPosition(0, true);
  EXPECT_DOUBLE_EQ(z->GetStart(), 20);
  // A minimal length longer than the range wins over it.
  ZZoomer* tiny = Make(0, 1, 3);
  // The upper limit for the start is 1 - 3 = -2 here, and the range minimum lifts it to 0.
  EXPECT_DOUBLE_EQ(tiny->GetLength(), 3);
  EXPECT_DOUBLE_EQ(tiny->GetStart(), 0);
  // A zero-length range keeps everything finite.
  ZZoomer* flat = Make(5, 5, 0);
  EXPECT_TRUE(std::isfinite(flat->GetStart()));
  // Length 0 gives zero units, which Update raises to a page of one.
  EXPECT_GE(flat->GetScrollBar()->page, 1);
}

TEST_F(ZZoomerTest, ScrollLinesMovesOnlyTheBarUntilTheNextUpdate) {
  ZZoomer* z = Make(0, 1, 0.01);
  z->SetRange(0, 1, 0.5, 0.25, false);
  int32_t before = z->GetScrollBar()->position;
  // Without notify OnScroll does not run, so the start keeps its 0.5.
  z->ScrollLines(3, false);
  EXPECT_LT(z->GetScrollBar()->position, before);
  EXPECT_DOUBLE_EQ(z->GetStart(), 0.5);
  // Update derives the position from the unchanged start, which undoes the bar's move.
  z->Update(false);
  EXPECT_EQ(z->GetScrollBar()->position, before);
}

TEST_F(ZZoomerTest, StateRoundTripsAndDescriptionsBuildEveryButton) {
  // Mask 0 builds no buttons, so those found later come from LoadAttributes.
  ZZoomer* z = Make(0, 1, 0.1, 0);
  EXPECT_EQ(z->zoomInButton, nullptr);
  ZXMLNode node("zoomer");
  ZParseXML(node, "<zoomer vertical=\"0\" mmin=\"10\" mmax=\"110\" minpagesize=\"5\" pagesize=\"20\" position=\"30\"/>");
  z->LoadAttributes(node);
  ASSERT_NE(z->zoomInButton, nullptr);
  ASSERT_NE(z->zoomLockButton, nullptr);
  EXPECT_TRUE(z->GetScrollBar()->IsHorizontal());
  EXPECT_DOUBLE_EQ(z->GetStart(), 30);
  EXPECT_DOUBLE_EQ(z->GetLength(), 20);
  ZXMLNode state("state");
  EXPECT_TRUE(z->SaveState(state));
  // Starts with a different range, so the values checked below can only come from the saved state.
  ZZoomer* other = Make(0, 1, 0.1);
  other->LoadState(state);
  EXPECT_DOUBLE_EQ(other->rangeMin, 10);
  EXPECT_DOUBLE_EQ(other->rangeMax, 110);
  EXPECT_DOUBLE_EQ(other->GetStart(), 30);
  EXPECT_DOUBLE_EQ(other->GetLength(), 20);
  // Damaged states are limited again.
  ZXMLNode bad("state");
  // The NaN length and infinite maximum fall back to the present 20 and 110. The start is finite
  // and gets through the reading, and Update lifts it to the range minimum of 10.
  ZParseXML(bad, "<s pagesize=\"nan\" pos=\"-1e300\" mmax=\"inf\"/>");
  other->LoadState(bad);
  EXPECT_TRUE(std::isfinite(other->GetStart()));
  EXPECT_GE(other->GetStart(), other->rangeMin);
}

} // namespace
