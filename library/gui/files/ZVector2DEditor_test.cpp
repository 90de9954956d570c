/*
 * Tests the direction editor through its public entry points: XML values, injected mouse events,
 * SetVector, saved state and painted pixels. The fixture's Make builds an editor of fixed size in
 * the test window and lays it out, so that centre and window position are settled before a test
 * reads them. Expected vectors come mostly from the 3-4-5 triangle, whose unit form is exactly 0.6
 * and 0.8 in decimals.
 */
#include "library/gui/files/ZVector2DEditor.h"

#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace K = ZInputEventKind;

class ZVector2DEditorTest : public ZControlPaintTest {
protected:
  ZVector2DEditor* Make(const ZVector2DBinding& binding = {}) {
    auto* e = new ZVector2DEditor(window.get(), ZString("Direction"), binding);
    // Automatic sizing is switched off so that Layout keeps the size set below.
    e->SetFlag(kFlagAutomaticSize, false);
    e->pos = ZPoint(10, 10);
    e->size = ZPoint(65, 65);
    Layout();
    return e;
  }
};

TEST_F(ZVector2DEditorTest, ValueTextsGiveAUnitVector) {
  struct Case {
    const char* text;
    double x, y;
  };
  // In "x,4" the unreadable part counts as 0, so (0, 4) becomes (0, 1). "0,0" and the empty text
  // equal the starting zero vector and change nothing.
  const Case cases[] = {{"3,4", 0.6, 0.8}, {"3;4", 0.6, 0.8}, {"0.6,0.8", 0.6, 0.8}, {"-5, 0", -1.0, 0.0},
                        {"0,0", 0.0, 0.0},  {"x,4", 0.0, 1.0}, {"", 0.0, 0.0}};
  for (const Case& c : cases) {
    ZVector2DEditor* e = Make();
    ZXMLNode node;
    ZParseXML(node, (std::string("<vector2deditor value=\"") + c.text + "\"/>").c_str());
    e->LoadAttributes(node);
    EXPECT_NEAR(e->GetVector().x, c.x, 1e-12) << c.text;
    EXPECT_NEAR(e->GetVector().y, c.y, 1e-12) << c.text;
  }
}

TEST_F(ZVector2DEditorTest, ClicksAndDragsPointAtTheMouse) {
  ZVector2DEditor* e = Make({{1.0, 0.0}, nullptr, true});
  const int32_t cx = (e->clientRect.left + e->clientRect.right) / 2, cy = (e->clientRect.top + e->clientRect.bottom) / 2;
  // Pressing on the centre replaces the initial (1, 0) with the zero vector and starts the drag
  // that the next move continues.
  SendMouse(e, K::MouseLeftDown, cx, cy, KeyStateLeft);
  EXPECT_EQ(e->GetVector().x, 0.0);
  EXPECT_EQ(e->GetVector().y, 0.0);
  SendMouse(e, K::MouseMove, cx + 3, cy - 4, KeyStateLeft);
  EXPECT_NEAR(e->GetVector().x, 0.6, 1e-12);
  EXPECT_NEAR(e->GetVector().y, -0.8, 1e-12);
  SendMouse(e, K::MouseLeftUp, cx + 3, cy - 4);
  // The move still reports the left key as held, but the release has ended the drag, so the vector
  // must not turn.
  SendMouse(e, K::MouseMove, cx - 10, cy, KeyStateLeft);
  EXPECT_NEAR(e->GetVector().x, 0.6, 1e-12);
}

TEST_F(ZVector2DEditorTest, TinyChangesNeitherStoreNorRepaint) {
  ZVector2D bound{0.0, 1.0};
  ZVector2DEditor* e = Make({bound, &bound, true});
  const int32_t before = e->paintRequests;
  // Both components differ by 5e-11, below the 1e-10 limit.
  e->SetVector(5e-11, 1.0 - 5e-11);
  EXPECT_EQ(bound.x, 0.0);
  EXPECT_EQ(bound.y, 1.0);
  EXPECT_EQ(e->paintRequests, before);
  e->SetVector(1.0, 1.0);
  EXPECT_NEAR(bound.x, std::sqrt(0.5), 1e-12);
  EXPECT_GT(e->paintRequests, before);
  // The state keeps the components.
  ZXMLNode state(ZString("state"));
  e->SaveState(state);
  // Starts at the zero vector, so the expected component can only come from the loaded state.
  ZVector2DEditor* other = Make();
  other->LoadState(state);
  EXPECT_NEAR(other->GetVector().y, std::sqrt(0.5), 1e-12);
}

TEST_F(ZVector2DEditorTest, ThePaintedLinePointsAlongTheVector) {
  ZVector2DEditor* e = Make({{0.0, -1.0}, nullptr, true});
  Render();
  const int32_t cx = e->windowPos.x + (e->clientRect.left + e->clientRect.right) / 2;
  const int32_t cy = e->windowPos.y + (e->clientRect.top + e->clientRect.bottom) / 2;
  // Up from the centre: the line; down (inside the circle): only the background.
  EXPECT_NE(Pixel(cx, cy - 20), Pixel(cx, cy + 20));
  // Both points lie off the line and beyond the centre dot of radius 3: one is 20 pixels from the
  // centre, the other about 17.
  EXPECT_EQ(Pixel(cx, cy + 20), Pixel(cx + 12, cy + 12));
}

} // namespace
