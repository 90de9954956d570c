/*
 * Checks the skinned knob from its template element to the drawing calls and pixels it produces. A
 * test adds synthetic strips to the picture table, loads a knob from a short element, sets the
 * fake value, and compares the recorded calls with worked-out frame rows, angles and alphas.
 * Strips have to be added before the knob is loaded, because loading looks them up by name. The
 * knobs of a test share one value, and the recorder holds the latest paint only, so expectations
 * must follow the paint they belong to.
 */
#include "library/gui/templates/ZTemplateKnob.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/templates/testing/ZTemplateTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZTemplateKnobTest : public ZTemplateTest {
protected:
  ZTemplateKnob* Knob(const char* xml, bool proportional = true) {
    auto* k = Make<ZTemplateKnob>(&value);
    // Has to be set before LoadTemplate, which works out the frame count from it.
    k->proportionalFrameCount = proportional;
    k->LoadTemplate(*Element(xml), &pictures);
    return k;
  }
  ZFakeControlValue value;
};

TEST_F(ZTemplateKnobTest, FrameCountAndHeightFromTheStrip) {
  AddStrip("strip", 64, 6400);
  AddStrip("arc", 64, 6400);
  AddStrip("turn", 100, 100);
  struct Case {
    const char* xml;
    bool proportional;
    int32_t n, fh;
    ZPoint size;
    bool square;
  };
  // Without count or height the frames are square: 6400 / 64 = 100. A count of 50 gives 6400 / 50
  // = 128 rows, a height of 100 gives 64 frames. With proportional counting off, a lone strip has
  // 2 frames of 3200, and one with an arc picture has 1. A count of 0 or -3 is raised to 1, and
  // without a picture the height comes from "size".
  const Case cases[] = {
      {"<k image='strip'/>", true, 100, 64, {64, 64}, true},
      {"<k image='strip' count='50'/>", true, 50, 128, {64, 128}, false},
      {"<k image='strip' height='100'/>", true, 64, 100, {64, 100}, false},
      {"<k image='strip'/>", false, 2, 3200, {64, 3200}, false},
      {"<k image='strip' imagearc='arc'/>", false, 1, 6400, {64, 6400}, false},
      {"<k imagerotated='turn'/>", true, 1, 100, {100, 100}, true},
      {"<k size='40,50'/>", true, 2, 50, {40, 50}, false},
      {"<k image='strip' count='0'/>", true, 1, 6400, {64, 6400}, false},
      {"<k image='strip' count='-3'/>", true, 1, 6400, {64, 6400}, false},
  };
  for (const Case& c : cases) {
    ZTemplateKnob* k = Knob(c.xml, c.proportional);
    EXPECT_EQ(k->frameCount, c.n) << c.xml;
    EXPECT_EQ(k->frameHeight, c.fh) << c.xml;
    EXPECT_EQ(k->size, c.size) << c.xml;
    EXPECT_EQ(k->squareFrames, c.square) << c.xml;
  }
}

TEST_F(ZTemplateKnobTest, UnusableStripsAndHeightsAreRefused) {
  AddStrip("strip", 64, 6400);
  struct Case {
    const char* xml;
    const char* message;
  };
  // 96 goes into 6400 66 times with 64 rows left over, hence the first message. A height of 0 or
  // -5 is refused even though the strip has a usable one, unlike a bad count, which is raised to
  // 1.
  const Case cases[] = {
      {"<k image='strip' height='96'/>", "Incorrect image size 64,6400 not vertically divisible by ImageHeight 96."},
      {"<k/>", "Height not available."},
      {"<k image='strip' height='0'/>", "Height not available."},
      {"<k image='strip' height='-5'/>", "Height not available."},
      {"<k count='10'/>", "Height not available."},
      {"<k image='nosuchpicture' size='10,0'/>", "Height not available."},
  };
  for (const Case& c : cases) {
    // Made without Knob(), so that the load runs inside the lambda whose exception is caught.
    auto* k = Make<ZTemplateKnob>(&value);
    EXPECT_EQ(ZThrownMessage([&] { k->LoadTemplate(*Element(c.xml), &pictures); }), c.message) << c.xml;
  }
}

TEST_F(ZTemplateKnobTest, FillersAnglesAndDragDirection) {
  AddStrip("tall", 40, 160);
  AddStrip("square", 30, 30);
  // The count is used up by the fillers: 160 / 4 = 40 gives five positions from 160 down to 0, and
  // the picture is left as a single frame of full height.
  ZTemplateKnob* k = Knob("<k image='tall' count='4' autofillery='1'/>");
  EXPECT_EQ(std::vector<int32_t>(k->fillerY.begin(), k->fillerY.end()), (std::vector<int32_t>{160, 120, 80, 40, 0}));
  EXPECT_EQ(k->frameCount, 1);
  EXPECT_EQ(k->frameHeight, 160);
  k = Knob("<k image='square' fillerx='0,10,20'/>");
  EXPECT_EQ(std::vector<int32_t>(k->fillerX.begin(), k->fillerX.end()), (std::vector<int32_t>{0, 10, 20}));
  EXPECT_EQ(k->frameCount, 1);
  EXPECT_EQ(k->frameHeight, 30);
  // With no count to divide by, the automatic list is the single entry 0. The angle is given in
  // degrees and stored in radians.
  k = Knob("<k image='square' autofillerx='2' baseangle='135'/>");
  EXPECT_EQ(std::vector<int32_t>(k->fillerX.begin(), k->fillerX.end()), (std::vector<int32_t>{0}));
  EXPECT_DOUBLE_EQ(k->baseAngle, 2.356194490192345);
  EXPECT_FALSE(k->dragState & ZValueControl::kHorizontalDrag);
  // Without "baseangle" the angle falls back to 40 degrees.
  k = Knob("<k image='square' verticaldragging='0' unitsinsidecolor='FF0000'/>");
  EXPECT_TRUE(k->dragState & ZValueControl::kHorizontalDrag);
  EXPECT_DOUBLE_EQ(k->baseAngle, 40 * 0.017453292519943295);
  EXPECT_EQ(k->unitsColor, ZColor(255, 255, 255, 255)); // not read without "unitsinside"
}

TEST_F(ZTemplateKnobTest, TheValueChoosesTheFrame) {
  AddStrip("five", 20, 100, 5);
  ZTemplateKnob* k = Knob("<k image='five' count='5'/>");
  struct Case {
    double p;
    int32_t frame;
  };
  // The frame is p * 4 rounded with ties to even: 0.125 gives 0.5 and frame 0, 0.375 gives 1.5 and
  // frame 2.
  for (const Case c : {Case{0.125, 0}, Case{0.375, 2}, Case{1.0, 4}, Case{0.0, 0}}) {
    value.position = c.p;
    ZRecordingDrawer& d = Paint(k);
    ASSERT_EQ(d.calls.size(), 1u) << c.p;
    EXPECT_EQ(d.calls[0].source.top, 20 * c.frame) << c.p;
    EXPECT_EQ(Pixel(10, 10) & 0xFFFFFFu, ZFrameColor(c.frame).GetValue() & 0xFFFFFFu) << c.p;
  }
}

TEST_F(ZTemplateKnobTest, BlendFadesTheNextFrameIn) {
  AddStrip("five", 20, 100, 5);
  ZTemplateKnob* k = Knob("<k image='five' count='5' blend='1'/>");
  // 0.6 * 4 = 2.4, so frame 2 (row 40) is drawn opaque and frame 3 (row 60) over it at 0.4 * 255 =
  // 102.
  value.position = 0.6;
  ZRecordingDrawer& d = Paint(k);
  ASSERT_EQ(d.calls.size(), 2u);
  EXPECT_EQ(d.calls[0].source.top, 40);
  EXPECT_EQ(d.calls[0].alpha, 255);
  EXPECT_EQ(d.calls[1].source.top, 60);
  EXPECT_EQ(d.calls[1].alpha, 102);
  // At the end the pair is frames 3 and 4 with the last one opaque, so no frame past the strip is
  // asked for.
  value.position = 1.0;
  Paint(k);
  ASSERT_EQ(recorder->calls.size(), 2u);
  EXPECT_EQ(recorder->calls[0].source.top, 60);
  EXPECT_EQ(recorder->calls[1].source.top, 80);
  EXPECT_EQ(recorder->calls[1].alpha, 255);
}

TEST_F(ZTemplateKnobTest, ArcRotationAndHighlightFollowOriginAndValue) {
  AddStrip("ring", 64, 64);
  AddStrip("bar", 200, 20);
  ZTemplateKnob* k = Knob("<k imagearc='ring' imagerotated='ring'/>");
  value.origin = 0.5;
  // With the 40-degree base the arc runs from 40 + 280 * 0.5 = 180 to 40 + 280 * 0.75 = 250
  // degrees. The rotation ignores the origin and turns by -280 * 0.75 = -210.
  value.position = 0.75;
  ZRecordingDrawer& d = Paint(k);
  ASSERT_EQ(d.Of("StretchBltArc").size(), 1u);
  EXPECT_NEAR(d.Of("StretchBltArc")[0].a1, 3.1415927, 1e-7);
  EXPECT_NEAR(d.Of("StretchBltArc")[0].a2, 4.3633231, 1e-7);
  ASSERT_EQ(d.Of("RotatedBlt").size(), 1u);
  EXPECT_NEAR(d.Of("RotatedBlt")[0].a1, (2 * 0.6981317007977318 - 2 * 3.141592653589793) * 0.75, 1e-6);

  // A corner keeps the full-size picture (no half-size variant for the 100-pixel knob).
  ZTemplateKnob* h = Knob("<k imagehighlight='bar' corner='0,1'/>");
  value.origin = 0.2;
  value.position = 0.6;
  Paint(h, 100, 20);
  ASSERT_FALSE(recorder->calls.empty());
  // The bar may be drawn in several pieces, so their extents are joined. The start rectangle is
  // inside out, which lets the first call set both sides.
  ZRect source(1 << 20, 1 << 20, -1, -1), dest = source;
  for (const ZRecordingDrawer::Call& c : recorder->calls) {
    source = ZRect(std::min(source.left, c.source.left), 0, std::max(source.right, c.source.right), 0);
    dest = ZRect(std::min(dest.left, c.dest.left), 0, std::max(dest.right, c.dest.right), 0);
  }
  // From 0.2 to 0.6 of 200 source pixels is 40 to 119, and of 100 target pixels 20 to 59, right
  // edges included.
  EXPECT_EQ(source.left, 40);
  EXPECT_EQ(source.right, 119);
  EXPECT_EQ(dest.left, 20);
  EXPECT_EQ(dest.right, 59);
  value.position = 0.2005; // origin and value together: no bar
  Paint(h, 100, 20);
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ZTemplateKnobTest, FillerClipsAndRestoresTheClip) {
  AddStrip("square", 30, 30);
  ZTemplateKnob* k = Knob("<k image='square' fillerx='0' />");
  value.position = 0.5;
  Paint(k);
  // Single entry, not inverted: the right edge at round(29 * 0.5) = 14 (ties to even).
  EXPECT_NE(Pixel(14, 5), 0u);
  EXPECT_EQ(Pixel(15, 5), 0u);
  // A clip left at 14 would cut whatever is drawn next with the same drawer.
  EXPECT_EQ(recorder->GetClipRect(), ZRect(0, 0, 29, 29));
}

TEST_F(ZTemplateKnobTest, NothingToPaintAndTheDisabledAlpha) {
  ZTemplateKnob* empty = Knob("<k size='10,10'/>");
  Paint(empty);
  // The flag is true when the knob had nothing to draw, and false below once a picture was drawn.
  EXPECT_TRUE(painted);
  EXPECT_TRUE(recorder->calls.empty());

  AddStrip("square", 30, 30);
  AddStrip("grey", 30, 30);
  ZTemplateKnob* k = Knob("<k image='square'/>");
  ZTemplateKnob* withDisabled = Knob("<k image='square' imagedisabled='grey'/>");
  // Only the window is disabled; the knobs take the state from it.
  window->SetFlag(kFlagEnabled, false);
  Paint(k);
  EXPECT_FALSE(painted);
  ASSERT_EQ(recorder->calls.size(), 1u);
  EXPECT_EQ(recorder->calls[0].alpha, 30);
  Paint(withDisabled);
  ASSERT_EQ(recorder->calls.size(), 1u);
  EXPECT_EQ(recorder->calls[0].alpha, 255);
  EXPECT_EQ(recorder->calls[0].bitmap, withDisabled->framesDisabled[0]->GetBitmap());
}

TEST_F(ZTemplateKnobTest, UnitsTextOnlyWhileDraggingAndTheEndOfADragRepaints) {
  AddStrip("square", 60, 60);
  ZTemplateKnob* k = Knob("<k image='square' unitsinside='1' unitsinsidewhendragging='1' unitsinsidebgcolor='00000080'/>");
  ZFakeParameterText parameter;
  parameter.text = "12.5 dB";
  k->boundParameter = &parameter;
  Paint(k);
  EXPECT_TRUE(recorder->Of("Text").empty());
  // Set with |= so that the drag direction bit in the same field survives.
  k->dragState |= ZValueControl::kDragging;
  Paint(k);
  ASSERT_EQ(recorder->Of("Text").size(), 1u);
  EXPECT_EQ(recorder->Of("Text")[0].text, "12.5 dB");
  EXPECT_EQ(recorder->Of("Text")[0].alpha, 255);
  ASSERT_EQ(recorder->Of("FillRectangle").size(), 1u);
  EXPECT_EQ(recorder->Of("FillRectangle")[0].alpha, 0x80);

  // A knob that follows another shows the text while that one is dragged.
  k->dragState = uint8_t(k->dragState & ~ZValueControl::kDragging);
  ZTemplateKnob* leader = Knob("<k image='square'/>");
  k->followed = leader;
  leader->dragState |= ZValueControl::kDragging;
  Paint(k);
  EXPECT_EQ(recorder->Of("Text").size(), 1u);
  leader->dragState = 0;

  k->dragState |= ZValueControl::kDragging;
  // Compared with a count taken here, since earlier steps may have repainted the window already.
  const int32_t before = window->invalidations;
  k->CancelDrag();
  EXPECT_EQ(window->invalidations, before + 1);
  EXPECT_FALSE(k->IsDragging());
  k->CancelDrag(); // not dragging: no repaint
  EXPECT_EQ(window->invalidations, before + 1);
  Paint(k);
  EXPECT_TRUE(recorder->Of("Text").empty());
}

} // namespace
