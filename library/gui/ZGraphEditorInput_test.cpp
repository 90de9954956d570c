// The graph editor's input: zoom by rubber band, wheel and keys, routing to the items,
// cursors, help and the items' view state.
#include "library/gui/ZGraphEditor.h"

#include "library/gui/ZGraphItem.h"
#include "library/gui/documentation/ZDocumentationContext.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZZoomer.h"
#include "library/gui/testing/ZGraphTestSupport.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// Counts its repaint requests.
class CountingEditor : public ZGraphEditor {
public:
  using ZGraphEditor::ZGraphEditor;
  // Counts first and then passes the request on to the base class, so the editor behaves as it
  // would without the counter.
  void Invalidate() override {
    ++invalidations;
    ZGraphEditor::Invalidate();
  }
  // A running total since construction. A test that checks it sets it back to 0 after its setup,
  // so that earlier requests do not count.
  int invalidations = 0;
};

// Records the events it is offered; consumes the kinds it is told to.
class ListeningItem : public ZGraphItem {
public:
  // The kind is recorded before the answer is given, so a consumed event shows up in `seen` as
  // well. True comes back for the one kind held in `consume`.
  bool ProcessEvent(ZGraphEditor&, ZInputEvent& event) override {
    seen.push_back(event.kind);
    return event.kind == consume;
  }
  // With the default of -1 the editor picks the cursor itself: the cursor test then gets 11 and 12
  // over the axes, and 6 once the item asks for it.
  int32_t GetCursor(ZGraphEditor&, int32_t, int32_t, ZStyleCursor*&) override { return cursor; }
  bool SaveState(ZXMLNode& node) override {
    node.SetAttribute("v", ZVariant::FromString(ZString::Int(value)));
    return true;
  }
  void LoadState(ZXMLNode& node) override {
    ZString text;
    // The default "-1" marks a load from a node without "v". A value that is still what the test
    // set therefore means that LoadState was not called at all.
    node.GetAttributeString(text, "v", ZString("-1"));
    value = std::stoi(Utf8Of(text));
  }
  void GetHelpText(ZXMLNode& node) override {
    if (!help) return;
    node.SetAttribute("controlname", ZVariant::FromString(ZString("Curve")));
    node.SetAttribute("control", ZVariant::FromString(ZString("Shows a curve.")));
    // The entry hangs below the node as a child, the same form in which the editor lists its own
    // entries; the help test tells the two apart by counting children.
    ZXMLNode* item = ZXMLNode::NewPooled(ZString("controlitem"));
    item->SetValue(ZVariant::FromString(ZString("Drag it.")));
    node.AppendChild(item);
  }
  std::vector<int32_t> seen;
  int32_t consume = -100;
  int32_t cursor = -1;
  int32_t value = 0;
  bool help = false;
};

class ZGraphEditorInput : public ZGraphTest {
protected:
  // A 500 x 400 plot at (41, 5): fractions land on whole pixels.
  CountingEditor* Make(uint32_t flags = ZGraphEditor::kDefaultFlags) {
    auto* e = new CountingEditor(window.get(), ZString("Graph"));
    e->SetFlag(kFlagAutomaticSize, false);
    // Size and layout rectangle have to agree: the rectangle is inclusive, so 0..546 by 0..422 is
    // 547 x 423. The flags are in place before UpdateLayout runs.
    e->size = ZPoint(547, 423);
    e->Flags = flags;
    e->UpdateLayout(ZRect(0, 0, 546, 422));
    return e;
  }
  // Fraction of the plot's width to a pixel: 0.2 gives 41 + 100 = 141, and 1.0 gives the right
  // edge, 541.
  static int32_t X(double f) { return 41 + int32_t(f * 500); }
  // Fractions grow upwards while pixels grow downwards, hence the subtraction from the bottom
  // edge: 0.3 gives 405 - 120 = 285.
  static int32_t Y(double f) { return 405 - int32_t(f * 400); }
  int32_t Send(ZGraphEditor* e, ZInputEvent event) { return e->ProcessEvent(event); }
};

TEST_F(ZGraphEditorInput, AnAltDragZoomsIntoTheRectangle) {
  CountingEditor* e = Make();
  // X and Y have these edges built in. If the layout changes, the test stops here instead of
  // failing on every fraction below.
  ASSERT_EQ(e->PlotRect, ZRect(41, 5, 541, 405));
  EXPECT_EQ(Send(e, Event(K::MouseLeftDown, X(0.2), Y(0.3), KeyStateAlt)), 1);
  EXPECT_TRUE(e->Flags & ZGraphEditor::kRubberBand);
  EXPECT_EQ(Send(e, Event(K::MouseMove, X(0.6), Y(0.8), KeyStateAlt)), 1);
  // The release comes without Alt: once the band has started, finishing it does not depend on the
  // modifier.
  EXPECT_EQ(Send(e, Event(K::MouseLeftUp, X(0.6), Y(0.8))), 1);
  EXPECT_FALSE(e->Flags & ZGraphEditor::kRubberBand);
  EXPECT_NEAR(e->ZoomerX->GetStart(), 0.2, 1e-12);
  EXPECT_NEAR(e->ZoomerX->GetLength(), 0.4, 1e-12);
  // The Y zoomer counts from the top, the zoom window from the bottom. The band covers 0.3 to 0.8,
  // so the zoomer starts at 1 - 0.8 = 0.2 with length 0.5.
  EXPECT_NEAR(e->ZoomerY->GetStart(), 0.2, 1e-12);
  EXPECT_NEAR(e->ZoomerY->GetLength(), 0.5, 1e-12);
  EXPECT_NEAR(e->GetZoomXStart(), 0.2, 1e-12);
  EXPECT_NEAR(e->GetZoomXEnd(), 0.6, 1e-12);
  EXPECT_NEAR(e->GetZoomYStart(), 0.3, 1e-12);
  EXPECT_NEAR(e->GetZoomYEnd(), 0.8, 1e-12);

  // A click without a drag changes nothing.
  Send(e, Event(K::MouseLeftDown, X(0.5), Y(0.5), KeyStateAlt));
  // The release is still consumed, although the zoom keeps the end at 0.6 from the drag before.
  EXPECT_EQ(Send(e, Event(K::MouseLeftUp, X(0.5), Y(0.5))), 1);
  EXPECT_NEAR(e->GetZoomXEnd(), 0.6, 1e-12);
}

TEST_F(ZGraphEditorInput, AltPressesOutsideThePlotOrWithShiftStartNothingAndReachTheItems) {
  CountingEditor* e = Make();
  ListeningItem item;
  e->AddGraph(item);
  // Pixel 20 lies left of the plot, whose left edge is 41.
  Send(e, Event(K::MouseLeftDown, 20, Y(0.5), KeyStateAlt));
  Send(e, Event(K::MouseLeftDown, X(0.5), Y(0.5), KeyStateAlt | KeyStateShift));
  EXPECT_EQ(e->Flags & (ZGraphEditor::kRubberBand | ZGraphEditor::kPanning), 0u);
  // Both presses arrive at the item because the editor took neither for a gesture of its own.
  EXPECT_EQ(item.seen, (std::vector<int32_t>{K::MouseLeftDown, K::MouseLeftDown}));
}

TEST_F(ZGraphEditorInput, AnAltCtrlDragPansAndKeepsTheGrabbedPointUnderThePointer) {
  CountingEditor* e = Make();
  e->ZoomerX->SetRange(0, 1, 0.2, 0.4, false);
  e->ZoomerY->SetRange(0, 1, 0.2, 0.5, false);
  // Carries the ranges just set on the zoomers over to the editor's zoom window, which the pan
  // starts from.
  e->OnZoomerChanged();
  // With the view at 0.2 and 0.4 wide, the middle of the plot is 0.2 + 0.5 * 0.4 = 0.4 on the
  // axis. That is the point being grabbed.
  Send(e, Event(K::MouseLeftDown, X(0.5), Y(0.5), KeyStateAlt | KeyStateCtrl));
  EXPECT_TRUE(e->Flags & ZGraphEditor::kPanning);
  Send(e, Event(K::MouseMove, X(0.25), Y(0.5), KeyStateAlt | KeyStateCtrl));
  // A quarter of the plot is 0.1 of the axis: the view moves right by it.
  EXPECT_NEAR(e->GetZoomXStart(), 0.3, 1e-12);
  // Still 0.4 on the axis, now under the pointer at a quarter of the plot: 0.3 + 0.1.
  EXPECT_NEAR(e->Selection[0], 0.3 + 0.25 * 0.4, 1e-12);
  Send(e, Event(K::MouseLeftUp, X(0.25), Y(0.5)));
  EXPECT_FALSE(e->Flags & ZGraphEditor::kPanning);
}

TEST_F(ZGraphEditorInput, WheelNotchesZoomOneStepAndShiftScrollsBySteps) {
  CountingEditor* e = Make();
  // One step in keeps 0.8 of the length, on both axes when the pointer is over the plot.
  EXPECT_EQ(Send(e, Wheel(120, X(0.5), Y(0.5))), 1);
  EXPECT_NEAR(e->ZoomerX->GetLength(), 0.8, 1e-12);
  EXPECT_NEAR(e->ZoomerY->GetLength(), 0.8, 1e-12);
  // A delta of 480 is still a single zoom step: 0.8 * 0.8 = 0.64, not four steps.
  EXPECT_EQ(Send(e, Wheel(480, X(0.5), Y(0.5))), 1);
  EXPECT_NEAR(e->ZoomerX->GetLength(), 0.64, 1e-12);
  EXPECT_NEAR(e->GetZoomXEnd() - e->GetZoomXStart(), 0.64, 1e-9);

  ZScrollBar* bar = e->ZoomerX->GetScrollBar();
  // Position and step are read before the scroll, so that the expected distance does not depend on
  // what the scroll changes.
  const int32_t before = bar->position, step = bar->GetLineStep();
  EXPECT_EQ(Send(e, Wheel(480, X(0.5), Y(0.5), KeyStateShift)), 1);
  // Unlike zooming, scrolling does use the size of the delta: 480 / 120 = 4 line steps.
  EXPECT_EQ(bar->position, before + 4 * step);
  EXPECT_NEAR(e->ZoomerX->GetLength(), 0.64, 1e-12);  // no zoom
  EXPECT_NEAR(e->GetZoomXStart(), e->ZoomerX->GetStart(), 1e-12);
  // A negative delta zooms out, and even -30 makes a whole step, from 0.64 back to 0.8.
  EXPECT_EQ(Send(e, Wheel(-30, X(0.5), Y(0.5))), 1);
  EXPECT_NEAR(e->ZoomerX->GetLength(), 0.8, 1e-12);
  // Alt leaves the wheel to the control.
  EXPECT_EQ(Send(e, Wheel(120, X(0.5), Y(0.5), KeyStateAlt)), 0);
}

TEST_F(ZGraphEditorInput, TheWheelOverTheLeftAxisZoomsYOnlyEvenLockedOrWithoutYZoom) {
  // Runs once with bit 0x8 and once without it; over the left axis the result has to be the same.
  for (uint32_t flags : {uint32_t(ZGraphEditor::kDefaultFlags), uint32_t(ZGraphEditor::kDefaultFlags & ~0x8u)}) {
    CountingEditor* e = Make(flags);
    *e->ZoomerY->lock = 1;
    // Pixel 20 is over the left axis, where neither the lock nor the cleared bit holds the Y zoom
    // back.
    Send(e, Wheel(120, 20, Y(0.5)));
    EXPECT_NEAR(e->ZoomerY->GetLength(), 0.8, 1e-12) << flags;
    EXPECT_NEAR(e->ZoomerX->GetLength(), 1.0, 1e-12);
    // Over the plot the locked zoomer stays.
    Send(e, Wheel(120, X(0.5), Y(0.5)));
    EXPECT_NEAR(e->ZoomerY->GetLength(), 0.8, 1e-12);
    // Each round builds its own editor in the same window, so this one goes before the next is
    // made.
    delete e;
  }
}

TEST_F(ZGraphEditorInput, AnItemThatConsumesTheWheelStopsTheZoom) {
  CountingEditor* e = Make();
  ListeningItem first, second;
  // Items are asked in the order they were added, so `first` can keep the wheel from `second` and
  // from the editor's zoom.
  first.consume = K::MouseWheel;
  e->AddGraph(first);
  e->AddGraph(second);
  EXPECT_EQ(Send(e, Wheel(120, X(0.5), Y(0.5))), 1);
  EXPECT_NEAR(e->ZoomerX->GetLength(), 1.0, 1e-12);
  EXPECT_TRUE(second.seen.empty());
  // Items that are not editable hear nothing.
  first.SetFlag(ZGraphItem::kEditable, false);
  Send(e, Wheel(120, X(0.5), Y(0.5)));
  // Still the one event from before. The second wheel passes `first` by and arrives at `second`.
  EXPECT_EQ(first.seen.size(), 1u);
  EXPECT_EQ(second.seen.size(), 1u);
}

TEST_F(ZGraphEditorInput, WithoutZoomFlagsThereIsNoRubberBandPanOrCrosshairRepaint) {
  CountingEditor* e = Make(ZGraphEditor::kDefaultFlags & ~0xCu);
  // Crosshair and readout are switched on so that a move would have a reason to repaint; the
  // cleared zoom bits must be what prevents it.
  e->Flags |= ZGraphEditor::kReadout | ZGraphEditor::kVerticalCrosshair;
  e->invalidations = 0;
  Send(e, Event(K::MouseLeftDown, X(0.5), Y(0.5), KeyStateAlt));
  Send(e, Event(K::MouseLeftDown, X(0.5), Y(0.5), KeyStateAlt | KeyStateCtrl));
  Send(e, Event(K::MouseMove, X(0.6), Y(0.5)));
  Send(e, Event(K::MouseLeftDoubleClick, X(0.5), Y(0.5), KeyStateAlt));
  EXPECT_EQ(e->Flags & 0x3u, 0u);
  EXPECT_EQ(e->invalidations, 0);
  EXPECT_NEAR(e->GetZoomXEnd(), 1.0, 1e-12);
  // With the zoom flags a move repaints for the crosshair.
  e->Flags |= ZGraphEditor::kXZoomer;
  Send(e, Event(K::MouseMove, X(0.6), Y(0.5)));
  // The count was 0 up to here, so this one request belongs to the single move.
  EXPECT_EQ(e->invalidations, 1);
}

TEST_F(ZGraphEditorInput, AltDoubleClicksZoomOutAndIn) {
  CountingEditor* e = Make();
  // The right button zooms in one step to 0.8, the left button zooms back out to 1.0.
  EXPECT_EQ(Send(e, Event(K::MouseRightDoubleClick, X(0.5), Y(0.5), KeyStateAlt)), 1);
  EXPECT_NEAR(e->ZoomerX->GetLength(), 0.8, 1e-12);
  EXPECT_EQ(Send(e, Event(K::MouseLeftDoubleClick, X(0.5), Y(0.5), KeyStateAlt)), 1);
  EXPECT_NEAR(e->ZoomerX->GetLength(), 1.0, 1e-12);
  // With another modifier it is not a zoom.
  Send(e, Event(K::MouseRightDoubleClick, X(0.5), Y(0.5), KeyStateAlt | KeyStateCtrl));
  EXPECT_NEAR(e->ZoomerX->GetLength(), 1.0, 1e-12);
}

TEST_F(ZGraphEditorInput, ArrowKeysScrollTheZoomersAndTheirReleasesAreConsumed) {
  CountingEditor* e = Make();
  // Zooming in first makes room to scroll; at full length the bars would have nowhere to go.
  Send(e, Wheel(120, X(0.5), Y(0.5)));
  ZScrollBar* x = e->ZoomerX->GetScrollBar();
  ZScrollBar* y = e->ZoomerY->GetScrollBar();
  const int32_t x0 = x->position, y0 = y->position;
  // 0x27 moves the X bar one line forwards, 0x26 moves the Y bar one line back. Neither touches
  // the other bar.
  EXPECT_EQ(Send(e, Key(K::KeyDown, 0x27)), 1);
  EXPECT_EQ(x->position, x0 + x->GetLineStep());
  EXPECT_EQ(Send(e, Key(K::KeyDown, 0x26)), 1);
  EXPECT_EQ(y->position, y0 - y->GetLineStep());
  EXPECT_NEAR(e->GetZoomXStart(), e->ZoomerX->GetStart(), 1e-12);  // the change reached the zoom window
  // The release is consumed even without a press before it, while that of a key the editor does
  // not use is left to others.
  EXPECT_EQ(Send(e, Key(K::KeyUp, 0x28)), 1);
  EXPECT_EQ(Send(e, Key(K::KeyUp, 0x41)), 0);
}

TEST_F(ZGraphEditorInput, CursorsFollowTheDragTheItemsTheModifiersAndTheAxes) {
  CountingEditor* e = Make(ZGraphEditor::kDefaultFlags & ~0x8u);
  ZStyleCursor* cursor = nullptr;
  ListeningItem item;
  e->AddGraph(item);
  service->keys = KeyStateAlt;
  // Without bit 0x8, Alt alone does not bring up the rubber band's cursor, 2. Alt with Ctrl still
  // shows the panning cursor, 9.
  EXPECT_NE(e->GetCursorAt(X(0.5), Y(0.5), cursor), 2);
  service->keys = KeyStateAlt | KeyStateCtrl;
  EXPECT_EQ(e->GetCursorAt(X(0.5), Y(0.5), cursor), 9);
  service->keys = 0;
  EXPECT_EQ(e->GetCursorAt(20, Y(0.5), cursor), 11);
  EXPECT_EQ(e->GetCursorAt(X(0.5), 410, cursor), 12);
  item.cursor = 6;
  // Same place as the 11 above: an item's cursor goes before the axis cursor.
  EXPECT_EQ(e->GetCursorAt(20, Y(0.5), cursor), 6);
  e->Flags |= ZGraphEditor::kRubberBand;
  // A drag in progress goes before the item, which still asks for 6.
  EXPECT_EQ(e->GetCursorAt(X(0.5), Y(0.5), cursor), 2);
  e->Flags |= ZGraphEditor::kPanning;
  // Both drag flags are set by now, and panning wins.
  EXPECT_EQ(e->GetCursorAt(X(0.5), Y(0.5), cursor), 9);
}

TEST_F(ZGraphEditorInput, ItemsStoreIntoNumberedChildrenAndMissingOnesLoadNothing) {
  CountingEditor* e = Make();
  ListeningItem a, b, c;
  a.value = 10;
  b.value = 20;
  c.value = 30;
  e->AddGraph(a);
  e->AddGraph(b);
  e->AddGraph(c);
  ZXMLNode state(ZString("state"));
  EXPECT_TRUE(e->SaveState(state));
  for (const char* name : {"graph0", "graph1", "graph2"}) EXPECT_NE(state.FindSubItem(ZString(name)), nullptr) << name;
  state.FindSubItem(ZString("graph1"))->Delete();
  // Cleared so that 10 and 30 can come from nowhere but the stored nodes.
  a.value = b.value = c.value = 0;
  e->LoadState(state);
  EXPECT_EQ(a.value, 10);
  // Neither 20 nor -1: no load took place for `b`. The third item still finds "graph2", since
  // children are looked up by name and not by position.
  EXPECT_EQ(b.value, 0);
  EXPECT_EQ(c.value, 30);
}

TEST_F(ZGraphEditorInput, HelpListsTheEditorsEntriesThenEachVisibleItemsSection) {
  CountingEditor* e = Make();
  ListeningItem curve, hidden;
  curve.help = hidden.help = true;
  hidden.SetFlag(ZGraphItem::kVisible, false);
  e->AddGraph(curve);
  e->AddGraph(hidden);
  ZXMLNode node(ZString("help"));
  e->GetHelpText(node);
  ZString name, info;
  node.GetAttributeString(name, "controlname", ZString());
  node.GetAttributeString(info, "info", ZString());
  EXPECT_EQ(name, ZString("Graph editor"));
  int items = 0;
  for (ZXMLNode* child = node.GetFirstChild(); child; child = child->GetNext()) items += child->GetName() == ZString("controlitem");
  // The four are the editor's own entries. The curve's "Drag it." is not among them but goes into
  // the info text, and the hidden item adds nothing.
  EXPECT_EQ(items, 4);
  EXPECT_EQ(Utf8Of(info), "<header1>Curve</header1>Shows a curve.<li>Drag it.</li>");
}

TEST_F(ZGraphEditorInput, ResetFiresTheEventThenResetsEveryItem) {
  struct Resettable : ZGraphItem {
    void ResetState(ZGraphEditor&) override { ++resets; }
    int resets = 0;
  };
  struct Counter : ZEventReceiver {
    void On(const ZControlEventInfo&) { ++fired; }
    int fired = 0;
  };
  CountingEditor* e = Make();
  Resettable a, b;
  e->AddGraph(a);
  e->AddGraph(b);
  Counter counter;
  e->resetEvent.Subscribe(&counter, &Counter::On);
  e->ResetState();
  EXPECT_EQ(counter.fired, 1);
  // Both items are reset once by the one call.
  EXPECT_EQ(a.resets + b.resets, 2);
}

TEST_F(ZGraphEditorInput, DocumentationReachesTheItemsOneLevelDeeperUnlessTheModeIsTwo) {
  struct Documented : ZGraphItem {
    void ExportDocumentation(ZGraphEditor&, ZDocumentationContext& context) override { depths.push_back(context.Depth); }
    std::vector<int32_t> depths;
  };
  struct Counter : ZEventReceiver {
    void On(const ZGraphDocumentationInfo& info) { depth = info.context->Depth, ++fired; }
    int fired = 0;
    // Starts at a depth the test does not use, so the 3 below must come from the event.
    int32_t depth = -1;
  };
  CountingEditor* e = Make();
  Documented a, b;
  e->AddGraph(a);
  e->AddGraph(b);
  Counter counter;
  e->documentationEvent.Subscribe(&counter, &Counter::On);
  ZDocumentationContext context;
  context.Depth = 3;
  e->ExportDocumentation(context);
  // A vector of exactly one 4: each item was visited once, at depth 3 + 1, while the event sees
  // the caller's depth of 3.
  EXPECT_EQ(a.depths, std::vector<int32_t>{4});
  EXPECT_EQ(b.depths, std::vector<int32_t>{4});
  EXPECT_EQ(counter.fired, 1);
  EXPECT_EQ(counter.depth, 3);
  // The mode is shared state reached through a reference. It is put back right after the call,
  // ahead of the checks, so later tests find it unchanged.
  const int32_t mode = DocumentationMode();
  DocumentationMode() = 2;
  e->ExportDocumentation(context);
  DocumentationMode() = mode;
  // In mode 2 the items are left out, but the event still fires.
  EXPECT_EQ(a.depths.size(), 1u);
  EXPECT_EQ(counter.fired, 2);
}

} // namespace
