#include "library/gui/controls/ZOrderEditor.h"

#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZTestValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;
constexpr int32_t kLeft = 37, kRight = 39;

class ZOrderEditorTest : public ZControlPaintTest {
protected:
  struct Recorder : ZEventReceiver {
    void OnReorder(const ZControlEventInfo&) { ++reorders; }
    int reorders = 0;
  };
  ZOrderEditor* Make(int32_t n, ZValueBase* v) {
    auto* e = new ZOrderEditor(window.get(), ZString("Order"), v);
    const ZColor colours[] = {ZColor(255, 0, 0), ZColor(0, 255, 0), ZColor(0, 0, 255), ZColor(128, 128, 128)};
    for (int32_t i = 0; i < n; ++i)
      e->AddItem(ZContentRef(ZStringOfUtf8(std::string(1, char('A' + i))), 24), colours[i % 4]);
    e->model->SetItemCount(n);
    e->SetFlag(kFlagAutomaticSize, false);
    e->pos = ZPoint(10, 10);
    e->size = ZPoint(200, 30);
    Layout();
    e->UpdateFromValue();
    e->reorderEvent.Subscribe(&recorder, &Recorder::OnReorder);
    return e;
  }
  std::string Order(ZOrderEditor* e) {
    std::string s;
    for (int32_t p = 0; p < e->model->GetItemCount(); ++p) s += char('0' + e->model->Order(p));
    return s;
  }
  void Key(ZOrderEditor* e, int32_t key) {
    ZInputEvent ev;
    ev.kind = K::KeyDown;
    ev.key = key;
    e->ProcessEvent(ev);
  }
  Recorder recorder;
};

TEST_F(ZOrderEditorTest, CellsShareTheLengthWithTheRemainderToTheLaterOnes) {
  ZTestValue v(0, 0, 1);
  ZOrderEditor* e = Make(4, &v);
  e->LayOut();
  const ZRect expected[] = {{0, 0, 47, 29}, {50, 0, 97, 29}, {100, 0, 148, 29}, {151, 0, 199, 29}};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(e->items[size_t(i)].rect, expected[i]) << i;
  e->SetVertical(true);
  e->size = ZPoint(30, 100);
  e->LayOut();
  EXPECT_EQ(e->items[3].rect, ZRect(0, 76, 29, 99));
  EXPECT_EQ(e->PositionAt(5, 30), 1);
  EXPECT_EQ(e->PositionAt(5, 49), -1); // the gap
}

TEST_F(ZOrderEditorTest, DraggingTheFirstCellOverTheThirdReordersAtEachCrossing) {
  ZTestValue v(0, 0, 1);
  ZOrderEditor* e = Make(4, &v);
  std::vector<double> written;
  SendMouse(e, K::MouseLeftDown, 20, 15, KeyStateLeft);
  EXPECT_TRUE(e->IsDragging());
  EXPECT_EQ(e->GetSelected(), 0);
  SendMouse(e, K::MouseMove, 40, 15, KeyStateLeft); // still over its own cell
  EXPECT_EQ(Order(e), "0123");
  EXPECT_EQ(recorder.reorders, 0);
  SendMouse(e, K::MouseMove, 70, 15, KeyStateLeft);
  EXPECT_EQ(Order(e), "1023");
  EXPECT_EQ(recorder.reorders, 1);
  written.push_back(v.x);
  SendMouse(e, K::MouseMove, 120, 15, KeyStateLeft);
  EXPECT_EQ(Order(e), "1203");
  EXPECT_EQ(recorder.reorders, 2);
  EXPECT_EQ(e->GetSelected(), 2);
  written.push_back(v.x);
  // The value holds each step's index over 12! - 1.
  ZOrderModel m;
  m.SetItemCount(4);
  const int32_t a[] = {1, 0, 2, 3}, b[] = {1, 2, 0, 3};
  m.SetOrder(a);
  EXPECT_DOUBLE_EQ(written[0], m.GetIndex() / 479001599.0);
  m.SetOrder(b);
  EXPECT_DOUBLE_EQ(written[1], m.GetIndex() / 479001599.0);
  SendMouse(e, K::MouseLeftUp, 120, 15);
  EXPECT_FALSE(e->IsDragging());
  // A repaint rebuilds the same order from the value.
  Render();
  EXPECT_EQ(Order(e), "1203");
}

TEST_F(ZOrderEditorTest, ADragToTheEndAndBackGivesTheIdentityAgain) {
  ZTestValue v(0, 0, 1);
  ZOrderEditor* e = Make(4, &v);
  SendMouse(e, K::MouseLeftDown, 20, 15, KeyStateLeft);
  for (int32_t x : {70, 120, 180}) SendMouse(e, K::MouseMove, x, 15, KeyStateLeft);
  EXPECT_EQ(Order(e), "1230");
  EXPECT_EQ(e->GetSelected(), 3);
  for (int32_t x : {120, 70, 20}) SendMouse(e, K::MouseMove, x, 15, KeyStateLeft);
  EXPECT_EQ(Order(e), "0123");
  EXPECT_EQ(v.x, 0.0);
  EXPECT_EQ(recorder.reorders, 6);
}

TEST_F(ZOrderEditorTest, TheKeysMoveTheSelectionInsideTheRowOnly) {
  ZTestValue v(0, 0, 1);
  ZOrderEditor* e = Make(3, &v);
  Key(e, kLeft);
  EXPECT_EQ(e->GetSelected(), 0);
  Key(e, kRight);
  Key(e, kRight);
  EXPECT_EQ(e->GetSelected(), 2);
  Key(e, kRight);
  EXPECT_EQ(e->GetSelected(), 2);
  EXPECT_EQ(Order(e), "012"); // never a reorder
  EXPECT_EQ(v.x, 0.0);
}

TEST_F(ZOrderEditorTest, ADoubleClickTogglesASwitchOrElseActsAsAPress) {
  ZTestValue v(0, 0, 1), on(1, 0, 1);
  ZOrderEditor* plain = Make(3, &v);
  SendMouse(plain, K::MouseLeftDoubleClick, 100, 15, KeyStateLeft); // cells 0-64, 67-131, 134-199
  EXPECT_EQ(plain->GetSelected(), 1);
  EXPECT_TRUE(plain->IsDragging());
  SendMouse(plain, K::MouseLeftUp, 100, 15);
  delete plain;

  ZOrderEditor* e = Make(3, &v);
  e->itemSwitches.Append(nullptr);
  e->itemSwitches.Append(&on);
  EXPECT_TRUE(e->IsItemOn(1));
  SendMouse(e, K::MouseLeftDoubleClick, 100, 15, KeyStateLeft);
  EXPECT_EQ(on.x, 0.0);
  EXPECT_FALSE(e->IsDragging());
  EXPECT_FALSE(e->IsItemOn(1));
  // No slot for item 2: false; an empty slot: true, nothing set; the state asked: false.
  EXPECT_FALSE(e->SetItemOn(2, false));
  EXPECT_TRUE(e->SetItemOn(0, false));
  EXPECT_FALSE(e->SetItemOn(1, false));
  EXPECT_TRUE(e->SetItemOn(1, true));
  EXPECT_EQ(on.x, 1.0);
}

TEST_F(ZOrderEditorTest, ValuesOutsideTheRangeGiveAnOrderAndNeverAnOverrun) {
  ZTestValue v(0, 0, 1);
  ZOrderEditor* e = Make(4, &v);
  struct Case {
    double x;
    const char* order;
  };
  const Case cases[] = {{std::numeric_limits<double>::quiet_NaN(), "0123"}, {-3, "0123"}, {1, "3210"}, {7, "3210"}};
  for (const Case& c : cases) {
    v.x = c.x;
    e->UpdateFromValue();
    EXPECT_EQ(Order(e), c.order) << c.x;
  }
  // A value written for 12 items still decodes for 4 (index mod 4!).
  v.x = 29.0 / 479001599.0;
  e->UpdateFromValue();
  ZOrderModel m;
  m.SetItemCount(4);
  m.SetIndex(29 % 24);
  for (int32_t p = 0; p < 4; ++p) EXPECT_EQ(e->model->Order(p), m.Order(p));
}

TEST_F(ZOrderEditorTest, CellsPaintInTheirColoursTheGreyOneInTheStyleColour) {
  ZTestValue v(0, 0, 1), off(0, 0, 1);
  ZOrderEditor* e = Make(4, &v);
  e->itemSwitches.Append(nullptr);
  e->itemSwitches.Append(&off); // item 1 dimmed
  Render("order_editor");
  const auto at = [&](int32_t x) { return Pixel(10 + x, 10 + 20); };
  const uint32_t red = at(24), green = at(74), blue = at(124), grey = at(175);
  EXPECT_GT((red >> 16) & 0xFF, 0x90u);
  EXPECT_LT((red >> 8) & 0xFF, 0x40u);
  // The switched-off green cell is far weaker than an active one would be.
  EXPECT_LT((green >> 8) & 0xFF, 0x60u);
  EXPECT_GT((green >> 8) & 0xFF, (green >> 16) & 0xFF);
  EXPECT_GT(blue & 0xFF, 0x90u);
  // Grey items take the style's colour 1 (0x60A0FF).
  EXPECT_GT(grey & 0xFF, (grey >> 16) & 0xFF);
  EXPECT_GT((grey >> 8) & 0xFF, (grey >> 16) & 0xFF);
}

TEST_F(ZOrderEditorTest, TheMinimalSizeFollowsTheLargestItem) {
  ZTestValue v(0, 0, 1);
  ZOrderEditor* e = Make(3, &v);
  int32_t hw = 0, hh = 0, vw = 0, vh = 0;
  e->GetPlasticBase(hw, hh);
  e->SetVertical(true);
  e->GetPlasticBase(vw, vh);
  // W, H: the largest item; P = 3 x 4: vertical W + P + 8 by (P + H) x n + 8 x (n - 1),
  // horizontal (W + P) x n + 8 x (n - 1) by 8 + P + H.
  const int32_t W = vw - 12 - 8, H = hh - 8 - 12;
  EXPECT_GT(W, 0);
  EXPECT_GT(H, 0);
  EXPECT_EQ(hw, (W + 12) * 3 + 16);
  EXPECT_EQ(vh, (12 + H) * 3 + 16);
  auto* empty = new ZOrderEditor(window.get(), ZString("Empty"), &v);
  empty->GetPlasticBase(hw, hh);
  EXPECT_EQ(hw, 0);
}

} // namespace
