// The envelope graph: its geometry, its painting into a bitmap and its editing by synthetic
// events in a headless graph editor.
#include "library/gui/editors/ZEnvelopeGraph.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZZoomer.h"
#include "library/gui/testing/ZGraphTestSupport.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// Each limit is judged on its own: a minimum of 0 and a maximum of 1 are left out, so here only
// MaxX 0.5 and MinY -2 become attributes.
TEST(ZEnvelopeGraph, RangesAreSavedOnlyAwayFromTheUnitSquare) {
  ZXMLNode node(ZString("Graph"));
  double minX = 0.0, maxX = 0.5, minY = -2.0, maxY = 1.0;
  StoreGraphRanges(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, minX, maxX, minY, maxY);
  EXPECT_FALSE(node.HasAttribute(ZHashedString("MinX")));
  EXPECT_TRUE(node.HasAttribute(ZHashedString("MaxX")));
  EXPECT_TRUE(node.HasAttribute(ZHashedString("MinY")));
  EXPECT_FALSE(node.HasAttribute(ZHashedString("MaxY")));

  // The start value 9 is neither a default nor a saved value, so a limit that loading left alone
  // would show up.
  double a = 9.0, b = 9.0, c = 9.0, d = 9.0;
  StoreGraphRanges(ZXMLStoreContext{0, &node}, a, b, c, d);
  EXPECT_EQ(a, 0.0);  // missing: the default
  EXPECT_EQ(b, 0.5);
  EXPECT_EQ(c, -2.0);
  EXPECT_EQ(d, 1.0);
}

// MinX holds NaN and MaxY minus infinity, while MaxX and MinY are missing. Both kinds of gap must
// end in the defaults and replace the 5.0 put in beforehand.
TEST(ZEnvelopeGraph, RangesThatAreNotFiniteLoadAsTheDefaults) {
  ZXMLNode node(ZString("Graph"));
  ZVariant nan, infinite;
  nan.SetDouble(std::numeric_limits<double>::quiet_NaN());
  infinite.SetDouble(-std::numeric_limits<double>::infinity());
  node.SetAttribute(ZHashedString("MinX"), nan);
  node.SetAttribute(ZHashedString("MaxY"), infinite);
  double minX = 5.0, maxX = 5.0, minY = 5.0, maxY = 5.0;
  StoreGraphRanges(ZXMLStoreContext{0, &node}, minX, maxX, minY, maxY);
  EXPECT_EQ(minX, 0.0);
  EXPECT_EQ(maxX, 1.0);
  EXPECT_EQ(minY, 0.0);
  EXPECT_EQ(maxY, 1.0);
}

// Builds a point whose flags are exactly those given, so passing 0 also clears the default flags.
// The tests hand the pointer to Append and do not delete it themselves.
ZShapePoint* Point(double x, double y, uint8_t flags = ZShapePoint::kDefaultFlags, int32_t type = 1) {
  auto* p = new ZShapePoint(x, y, 0.0);
  p->Flags = flags;
  p->Type = type;
  return p;
}

// Checks the static geometry helpers without an editor, so the results are in envelope units and
// no pixel mapping takes part.
TEST(ZEnvelopeGraph, HandlesSitOnTheirSegmentOrWhereTheCurvatureSaysAndBarsMirrorAtTheEnds) {
  ZPointArray e;
  e.Append(Point(0.5, 0.2, ZShapePoint::kDefaultFlags, 0));  // "Mode 1"
  e.Append(Point(0.5, 0.8, ZShapePoint::kDefaultFlags, 3));  // same X; "Free 1"
  e.Append(Point(1.0, 0.0));
  ZPointArrayEvaluator evaluator;
  evaluator.Build(e, true, true);
  double x = 0, y = 0;
  // Both points share X 0.5, so the segment is vertical and the handle sits halfway up: (0.2 +
  // 0.8) / 2 = 0.5.
  ZEnvelopeGraph::ComputeCurvatureHandle(e, evaluator, 0, x, y);
  EXPECT_EQ(x, 0.5);
  EXPECT_DOUBLE_EQ(y, 0.5);
  e[1].CurvatureX = -1;  // on P
  e[1].Curvature = 1;    // on Q
  // The second segment runs from (0.5, 0.8) to (1.0, 0.0). CurvatureX -1 selects the X of its
  // start, 0.5, and Curvature 1 the Y of its end, 0.
  ZEnvelopeGraph::ComputeCurvatureHandle(e, evaluator, 1, x, y);
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_DOUBLE_EQ(y, 0.0);
  // The last point starts no segment, so it has no handle.
  EXPECT_FALSE(ZEnvelopeGraph::HasHandle(e, 2));

  // Two points at 0 and 1, the first smoothed fully without the proportional flag: its
  // bar runs from -0.5 to 0.5; with locked sides SmoothX2 is not read.
  ZPointArray two;
  // Half the gap to the neighbour is 0.5, and SmoothX1 of 1 uses all of it. There is no neighbour
  // on the left, so that side mirrors the right one.
  two.Append(Point(0, 0, ZShapePoint::kLockSides));
  two.Append(Point(1, 1, 0));
  two[0].SmoothX1 = 1;
  two[0].SmoothX2 = 0.25;
  double l = 0, r = 0;
  ZEnvelopeGraph::GetSmoothingExtent(two, 0, l, r);
  EXPECT_DOUBLE_EQ(l, -0.5);
  EXPECT_DOUBLE_EQ(r, 0.5);
  // With the sides unlocked the right side reads its own SmoothX2: half the gap, 0.5, times 0.25
  // gives 0.125.
  two[0].Flags = 0;
  ZEnvelopeGraph::GetSmoothingExtent(two, 0, l, r);
  EXPECT_DOUBLE_EQ(r, 0.125);
  // Proportional: the nearer neighbour sets a symmetric area.
  ZPointArray three;
  // The neighbours of the middle point are 0.2 and 0.8 away. Half of the nearer gap is 0.1, which
  // gives 0.2 - 0.1 and 0.2 + 0.1.
  three.Append(Point(0, 0, 0));
  three.Append(Point(0.2, 0, ZShapePoint::kSymmetricSmoothing));
  three.Append(Point(1, 0, 0));
  ZEnvelopeGraph::GetSmoothingArea(three, 1, l, r);
  EXPECT_DOUBLE_EQ(l, 0.1);
  EXPECT_DOUBLE_EQ(r, 0.3);
}

// A 400 x 400 plot at the window's origin: pixel = value × 400, Y upwards.
class ZEnvelopeGraphTest : public ZGraphTest {
protected:
  // Places an editor without extra flags over the plot and gives the envelope the unit square as
  // its range. The receiver is subscribed last, so whatever happens while the graph is added is
  // not recorded.
  void SetUp() override {
    ZGraphTest::SetUp();
    editor = MakeEditor(ZRect(0, 0, 400, 400), 0);
    graph.Points.MinX = graph.Points.MinY = 0;
    graph.Points.MaxX = graph.Points.MaxY = 1;
    editor->AddGraph(graph, true);
    graph.Points.PointsChanged.Subscribe(&changes, &Changes::On);
  }
  void TearDown() override {
    // Detaches the graph before the base fixture cleans up, because the graph is a member here and
    // outlives that step.
    editor->RemoveGraph(graph);
    ZGraphTest::TearDown();
  }
  int32_t Send(ZInputEvent event) { return editor->ProcessEvent(event); }
  // Px and Py turn envelope values into event coordinates for the unzoomed plot: the point (0.25,
  // 0.25) is at pixel (100, 300).
  static int32_t Px(double v) { return int32_t(v * 400); }
  static int32_t Py(double v) { return int32_t(400 - v * 400); }
  // Records the change events in order, with entry i of both lists belonging to the same event.
  // Tests compare the whole index list, so an extra event fails them as well as a missing one.
  struct Changes : ZEventReceiver {
    void On(const ZPointsChangedInfo& info) {
      indexes.push_back(info.index);
      senders.push_back(info.sender);
    }
    std::vector<int32_t> indexes;
    std::vector<void*> senders;
  } changes;

  ZGraphEditor* editor = nullptr;
  ZEnvelopeGraph graph;
};

// Checks it twice: the recording drawer must have seen no drawing calls, and the bitmap must still
// have its fill colour at every probed pixel.
TEST_F(ZEnvelopeGraphTest, AnEnvelopeWithoutPointsPaintsNothingAtAll) {
  bitmap.Fill(ZColor(1, 2, 3));
  ZGraphRecordingDrawer d(&bitmap, editor);
  graph.Paint(*editor, d);
  EXPECT_TRUE(d.fills.empty() && d.graphs.empty() && d.vertices.empty() && d.circles.empty());
  for (int32_t y = 0; y < 400; y += 7)
    for (int32_t x = 0; x < 700; x += 7) ASSERT_EQ(*bitmap.PixelAt(x, y) & 0xFFFFFF, 0x010203u);
}

// The five points cover the precedence of the colours: selected and locked together, fixed alone,
// fixed with permanent, locked alone, and no flags.
TEST_F(ZEnvelopeGraphTest, MarkersAreGreenWhenSelectedRedWhenLockedOrFixedBothWaysElseTheLineColour) {
  graph.ownColor = ZColor(0x40, 0x40, 0x40, 0xFF);
  ZPointArray& e = graph.Points;
  e.Append(Point(0.1, 0.5, ZShapePoint::kSelected | ZShapePoint::kLocked));
  e.Append(Point(0.3, 0.5, ZShapePoint::kFixed));
  e.Append(Point(0.5, 0.5, ZShapePoint::kFixed | ZShapePoint::kPermanent));
  e.Append(Point(0.7, 0.5, ZShapePoint::kLocked));
  e.Append(Point(0.9, 0.5, 0));
  bitmap.Fill(ZColor(0, 0, 0));
  ZGraphRecordingDrawer d(&bitmap, editor);
  graph.Paint(*editor, d);
  SaveShot("envelope_markers");
  // The markers come after the bars, in index order; the handles after them.
  std::vector<uint32_t> markers;
  // Markers are told from handles by size: a point radius of 3 gives a width of 6, a handle radius
  // of 4 gives 8.
  for (const auto& c : d.circles)
    if (c.rect.right - c.rect.left == 6) markers.push_back(c.color.GetValue());
  // The line's share of full alpha: 256 x 200 / 256 = 200.
  const uint32_t lineColor = ZColor(0x40, 0x40, 0x40, ((0xFF + 1) * 200) >> 8).GetValue();
  ASSERT_EQ(markers.size(), 5u);
  EXPECT_EQ(markers[0], 0xFF00FF00u);
  EXPECT_EQ(markers[1], lineColor);
  EXPECT_EQ(markers[2], 0xFFFF0000u);
  EXPECT_EQ(markers[3], 0xFFFF0000u);
  EXPECT_EQ(markers[4], lineColor);
  // In the bitmap: the selected point's centre is green, the fixed one's red.
  EXPECT_EQ(*bitmap.PixelAt(Px(0.1), Py(0.5)) & 0xFFFFFF, 0x00FF00u);
  // The probe is the centre of the marker, which covers the bar and the curve drawn there earlier.
  EXPECT_EQ(*bitmap.PixelAt(Px(0.5), Py(0.5)) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ZEnvelopeGraphTest, ATranslucentColourGivesLineAndFillTheirShares) {
  graph.ownColor = ZColor(0xFF, 0xFF, 0xFF, 0x80);
  graph.Points.Append(Point(0.0, 0.25));
  graph.Points.Append(Point(1.0, 0.75));
  ZGraphRecordingDrawer d(&bitmap, editor);
  graph.Paint(*editor, d);
  ASSERT_EQ(d.graphs.size(), 1u);
  // An alpha of 0x80 is 128, so the fill gets 129 x 100 / 256, cut to 50 or 0x32. The line gets
  // 129 x 200 / 256, cut to 100 or 0x64.
  EXPECT_EQ(d.graphs[0].color.alpha, 0x32);
  // The columns 0 to 400 are both included, which makes 401.
  EXPECT_EQ(d.graphs[0].count, 401);
  ASSERT_FALSE(d.vertices.empty());
  EXPECT_EQ(d.vertices[0].color.alpha, 0x64);
  // The editable curve starts and ends at the exact points.
  EXPECT_EQ(d.vertices.front().from.x, 0.0);
  // A value of 0.25 lies at 400 - 0.25 x 400 = 300.
  EXPECT_DOUBLE_EQ(d.vertices.front().from.y, 300.0);
  EXPECT_DOUBLE_EQ(d.vertices.back().from.x, 400.0);
  // Two points form one segment, and a segment is one polyline.
  EXPECT_EQ(d.polylines, 1);
}

// Both conditions leave Paint at the same early return, after the curve and before the bars,
// markers and handles. The absence of circles shows that it was taken.
TEST_F(ZEnvelopeGraphTest, DrawingModeAndReadOnlyItemsPaintOnlyFillAndCurve) {
  graph.Points.Append(Point(0.0, 0.25));
  graph.Points.Append(Point(1.0, 0.75));
  graph.Points.DrawingMode = true;
  ZGraphRecordingDrawer d(&bitmap, editor);
  graph.Paint(*editor, d);
  EXPECT_FALSE(d.graphs.empty());
  EXPECT_TRUE(d.circles.empty());
  graph.Points.DrawingMode = false;
  graph.SetFlag(ZGraphItem::kEditable, false);
  // Empties the recorder, so that the checks below see the second paint alone.
  d.Clear();
  graph.Paint(*editor, d);
  EXPECT_TRUE(d.circles.empty());
  EXPECT_EQ(d.vertices.front().from.x, 0.0);  // column samples only
  // One start vertex and 400 further columns. An editable curve would have one more, for its exact
  // end point.
  EXPECT_EQ(d.vertices.size(), 401u);
}

// A unit count has to lie in an accepted range before the editor gets a scale from it: 2 and 101
// give none, 3 does.
TEST_F(ZEnvelopeGraphTest, OverrideUnitsGiveTheEditorIntegerGridScales) {
  graph.Points.Append(Point(0.0, 0.25));
  graph.Points.Append(Point(1.0, 0.75));
  for (int32_t units : {2, 101}) {
    graph.Points.OverrideUnitsX = units;
    editor->RefreshLayout();
    EXPECT_EQ(editor->XScale, nullptr) << units;
  }
  graph.Points.OverrideUnitsX = 3;
  editor->Flags = ZGraphEditor::kXGrid | ZGraphEditor::kXLabelsBelow;
  editor->SubdivisionsX = 0;  // the major lines only
  editor->UpdateLayout(ZRect(0, 0, 400, 380));
  ASSERT_NE(editor->XScale, nullptr);
  ZGraphRecordingDrawer d(&bitmap, editor);
  editor->PaintGraph(d);
  // Three units span two equal steps across 0 to 1, so the lines fall at 0, 0.5 and 1 and carry
  // the labels 1 to 3.
  EXPECT_EQ(editor->GridValues[0], (std::vector<double>{0.0, 0.5, 1.0}));
  std::vector<std::string> labels;
  for (const auto& t : d.texts) labels.push_back(t.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(editor->AxesLock != nullptr, true);
}

// Fails at the first filled circle, which in Paint is the first point marker. By then the clip has
// been changed several times, so only unwinding can bring the caller's rectangle back.
class ThrowingDrawer : public ZGraphRecordingDrawer {
public:
  using ZGraphRecordingDrawer::ZGraphRecordingDrawer;
  void FillCircle(int32_t, int32_t, int32_t, ZColor, int32_t) override { throw std::runtime_error("drawer"); }
};

TEST_F(ZEnvelopeGraphTest, AThrowingDrawerLeavesTheClipRectangleAsItWas) {
  graph.Points.Append(Point(0.0, 0.25));
  graph.Points.Append(Point(1.0, 0.75));
  ThrowingDrawer d(&bitmap, editor);
  // A rectangle that differs from the plot, so a clip left behind by Paint cannot be mistaken for
  // it.
  d.SetClipRect(ZRect(10, 20, 300, 350));
  EXPECT_THROW(graph.Paint(*editor, d), std::runtime_error);
  EXPECT_EQ(d.GetClipRect(), ZRect(10, 20, 300, 350));
}

// ---- Editing -------------------------------------------------------------------------------

TEST_F(ZEnvelopeGraphTest, ARubberBandSelectsPointsOnItsBorderAndShiftAdds) {
  ZPointArray& e = graph.Points;
  e.Append(Point(0.25, 0.5));
  e.Append(Point(0.5, 0.5));
  e.Append(Point(0.75, 0.75));
  editor->RefreshLayout();
  ZGraphRecordingDrawer d(&bitmap, editor);
  graph.Paint(*editor, d);  // builds the evaluator
  // From (0.25, 0.25) to (0.5, 0.5): the first two lie on its edges.
  EXPECT_EQ(Send(Event(K::MouseLeftDown, Px(0.25), Py(0.25))), 1);
  // A press on an empty spot starts a band in slot 0, the slot of the ordinary mouse pointer.
  EXPECT_EQ(graph.GetSlot(0).kind, ZEnvelopeGraph::kDragBand);
  Send(Event(K::MouseMove, Px(0.5), Py(0.5)));
  Send(Event(K::MouseLeftUp, Px(0.5), Py(0.5)));
  EXPECT_TRUE(e[0].Flags & ZShapePoint::kSelected);
  EXPECT_TRUE(e[1].Flags & ZShapePoint::kSelected);
  EXPECT_FALSE(e[2].Flags & ZShapePoint::kSelected);
  // Shift keeps the selection and adds; a plain band replaces it.
  Send(Event(K::MouseLeftDown, Px(0.9), Py(0.9), KeyStateShift));
  // This band runs from the upper right to the lower left and encloses only the point at (0.75,
  // 0.75), so it also covers dragging against the axes.
  Send(Event(K::MouseMove, Px(0.7), Py(0.7), KeyStateShift));
  Send(Event(K::MouseLeftUp, Px(0.7), Py(0.7), KeyStateShift));
  // Two points from the first band and one from the second.
  EXPECT_EQ(e.CountSelected(), 3);
  Send(Event(K::MouseLeftDown, Px(0.9), Py(0.9)));
  Send(Event(K::MouseMove, Px(0.7), Py(0.7)));
  Send(Event(K::MouseLeftUp, Px(0.7), Py(0.7)));
  // Without Shift the first two lose their selection and only the third point keeps it.
  EXPECT_EQ(e.CountSelected(), 1);
  EXPECT_TRUE(changes.indexes.empty());  // selections are not edits
}

// The point starts at X 0.25 and is moved to 0.75, past the one at 0.5 but short of the one at
// 0.875. Its index therefore changes from 0 to 1 while the drag is going on.
TEST_F(ZEnvelopeGraphTest, DraggingAPointPastItsNeighbourResortsAndKeepsDraggingIt) {
  ZPointArray& e = graph.Points;
  e.Append(Point(0.25, 0.5));
  e.Append(Point(0.5, 0.25));
  e.Append(Point(0.875, 0.5));
  // Kept as a pointer because the index changes with the new order. The comparisons below show
  // that sorting moves the same object and does not copy it.
  ZShapePoint* dragged = &e[0];
  e.ChangeStamp = 5;
  Send(Event(K::MouseLeftDown, Px(0.25), Py(0.5)));
  EXPECT_EQ(graph.GetSlot(0).kind, ZEnvelopeGraph::kDragPoint);
  Send(Event(K::MouseMove, Px(0.75), Py(0.5)));
  EXPECT_EQ(&e[1], dragged);
  // The slot must follow to the new index, otherwise the next move would drag the neighbour.
  EXPECT_EQ(graph.GetSlot(0).index, 1);
  EXPECT_DOUBLE_EQ(dragged->X, 0.75);
  Send(Event(K::MouseMove, Px(0.8), Py(0.6)));
  EXPECT_EQ(&e[1], dragged);
  EXPECT_DOUBLE_EQ(dragged->X, 0.8);
  EXPECT_DOUBLE_EQ(dragged->Y, 0.6);
  // One change event per step, with the point's index, each stepping the counter once.
  EXPECT_EQ(changes.indexes, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(changes.senders[0], &graph);
  // Two moves step the counter from 5 to 7.
  EXPECT_EQ(e.ChangeStamp, 7);
  Send(Event(K::MouseLeftUp, Px(0.8), Py(0.6)));
  // The release adds no event, since both moves have already been posted.
  EXPECT_EQ(changes.indexes.size(), 2u);
}

// With live notification off, moves still change the point and its counter, but receivers hear of
// the drag once, at the release.
TEST_F(ZEnvelopeGraphTest, WithoutTheLiveOptionTheReleasePostsOnce) {
  graph.SetOption(ZEnvelopeGraph::kLiveNotify, false);
  ZPointArray& e = graph.Points;
  e.Append(Point(0.25, 0.5));
  e.Append(Point(0.75, 0.5));
  e.ChangeStamp = -7;  // the counter rule: below -1 restarts at 0
  Send(Event(K::MouseLeftDown, Px(0.25), Py(0.5)));
  Send(Event(K::MouseMove, Px(0.3), Py(0.5)));
  Send(Event(K::MouseMove, Px(0.35), Py(0.5)));
  EXPECT_TRUE(changes.indexes.empty());
  // The first move takes the counter from -7 to 0 and the second to 1, although nothing has been
  // posted yet.
  EXPECT_EQ(e.ChangeStamp, 1);
  Send(Event(K::MouseLeftUp, Px(0.35), Py(0.5)));
  // The single event carries -1 instead of the dragged point's index.
  EXPECT_EQ(changes.indexes, (std::vector<int32_t>{-1}));
  EXPECT_EQ(e.ChangeStamp, 2);
}

TEST_F(ZEnvelopeGraphTest, AltSnapsAPointToTheGridWithBothSnapsOff) {
  ZPointArray& e = graph.Points;
  e.OverrideUnitsX = 3;
  e.OverrideUnitsY = 5;
  e.Append(Point(0.25, 0.5));
  e.Append(Point(0.75, 0.5));
  editor->Flags = ZGraphEditor::kXGrid | ZGraphEditor::kYGrid;
  editor->SubdivisionsX = editor->SubdivisionsY = 0;  // the major lines only
  editor->RefreshLayout();
  ZGraphRecordingDrawer d(&bitmap, editor);
  editor->PaintGraph(d);  // the grid lines snapping uses
  Send(Event(K::MouseLeftDown, Px(0.25), Py(0.5)));
  Send(Event(K::MouseMove, Px(0.45), Py(0.3), KeyStateAlt));
  // The pointer is at (0.45, 0.3), and the nearest grid lines are 0.5 and 0.25.
  EXPECT_DOUBLE_EQ(e[0].X, 0.5);
  EXPECT_DOUBLE_EQ(e[0].Y, 0.25);
  // Without Alt the same drag follows the pointer again, so snapping is decided per move and not
  // at the press.
  Send(Event(K::MouseMove, Px(0.4), Py(0.3)));
  EXPECT_DOUBLE_EQ(e[0].X, 0.4);
}

// Shift slows a drag down: 100 pixels move the point by 0.01 of the visible range, where an
// ordinary drag across this plot would cover 0.25.
TEST_F(ZEnvelopeGraphTest, AFineDragMovesOneHundredthOfTheViewAndHoldsThePointer) {
  ZPointArray& e = graph.Points;
  e.Append(Point(0.25, 0.5));
  e.Append(Point(0.75, 0.5));
  ZStyleCursor* cursor = nullptr;
  Send(Event(K::MouseLeftDown, Px(0.25), Py(0.5)));
  Send(Event(K::MouseMove, Px(0.25) + 100, Py(0.5), KeyStateShift));
  EXPECT_NEAR(e[0].X, 0.26, 1e-12);
  EXPECT_DOUBLE_EQ(e[0].Y, 0.5);
  // The pointer is put back to where it was pressed, so a fine drag can go on without running into
  // the edge of the screen.
  ASSERT_EQ(service->warps.size(), 1u);
  EXPECT_EQ(service->warps[0], ZPoint(Px(0.25), Py(0.5)));
  EXPECT_EQ(graph.GetCursor(*editor, Px(0.25), Py(0.5), cursor), 13);
  // Zoomed to half the axis, the same move is half as far.
  Send(Event(K::MouseLeftUp, Px(0.25), Py(0.5)));
  editor->SetZoomWindows(0.0, 0.5, 0.0, 1.0);
  editor->RefreshLayout();
  // Px and Py assume the unzoomed plot, so the press position now comes from the graph's own
  // mapping.
  const int32_t x = int32_t(graph.ToPixelX(e[0].X)), y = int32_t(graph.ToPixelY(0.5));
  Send(Event(K::MouseLeftDown, x, y));
  Send(Event(K::MouseMove, x + 100, y, KeyStateShift));
  // Half the axis is visible, so 100 pixels are worth 0.5 x 0.01 = 0.005 and the point goes from
  // 0.26 to 0.265.
  EXPECT_NEAR(e[0].X, 0.265, 1e-9);
}

TEST_F(ZEnvelopeGraphTest, AFreeHandleFollowsThePointerInsideTheSegmentsBox) {
  ZPointArray& e = graph.Points;
  e.Append(Point(0.25, 0.25, ZShapePoint::kDefaultFlags, 3));  // "Free 1"
  e.Append(Point(0.75, 0.75));
  // Curvature runs from -1 to 1 across the box between the two points. That box has its centre at
  // 0.5 and a half width of 0.25, so 0.5 puts the handle at 0.5 + 0.5 x 0.25 = 0.625.
  e[0].CurvatureX = 0.5;
  e[0].Curvature = 0.5;
  // The handle at (0.625, 0.625).
  Send(Event(K::MouseLeftDown, Px(0.625), Py(0.625)));
  ASSERT_EQ(graph.GetSlot(0).kind, ZEnvelopeGraph::kDragHandle);
  Send(Event(K::MouseMove, Px(0.5), Py(0.5)));
  // The pointer is at the centre of the box, which is zero curvature in both directions.
  EXPECT_DOUBLE_EQ(e[0].CurvatureX, 0.0);
  EXPECT_DOUBLE_EQ(e[0].Curvature, 0.0);
  Send(Event(K::MouseMove, Px(0.75), Py(0.75)));
  EXPECT_DOUBLE_EQ(e[0].CurvatureX, 1.0);
  EXPECT_DOUBLE_EQ(e[0].Curvature, 1.0);
  // X 1.0 is right of the box and Y 0.0 below it, so the two values stop at 1 and -1.
  Send(Event(K::MouseMove, Px(1.0), Py(0.0)));  // beyond the box: limited
  EXPECT_DOUBLE_EQ(e[0].CurvatureX, 1.0);
  EXPECT_DOUBLE_EQ(e[0].Curvature, -1.0);
}

TEST_F(ZEnvelopeGraphTest, TheWheelStepsSmoothingByFiveHundredthsWithinZeroAndOne) {
  ZPointArray& e = graph.Points;
  e.Append(Point(0.25, 0.25));
  e.Append(Point(0.5, 0.5));
  e.Append(Point(0.75, 0.25));
  // A delta of 60 still gives a whole step of 0.05, and -240 gives two steps down. The next two
  // cases would reach 1.03 and -0.03 and are held at the limits, and a delta of 0 changes nothing.
  const struct {
    double before;
    int32_t delta;
    double after;
  } cases[] = {{0.0, 60, 0.05}, {0.3, -240, 0.2}, {0.98, 120, 1.0}, {0.02, -120, 0.0}, {0.5, 0, 0.5}};
  for (const auto& c : cases) {
    // Both sides start equal because the default flags lock them together, and the checks expect
    // them to stay equal.
    e[1].SmoothX1 = e[1].SmoothX2 = c.before;
    EXPECT_EQ(Send(Wheel(c.delta, Px(0.5), Py(0.5))), 1);
    EXPECT_NEAR(e[1].SmoothX1, c.after, 1e-12) << c.delta;
    EXPECT_NEAR(e[1].SmoothX2, c.after, 1e-12);  // locked sides
  }
  // With Ctrl the graph editor gets the wheel.
  EXPECT_EQ(graph.ProcessEvent(*editor, *std::make_unique<ZInputEvent>(Wheel(120, Px(0.5), Py(0.5), KeyStateCtrl))),
            false);
}

TEST_F(ZEnvelopeGraphTest, CtrlAAndDeleteActOnReleaseKeepingFixedPointsAndTheMinimumCount) {
  ZPointArray& e = graph.Points;
  e.Append(Point(0.1, 0.5, ZShapePoint::kFixed));
  e.Append(Point(0.3, 0.5, ZShapePoint::kLocked));
  e.Append(Point(0.5, 0.5, 0));
  e.Append(Point(0.7, 0.5, 0));
  e.Append(Point(0.9, 0.5, 0));
  // Five points and a minimum of three leave room for two deletions.
  graph.MinimumPointCount = 3;
  // The press is neither consumed nor acted on. The command runs when the key is released.
  EXPECT_EQ(Send(Key(K::KeyDown, 0x41, KeyStateCtrl)), 0);
  EXPECT_EQ(e.CountSelected(), 0);
  EXPECT_EQ(Send(Key(K::KeyUp, 0x41, KeyStateCtrl)), 1);
  EXPECT_EQ(e.CountSelected(), 5);
  // Four points stay selected, one more than could go even without the minimum, so the test sees
  // both the fixed point and the minimum stop a deletion.
  e[4].Flags &= uint8_t(~ZShapePoint::kSelected);
  EXPECT_EQ(Send(Key(K::KeyDown, 0x2E)), 0);
  EXPECT_EQ(e.Count(), 5);
  EXPECT_EQ(Send(Key(K::KeyUp, 0x2E)), 1);
  // The fixed one stays; the locked and the next go; then the minimum stops it.
  ASSERT_EQ(e.Count(), 3);
  EXPECT_EQ(e[0].X, 0.1);
  // The point at 0.7 was selected too, but it survives because removing those at 0.3 and 0.5
  // already brought the count down to three.
  EXPECT_EQ(e[1].X, 0.7);
  EXPECT_EQ(e[2].X, 0.9);
  // Both removals are reported by one event, with -1 because it does not belong to a single point.
  EXPECT_EQ(changes.indexes, (std::vector<int32_t>{-1}));
  // Nothing selected: not consumed.
  e.DeselectAll();
  EXPECT_EQ(Send(Key(K::KeyUp, 0x2E)), 0);
}

// Goes through the targets of a double click one after another: a removable point, an empty spot,
// a point that the minimum protects, and a curvature handle.
TEST_F(ZEnvelopeGraphTest, DoubleClicksRemoveAddAndResetCurvature) {
  ZPointArray& e = graph.Points;
  e.Append(Point(0.0, 0.0, ZShapePoint::kFixed | ZShapePoint::kPermanent));
  e.Append(Point(0.5, 0.5));
  e.Append(Point(1.0, 0.0, ZShapePoint::kFixed | ZShapePoint::kPermanent));
  ZGraphRecordingDrawer d(&bitmap, editor);
  graph.Paint(*editor, d);
  EXPECT_EQ(Send(Event(K::MouseLeftDoubleClick, Px(0.5), Py(0.5))), 1);
  // The two end points are left; the middle one was neither fixed nor permanent.
  EXPECT_EQ(e.Count(), 2);
  EXPECT_EQ(changes.indexes.back(), -1);
  // On an empty spot a new point; with the minimum reached the double click adds one
  // instead of removing.
  Send(Event(K::MouseLeftDoubleClick, Px(0.25), Py(0.75)));
  // The new point takes the pointer's position and is sorted between the two ends.
  ASSERT_EQ(e.Count(), 3);
  EXPECT_DOUBLE_EQ(e[1].X, 0.25);
  EXPECT_DOUBLE_EQ(e[1].Y, 0.75);
  // With the minimum reached the point stays; the bar test behind it takes the click and
  // resets the point's smoothing.
  graph.MinimumPointCount = 3;
  e[1].SmoothX1 = e[1].SmoothX2 = 0.5;
  Send(Event(K::MouseLeftDoubleClick, Px(0.25), Py(0.75)));
  EXPECT_EQ(e.Count(), 3);
  EXPECT_EQ(e[1].SmoothX1, 0.0);
  EXPECT_EQ(e[1].SmoothX2, 0.0);
  // On a handle: its curvature back to 0.
  e.Clear();
  e.Append(Point(0.0, 0.0, ZShapePoint::kDefaultFlags, 3));
  e.Append(Point(1.0, 1.0));
  // The segment's box runs from 0 to 1, so a curvature of 0.5 puts the handle at 0.5 + 0.5 x 0.5 =
  // 0.75, where the double click lands.
  e[0].CurvatureX = e[0].Curvature = 0.5;
  graph.MinimumPointCount = 0;
  changes.indexes.clear();
  Send(Event(K::MouseLeftDoubleClick, Px(0.75), Py(0.75)));
  EXPECT_EQ(e[0].CurvatureX, 0.0);
  EXPECT_EQ(e[0].Curvature, 0.0);
  // A handle belongs to the point that starts its segment, so the event names index 0.
  EXPECT_EQ(changes.indexes, (std::vector<int32_t>{0}));
}

// Draws one stroke with Ctrl held and compares the points that remain. It covers replacing old
// points, thinning straight runs, and keeping a point whose X is fixed.
TEST_F(ZEnvelopeGraphTest, AFreehandStrokeKeepsOnlyItsTurningPointsAndFixedPointsTakeItsHeight) {
  ZPointArray& e = graph.Points;
  e.Append(Point(0.5, 0.9));                     // replaced by the stroke
  e.Append(Point(0.625, 0.1, ZShapePoint::kFixed));  // X fixed: stays at the stroke's height
  editor->SetFlag(kFlagLeftPressed, true);       // the left button held since the press
  // Flat from x 100 to 200 at y 200, then up to (300, 100), 10 pixels per move.
  Send(Event(K::MouseLeftDown, 100, 200, KeyStateCtrl));
  // Twenty moves: ten along the flat part up to x 200, then ten that climb one pixel for each
  // pixel to the right.
  for (int32_t x = 110; x <= 300; x += 10) {
    const int32_t y = x <= 200 ? 200 : 200 - (x - 200);
    Send(Event(K::MouseMove, x, y, KeyStateCtrl));
  }
  std::vector<std::pair<double, double>> points;
  for (int32_t i = 0; i < e.Count(); ++i) points.push_back({e[i].X, e[i].Y});
  // Straight runs keep their ends: the start, the corner at x 200, the point before the
  // fixed one (the straightening never deletes the fixed point, so it does not reach
  // past it), the fixed point at the stroke's height, the end. The point at 0.5, 0.9 is
  // gone.
  const std::vector<std::pair<double, double>> expected = {
      {0.25, 0.5}, {0.5, 0.5}, {0.6, 0.6}, {0.625, 0.625}, {0.75, 0.75}};
  // In pixels the expected points are (100, 200), (200, 200), (240, 160), (250, 150) and (300,
  // 100). For example, x 240 gives 240 / 400 = 0.6 and y 160 gives (400 - 160) / 400 = 0.6.
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(points[i].first, expected[i].first, 1e-12) << i;
    EXPECT_NEAR(points[i].second, expected[i].second, 1e-12) << i;
  }
  // The fixed point is the original one with a new height, not a stroke point that happens to have
  // the same X.
  EXPECT_TRUE(e[3].Flags & ZShapePoint::kFixed);
  EXPECT_EQ(e[3].X, 0.625);
}

TEST_F(ZEnvelopeGraphTest, CursorsNameWhatThePointerIsOver) {
  ZPointArray& e = graph.Points;
  e.Append(Point(0.25, 0.25, ZShapePoint::kDefaultFlags, 3));
  e.Append(Point(0.75, 0.75, ZShapePoint::kFixed | ZShapePoint::kPermanent));
  // Puts the handle at (0.625, 0.625), clear of both points, so the point and the handle are
  // probed separately.
  e[0].CurvatureX = e[0].Curvature = 0.5;
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(graph.GetCursor(*editor, Px(0.25), Py(0.25), cursor), 9);
  EXPECT_EQ(graph.GetCursor(*editor, Px(0.625), Py(0.625), cursor), 4);
  // A point that cannot move in either direction must not show the cursor of a draggable one.
  EXPECT_NE(graph.GetCursor(*editor, Px(0.75), Py(0.75), cursor), 9);  // fixed both ways
  EXPECT_EQ(graph.GetCursor(*editor, Px(0.1), Py(0.9), cursor), 0);
  // GetCursor receives no event, so the test sets the modifier keys on the service.
  service->keys = KeyStateCtrl;
  EXPECT_EQ(graph.GetCursor(*editor, Px(0.1), Py(0.9), cursor), 6);
  service->keys = KeyStateAlt;
  EXPECT_EQ(graph.GetCursor(*editor, Px(0.25), Py(0.25), cursor), -1);
}

TEST_F(ZEnvelopeGraphTest, PointerIdsAboveFifteenAndFocusLossLeaveNoDrag) {
  ZPointArray& e = graph.Points;
  e.Append(Point(0.25, 0.5));
  e.Append(Point(0.75, 0.5));
  // Pointer ids 0 to 15 can drag. An id of 16 must be refused before it is used to pick a slot.
  ZInputEvent far = Event(K::MouseLeftDown, Px(0.25), Py(0.5));
  far.touchPointer = 16;
  EXPECT_FALSE(graph.ProcessEvent(*editor, far));
  Send(Event(K::MouseLeftDown, Px(0.25), Py(0.5)));
  EXPECT_GE(graph.GetSlot(0).index, 0);
  // Losing the focus ends the drag without a release event, and the slot's index goes back to -1,
  // which means that no drag is active.
  Send(Event(K::FocusLost, 0, 0));
  EXPECT_EQ(graph.GetSlot(0).index, -1);
}

TEST_F(ZEnvelopeGraphTest, TheViewStateCarriesTheWholeEnvelope) {
  graph.Points.Append(Point(0.25, 0.5));
  graph.Points.Append(Point(0.75, 0.125));
  ZXMLNode state(ZString("state"));
  EXPECT_TRUE(editor->SaveState(state));
  // Emptied before loading, so the two points found afterwards can only come from the saved node.
  graph.Points.Clear();
  editor->LoadState(state);
  ASSERT_EQ(graph.Points.Count(), 2);
  EXPECT_EQ(graph.Points[1].Y, 0.125);
}

// Paints into a bitmap whose clip leaves a guard band of `kGuard` all round.
class ZEnvelopeGraphGuardTest : public ZEnvelopeGraphTest {
protected:
  // The pattern is compared with all four bytes, so a change of alpha alone also counts as drawing
  // outside the clip.
  static constexpr uint32_t kGuard = 0x5A5A5A5Au;
  void PaintGuarded() {
    bitmap.Fill(ZColor::FromValue(kGuard));
    // Both edges of the clip are inclusive, so a border 20 pixels wide must stay untouched on all
    // sides of the 400 x 400 area, together with the rest of the bitmap to its right.
    bitmap.SetClipRect(ZRect(20, 20, 379, 379));
    ZDrawerToZBitmap d(&bitmap);
    graph.Paint(*editor, d);
    for (int32_t y = 0; y < 400; ++y)
      for (int32_t x = 0; x < 700; ++x) {
        if (x >= 20 && x <= 379 && y >= 20 && y <= 379) continue;
        // A failed ASSERT_EQ ends this helper but not the test that called it.
        ASSERT_EQ(*bitmap.PixelAt(x, y), kGuard) << x << "," << y;
      }
  }
};

// Feeds in coordinates that do not fit a pixel integer and values that are not numbers. Apart from
// the guard band nothing is asserted: the paints and events just have to come back.
TEST_F(ZEnvelopeGraphGuardTest, BadEnvelopesNeverDrawOutsideTheClip) {
  ZPointArray& e = graph.Points;
  // Points far outside the plot and one with NaN coordinates.
  e.Append(Point(-1e300, 1e300));
  e.Append(Point(0.5, std::numeric_limits<double>::quiet_NaN()));
  e.Append(Point(std::numeric_limits<double>::quiet_NaN(), 0.5));
  e.Append(Point(1e300, -1e300, ZShapePoint::kDefaultFlags, 11));
  PaintGuarded();
  // Equal limits: no usable mapping.
  e.MaxX = e.MinX = 0.5;
  // With equal limits the range has no width, so a division by it has no finite result.
  e.MaxY = e.MinY = 0.5;
  editor->RefreshLayout();
  PaintGuarded();
  Send(Event(K::MouseLeftDown, 200, 200));
  Send(Event(K::MouseMove, 250, 100));
  Send(Event(K::MouseLeftUp, 250, 100));
  // The smallest int32_t has no positive counterpart, so simply negating the delta would overflow.
  Send(Wheel(std::numeric_limits<int32_t>::min(), 200, 200));
  Send(Wheel(std::numeric_limits<int32_t>::max(), 200, 200));
}

TEST_F(ZEnvelopeGraphGuardTest, AHundredThousandPointsPaintWithinTheClip) {
  ZPointArray& e = graph.Points;
  // The heights cycle through 0, 1/6 and so on up to 1. About 250 points fall on each pixel
  // column, so most segments contain no column and SampleColumns has to pass them with empty runs.
  for (int32_t i = 0; i < 100000; ++i) e.Append(Point(i / 99999.0, (i % 7) / 6.0, 0));
  PaintGuarded();
  // Painting works on a copy and must leave the envelope's own points alone.
  EXPECT_EQ(e.Count(), 100000);
}

TEST_F(ZEnvelopeGraphTest, APaintAfterTheFirstAllocatesNothing) {
  for (int32_t i = 0; i < 50; ++i) graph.Points.Append(Point(i / 49.0, (i % 3) / 2.0));
  ZDrawerToZBitmap d(&bitmap);
  // The first paint sizes the copy, the samples and the polygon. The second has the same point
  // count and plot width, so it can reuse all three.
  graph.Paint(*editor, d);
  ZAllocationCounter counter;
  graph.Paint(*editor, d);
  EXPECT_EQ(counter.Count(), 0);
}

// The envelope has no points here, so the wheel reaches the editor's zoom. One event counts as one
// step however large its delta is.
TEST_F(ZEnvelopeGraphTest, HugeWheelDeltasZoomTheEditorOneStep) {
  editor->Flags = ZGraphEditor::kDefaultFlags;
  editor->UpdateLayout(ZRect(0, 0, 400, 400));
  EXPECT_EQ(Send(Wheel(std::numeric_limits<int32_t>::max(), 200, 200)), 1);
  // One step in shortens the visible part from 1 to 0.8, and one step out brings it back to 1.
  EXPECT_NEAR(editor->ZoomerX->GetLength(), 0.8, 1e-12);
  EXPECT_EQ(Send(Wheel(std::numeric_limits<int32_t>::min(), 200, 200)), 1);
  EXPECT_NEAR(editor->ZoomerX->GetLength(), 1.0, 1e-12);
}

} // namespace

namespace {

// Which envelope the item shows and whether it deletes it (a leak or a double free is
// what the sanitizer build reports here).
TEST(ZEnvelopeGraphOwnership, AForeignCurveOutlivesTheItemAndOwnCurvesGoWithIt) {
  // Declared outside the inner block, so that it outlives the item which shows it.
  ZPointArray foreign;
  foreign.SetLine(0.25, 0.75);
  const int32_t points = foreign.Count();
  {
    ZEnvelopeGraph graph;
    graph.CreateOwnPoints();
    ZPointArray* first = graph.GetEnvelope();
    // CreateOwnPoints makes a separate, empty curve and does not reuse the built-in Points member.
    ASSERT_NE(first, &graph.Points);
    EXPECT_EQ(first->Count(), 0);
    graph.CreateOwnPoints(); // the first own curve is deleted
    EXPECT_NE(graph.GetEnvelope(), nullptr);
    // The false leaves ownership with the test. The second own curve is no longer shown from here
    // on and must be freed by the item.
    graph.SetPointArray(&foreign, false);
    EXPECT_EQ(graph.GetEnvelope(), &foreign);
  }
  // Reading the count after the item is gone would touch freed memory if the item had deleted the
  // curve.
  EXPECT_EQ(foreign.Count(), points);
  {
    ZEnvelopeGraph graph;
    graph.SetPointArray(new ZPointArray, true); // handed over: deleted with the item
    // Replaces the curve that was just handed over, so both that one and the new one have to be
    // freed exactly once.
    graph.CreateOwnPoints();
  }
}

// An item can be left with no curve at all, and calls that normally read it must cope with the
// null pointer.
TEST(ZEnvelopeGraphOwnership, WithoutACurveNothingIsCountedOrChanged) {
  ZEnvelopeGraph graph;
  graph.SetPointArray(nullptr, false);
  EXPECT_EQ(graph.GetEnvelope(), nullptr);
  graph.NotifyChanged();
  // The start value -1 is not a limit of the default range, so the checks show that GetRange wrote
  // 0 and 1 itself.
  double x0 = -1, x1 = -1, y0 = -1, y1 = -1;
  graph.GetRange(x0, x1, y0, y1);
  EXPECT_EQ(x0, 0.0);
  EXPECT_EQ(x1, 1.0);
  std::vector<int32_t> targets;
  graph.CollectMenuTargets(targets);
  EXPECT_TRUE(targets.empty());
}

} // namespace
