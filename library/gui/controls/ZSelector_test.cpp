#include "library/gui/controls/ZSelector.h"

#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

namespace K = ZInputEventKind;

class Selector : public ZHeadlessWindowTest {
protected:
  ZSelector& Make(int32_t count, bool grid, int32_t columns) {
    selector = new ZSelector(window.get(), ZString("Pick"), nullptr, false, false);
    for (int32_t i = 0; i < count; ++i) selector->AddItem(ZContentRef(ZString::Int(i), 24));
    if (grid) selector->options |= ZSelector::kGrid;
    selector->columns = columns;
    selector->clientRect = ZRect(0, 0, 99, 59);
    selector->LayoutItems();
    selector->changeEvent.Subscribe(&counter, &Counter::OnChange);
    return *selector;
  }
  int32_t Send(int32_t kind, int32_t x, int32_t y, int32_t key = 0) {
    ZInputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.key = key;
    return selector->ProcessEvent(e);
  }
  int32_t Changes() {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    return counter.changes;
  }
  struct Counter : ZEventReceiver {
    void OnChange(const ZControlEventInfo&) { ++changes; }
    int changes = 0;
  } counter;
  ZSelector* selector = nullptr;
};

TEST_F(Selector, AGridOfTwoColumnsPutsTheThirdItemAloneInTheSecondRow) {
  ZSelector& s = Make(3, true, 2);
  EXPECT_EQ(s.items[0].rect, ZRect(0, 0, 49, 29));
  EXPECT_EQ(s.items[1].rect, ZRect(50, 0, 99, 29));
  EXPECT_EQ(s.items[2].rect, ZRect(0, 30, 49, 59));
  EXPECT_EQ(s.ItemAt(75, 45), -1) << "the empty cell holds no item";
  ZSelector& row = Make(4, false, 2);
  EXPECT_EQ(row.items[3].rect, ZRect(75, 0, 99, 59)) << "without grid mode one row";
}

TEST_F(Selector, ClicksAndArrowsPickItemsAndPostOneChangeEach) {
  ZSelector& s = Make(3, true, 2);
  EXPECT_EQ(Send(K::MouseLeftDown, 10, 40), 1);
  EXPECT_EQ(s.GetSelected(), 2);
  EXPECT_EQ(s.hot, 2);
  EXPECT_EQ(Changes(), 1);
  Send(K::MouseLeftDown, 75, 45);  // between items: only the hot item changes
  EXPECT_EQ(s.GetSelected(), 2);
  EXPECT_EQ(s.hot, -1);
  EXPECT_EQ(Send(K::KeyDown, 0, 0, 0x27), 1) << "Right on the last item is consumed";
  EXPECT_EQ(s.GetSelected(), 2);
  Send(K::KeyDown, 0, 0, 0x25);
  Send(K::KeyDown, 0, 0, 0x25);
  EXPECT_EQ(s.GetSelected(), 0);
  EXPECT_EQ(Send(K::KeyDown, 0, 0, 0x25), 1);
  EXPECT_EQ(Changes(), 3);
  EXPECT_EQ(Send(K::KeyUp, 0, 0, 0x25), 1);
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(s.GetCursorAt(75, 45, cursor), 4) << "the hand also over the gaps";
}

TEST_F(Selector, AnEmptySelectorMeasuresSixteenAndIgnoresClicks) {
  ZSelector& s = Make(0, true, 2);
  const ZPoint size = s.MeasureItems();
  EXPECT_EQ(size, ZPoint(s.GetStyle() ? s.GetStyle()->ScaleX(16) : 16, s.GetStyle() ? s.GetStyle()->ScaleY(16) : 16));
  Send(K::MouseLeftDown, 10, 10);
  EXPECT_EQ(s.GetSelected(), 0);
  EXPECT_EQ(Changes(), 0);
}

TEST_F(Selector, ABoundValueFillsTheItemsAndFollowsBothWays) {
  ZTestValue value({"a", "b", "c", "d", "e"}, 2);
  auto* s = new ZSelector(window.get(), ZString("Pick"), &value, false, true);
  EXPECT_EQ(s->GetItemCount(), 5);
  EXPECT_EQ(s->GetSelected(), 2);
  s->Select(4, false);
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 1.0);
  value.SetNormalized(0.25);
  s->UpdateDisplay();
  EXPECT_EQ(s->GetSelected(), 1);
  ZTestValue single({"only"}, 0);
  s->BindValue(&single, false);
  EXPECT_EQ(s->GetItemCount(), 1);
  EXPECT_EQ(s->GetSelected(), 0);
  s->BindValue(nullptr, false);
}

TEST_F(Selector, TheSavedSelectionIsLimitedToTheItems) {
  ZSelector& s = Make(3, false, 1);
  ZXMLNode state;
  s.Select(1, false);
  ASSERT_TRUE(s.SaveState(state));
  ZSelector& other = Make(3, false, 1);
  other.LoadState(state);
  EXPECT_EQ(other.GetSelected(), 1);
  ZVariant seven;
  seven.SetInt32(7);
  state.SetAttribute("selected", seven);
  other.LoadState(state);
  EXPECT_EQ(other.GetSelected(), 2);
  EXPECT_EQ(Changes(), 0) << "restoring posts nothing";
}

TEST_F(Selector, DescriptionItemsBecomeItems) {
  ZSelector& s = Make(0, false, 1);
  ZXMLNode node(ZString("selector"));
  for (const char* text : {"Low", "High"}) {
    ZXMLNode* item = ZXMLNode::NewPooled(ZString("item"));
    item->SetValue(ZVariant::FromString(ZString(text)));
    node.AppendChild(item);
  }
  s.LoadAttributes(node);
  ASSERT_EQ(s.GetItemCount(), 2);
  EXPECT_EQ(s.items[1].content.GetText(), ZString("High"));
}

TEST_F(Selector, ADescribedSelectorTakesClicksInWindowCoordinates) {
  ZXMLNode node;
  ZParseXML(node, "<w><selector id=\"s\"><item>Low</item><item>High</item></selector></w>");
  window->LoadAttributes(node);
  auto* s = dynamic_cast<ZSelector*>(window->GetChild(0));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->controlType, 20);
  ASSERT_EQ(s->GetItemCount(), 2);
  s->SetFlag(kFlagAutomaticSize, false);
  s->pos = ZPoint(40, 30);
  s->size = ZPoint(100, 20);
  window->Layout();
  ASSERT_EQ(s->windowPos, ZPoint(40, 30));
  // A press on the right half of the selector, where the window delivers it.
  ZInputEvent e;
  e.kind = K::MouseLeftDown;
  e.x = 40 + 75;
  e.y = 30 + 10;
  e.keyState = KeyStateLeft;
  window->DispatchEvent(e);
  EXPECT_EQ(s->GetSelected(), 1);
  EXPECT_EQ(s->hot, 1);
}

} // namespace
