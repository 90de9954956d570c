/*
 * Checks the knob button's three behaviours: painting as a plain knob without a caption, switching
 * pictures and captions at the middle position, and posting clicks that arrive when the GUI queue
 * is run. Paint results are read from the recording drawer; clicks are collected by a small
 * subscriber.
 */
#include "library/gui/templates/ZKnobButton.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/templates/testing/ZTemplateTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZClickRecorder : public ZEventReceiver {
public:
  // Copies the payload, so it can be checked after the queue has run.
  void OnClick(const ZKnobButtonClick& click) { clicks.push_back(click); }
  std::vector<ZKnobButtonClick> clicks;
};

class ZKnobButtonTest : public ZTemplateTest {
protected:
  ZKnobButton* Button(const char* xml) {
    auto* b = Make<ZKnobButton>(&value);
    b->LoadTemplate(*Element(xml), &pictures);
    return b;
  }
  ZFakeControlValue value;
};

TEST_F(ZKnobButtonTest, WithoutACaptionItPaintsAsTheKnob) {
  AddStrip("five", 20, 100, 5);
  ZKnobButton* b = Button("<b image='five' height='20'/>");
  ZTemplateKnob* k = Make<ZTemplateKnob>(&value);
  k->LoadTemplate(*Element("<k image='five' height='20'/>"), &pictures);
  value.position = 0.75;
  Paint(b);
  const std::vector<ZRecordingDrawer::Call> button = recorder->calls;
  Paint(k);
  ASSERT_EQ(button.size(), recorder->calls.size());
  ASSERT_FALSE(button.empty());
  // Equal source rectangles mean that both controls chose the same frame for position 0.75.
  EXPECT_EQ(button[0].source, recorder->calls[0].source);
}

TEST_F(ZKnobButtonTest, HalfwaySelectsTheOnState) {
  AddStrip("off", 40, 20);
  AddStrip("on", 40, 20);
  AddStrip("frames", 60, 120);
  ZKnobButton* b = Button("<b image='frames'/>");
  // No height attribute is given, so it is half of the 120 pixel picture.
  EXPECT_EQ(b->frameHeight, 60);
  EXPECT_EQ(b->size.y, 60);
  // The button's LoadTemplate reads no state pictures, so the test fills both sets itself.
  b->offPictures.LoadWithVariants(ZPictureRequest{ZString("off"), &pictures, nullptr, nullptr});
  b->onPictures.LoadWithVariants(ZPictureRequest{ZString("on"), &pictures, nullptr, nullptr});
  b->caption = ZString("Off");
  b->onCaption = ZString("On");
  b->onColor = ZColor(0, 255, 0, 255);
  // Exactly 0.5 already counts as on; 0.4999 below is still off.
  value.position = 0.5;
  Paint(b, 40, 20);
  ASSERT_FALSE(recorder->calls.empty());
  EXPECT_EQ(recorder->calls[0].bitmap, b->onPictures[0]->GetBitmap());
  ASSERT_EQ(recorder->Of("Text").size(), 1u);
  EXPECT_EQ(recorder->Of("Text")[0].text, "On");
  EXPECT_EQ(recorder->Of("Text")[0].color, ZColor(0, 255, 0, 255));
  value.position = 0.4999;
  Paint(b, 40, 20);
  EXPECT_EQ(recorder->calls[0].bitmap, b->offPictures[0]->GetBitmap());
  EXPECT_EQ(recorder->Of("Text")[0].text, "Off");
}

TEST_F(ZKnobButtonTest, ClicksArePostedEachWithItsPositionAndRunOnTheTimer) {
  AddStrip("frames", 60, 120);
  ZKnobButton* b = Button("<b image='frames'/>");
  window->Layout();
  // Hides the fixture's drawing recorder of the same name within this test.
  ZClickRecorder recorder;
  b->clickEvent.Subscribe(&recorder, &ZClickRecorder::OnClick);
  value.position = 0.3;
  ZInputEvent e;
  e.control = b;
  e.kind = ZInputEventKind::MouseLeftDown;
  // Events carry window coordinates; the click should report the offset of 5 and 6 from the
  // control's corner.
  e.x = b->windowPos.x + 5;
  e.y = b->windowPos.y + 6;
  EXPECT_EQ(b->ProcessEvent(e), 1);
  EXPECT_FALSE(b->IsDragging());
  // The press is consumed but neither starts a drag nor moves the value.
  EXPECT_DOUBLE_EQ(value.position, 0.3);
  e.kind = ZInputEventKind::MouseLeftUp;
  EXPECT_EQ(b->ProcessEvent(e), 1);
  // A second release elsewhere, before the queue runs, shows that the first payload is not
  // overwritten: x is 5, then 15.
  e.x += 10;
  EXPECT_EQ(b->ProcessEvent(e), 1);
  EXPECT_TRUE(recorder.clicks.empty()); // not before the GUI timer
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_EQ(recorder.clicks.size(), 2u);
  EXPECT_EQ(recorder.clicks[0].x, 5);
  EXPECT_EQ(recorder.clicks[0].y, 6);
  EXPECT_EQ(recorder.clicks[1].x, 15);
  EXPECT_EQ(recorder.clicks[1].control, b);
}

} // namespace
