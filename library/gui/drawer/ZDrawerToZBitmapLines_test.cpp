/*
 * Checks the line operations of the bitmap drawer against pixel values worked out by hand, then
 * against slower references. Hand-made cases cover integer and sub-pixel segments, sequences with
 * their shared counter, and polylines. A recording operation then captures the pixels and
 * coverages a kernel visits, which are replayed through each of the 26 blend operations, and the
 * stepped integer walk is compared with one that divides at each step. The last tests feed extreme
 * coordinates under several clip rectangles and check the sub-pixel clipping function by itself.
 */
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZClipLineToRect.h"
#include "library/gui/drawer/ZClipLineToRectF.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/drawer/ZLineKernels.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

struct Pixel {
  int32_t x, y;
  uint32_t value;  // the grey level (blue = green = red), or the alpha byte for Copy
};

// A black canvas with a drawer over it.
struct Canvas {
  explicit Canvas(int32_t w = 12, int32_t h = 12) : bitmap(w, h), drawer(&bitmap) {
    bitmap.Fill(ZColor::FromValue(kBlack));
  }
  uint32_t At(int32_t x, int32_t y) const { return *bitmap.PixelAt(x, y); }
  // Every pixel named is grey at its level with alpha 255; every other stays black.
  void ExpectGrey(const std::vector<Pixel>& pixels, const char* what) const {
    std::map<std::pair<int, int>, uint32_t> want;
    // Multiplying by 0x010101 copies the level into all three colour bytes: 190 (0xBE) becomes
    // 0xFFBEBEBE.
    for (const Pixel& p : pixels) want[{p.x, p.y}] = 0xFF000000u | p.value * 0x010101u;
    // Goes over the whole bitmap, so a stray pixel fails the test as surely as a missing one.
    for (int32_t y = 0; y < bitmap.Height; ++y) {
      for (int32_t x = 0; x < bitmap.Width; ++x) {
        auto it = want.find({x, y});
        EXPECT_EQ(At(x, y), it == want.end() ? kBlack : it->second) << what << " at " << x << "," << y;
      }
    }
  }
  ZBitmap bitmap;
  ZDrawerToZBitmap drawer;
};

// Width 1 and blend operation 1, AlphaBlend.
const ZPen kWhite(ZColor(255, 255, 255), 1, 1);

TEST(ZDrawerLines, IntegerSegmentsGiveTheWorkedPixelsEitherWayRound) {
  // One step along x moves the line a quarter pixel down, so (1, 0) gets coverage 255 - 64 = 191
  // and (1, 1) gets 64. Blending white over black ends one level lower here, at 190 and 63. In the
  // middle the coverages are 128 and 127.
  const std::vector<Pixel> opaque = {{0, 0, 255}, {1, 0, 190}, {1, 1, 63},  {2, 0, 127},
                                     {2, 1, 126}, {3, 0, 63},  {3, 1, 190}, {4, 1, 255}};
  const std::vector<Pixel> half = {{0, 0, 127}, {1, 0, 95}, {1, 1, 31}, {2, 0, 63},
                                   {2, 1, 62},  {3, 0, 31}, {3, 1, 95}, {4, 1, 127}};
  struct Case {
    ZPoint from, to;
    ZPen pen;
    const std::vector<Pixel>& pixels;
  };
  // The reversed segment must give the same pixels, and so must the pen of width 5, since the
  // kernel isn't given the width.
  for (const Case& c : {Case{{0, 0}, {4, 1}, kWhite, opaque}, Case{{4, 1}, {0, 0}, kWhite, opaque},
                        Case{{0, 0}, {4, 1}, ZPen(ZColor(255, 255, 255, 128), 1, 1), half},
                        Case{{0, 0}, {4, 1}, ZPen(ZColor(255, 255, 255), 5, 1), opaque}}) {
    Canvas canvas;
    canvas.drawer.Line(c.from, c.to, c.pen);
    canvas.ExpectGrey(c.pixels, "segment");
  }
  // Copy replaces: pure red with the weight as alpha.
  Canvas copy;
  copy.drawer.Line(ZPoint(0, 0), ZPoint(4, 1), ZPen(ZColor(255, 0, 0, 128), 1, 12));
  // The pen's alpha scaled by the coverage: 128 at the ends, 96 for coverage 191, 32 for 64. The
  // colour bytes stay pure red.
  const std::map<std::pair<int, int>, uint32_t> alphas = {{{0, 0}, 128}, {{1, 0}, 96}, {{3, 1}, 96}, {{2, 0}, 64},
                                                          {{2, 1}, 63},  {{3, 0}, 32}, {{1, 1}, 32}, {{4, 1}, 128}};
  for (const auto& [p, a] : alphas) EXPECT_EQ(copy.At(p.first, p.second), a << 24 | 0xFF0000u) << p.first << "," << p.second;
}

TEST(ZDrawerLines, StraightSegmentsCoverOnePixelPerStep) {
  struct Case {
    ZPoint from, to;
    int32_t pixels;
  };
  // The count is the longer of the two distances plus one: (3, 9) to (3, 1) is 8 steps and 9
  // pixels. On exact diagonals no coverage spills to a neighbour, and equal ends give a single
  // pixel.
  for (const Case& c : {Case{{2, 5}, {7, 5}, 6}, Case{{2, 2}, {6, 6}, 5}, Case{{6, 6}, {2, 2}, 5},
                        Case{{3, 9}, {3, 1}, 9}, Case{{4, 4}, {4, 4}, 1}}) {
    Canvas canvas;
    canvas.drawer.Line(c.from, c.to, kWhite);
    int32_t lit = 0;
    // 144 is the default canvas, 12 x 12.
    for (int32_t i = 0; i < 144; ++i) {
      if (canvas.bitmap.Pixels[i] == kBlack) continue;
      EXPECT_EQ(canvas.bitmap.Pixels[i], 0xFFFFFFFFu);
      ++lit;
    }
    EXPECT_EQ(lit, c.pixels) << c.from.x << "," << c.from.y << " - " << c.to.x << "," << c.to.y;
  }
}

TEST(ZDrawerLines, SequencesCountTheirPointsAndKeepTheCurrentPoint) {
  Canvas canvas;
  ZDrawerToZBitmap& d = canvas.drawer;
  d.LineTo(ZPoint(1, 1), kWhite);  // opens: nothing drawn
  EXPECT_EQ(d.LinePointCount, 1);
  EXPECT_EQ(canvas.bitmap.LinePos, ZPoint(1, 1));
  canvas.ExpectGrey({}, "first point");
  // Differs from a single Line, which lights one pixel when its ends are equal; here that pixel
  // would be blended again at each repeated point.
  d.LineTo(ZPoint(1, 1), kWhite);  // to the current point: nothing
  canvas.ExpectGrey({}, "same point");
  // Blend operation None: nothing drawn, the point is not taken, the count goes on.
  d.LineTo(ZPoint(9, 9), ZPen(ZColor(255, 255, 255), 1, 0));
  EXPECT_EQ(canvas.bitmap.LinePos, ZPoint(1, 1));
  // Three calls, three counts, though only the first one set a point.
  EXPECT_EQ(d.LinePointCount, 3);
  d.LineTo(ZPoint(4, 1), kWhite);
  canvas.ExpectGrey({{1, 1, 255}, {2, 1, 255}, {3, 1, 255}, {4, 1, 255}}, "from the older point");
  // A segment wholly outside the clip draws nothing but its point becomes current.
  canvas.bitmap.SetClipRect(ZRect(0, 0, 5, 5));
  // Without this the next point would be joined to (4, 1) instead of opening a sequence of its
  // own.
  d.EndLine();
  d.LineTo(ZPoint(8, 8), kWhite);
  d.LineTo(ZPoint(8, 11), kWhite);
  EXPECT_EQ(canvas.bitmap.LinePos, ZPoint(8, 11));
  canvas.ExpectGrey({{1, 1, 255}, {2, 1, 255}, {3, 1, 255}, {4, 1, 255}}, "outside");
  // Integer and sub-pixel sequences share the counter, not the current point.
  d.EndLine();
  EXPECT_EQ(d.LinePointCount, 0);
  d.LineToF(ZPointF{0, 3}, kWhite);
  d.LineTo(ZPoint(2, 0), kWhite);  // counts as the second point: draws from LinePos (8, 11)
  EXPECT_EQ(d.LinePointCount, 2);
  // The integer call has left the sub-pixel point where LineToF put it.
  EXPECT_EQ(canvas.bitmap.LinePosF.y, 3.0);
  EXPECT_EQ(canvas.bitmap.LinePos, ZPoint(2, 0));
}

TEST(ZDrawerLines, PolylinesAreOpenChainsShiftedByTheirOffset) {
  ZPointList chain;
  for (ZPoint p : {ZPoint(1, 1), ZPoint(4, 1), ZPoint(4, 3)}) chain.Append(p);
  // Invert: the shared vertex is drawn twice and comes back; AlphaBlend 128 adds up there.
  Canvas inverted;
  // The corner (4, 1) ends one segment and begins the next. Inverted twice it is black again, so
  // it is missing from the expected list.
  inverted.drawer.PolyLine(chain, ZPen(ZColor(255, 255, 255), 1, 14), ZPoint(0, 0));
  inverted.ExpectGrey({{1, 1, 255}, {2, 1, 255}, {3, 1, 255}, {4, 2, 255}, {4, 3, 255}}, "invert");
  Canvas half;
  half.drawer.PolyLine(chain, ZPen(ZColor(255, 255, 255, 128), 1, 1), ZPoint(0, 0));
  // The first pass leaves 127 and the second adds about half of the remaining 128, which gives
  // 190.
  EXPECT_EQ(half.At(4, 1), 0xFFBEBEBEu);  // 190
  EXPECT_EQ(half.At(2, 1), 0xFF7F7F7Fu);  // 127
  Canvas shifted(20, 20);
  // An arbitrary count that PolyLine has to leave as it is.
  shifted.drawer.LinePointCount = 7;
  shifted.drawer.PolyLine(chain, kWhite, ZPoint(10, 10));
  // The last point with the offset added: (4, 3) + (10, 10).
  EXPECT_EQ(shifted.bitmap.LinePos, ZPoint(14, 13));
  EXPECT_EQ(shifted.At(11, 11), 0xFFFFFFFFu);
  EXPECT_EQ(shifted.At(1, 1), kBlack);
  EXPECT_EQ(shifted.drawer.LinePointCount, 7);  // polylines leave the sequence alone
  // Fewer than two points: nothing, and the current point stays.
  ZPointList one;
  one.Append(ZPoint(5, 5));
  shifted.drawer.PolyLine(one, kWhite, ZPoint(0, 0));
  shifted.drawer.PolyLine(ZPointList(), kWhite, ZPoint(0, 0));
  EXPECT_EQ(shifted.bitmap.LinePos, ZPoint(14, 13));
}

TEST(ZDrawerLines, SubPixelSegmentsSplatBilinearly) {
  struct Case {
    ZPointF from, to;
    std::vector<Pixel> pixels;
  };
  // Neighbouring splats overlap along the slope, so the levels differ from those of the integer
  // line: (4, 1) ends at 216, not 255.
  const std::vector<Pixel> slope = {{0, 0, 254}, {1, 0, 187}, {2, 0, 124}, {3, 0, 62},  {4, 0, 6},
                                    {0, 1, 1},   {1, 1, 63},  {2, 1, 122}, {3, 1, 176}, {4, 1, 216}};
  const std::vector<Pixel> four = {{1, 1, 255}, {2, 1, 255}, {3, 1, 255}, {4, 1, 255}};
  const std::vector<Pixel> column = {{1, 1, 255}, {1, 2, 255}, {1, 3, 255}, {1, 4, 255}};
  // A point at x = 1.5 is shared by columns 1 and 2, as 127 and 126. A line that stops at 3.5
  // lights columns 1 to 3 fully and leaves column 4 black.
  for (const Case& c : std::vector<Case>{{{1, 1}, {1, 1}, {{1, 1, 255}}},
                                         {{1.5, 1}, {1.5, 1}, {{1, 1, 127}, {2, 1, 126}}},
                                         {{1, 1}, {4, 1}, four},
                                         {{4, 1}, {1, 1}, four},
                                         {{1, 1}, {1, 4}, column},
                                         {{1, 4}, {1, 1}, column},
                                         {{1, 1}, {3.5, 1}, {{1, 1, 255}, {2, 1, 255}, {3, 1, 255}}},
                                         {{0, 0}, {4, 1}, slope},
                                         {{4, 1}, {0, 0}, slope}}) {
    Canvas canvas;
    canvas.drawer.Line(c.from, c.to, kWhite);
    canvas.ExpectGrey(c.pixels, "sub-pixel segment");
  }
  Canvas half;
  half.drawer.Line(ZPointF{1, 1}, ZPointF{3, 1}, ZPen(ZColor(255, 255, 255, 128), 1, 1));
  half.ExpectGrey({{1, 1, 127}, {2, 1, 127}, {3, 1, 127}}, "alpha 128");
  // Copy: overlapping splats, the last one wins.
  Canvas copy;
  copy.drawer.Line(ZPointF{1, 1}, ZPointF{3, 1.5}, ZPen(ZColor(255, 0, 0, 128), 1, 12));
  // As nothing adds up under Copy, a late splat with little weight replaces a strong one: (1, 1)
  // ends with alpha 3 although the line starts exactly there.
  const std::map<std::pair<int, int>, uint32_t> alphas = {{{1, 1}, 3}, {{2, 1}, 4}, {{3, 1}, 61},
                                                          {{1, 2}, 1}, {{2, 2}, 4}, {{3, 2}, 57}};
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      auto it = alphas.find({x, y});
      EXPECT_EQ(copy.At(x, y), it == alphas.end() ? kBlack : it->second << 24 | 0xFF0000u) << x << "," << y;
    }
  }
}

TEST(ZDrawerLines, SubPixelClipsAndSequences) {
  // Across a 10-wide bitmap from far outside: the whole row.
  Canvas row(10, 5);
  // Only the part from x = 0 to x = 9 lies on the bitmap, and both of its end pixels must be at
  // full level.
  row.drawer.Line(ZPointF{-5, 2}, ZPointF{20, 2}, kWhite);
  std::vector<Pixel> full;
  for (int32_t x = 0; x < 10; ++x) full.push_back({x, 2, 255});
  row.ExpectGrey(full, "across");
  // A clip of one column lets nothing through.
  Canvas narrow;
  // Left and right are equal, so the clip has no width in sub-pixel terms. ClipLineToRectF refuses
  // such a rectangle too, as its own test shows.
  narrow.bitmap.SetClipRect(ZRect(3, 0, 3, 11));
  narrow.drawer.Line(ZPointF{0, 5}, ZPointF{10, 5}, kWhite);
  narrow.ExpectGrey({}, "one column");

  Canvas canvas;
  ZDrawerToZBitmap& d = canvas.drawer;
  d.LineToF(ZPointF{2, 2}, kWhite);
  EXPECT_EQ(d.LinePointCount, 1);
  d.LineToF(ZPointF{2 + 5e-11, 2 - 5e-11}, kWhite);  // within 1e-10: nothing, not taken
  EXPECT_EQ(canvas.bitmap.LinePosF.x, 2.0);
  canvas.ExpectGrey({}, "first and near points");
  d.LineToF(ZPointF{8, 8}, ZPen(ZColor(255, 255, 255), 1, 27));  // no such operation
  EXPECT_EQ(canvas.bitmap.LinePosF.x, 2.0);
  EXPECT_EQ(d.LinePointCount, 3);
  // Starts at (2, 2), because neither the near point nor the one with the unknown operation became
  // current.
  d.LineToF(ZPointF{2, 4}, kWhite);
  canvas.ExpectGrey({{2, 2, 255}, {2, 3, 255}, {2, 4, 255}}, "sequence");

  ZPointListF chain;
  chain.Append(ZPointF{1, 1});
  chain.Append(ZPointF{4, 1});
  Canvas shifted;
  // Adds (2, 3) to the points, so x runs from 3 to 6 on row 4.
  shifted.drawer.PolyLineF(chain, kWhite, ZPoint(2, 3));
  shifted.ExpectGrey({{3, 4, 255}, {4, 4, 255}, {5, 4, 255}, {6, 4, 255}}, "shifted chain");
  // The current point is stored with the offset already added.
  EXPECT_EQ(shifted.bitmap.LinePosF.x, 6.0);
  EXPECT_EQ(shifted.bitmap.LinePosF.y, 4.0);
  chain.Append(ZPointF{4, 4});
  Canvas inverted;
  inverted.drawer.PolyLineF(chain, ZPen(ZColor(255, 255, 255), 1, 14), ZPoint(0, 0));
  // As with the integer chain, the shared corner (4, 1) is inverted twice and drops out.
  inverted.ExpectGrey({{1, 1, 255}, {2, 1, 255}, {3, 1, 255}, {4, 2, 255}, {4, 3, 255}, {4, 4, 255}}, "inverted chain");
}

// What a kernel hands on, in order.
struct Visit {
  int32_t x, y;
  uint8_t coverage;
};
// Takes the place of a blend operation in the kernels and writes down each pixel instead of
// blending it. The log is held by pointer, so Apply can be const and copies of the recorder still
// fill the same list.
struct Recorder {
  ZColor Color;
  std::vector<Visit>* log;
  void Apply(ZBitmap&, int32_t x, int32_t y, uint8_t coverage) const { log->push_back({x, y, coverage}); }
};

TEST(ZDrawerLines, EveryOperationBlendsTheWalkedPixelsByItsOperator) {
  std::mt19937 random(3);
  ZBitmap background(16, 16);
  // Random alpha bytes as well as colours, so operations that depend on the target's alpha are
  // exercised too.
  for (int32_t i = 0; i < 256; ++i) background.Pixels[i] = random();
  std::vector<Visit> integer, subpixel;
  ZBitmap scratch(16, 16);
  // The scratch bitmap has the same size as the real targets, so the recorded walk is cut in the
  // same way as the drawn ones.
  scratch.DrawLine(1, 2, 14, 9, Recorder{ZColor(), &integer});
  scratch.DrawLineF(1.3, 12.7, 14.2, 3.1, Recorder{ZColor(), &subpixel});
  const ZColor color = ZColor::FromValue(0xA0C08040u);
  for (int32_t op = 1; op <= 26; ++op) {
    ZBitmap b(background), expected(background);
    ZDrawerToZBitmap d(&b);
    d.Line(ZPoint(1, 2), ZPoint(14, 9), ZPen(color, 1, op));
    d.Line(ZPointF{1.3, 12.7}, ZPointF{14.2, 3.1}, ZPen(color, 1, op));
    ZVisitBlendOp(op, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      // Replayed in drawing order, integer line first. The two lines cross and sub-pixel splats
      // overlap, so for many operations another order would give other pixels.
      for (const Visit& v : integer) Op(color).Apply(expected, v.x, v.y, v.coverage);
      for (const Visit& v : subpixel) Op(color).Apply(expected, v.x, v.y, v.coverage);
    });
    for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(b.Pixels[i], expected.Pixels[i]) << "op " << op << " pixel " << i;
  }
}

// The walk as first written, one division a step.
std::vector<Visit> DividingWalk(const ZRect& clip, ZPoint a, ZPoint b) {
  std::vector<Visit> out;
  // Shortens a and b in place; false means that nothing of the segment is inside.
  if (!ClipLineToRect(clip, a, b)) return out;
  const int32_t dx = b.x - a.x, dy = b.y - a.y;
  // A tie goes to y, so exact diagonals and single points are walked along y.
  const bool alongX = std::abs(dx) > std::abs(dy);
  int32_t major = alongX ? a.x : a.y, minor = alongX ? a.y : a.x;
  // n is the distance along the major axis and m the distance along the minor one, so m <= n and
  // the minor coordinate moves at most one pixel per step.
  const int32_t end = alongX ? b.x : b.y, n = std::abs(alongX ? dx : dy), m = std::abs(alongX ? dy : dx);
  const int32_t step = (alongX ? dx : dy) < 0 ? -1 : 1, s = (alongX ? dy : dx) < 0 ? -1 : 1;
  // Turns major and minor back into x and y. The check is needed for the neighbour pixel, which
  // can lie outside the clip even when the line itself is inside.
  auto put = [&](int32_t mj, int32_t mn, int32_t c) {
    const int32_t x = alongX ? mj : mn, y = alongX ? mn : mj;
    if (clip.Contains(x, y)) out.push_back({x, y, uint8_t(c)});
  };
  for (int32_t e = -n; major != end; major += step) {
    // e stays in -2n to -1, so q lies between -128 and 127. For (0, 0) to (4, 1), n = 4 and m = 1
    // give q = 0, 64, -128, -64. With equal ends the loop doesn't run, so n = 0 is not divided by.
    const int32_t q = 256 * (e + n) / (2 * n);
    put(major, minor, 255 - std::abs(q));
    // The sign of q tells on which side of the pixel the line passes; the neighbour there gets the
    // rest of the 255.
    if (q != 0) put(major, minor + (q > 0 ? s : -s), std::abs(q));
    e += 2 * m;
    if (e >= 0) {
      e -= 2 * n;
      minor += s;
    }
  }
  // The end point is put after the loop at full coverage, which is also how a single point gets
  // its pixel.
  out.push_back({b.x, b.y, 255});
  return out;
}

TEST(ZDrawerLines, SteppedCoveragesEqualTheDividedOnes) {
  std::mt19937 random(5);
  const ZRect clip(3, 2, 180, 150);
  for (int32_t i = 0; i < 3000; ++i) {
    // Coordinates from -20 to 199 reach past all four sides of the clip, so many of the walks
    // start or end at a cut.
    auto c = [&] { return int32_t(random() % 220) - 20; };
    const ZPoint a(c(), c()), b(c(), c());
    std::vector<Visit> walked;
    ZWalkLine(clip, a.x, a.y, b.x, b.y, [&](int32_t x, int32_t y, uint8_t cov) { walked.push_back({x, y, cov}); });
    const std::vector<Visit> want = DividingWalk(clip, a, b);
    // Asserted first, because the loop below reads both lists by the same index.
    ASSERT_EQ(walked.size(), want.size()) << a.x << "," << a.y << " - " << b.x << "," << b.y;
    for (size_t k = 0; k < want.size(); ++k) {
      ASSERT_TRUE(walked[k].x == want[k].x && walked[k].y == want[k].y && walked[k].coverage == want[k].coverage)
          << a.x << "," << a.y << " - " << b.x << "," << b.y << " step " << k << ": " << walked[k].x << ","
          << walked[k].y << " " << int(walked[k].coverage) << " want " << want[k].x << "," << want[k].y << " "
          << int(want[k].coverage);
    }
  }
}

TEST(ZDrawerLines, HostileCoordinatesNeverLeaveTheClip) {
  std::mt19937 random(11);
  ZBitmap b(24, 24);
  for (int32_t i = 0; i < 24 * 24; ++i) b.Pixels[i] = random();
  const ZBitmap original(b);
  ZDrawerToZBitmap d(&b);
  const double inf = INFINITY, nan = NAN;
  // In turn a single pixel, an inner rectangle, an empty one (right below left) and the top row.
  for (const ZRect& clip : {ZRect(5, 6, 5, 6), ZRect(2, 3, 20, 19), ZRect(0, 0, -1, -1), ZRect(0, 0, 23, 0)}) {
    b.Assign(original);
    b.SetClipRect(clip);
    // The distance between the two extremes does not fit into 32 bits, so a careless subtraction
    // would show here.
    const int32_t ends[] = {INT32_MIN, INT32_MAX, -1, 0, 12, 23, 24, 1 << 30};
    for (int32_t a : ends) {
      for (int32_t c : ends) {
        d.Line(ZPoint(a, c), ZPoint(c, a), kWhite);
        d.Line(ZPoint(a, 7), ZPoint(c, 17), ZPen(ZColor(255, 255, 255), 1, 15));
      }
    }
    // No number, infinities, values far beyond any pixel index, and fractions on both sides of the
    // bitmap's edge at 24.
    const double far[] = {nan, inf, -inf, 1e300, -1e300, 1e17, -0.5, 3.7, 23.9, 24.0};
    for (double a : far) {
      for (double c : far) {
        d.Line(ZPointF{a, c}, ZPointF{c, a}, kWhite);
        d.Line(ZPointF{a, 5.5}, ZPointF{c, 18.25}, ZPen(ZColor(255, 255, 255), 1, 12));
        // EndLine is not called in this test, so after the opening point each call draws from the
        // last point the kernel accepted.
        d.LineToF(ZPointF{a, c}, kWhite);
      }
    }
    for (int32_t i = 0; i < 2000; ++i) {
      auto coordinate = [&] { return std::uniform_real_distribution<double>(-40, 64)(random); };
      d.Line(ZPointF{coordinate(), coordinate()}, ZPointF{coordinate(), coordinate()}, ZPen(ZColor(255, 0, 0), 1, 14));
      // The counter has already been raised by LineToF above, so even the first of these calls
      // draws a segment.
      d.LineTo(ZPoint(int32_t(coordinate()), int32_t(coordinate())), ZPen(ZColor(0, 255, 0), 1, 12));
    }
    for (int32_t y = 0; y < 24; ++y) {
      for (int32_t x = 0; x < 24; ++x) {
        // Inside the clip anything may have been painted; only the pixels outside it must be
        // unchanged.
        if (b.ClipRect.Contains(x, y)) continue;
        EXPECT_EQ(*b.PixelAt(x, y), *original.PixelAt(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(ZClipLineToRectF, CutsAtTheEdgesLeftEndFirst) {
  struct Case {
    ZPointF a, b;
    bool inside;
    ZPointF ca, cb;
  };
  // On the line from (0, 12) to (12, 0) x + y is 12, so it enters at (3, 9) and leaves at (9, 3).
  // The one from (-10, 5) to (5, 30) is already near y = 21.7 at x = 0, below the rectangle.
  for (const Case& c : std::vector<Case>{
           {{-5, 2}, {20, 2}, true, {0, 2}, {9, 2}},
           {{20, 2}, {-5, 2}, true, {0, 2}, {9, 2}},     // exchanged: the left end first
           {{2, -10}, {2, 30}, true, {2, 0}, {2, 9}},
           {{-10, -10}, {20, 20}, true, {0, 0}, {9, 9}},
           {{0, 12}, {12, 0}, true, {3, 9}, {9, 3}},
           {{-1, 0}, {-1, 9}, false, {}, {}},            // left of the rectangle
           {{-10, 5}, {5, 30}, false, {}, {}},           // misses the corner
           {{9, 9}, {9, 9}, true, {9, 9}, {9, 9}}}) {    // a point on the edge is inside
    // Copies, because the function moves the ends in place and may exchange them.
    ZPointF a = c.a, b = c.b;
    ASSERT_EQ(ClipLineToRectF(0, 0, 9, 9, a, b), c.inside) << c.a.x << "," << c.a.y;
    if (!c.inside) continue;
    // The cuts are computed in floating point, so they are compared with a small tolerance.
    EXPECT_NEAR(a.x, c.ca.x, 1e-12);
    EXPECT_NEAR(a.y, c.ca.y, 1e-12);
    EXPECT_NEAR(b.x, c.cb.x, 1e-12);
    EXPECT_NEAR(b.y, c.cb.y, 1e-12);
  }
  ZPointF a{0, 5}, b{9, 5};
  EXPECT_FALSE(ClipLineToRectF(3, 0, 3, 9, a, b));  // no wider than 1e-10
  // The same limit applied to the height: 5e-11 is too flat to count as a rectangle.
  EXPECT_FALSE(ClipLineToRectF(0, 4, 9, 4 + 5e-11, a, b));
}

} // namespace
