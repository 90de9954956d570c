// The band graph item headless: its transform, what it paints for each kind of band, the
// hint, and mouse editing through event tables.
#include "plugin/equalizer/ZEqualizerBandGraph.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/core/string/ZValueTexts.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/equalizer/testing/ZEqualizerGraphTesting.h"
#include "plugin/equalizer/testing/ZEqualizerTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

namespace {

using K = ZEqualizerBandGraph;
namespace E = ZInputEventKind;

std::string Utf8(const ZString& s) { return Utf8Of(s); }

// A graph on a 300 x 240 plot: 100 pixels per decade (20 Hz at 0), 5 pixels per dB
// (0 dB at row 120).
struct Rig : ZEventReceiver {
  explicit Rig(bool dynamics = false) {
    graph.BandDynamics = dynamics;
    graph.HandleFlags = dynamics ? 0x7f : 0x7e;
    graph.FiltersChanged = &changed;
    graph.ListenedBand = &listened;
    graph.ListenActive = &listenActive;
    view.Add(graph);
    view.Layout(ZRect(0, 0, 300, 240));
    bitmap.SetSize(301, 241);
    graph.OnBandChanged.Subscribe(this, &Rig::Changed);
    graph.OnBandSwitched.Subscribe(this, &Rig::Switched);
    graph.OnTypeMenu.Subscribe(this, &Rig::TypeMenu);
    graph.OnPointSelected.Subscribe(this, &Rig::Selected);
  }
  ~Rig() override { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
  ZEqualizerBand& Add(double x, double y, bool enabled = true) {
    auto band = std::make_unique<ZEqualizerBand>();
    band->Frequency = x;
    band->Gain = y;
    band->Enabled = enabled;
    band->CopyToProcessing();
    graph.Bands.Append(std::move(band));
    return graph.Bands[graph.Bands.Count() - 1];
  }
  int32_t Px(int32_t i) { return int32_t(graph.PixelX(graph.Bands[i].Frequency)); }
  int32_t Py(int32_t i) { return int32_t(graph.PixelY(graph.Bands[i].Gain)); }
  bool Send(int32_t kind, int32_t x, int32_t y, uint8_t keys = 0, int32_t wheel = 0) {
    return view.ProcessEvent(ZGraphEvent(kind, x, y, keys, wheel));
  }
  ZEqualizerTestDrawer& Paint() {
    drawer = std::make_unique<ZEqualizerTestDrawer>(bitmap);
    bitmap.Fill(ZColor(0, 0, 0, 255));
    view.Paint(*drawer);
    return *drawer;
  }
  void Changed(const ZEqualizerBandEvent& e) { changes.push_back(e.band); }
  void Switched(const ZEqualizerBandEvent& e) { switches.push_back(e.band); }
  void TypeMenu(const ZEqualizerBandEvent& e) { menus.push_back(e.band); }
  void Selected(const ZEqualizerBandEvent& e) { selections.push_back(e.band); }

  ZEqualizerTestView view;
  ZEqualizerBandGraph graph;
  ZBitmap bitmap;
  std::unique_ptr<ZEqualizerTestDrawer> drawer;
  uint8_t changed = 0;
  int32_t listened = -1;
  bool listenActive = false;
  std::vector<int32_t> changes, switches, menus, selections;
};

// Rectangles of the handle form: 7 high and 3 wide (width), or 7 wide and 3 high (depth).
std::vector<ZEqualizerTestDrawer::Call> Handles(const ZEqualizerTestDrawer& d, bool width) {
  std::vector<ZEqualizerTestDrawer::Call> out;
  for (const auto& c : d.Of("rect"))
    if ((width && c.c - c.a == 2 && c.d - c.b == 6) || (!width && c.c - c.a == 6 && c.d - c.b == 2)) out.push_back(c);
  return out;
}

TEST(ZEqualizerBandGraphTransform, MapsTheRangesOntoThePlot) {
  // Plot 100 wide, 50 high, ranges 0..1: x scale 100, y scale -50; with the view window
  // 0.25 .. 0.5 followed, 0.25 is the left edge.
  ZEqualizerTestView view;
  ZEqualizerBandGraph graph;
  graph.Bands.MinX = graph.Bands.MinY = 0.0;
  graph.Bands.MaxX = graph.Bands.MaxY = 1.0;
  view.Add(graph);
  view.Layout(ZRect(0, 0, 100, 50));
  ASSERT_TRUE(graph.Mapping.Valid);
  EXPECT_DOUBLE_EQ(graph.Mapping.Map.scaleX, 100.0);
  EXPECT_DOUBLE_EQ(graph.Mapping.Map.unscaleX, 0.01);
  EXPECT_DOUBLE_EQ(graph.Mapping.Map.scaleY, -50.0);
  EXPECT_DOUBLE_EQ(graph.PixelY(1.0), 0.0);
  view.Editor.SetZoomWindows(0.25, 0.25, 0.0, 1.0);
  view.Layout(ZRect(0, 0, 100, 50));
  EXPECT_DOUBLE_EQ(graph.PixelX(0.25), 0.0);
  EXPECT_DOUBLE_EQ(graph.PixelX(0.5), 100.0);
}

TEST(ZEqualizerBandGraphTransform, AnEmptyGeometryPaintsAndHitsNothing) {
  Rig rig;
  rig.Add(3.0, 0.0);
  const double before = rig.graph.PixelX(3.0);
  for (const ZRect& client : {ZRect(0, 0, 0, 100), ZRect(0, 0, 100, 0), ZRect(10, 10, 5, 5)}) {
    rig.view.Layout(client);
    EXPECT_FALSE(rig.graph.Mapping.Valid);
    EXPECT_DOUBLE_EQ(rig.graph.PixelX(3.0), before);  // the previous transform stays
    EXPECT_TRUE(rig.Paint().calls.empty());
    EXPECT_FALSE(rig.Send(E::MouseLeftDown, 0, 0));
    EXPECT_EQ(rig.view.GetCursor(0, 0), -1);
  }
  rig.view.Layout(ZRect(0, 0, 300, 240));
  rig.graph.Bands.MaxY = rig.graph.Bands.MinY;  // an empty range
  rig.view.Layout(ZRect(0, 0, 300, 240));
  EXPECT_FALSE(rig.graph.Mapping.Valid);
  EXPECT_TRUE(rig.Paint().calls.empty());
}

TEST(ZEqualizerBandGraphPaint, NoBandsLeaveTheDrawerAlone) {
  Rig rig;
  EXPECT_TRUE(rig.Paint().calls.empty());
}

TEST(ZEqualizerBandGraphPaint, ADisabledBandIsAFaintMarkerOnly) {
  Rig rig;
  rig.Add(3.0, 0.0, false);
  const ZEqualizerTestDrawer& d = rig.Paint();
  EXPECT_TRUE(d.Of("rect").empty());  // no guides, no handles
  const auto circles = d.Of("circle");
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].a, 170);
  EXPECT_EQ(circles[0].b, 120);
  EXPECT_EQ(circles[0].c, 8);
  // Item alpha 255: base (255 x 51) >> 8 = 50, point alpha ((255 + 1) x ((50 x 256) >> 8)) >> 8.
  EXPECT_EQ(circles[0].colour >> 24, 50u);
  // The clip is the outer plot, then the item area, and both are restored.
  const auto clips = d.Of("clip");
  ASSERT_EQ(clips.size(), 4u);
  EXPECT_EQ(clips.back().c, rig.drawer->GetClipRect().right);
}

TEST(ZEqualizerBandGraphPaint, WidthHandlesSitAtTheWidthOffset) {
  Rig rig;
  rig.Add(3.0, 0.0);  // default width: 18 + 0.8746 x 40 = 52.98, 53 pixels
  auto handles = Handles(rig.Paint(), true);
  ASSERT_EQ(handles.size(), 2u);
  EXPECT_EQ(handles[0].a + 1, 170 - 53);
  EXPECT_EQ(handles[1].a + 1, 170 + 53);
  EXPECT_EQ(handles[0].b, 117);
  EXPECT_TRUE(Handles(*rig.drawer, false).empty());  // no depth handles without dynamics
  // Types without a width show none: "LowPass6" here, "LowSlope" with band dynamics.
  rig.graph.Bands[0].Type = 6;
  EXPECT_TRUE(Handles(rig.Paint(), true).empty());
  Rig dynamic(true);
  dynamic.Add(3.0, 0.0).Type = 8;
  EXPECT_TRUE(Handles(dynamic.Paint(), true).empty());
  // The point radius and handle offsets follow the style's scaling.
  Rig scaled;
  scaled.view.scale = 2.0;
  scaled.Add(3.0, 0.0);
  handles = Handles(scaled.Paint(), true);
  ASSERT_EQ(handles.size(), 0u);  // 6 x 14 at scale 2
  EXPECT_EQ(scaled.drawer->Of("circle")[0].c, 16);
}

TEST(ZEqualizerBandGraphPaint, DepthHandlesOfADynamicPeak) {
  const struct {
    double depth;
    std::vector<int32_t> rows;  // handle centre rows
  } cases[] = {
      {12.0, {120 - 38}},       // one above at py - rnd(0.5 x 40 + 18)
      {0.0, {120 - 18, 120 + 18}},
      {-12.0, {120 + 38}},      // py + rnd(58 - 0.25 x 80)
  };
  for (const auto& c : cases) {
    Rig rig(true);
    rig.Add(3.0, 0.0).Dynamics.Depth = c.depth;
    std::vector<int32_t> rows;
    for (const auto& h : Handles(rig.Paint(), false)) rows.push_back(h.b + 1);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, c.rows) << c.depth;
  }
  Rig off(true);
  off.Add(3.0, 0.0).Dynamics.Enabled = false;
  EXPECT_TRUE(Handles(off.Paint(), false).empty());
}

TEST(ZEqualizerBandGraphPaint, OneSidedWidthHandles) {
  // s10 18, s50 58 at scale 1; the band at column 170.
  const struct {
    uint8_t flags;
    double width;
    std::vector<int32_t> columns;  // handle centres
  } cases[] = {
      {0x80 | 0x30 | 0x08, 0.5, {170 - 18, 170 + 18}},
      {0x80 | 0x30 | 0x08, 0.75, {170 + 38}},  // right only: rnd(0.25 x 2 x 40 + 18)
      {0x80 | 0x30 | 0x08, 0.25, {170 - 38}},  // left only: rnd(58 - 0.25 x 2 x 40)
      {0x80 | 0x10 | 0x08, 0.5, {170 - 38}},   // bit 4 only: the normal offset, left
      {0x80 | 0x20 | 0x08, 0.5, {170 + 38}},
      {0x30, 0.5, {}},                          // bit 3 clear: none shown
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.graph.HandleFlags = c.flags;
    rig.Add(3.0, 0.0).Width = c.width;
    std::vector<int32_t> columns;
    for (const auto& h : Handles(rig.Paint(), true)) columns.push_back(h.a + 1);
    std::sort(columns.begin(), columns.end());
    EXPECT_EQ(columns, c.columns) << int(c.flags) << " " << c.width;
  }
}

TEST(ZEqualizerBandGraphPaint, ABandBitmapIsItsMarker) {
  ZBitmap picture;
  picture.SetSize(10, 10);
  picture.Fill(ZColor(255, 0, 0, 255));
  Rig rig;
  rig.Add(3.0, 0.0).Bitmap = &picture;
  auto blits = rig.Paint().Of("blit");
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].a, 165);
  EXPECT_EQ(blits[0].c, 174);
  EXPECT_EQ(blits[0].colour, 255u);  // the base alpha
  EXPECT_TRUE(rig.drawer->Of("circle").empty());
  EXPECT_EQ(rig.graph.ScaledPointRadius, 5);  // half the picture, for the hit tests too
  // Scaled by the style, the picture is stretched around the point.
  Rig scaled;
  scaled.view.scale = 2.0;
  scaled.Add(3.0, 0.0).Bitmap = &picture;
  auto stretched = scaled.Paint().Of("stretch");
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_EQ(stretched[0].a, 160);
  EXPECT_EQ(stretched[0].c, 179);
}

TEST(ZEqualizerBandGraphPaint, SelectedBandsAreRinged) {
  Rig rig;
  rig.Add(3.0, 0.0).Selected = true;
  const auto masks = rig.Paint().Of("mask");
  ASSERT_EQ(masks.size(), 1u);
  EXPECT_EQ(masks[0].a, 170 - 16);  // R = 8 + 8
  EXPECT_EQ(masks[0].c, 170 + 16);
  EXPECT_EQ(rig.graph.RingMask.Width, 33);
  EXPECT_EQ(*rig.graph.RingMask.MaskAt(16, 16), 0);
  EXPECT_EQ(*rig.graph.RingMask.MaskAt(16 + 12, 16), 255);
}

TEST(ZEqualizerBandGraphPaint, TheHintOfADraggedBand) {
  for (bool dynamic : {false, true}) {
    Rig rig(dynamic);
    rig.Add(3.0, 0.0).Dynamics.Depth = 12.0;
    ASSERT_TRUE(rig.Send(E::MouseLeftDown, rig.Px(0), rig.Py(0)));
    rig.Paint();
    ZString expected;
    rig.view.Editor.GetPointText(expected, 3.0, 0.0);
    std::string text = Utf8(expected) + "\nQ 0.71";
    if (dynamic) text += "\nDynamic gain +12.00 dB";
    EXPECT_EQ(Utf8(rig.view.Hint), text);
    EXPECT_EQ(rig.view.Crosshair, ZPoint(170, 120));
  }
}

TEST(ZEqualizerBandGraphMouse, WheelNotchesChangeTheWidth) {
  const struct {
    int32_t delta;
    uint8_t keys;
    double change;
  } cases[] = {{120, 0, 0.025}, {60, 0, 0.025}, {-120, 0, -0.025}, {240, 0, 0.05},
               {120, KeyStateCtrl, 0.0005}, {0, 0, 0.0}};
  for (const auto& c : cases) {
    Rig rig;
    rig.Add(3.0, 0.0).Width = 0.5;
    EXPECT_TRUE(rig.Send(E::MouseWheel, rig.Px(0), rig.Py(0), c.keys, c.delta));
    EXPECT_NEAR(rig.graph.Bands[0].Width, 0.5 + c.change, 1e-12) << c.delta;
  }
  Rig rig;
  rig.Add(3.0, 0.0);
  EXPECT_FALSE(rig.Send(E::MouseWheel, rig.Px(0), rig.Py(0), KeyStateAlt, 120));
  EXPECT_FALSE(rig.Send(E::MouseWheel, rig.Px(0) + 40, rig.Py(0), 0, 120));
}

TEST(ZEqualizerBandGraphMouse, DraggingHandles) {
  // Width handles widen away from the point, on either side.
  for (int32_t side : {-1, 1}) {
    Rig rig;
    rig.Add(3.0, 0.0).Width = 0.5;
    const int32_t hx = rig.Px(0) + side * 38;
    ASSERT_TRUE(rig.Send(E::MouseLeftDown, hx, rig.Py(0)));
    EXPECT_TRUE(rig.Send(E::MouseMove, hx + side * 10, rig.Py(0)));
    EXPECT_NEAR(rig.graph.Bands[0].Width, 0.55, 1e-12) << side;
    EXPECT_EQ(rig.view.moves.back(), ZPoint(hx, rig.Py(0)));  // the pointer goes back
  }
  // A dynamic band's depth handle raises the depth upwards: 10 pixels, 2.4 dB.
  Rig rig(true);
  rig.Add(3.0, 0.0);
  ASSERT_TRUE(rig.Send(E::MouseLeftDown, rig.Px(0), rig.Py(0) - 18));
  EXPECT_TRUE(rig.Send(E::MouseMove, rig.Px(0), rig.Py(0) - 28));
  EXPECT_NEAR(rig.graph.Bands[0].Dynamics.Depth, 2.4, 1e-9);
}

TEST(ZEqualizerBandGraphMouse, ModifiersChooseTheAxes) {
  const struct {
    uint8_t keys;
    double dx, dy, dw;
  } cases[] = {
      {0, 0.3, -4.0, 0.0},                               // 30 right, 20 down
      {KeyStateShift, 0.0, -4.0, 0.0},                   // only vertically
      {KeyStateAlt, 0.3, 0.0, 0.0},                      // only horizontally
      {KeyStateCtrl, 30 * 3 * 0.0005, -20 * 48 * 0.0005, 0.0},  // fine, Y up with the mouse up
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.Add(3.0, 0.0).Width = 0.5;
    const double x0 = rig.graph.Bands[0].Frequency;
    ASSERT_TRUE(rig.Send(E::MouseLeftDown, rig.Px(0), rig.Py(0)));
    EXPECT_TRUE(rig.Send(E::MouseMove, rig.Px(0) + 30, rig.Py(0) + 20, c.keys));
    EXPECT_NEAR(rig.graph.Bands[0].Frequency - x0, c.dx, 1e-9) << int(c.keys);
    EXPECT_NEAR(rig.graph.Bands[0].Gain, c.dy, 1e-9) << int(c.keys);
    EXPECT_NEAR(rig.graph.Bands[0].Width, 0.5 + c.dw, 1e-12);
    EXPECT_EQ(rig.changed, 1);
  }
  // Alt and Shift: X follows the column, moving down widens.
  Rig rig;
  rig.Add(3.0, 0.0).Width = 0.5;
  ASSERT_TRUE(rig.Send(E::MouseLeftDown, rig.Px(0), rig.Py(0)));
  EXPECT_TRUE(rig.Send(E::MouseMove, 200, rig.Py(0) + 10, KeyStateAlt | KeyStateShift));
  EXPECT_NEAR(rig.graph.Bands[0].Frequency, 1.3010299956639813 + 2.0, 1e-9);
  EXPECT_NEAR(rig.graph.Bands[0].Width, 0.55, 1e-12);
  EXPECT_DOUBLE_EQ(rig.graph.Bands[0].Gain, 0.0);
  EXPECT_TRUE(rig.listenActive);
  // A type without a width holds both axes with both keys.
  rig.graph.Bands[0].Type = 6;
  EXPECT_TRUE(rig.Send(E::MouseMove, 250, rig.Py(0) + 30, KeyStateAlt | KeyStateShift));
  EXPECT_NEAR(rig.graph.Bands[0].Frequency, 3.3010299956639813, 1e-9);
}

TEST(ZEqualizerBandGraphMouse, CtrlDragOfAHundredPixelsAtFullView) {
  Rig rig;
  rig.Add(3.0, 0.0);
  const int32_t x = rig.Px(0), y = rig.Py(0);
  ASSERT_TRUE(rig.Send(E::MouseLeftDown, x, y));
  EXPECT_TRUE(rig.Send(E::MouseMove, x + 100, y, KeyStateCtrl));
  EXPECT_NEAR(rig.graph.Bands[0].Frequency, 3.15, 1e-9);
  ASSERT_EQ(rig.view.moves.size(), 1u);
  EXPECT_EQ(rig.view.moves[0], ZPoint(x, y));
  EXPECT_EQ(rig.graph.Slots[0].lastX, x);
}

TEST(ZEqualizerBandGraphMouse, ClickSelectAndRubberBand) {
  Rig rig;
  rig.Add(2.0, 0.0);
  rig.Add(3.0, 6.0);
  // A click and release on a point: OnBandChanged at the press and at the release.
  EXPECT_TRUE(rig.Send(E::MouseLeftDown, rig.Px(1), rig.Py(1)));
  EXPECT_EQ(rig.listened, 1);
  EXPECT_TRUE(rig.Send(E::MouseLeftUp, rig.Px(1), rig.Py(1)));
  EXPECT_EQ(rig.changes, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(rig.selections, std::vector<int32_t>{1});
  EXPECT_EQ(rig.listened, -1);
  // Shift adds band 0; a drag then moves both by the same amount.
  EXPECT_TRUE(rig.Send(E::MouseLeftDown, rig.Px(0), rig.Py(0), KeyStateShift));
  EXPECT_TRUE(rig.graph.Bands[0].Selected && rig.graph.Bands[1].Selected);
  EXPECT_TRUE(rig.Send(E::MouseMove, rig.Px(0) + 10, rig.Py(0)));
  EXPECT_NEAR(rig.graph.Bands[0].Frequency, 2.1, 1e-9);
  EXPECT_NEAR(rig.graph.Bands[1].Frequency, 3.1, 1e-9);
  rig.Send(E::MouseLeftUp, 0, 0);
  // A press on an empty spot clears the selection and starts a rubber band.
  EXPECT_FALSE(rig.Send(E::MouseLeftDown, 5, 5));
  EXPECT_FALSE(rig.graph.Bands[0].Selected || rig.graph.Bands[1].Selected);
  EXPECT_TRUE(rig.Send(E::MouseMove, rig.Px(1) + 2, rig.Py(0) + 2));
  EXPECT_TRUE(rig.graph.Bands[0].Selected && rig.graph.Bands[1].Selected);
  EXPECT_EQ(rig.Paint().Of("rect").size() > 0, true);
  rig.Send(E::MouseLeftUp, 0, 0);
  EXPECT_FALSE(rig.graph.Slots[0].rubberBand);
}

TEST(ZEqualizerBandGraphMouse, DoubleClicks) {
  Rig rig;
  rig.Add(2.0, 0.0, false);
  rig.Add(3.0, 10.0, false);
  // An empty spot at (3.0, 0 dB) enables the nearest disabled band: (2.0, 0) at 1, not 10.
  const int32_t x = int32_t(rig.graph.PixelX(3.0)), y = int32_t(rig.graph.PixelY(0.0));
  EXPECT_TRUE(rig.Send(E::MouseLeftDoubleClick, x, y));
  EXPECT_EQ(rig.switches, std::vector<int32_t>{0});
  EXPECT_TRUE(rig.graph.Bands[0].Enabled);
  EXPECT_NEAR(rig.graph.Bands[0].Frequency, 3.0, 0.01);
  EXPECT_EQ(rig.graph.Slots[0].draggedBand, 0);  // the following moves drag it
  rig.Send(E::MouseLeftUp, x, y);
  // On a point the band switches.
  EXPECT_TRUE(rig.Send(E::MouseLeftDoubleClick, x, y));
  EXPECT_FALSE(rig.graph.Bands[0].Enabled);
  // With every band enabled an empty spot does nothing.
  for (int32_t i = 0; i < 2; ++i) rig.graph.Bands[i].Enabled = true;
  EXPECT_FALSE(rig.Send(E::MouseLeftDoubleClick, 5, 230));
}

TEST(ZEqualizerBandGraphMouse, RightClicksAskForTheTypeMenuOrReset) {
  Rig rig;
  rig.Add(3.0, 0.0).Width = 0.3;
  const int32_t x = rig.Px(0), y = rig.Py(0);
  EXPECT_TRUE(rig.Send(E::MouseRightDown, x, y));
  EXPECT_TRUE(rig.Send(E::MouseRightUp, x, y));
  EXPECT_TRUE(rig.menus.empty());  // posted
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(rig.menus, std::vector<int32_t>{0});
  EXPECT_DOUBLE_EQ(rig.graph.Bands[0].Width, 0.3);
  EXPECT_TRUE(rig.changes.empty());
  // On the width zone the width goes back to its default.
  EXPECT_TRUE(rig.Send(E::MouseRightDown, x + 30, y));
  EXPECT_TRUE(rig.Send(E::MouseRightUp, x + 30, y));
  EXPECT_DOUBLE_EQ(rig.graph.Bands[0].Width, ZEqualizerBand::kDefaultWidth);
  // A right press on an empty spot and a release anywhere: nothing.
  EXPECT_FALSE(rig.Send(E::MouseRightDown, 5, 5));
  EXPECT_FALSE(rig.Send(E::MouseRightUp, x, y));
}

TEST(ZEqualizerBandGraphMouse, CancelEndsADragUnreported) {
  Rig rig;
  rig.graph.DisplayFlags &= uint8_t(~K::kReportAtOnce);  // changes collected to the release
  rig.Add(3.0, 0.0);
  ASSERT_TRUE(rig.Send(E::MouseLeftDown, rig.Px(0), rig.Py(0)));
  rig.changes.clear();
  EXPECT_TRUE(rig.Send(E::MouseMove, rig.Px(0) + 10, rig.Py(0)));
  EXPECT_TRUE(rig.changes.empty());
  const double moved = rig.graph.Bands[0].Frequency;
  EXPECT_FALSE(rig.Send(E::FocusLost, 0, 0));
  EXPECT_FALSE(rig.graph.Slots[0].Drags());
  EXPECT_FALSE(rig.Send(E::MouseMove, rig.Px(0) + 40, rig.Py(0)));
  EXPECT_DOUBLE_EQ(rig.graph.Bands[0].Frequency, moved);
  EXPECT_TRUE(rig.changes.empty());
}

TEST(ZEqualizerBandGraphMouse, CursorsOverPointsAndZones) {
  Rig rig(true);
  rig.Add(3.0, 0.0);
  const int32_t x = rig.Px(0), y = rig.Py(0);
  EXPECT_EQ(rig.view.GetCursor(x, y), 9);
  EXPECT_EQ(rig.view.GetCursor(x + 40, y), 12);
  EXPECT_EQ(rig.view.GetCursor(x, y - 30), 11);
  EXPECT_EQ(rig.view.GetCursor(5, 5), -1);
  rig.Send(E::MouseLeftDown, x, y);
  EXPECT_EQ(rig.view.GetCursor(5, 5), 13);
}

TEST(ZEqualizerBandGraphMouse, BadEventsAreLeftUnhandled) {
  Rig rig;
  const ZInputEvent odd[] = {ZGraphEvent(E::MouseLeftDown, INT_MIN, INT_MAX), ZGraphEvent(E::MouseWheel, 5, 5, 0, INT_MIN),
                             ZGraphEvent(E::MouseLeftDoubleClick, 5, 5), ZGraphEvent(E::MouseRightDown, 5, 5),
                             ZGraphEvent(E::MouseLeftDown, 5, 5, 0, 0, 99)};
  for (const ZInputEvent& e : odd) EXPECT_FALSE(rig.view.ProcessEvent(e));  // no bands
  rig.Add(3.0, 0.0);
  for (const ZInputEvent& e : odd) rig.view.ProcessEvent(e);
  EXPECT_FALSE(rig.view.ProcessEvent(ZGraphEvent(E::MouseLeftDown, INT_MIN, INT_MAX)));
  ZEqualizerBandGraph unlaid;
  ZEqualizerTestView view;
  view.Add(unlaid);  // never laid out
  unlaid.Bands.Resize(2);
  EXPECT_FALSE(view.ProcessEvent(ZGraphEvent(E::MouseLeftDown, 10, 10)));
  EXPECT_EQ(view.GetCursor(10, 10), -1);
}

TEST(ZEqualizerBandGraphMouse, AnEditIsDesignedAtTheNextFilterUpdate) {
  ZEqualizerRig rig(1);
  ZEqualizerBand& band = rig.Band(0);
  band.Gain = 6.0;
  band.CopyToProcessing();
  ZEqualizerTestView view;
  view.Add(rig.eq.BandGraph);
  view.Layout(ZRect(0, 0, 300, 240));
  rig.eq.Changed = 0;
  const int32_t x = int32_t(rig.eq.BandGraph.PixelX(band.Frequency)), y = int32_t(rig.eq.BandGraph.PixelY(6.0));
  ASSERT_TRUE(view.ProcessEvent(ZGraphEvent(E::MouseLeftDown, x, y)));
  ASSERT_TRUE(view.ProcessEvent(ZGraphEvent(E::MouseMove, x + 50, y)));
  EXPECT_EQ(rig.eq.Changed, 1);
  rig.eq.Changed = 0;
  rig.eq.UpdateFilters();
  ASSERT_EQ(rig.eq.StagesInUse, 1);
  EXPECT_NEAR(std::log10(rig.eq.Stages[0].Section.Frequency), band.Frequency, 1e-9);
  EXPECT_NEAR(band.Frequency, 3.5, 0.011);
}

} // namespace
