/*
 * Checks how the container sets its bars and places its panel after a layout, and how the wheel
 * reaches the bars. The later tests cover the classes around it: the corner layout's error, the
 * content viewer's choice of size and the information window's buttons. Make builds the container
 * and sets the panel's minimal size, but the results appear after Layout, because ComputeGeometry
 * does the work.
 */
#include "library/gui/controls/ZScrollContainer.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZContentViewer.h"
#include "library/gui/controls/ZInformationWindow.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZTextControl.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

namespace K = ZInputEventKind;

class ScrollContainer : public ZControlPaintTest {
protected:
  // A container filling the window with an inner panel of the given minimal size.
  ZScrollContainer& Make(uint8_t options, int32_t innerWidth, int32_t innerHeight) {
    scroller = new ZScrollContainer(window.get(), ZString("Scroller"), options, 4);
    window->SetClientControl(scroller);
    // The size is a minimum for the panel, which the container measures anew in its next layout.
    scroller->inner->minClientSize = ZPoint(innerWidth, innerHeight);
    return *scroller;
  }
  int32_t ClientWidth() const { return scroller->clientRect.right - scroller->clientRect.left + 1; }
  int32_t ClientHeight() const { return scroller->clientRect.bottom - scroller->clientRect.top + 1; }
  int32_t Wheel(uint8_t keys) {
    ZInputEvent e;
    e.kind = K::MouseWheel;
    // One notch towards the end: the vertical bar subtracts the negative step, so its position
    // grows.
    e.wheelDelta = -120;
    e.keyState = keys;
    return scroller->ProcessEvent(e);
  }

  ZScrollContainer* scroller = nullptr;
};

// A text of `words` words of "lorem".
ZString Words(int32_t words) {
  ZString s("lorem");
  // The first word is already there, so the loop adds words - 1 more.
  for (int32_t i = 1; i < words; ++i) s.Append(ZString(" lorem"));
  return s;
}

TEST_F(ScrollContainer, ALargerPanelGetsBarsAndScrolls) {
  // Both sizes are meant to exceed the client area, so that each axis takes the SetRange branch of
  // PlaceAxis.
  Make(ZScrollContainer::kHorizontal | ZScrollContainer::kVertical, 500, 800);
  Layout();
  ASSERT_TRUE(scroller->hbar->IsVisible());
  ASSERT_TRUE(scroller->vbar->IsVisible());
  // The bars cover the panel beyond the client area; the panel is its own size.
  EXPECT_EQ(scroller->hbar->max, scroller->inner->minSize.x);
  EXPECT_EQ(scroller->hbar->page, ClientWidth());
  EXPECT_EQ(scroller->vbar->page, ClientHeight());
  EXPECT_EQ(scroller->inner->GetWidth(), scroller->inner->minSize.x);
  EXPECT_EQ(scroller->inner->GetHeight(), scroller->inner->minSize.y);
  EXPECT_EQ(scroller->inner->pos, ZPoint(0, 0));
  // A plain wheel goes to the base; with Shift the vertical bar takes it.
  Wheel(0);
  EXPECT_EQ(scroller->vbar->position, 0);
  // The 1 shows that the event was consumed, as the bar reports for any wheel turn.
  EXPECT_EQ(Wheel(KeyStateShift), 1);
  ASSERT_GT(scroller->vbar->position, 0);
  Layout();
  // The panel moves up by exactly the bar's position, while the horizontal axis, which the wheel
  // did not touch, stays at 0.
  EXPECT_EQ(scroller->inner->pos.y, -scroller->vbar->position);
  EXPECT_EQ(scroller->inner->pos.x, 0);
}

TEST_F(ScrollContainer, ASmallerPanelResetsTheBarAndFillsTheClient) {
  Make(ZScrollContainer::kVertical, 50, 40);
  // A leftover range and position show that the layout resets a bar whose panel fits, instead of
  // keeping 300.
  scroller->vbar->SetRange(0, 1000, 300, 100, false);
  Layout();
  EXPECT_FALSE(scroller->hbar->IsVisible());
  EXPECT_EQ(scroller->vbar->position, 0);
  EXPECT_EQ(scroller->vbar->min, 0);
  // 0 to 100 is the range Reset puts in, not one derived from the panel's 40 pixels.
  EXPECT_EQ(scroller->vbar->max, 100);
  // The panel is smaller than the client area, so its extent is the larger of the two, the
  // client's.
  EXPECT_EQ(scroller->inner->GetHeight(), ClientHeight());
  EXPECT_EQ(scroller->inner->GetWidth(), ClientWidth());
  // The axis that does not scroll asks the panel's width; the scrolling one nothing.
  int32_t w = -1, h = -1;
  scroller->GetPlasticBase(w, h);
  EXPECT_EQ(w, scroller->inner->minSize.x);
  EXPECT_EQ(h, 0);
}

TEST_F(ScrollContainer, WithoutScrollingThePanelIsTheClient) {
  Make(ZScrollContainer::kVertical, 50, 900);
  // Clearing kInForce makes Scrolls false for both directions, although the vertical option is
  // still set.
  scroller->mode = 0;
  Layout();
  EXPECT_FALSE(scroller->vbar->IsVisible());
  EXPECT_EQ(scroller->clientControl, scroller->inner);
  int32_t w = -1, h = -1;
  scroller->GetPlasticBase(w, h);
  // An axis that doesn't scroll has to ask for the panel's full height, as nothing could bring the
  // rest into view.
  EXPECT_EQ(h, scroller->inner->minSize.y);
}

TEST_F(ScrollContainer, AnUnknownCornerTargetFails) {
  ZXMLNode node;
  ZParseXML(node, "<w><corner><panel target=\"middle\"/></corner></w>");
  try {
    // The target name is checked while the window's description is loaded, so the exception is
    // expected from this call.
    window->LoadAttributes(node);
    // Reached when loading accepts the bad target, which must count as a failure.
    FAIL() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Invalid target for corner layout."));
  }
}

TEST_F(ScrollContainer, AViewerTakesTheProportionsOfHalfTheWorkArea) {
  // A one-line text far wider than it is high becomes a block.
  auto* viewer = new ZContentViewer(window.get(), ZString("viewer"), ZContentRef(Words(60), ZContentRef::kSingleLine),
                                    true);
  const ZPoint m = viewer->minClientSize;
  EXPECT_EQ(viewer->text->minClientSize, m);
  // Half of a work area of 1280 by 1024 is 640 by 512, the upper limit for the viewer.
  EXPECT_LE(m.x, 640);
  EXPECT_LE(m.y, 512);
  // More than a single line's height, which shows that the text was wrapped.
  EXPECT_GT(m.y, 30);
  // Close to the work area's 5:4 (the block's last line rounds).
  EXPECT_NEAR(double(m.x) / double(m.y), 1280.0 / 1024.0, 0.6);
  // The single-line flag is gone from the shared content.
  EXPECT_FALSE(viewer->text->GetContent().GetTextFlags() & ZContentRef::kSingleLine);
  // With this mode bit the wheel scrolls the viewer without a modifier key.
  EXPECT_TRUE(viewer->mode & ZScrollContainer::kPlainWheel);
}

TEST_F(ScrollContainer, AnOversizedTextGivesHalfTheWorkAreaAndAVerticalBar) {
  // 6000 words can't fit in half the work area, so the size stops exactly at the limit and the
  // rest has to be scrolled.
  auto* info = new ZInformationWindow(window.get(), ZString("Info"), ZContentRef(Words(6000), 0), ZString(), false);
  EXPECT_EQ(info->GetCaption(), ZString("Information"));
  EXPECT_EQ(info->viewer->minClientSize, ZPoint(640, 512));
  // With false as the last argument the window has a close button and no OK button; the next test
  // passes true and gets OK and Cancel.
  ASSERT_NE(info->closeButton, nullptr);
  EXPECT_EQ(info->okButton, nullptr);
  info->UpdateWindowLayout();
  EXPECT_TRUE(info->viewer->vbar->IsVisible());
  EXPECT_FALSE(info->viewer->hbar->IsVisible());
  // A maximum above the page means that part of the text lies outside the view.
  EXPECT_GT(info->viewer->vbar->max, info->viewer->vbar->page);
  delete info;
}

TEST_F(ScrollContainer, AnInformationWindowKeepsItsTitleAndOkCancel) {
  auto* info = new ZInformationWindow(window.get(), ZString("Info"), ZContentRef(ZString("Short"), 0), ZString("About"),
                                      true);
  EXPECT_EQ(info->GetCaption(), ZString("About"));
  ASSERT_NE(info->okButton, nullptr);
  ASSERT_NE(info->cancelButton, nullptr);
  EXPECT_TRUE(info->okButton->IsDefault());
  EXPECT_EQ(info->viewer->controlType, 1);
  EXPECT_EQ(info->clientControl, info->viewer);
  delete info;
}

TEST_F(ScrollContainer, DescriptionAttributesShowOrHideTheBars) {
  Make(ZScrollContainer::kVertical, 10, 10);
  ZXMLNode node;
  // The attributes ask for the opposite of the scroll options, so the checks can tell which of the
  // two is in effect.
  ZParseXML(node, "<s vscrollbar=\"0\" hscrollbar=\"1\"/>");
  scroller->LoadAttributes(node);
  EXPECT_FALSE(scroller->vbar->IsVisible());
  EXPECT_TRUE(scroller->hbar->IsVisible());
  // The next layout follows the scroll options again.
  Layout();
  // ComputeGeometry compares each bar's visibility with Scrolls and overrides what the description
  // set.
  EXPECT_TRUE(scroller->vbar->IsVisible());
  EXPECT_FALSE(scroller->hbar->IsVisible());
}

} // namespace
