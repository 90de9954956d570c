// The equaliser's response curves painted headless: rows against the engine's response,
// the Nyquist drop, channel switches, display ranges and a band's own curve.
#include "plugin/equalizer/EqShapeCurve.h"

#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/equalizer/testing/ZEqualizerGraphTesting.h"
#include "plugin/equalizer/testing/ZEqualizerTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One +12 dB "Peak" at 1 kHz, Q 0.71, both curves on an 800 x 300 plot (-24 .. +24 dB:
// 6.25 pixels per dB, 0 dB at row 150).
struct CurveRig {
  explicit CurveRig(double rate = 48000.0) : eq(1, rate) {
    ZEqualizerBand& band = eq.Band(0);
    band.Gain = 12.0;
    band.CopyToProcessing();
    view.Add(eq.eq.ShapeCurves[0]);
    view.Add(eq.eq.ShapeCurves[1]);
    view.Layout(ZRect(0, 0, 800, 300));
    // The right and bottom edges of the layout rectangle belong to the plot, so 0 to 800 needs 801
    // columns and 0 to 300 needs 301 rows.
    bitmap.SetSize(801, 301);
    bitmap.Fill(ZColor(0, 0, 0, 255));
  }
  EqShapeCurve& Curve(int32_t channel) { return eq.eq.ShapeCurves[channel]; }
  void Paint() {
    ZEqualizerTestDrawer drawer(bitmap);
    view.Paint(drawer);
  }
  // Drops the alpha byte, so that untouched opaque black reads as 0.
  uint32_t Pixel(int32_t x, int32_t y) { return *bitmap.PixelAt(x, y) & 0xFFFFFF; }

  ZEqualizerRig eq;
  ZEqualizerTestView view;
  ZBitmap bitmap;
};

TEST(EqShapeCurve, PeakRowsFollowTheEnginesResponse) {
  CurveRig rig;
  rig.Paint();  // designs the changed filters through the snapshot
  EqShapeCurve& curve = rig.Curve(0);
  ASSERT_EQ(curve.Points.Count(), 801);
  // The axis is log10 of the frequency, so 1 kHz is 3.0: (3.0 - 1.30103) / 3 * 800 is about
  // 453.06, column 453.
  const int32_t peak = int32_t(std::lround(curve.Mapping.Map.ToPixelX(3.0)));
  EXPECT_EQ(peak, 453);
  EXPECT_NEAR(curve.Points[peak].y, curve.Mapping.Map.ToPixelY(12.0), 1.0);
  // 12 dB at 6.25 pixels each lie 75 rows above the 0 dB row: 150 - 75 = 75.
  EXPECT_NEAR(curve.Points[peak].y, 75.0, 1.0);
  // Away from the peak there is no simple figure to expect, so these columns are held against the
  // equaliser's own response at the same frequency.
  for (int32_t column : {300, 520, 700}) {
    const double expected = curve.Mapping.Map.ToPixelY(rig.eq.eq.GetResponse(curve.Mapping.Map.FromPixelX(column), 0));
    EXPECT_NEAR(curve.Points[column].y, expected, 1.0) << column;
  }
  // The line at the top, the fill below it down to 0 dB, nothing above.
  const int32_t top = int32_t(std::lround(curve.Points[peak].y));
  EXPECT_NE(rig.Pixel(peak, top), 0u);
  EXPECT_NE(rig.Pixel(peak, 120), 0u);
  // The fill is blended at 0.4 and the line at full opacity, so the fill leaves a darker pixel on
  // the black ground.
  EXPECT_LT(rig.Pixel(peak, 120) & 0xFF, rig.Pixel(peak, top) & 0xFF);
  EXPECT_EQ(rig.Pixel(peak, 40), 0u);
  EXPECT_EQ(rig.Pixel(peak, 200), 0u);
}

TEST(EqShapeCurve, ColumnsAtHalfTheRateDropToTheBottom) {
  CurveRig rig(22050.0);
  rig.Paint();
  const EqShapeCurve& curve = rig.Curve(0);
  const double nyquist = curve.Mapping.Map.ToPixelX(std::log10(11025.0));
  // Half of 22050 Hz is 11025 Hz, whose log10 is about 4.0424: (4.0424 - 1.3010) / 3 * 800 is
  // about 731.
  EXPECT_NEAR(nyquist, 731.0, 0.1);
  // The first whole column past that point already sits on the lower limit: -24 dB is row 300.
  EXPECT_DOUBLE_EQ(curve.Points[732].y, 300.0);
  EXPECT_DOUBLE_EQ(curve.Points[800].y, 300.0);
  // Just before the drop the curve is still above row 200, which is -8 dB.
  EXPECT_LT(curve.Points[729].y, 200.0);
}

TEST(EqShapeCurve, EachChannelShowsItsOwnBands) {
  CurveRig rig;
  rig.eq.Band(0).ActiveOnChannel[1] = false;  // channel 0 only
  // The switch was written straight into the band, so the test raises Changed itself before
  // painting.
  rig.eq.eq.Changed = 1;
  rig.Paint();
  EXPECT_NEAR(rig.Curve(0).Points[453].y, 75.0, 1.0);
  // The only band is off on this channel, which leaves exactly 0 dB, hence the narrow tolerance.
  EXPECT_NEAR(rig.Curve(1).Points[453].y, 150.0, 1e-6);
}

TEST(EqShapeCurve, DisplayRanges) {
  CurveRig rig;
  const double twelve = 12.0;
  // The equaliser holds a pointer, not a copy, so the variable has to live through the paints
  // below.
  rig.eq.eq.DisplayRange = &twelve;
  rig.Paint();
  EXPECT_DOUBLE_EQ(rig.Curve(0).Mapping.RangeCopy.y0, -12.0);
  EXPECT_DOUBLE_EQ(rig.Curve(0).Mapping.RangeCopy.y1, 12.0);
  // The range is now 24 dB over 300 rows, 12.5 pixels per dB, so +12 dB reaches the top row: 150 -
  // 12 * 12.5 = 0.
  EXPECT_NEAR(rig.Curve(0).Points[453].y, 0.0, 1.0);
  // The range value is still set, but without symmetry the fixed pair is used instead.
  rig.eq.eq.SymmetricDisplayRange = false;
  rig.Paint();
  EXPECT_DOUBLE_EQ(rig.Curve(0).Mapping.RangeCopy.y0, -60.0);
  EXPECT_DOUBLE_EQ(rig.Curve(0).Mapping.RangeCopy.y1, 20.0);
}

TEST(EqShapeCurve, ADisabledBandsOwnCurveIsFlatWithoutFill) {
  CurveRig rig;
  EqShapeCurve own;
  own.Equalizer = &rig.eq.eq;
  own.Band = &rig.eq.Band(0);
  own.FillOpacity = 0.3f;
  // Both channel curves leave the view, so the pixels read below can come only from the band's own
  // curve.
  rig.view.Remove(rig.Curve(0));
  rig.view.Remove(rig.Curve(1));
  rig.view.Add(own);
  rig.Paint();
  EXPECT_NEAR(own.Points[453].y, 75.0, 1.0);  // enabled: the band alone
  rig.eq.Band(0).Enabled = false;
  rig.eq.eq.Changed = 1;
  // The first paint left a line and a fill in the bitmap, which would spoil the pixel checks
  // below.
  rig.bitmap.Fill(ZColor(0, 0, 0, 255));
  rig.Paint();
  for (int32_t i = 0; i < own.Points.Count(); ++i) ASSERT_DOUBLE_EQ(own.Points[i].y, 150.0) << i;
  EXPECT_EQ(own.StagesInUse, 0);
  // The line itself runs along row 150, so the rows checked lie on either side of it. Curve and
  // baseline coincide, which leaves nothing to fill.
  for (int32_t y : {100, 140, 160, 200}) EXPECT_EQ(rig.Pixel(453, y), 0u) << y;
}

TEST(EqShapeCurve, NothingOutsideTheClipAndNoRateKeepsTheShape) {
  CurveRig rig;
  rig.Paint();
  const double before = rig.Curve(0).Points[453].y;
  // A rate of 0 keeps the last snapshot.
  rig.eq.eq.SampleRate = 0.0;
  // A new snapshot would flatten the peak to row 150, so an unchanged point shows that the old one
  // was kept.
  rig.eq.Band(0).Gain = 0.0;
  rig.eq.Band(0).CopyToProcessing();
  rig.eq.eq.Changed = 1;
  rig.Paint();
  EXPECT_DOUBLE_EQ(rig.Curve(0).Points[453].y, before);
  // A clip outside the plot takes no snapshot and draws nothing.
  ZEqualizerTestDrawer drawer(rig.bitmap);
  // The plot ends at column 800, so its intersection with this clip is empty and PaintPart returns
  // early.
  drawer.SetClipRect(ZRect(900, 0, 950, 10));
  drawer.calls.clear();
  rig.view.Paint(drawer);
  EXPECT_TRUE(drawer.calls.empty());
}

} // namespace

namespace {

TEST(EqShapeCurve, AResponseFailureIsReportedAndTheFrameGoesOn) {
  CurveRig rig;
  // The filters are designed by this paint, so the value planted in stage 0 below is not
  // overwritten by a pending design.
  rig.Paint();
  ZEqualizerBandGraph& bands = rig.eq.eq.BandGraph;
  rig.view.Add(bands);
  rig.view.Layout(ZRect(0, 0, 800, 300));
  // A section whose coefficients are not numbers: "Complex division by zero."
  rig.eq.eq.Stages[0].Section.C1 = std::nan("");
  // Changed stays at 0 for the same reason: a redesign would replace the planted coefficient.
  rig.eq.eq.Changed = 0;
  ZReportRecorder reports;
  ZEqualizerTestDrawer drawer(rig.bitmap);
  const ZRect clip = drawer.GetClipRect();
  rig.view.Paint(drawer);
  ASSERT_EQ(reports.Count(), 2u);  // both curves
  EXPECT_EQ(reports.Reports()[0], u"SYSTEM EXCEPTION! ZGraphEditor::Paint");
  EXPECT_EQ(drawer.Of("circle").size(), 1u);  // the band item still painted
  // The exception leaves PaintPart while its clip guard is active, and unwinding gives the old
  // clip back.
  EXPECT_EQ(drawer.GetClipRect().left, clip.left);
  EXPECT_EQ(drawer.GetClipRect().right, clip.right);
}

} // namespace

namespace {

TEST(EqShapeCurve, EachBandsOwnCurveShowsThatBandAlone) {
  ZEqualizerRig two(2);
  two.Band(0).Gain = 12.0;  // 1 kHz
  two.Band(1).Frequency = 1.5;
  two.Band(1).Gain = -6.0;  // 31.6 Hz
  // The band curves exist from here on, one for each band, in band order.
  two.eq.SetupBands(false);
  ASSERT_EQ(two.eq.BandCurves.size(), 2u);
  ZEqualizerTestView view;
  for (auto& curve : two.eq.BandCurves) view.Add(*curve);
  view.Layout(ZRect(0, 0, 800, 300));
  ZBitmap bitmap;
  bitmap.SetSize(801, 301);
  ZEqualizerTestDrawer drawer(bitmap);
  view.Paint(drawer);
  const EqShapeCurve& first = *two.eq.BandCurves[0];
  const EqShapeCurve& second = *two.eq.BandCurves[1];
  const int32_t k1 = int32_t(std::lround(first.Mapping.Map.ToPixelX(3.0)));
  // Despite its name this is the column of 31.6 Hz: (1.5 - 1.30103) / 3 * 800 is about 53.
  const int32_t k100 = int32_t(std::lround(first.Mapping.Map.ToPixelX(1.5)));
  EXPECT_NEAR(first.Points[k1].y, first.Mapping.Map.ToPixelY(12.0), 1.0);
  EXPECT_NEAR(first.Points[k100].y, 150.0, 1.0);
  // -6 dB lies 37.5 rows below the 0 dB row, at 187.5.
  EXPECT_NEAR(second.Points[k100].y, second.Mapping.Map.ToPixelY(-6.0), 1.0);
  EXPECT_NEAR(second.Points[k1].y, 150.0, 1.0);
  EXPECT_FLOAT_EQ(first.FillOpacity, 0.3f);
  // Loading replaces the band list; the curves follow by position.
  ZXMLNode node("EQ");
  // The state is saved into the node and loaded straight back, so the bands should have the same
  // settings afterwards.
  two.eq.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node});
  two.eq.Store(ZXMLStoreContext{0, &node});
  two.eq.Changed = 1;
  view.Paint(drawer);
  // The reference was taken before the load, so this also relies on the curve object outliving the
  // replaced bands.
  EXPECT_NEAR(second.Points[k100].y, second.Mapping.Map.ToPixelY(-6.0), 1.0);
}

} // namespace
