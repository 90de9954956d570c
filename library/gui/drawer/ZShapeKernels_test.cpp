/*
 * Runs the shape kernels with an operator that logs visits instead of blending, and checks the
 * logged pixels and coverages against worked numbers. Small helpers each bind one kernel to
 * Record, which makes the bitmap, sets the clip and returns the log; Once turns a log into a map
 * and fails on a repeated pixel. A visit with coverage 0 is kept apart from no visit at all,
 * because an operator may still write the pixel. The last test ties the logs to real painting by
 * replaying them through the operators and comparing with what the drawer leaves in a bitmap.
 */
#include "library/gui/drawer/ZShapeKernels.h"

#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Equality covers all three fields, so comparing two logs checks positions, coverages and the
// order of the visits.
struct Visit {
  int32_t x, y;
  uint8_t coverage;
  bool operator==(const Visit&) const = default;
};

// Logs every pixel a kernel hands on, in order.
struct Recorder {
  ZColor Color;
  // Not owned. Kernels take the operator as const, and a pointer lets the const Apply still append
  // to the caller's log.
  std::vector<Visit>* log;
  void Apply(ZBitmap&, int32_t x, int32_t y, uint8_t coverage) const { log->push_back({x, y, coverage}); }
};

// The default clip is far larger than the bitmap and relies on SetClipRect to cut it to the
// bitmap: the ring at x = 100 in the circle test is empty only because of that.
template <class Draw>
std::vector<Visit> Record(Draw draw, int32_t size = 64, ZRect clip = ZRect(0, 0, 1 << 20, 1 << 20)) {
  ZBitmap b(size, size);
  b.SetClipRect(clip);
  std::vector<Visit> log;
  draw(b, Recorder{ZColor(), &log});
  return log;
}

// Coverage per pixel, failing when a pixel is visited twice.
std::map<std::pair<int, int>, int> Once(const std::vector<Visit>& visits) {
  std::map<std::pair<int, int>, int> out;
  // On a repeat, emplace leaves the first coverage in place and the check reports the pixel, so
  // the caller's later checks still run.
  for (const Visit& v : visits) EXPECT_TRUE(out.emplace(std::make_pair(v.x, v.y), v.coverage).second) << v.x << "," << v.y;
  return out;
}

// Calls the kernel directly, so the corners must already be in order (l <= r, t <= b).
std::vector<Visit> Outline(int32_t l, int32_t t, int32_t r, int32_t b, int32_t radius) {
  return Record([&](ZBitmap& bm, const Recorder& op) { bm.RoundRectangle(l, t, r, b, radius, op); });
}

// Radius 3, f = 1: the arc height is sqrt(9 - 1) = 2.828, F = int(3.828) = 3, and the weight is
// int(255 - 0.172 x 255) = 211. At f = 2 the height 2.236 gives F = 3 and weight 60, and the loop
// ends there because f + 1 is no longer below F.
TEST(ZShapeRoundRectangle, ArcStepsOfTheOutline) {
  struct Step {
    int f, F, w;
  };
  // Each list runs to the step where the arc meets the diagonal. An exact root lands one pixel
  // further out with weight 0: for radius 5, f = 3 the height is 4, so F = 5 and w = 0, and the
  // full 255 goes to F - 1.
  const std::map<int, std::vector<Step>> steps = {
      {2, {{1, 2, 186}}},
      {3, {{1, 3, 211}, {2, 3, 60}}},
      {4, {{1, 4, 222}, {2, 4, 118}, {3, 3, 164}}},
      {5, {{1, 5, 229}, {2, 5, 148}, {3, 5, 0}, {4, 4, 0}}},
      {10, {{1, 10, 242}, {2, 10, 203}, {3, 10, 137}, {4, 10, 42}, {5, 9, 168}, {6, 9, 0}, {7, 8, 36}}}};
  for (const auto& [radius, list] : steps) {
    // Corner centres at (20 + r, 20 + r) and (40 - r, 40 - r).
    const auto pixels = Once(Outline(20, 20, 40, 40, radius));
    const int cxR = 40 - radius, cyB = 40 - radius;
    for (const Step& s : list) {
      EXPECT_EQ(pixels.at({cxR + s.f, cyB + s.F}), s.w) << radius << " f " << s.f;
      // The same step mirrored across the diagonal. When f equals F both lookups name one pixel.
      EXPECT_EQ(pixels.at({cxR + s.F, cyB + s.f}), s.w) << radius << " f " << s.f;
    }
  }
}

TEST(ZShapeRoundRectangle, WorkedOutlinesAndVisitCounts) {
  // With radius 2 in a 5 x 5 box all four corner centres fall on (2, 2), so each straight side
  // shrinks to a single pixel of 255. The one arc step gives 186 outside and 255 - 186 = 69 just
  // inside it.
  const auto two = Once(Outline(0, 0, 4, 4, 2));
  std::map<std::pair<int, int>, int> expected;
  for (auto p : {std::make_pair(1, 0), {3, 0}, {0, 1}, {4, 1}, {0, 3}, {4, 3}, {1, 4}, {3, 4}}) expected[p] = 186;
  for (auto p : {std::make_pair(1, 1), {3, 1}, {1, 3}, {3, 3}}) expected[p] = 69;
  for (auto p : {std::make_pair(2, 0), {2, 4}, {0, 2}, {4, 2}}) expected[p] = 255;
  EXPECT_EQ(two, expected);
  // A radius above half the smaller side is lowered.
  EXPECT_EQ(Outline(0, 0, 9, 5, 10), Outline(0, 0, 9, 5, 2));
  // Radius 0: each corner twice; radius 1: the corners once with coverage 0.
  std::map<std::pair<int, int>, int> count;
  // Without a radius the rows and the columns both run the full side and share the corner pixels.
  // Once would fail on that, hence the plain count.
  for (const Visit& v : Outline(2, 3, 8, 7, 0)) ++count[{v.x, v.y}];
  EXPECT_EQ(count[std::make_pair(2, 3)], 2);
  EXPECT_EQ(count[std::make_pair(8, 7)], 2);
  EXPECT_EQ(count[std::make_pair(5, 3)], 1);
  const auto one = Once(Outline(2, 3, 8, 7, 1));
  // The only step is f = 1 with height sqrt(1 - 1) = 0, so F = 1 and the weight is 0: the corner
  // is handed on but carries no coverage.
  EXPECT_EQ(one.at({2, 3}), 0);
  EXPECT_EQ(one.at({8, 7}), 0);
  // Every radius from 1 up visits each pixel at most once.
  for (int radius = 1; radius <= 40; ++radius) Once(Outline(0, 0, 90, 85, radius));
}

// Applies single operators to a one-pixel bitmap, with no kernel or drawer in between. In each
// case the expected alpha byte equals the one the pixel started with.
TEST(ZShapeRoundRectangle, OutlineOperatorsKeepAlphaAndMatchTheirRules) {
  struct Case {
    int op;
    uint32_t color;
    uint8_t coverage;
    uint32_t pixel, expected;
  };
  const Case cases[] = {
      {21, 0xFF000000u, 100, 0x800AC864u, 0x80056432u},     // Darken: (10, 200, 100) -> (5, 100, 50)
      {22, 0xFF646464u, 255, 0x400032C8u, 0x40643200u},     // Difference: 0, 50, 200 -> 100, 50, 0
      {22, 0x80646464u, 255, 0x400032C8u, 0x40323163u},     // alpha 128: 50, 49, 99
      {23, 0xFF000000u, 255, 0x12877800u, 0x12FF0800u},     // IncContrast: 135 -> 255, 120 -> 8, 0 stays
      {23, 0x80FFFFFFu, 255, 0x3401FF7Fu, 0x3400FE7Eu},     // weight 128: 1 -> 0, 255 -> 254
      {24, 0x80FFFFFFu, 255, 0x3401FF7Fu, 0x3400FE7Eu},
      {25, 0xFF808080u, 255, 0x99647E00u, 0x99C8FC00u},     // LightenByContrast: 100 -> 200, 126 -> 252
      {26, 0xFF7F7F7Fu, 255, 0x7781C800u, 0x77029000u},     // DarkenByContrast: 129 -> 2, 200 -> 144, 0 -> 0
  };
  for (const Case& c : cases) {
    ZBitmap b(1, 1);
    b.Pixels[0] = c.pixel;
    // Turns the run-time operation number into an operator type: the generic lambda is compiled
    // per operator and reads its type from the tag.
    ZVisitBlendOp(c.op, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Op(ZColor::FromValue(c.color)).Apply(b, 0, 0, c.coverage);
    });
    EXPECT_EQ(b.Pixels[0], c.expected) << "op " << c.op << " " << std::hex << c.pixel;
  }
}

std::vector<Visit> Filled(int32_t l, int32_t t, int32_t r, int32_t b, int32_t radius, ZRect clip = ZRect(0, 0, 1 << 20, 1 << 20)) {
  return Record([&](ZBitmap& bm, const Recorder& op) { bm.FillRoundRectangleT(l, t, r, b, radius, op); }, 64, clip);
}

TEST(ZShapeFillRoundRectangle, CoverageTablesAndSingleVisits) {
  // -1 marks a pixel that must not be visited. With radius 3, the top row has a half-width of
  // int(sqrt(9 - 2.5 x 2.5) + 0.99) = 2 around the corner centres. Its outermost pixel is sqrt(13)
  // = 3.606 from the centre, so its coverage is (3 - 3.606 + 1) x 255 = 101.
  const int table[7][11] = {{-1, 101, 214, 255, 255, 255, 255, 255, 214, 101, -1},
                            {101, 255, 255, 255, 255, 255, 255, 255, 255, 255, 101},
                            {214, 255, 255, 255, 255, 255, 255, 255, 255, 255, 214},
                            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
                            {214, 255, 255, 255, 255, 255, 255, 255, 255, 255, 214},
                            {101, 255, 255, 255, 255, 255, 255, 255, 255, 255, 101},
                            {-1, 101, 214, 255, 255, 255, 255, 255, 214, 101, -1}};
  std::map<std::pair<int, int>, int> expected;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 11; ++x)
      if (table[y][x] >= 0) expected[{x, y}] = table[y][x];
  EXPECT_EQ(Once(Filled(0, 0, 10, 6, 3)), expected);
  // The drawer bounds a radius of 100 to the same picture.
  ZBitmap a(11, 7), b(11, 7);
  a.Fill(ZColor::FromValue(0xFF000000u));
  b.Fill(ZColor::FromValue(0xFF000000u));
  // The corners are given in reverse and the radius is too large: the drawer has to order them,
  // and the kernel lowers 100 to min(100, 5, 3) = 3.
  ZDrawerToZBitmap(&a).FillRoundRectangle(10, 6, 0, 0, 100, ZColor::FromValue(0xFFFFFFFFu), 12);
  ZDrawerToZBitmap(&b).FillRoundRectangle(0, 0, 10, 6, 3, ZColor::FromValue(0xFFFFFFFFu), 12);
  for (int i = 0; i < 77; ++i) EXPECT_EQ(a.Pixels[i], b.Pixels[i]);

  const auto small = Once(Filled(0, 0, 4, 3, 1));
  EXPECT_EQ(small.size(), 20u);
  // A corner pixel lies sqrt(2) from its centre: (1 - 1.414 + 1) x 255 = 149.
  for (auto p : {std::make_pair(0, 0), {4, 0}, {0, 3}, {4, 3}}) EXPECT_EQ(small.at(p), 149);

  const auto nine = Once(Filled(0, 0, 8, 8, 4));
  // In row 1 the half-width is 4, and the rim pixel at distance sqrt(16 + 9) = 5 gets 4 - 5 + 1 =
  // 0. It is still visited, unlike the pixels of the next check, which lie beyond the half-width
  // of 2 in the end rows.
  for (auto p : {std::make_pair(0, 1), {8, 1}, {0, 7}, {8, 7}}) EXPECT_EQ(nine.at(p), 0);
  for (auto p : {std::make_pair(0, 0), {1, 0}, {7, 0}, {8, 0}, {0, 8}, {1, 8}}) EXPECT_FALSE(nine.count(p));
  const int top[] = {135, 224, 255, 224, 135};
  for (int x = 2; x <= 6; ++x) EXPECT_EQ(nine.at({x, 0}), top[x - 2]);
  ZBitmap copy(9, 9);
  copy.Fill(ZColor::FromValue(0x11111111u));
  ZDrawerToZBitmap(&copy).FillRoundRectangle(0, 0, 8, 8, 4, ZColor::FromValue(0x80336699u), 12);
  // The visit with coverage 0 shows up here: this operation writes the colour with alpha 0, while
  // the unvisited (0, 0) further down keeps the background.
  EXPECT_EQ(*copy.PixelAt(0, 1), 0x00336699u);
  EXPECT_EQ(*copy.PixelAt(2, 0), 0x44336699u);  // (135 x 129) >> 8 = 68
  EXPECT_EQ(*copy.PixelAt(3, 0), 0x70336699u);  // 112
  EXPECT_EQ(*copy.PixelAt(4, 4), 0x80336699u);
  EXPECT_EQ(*copy.PixelAt(0, 0), 0x11111111u);
  // Plain rectangles for radius 0, negative radii and thin rectangles; odd widths meet.
  for (int radius : {0, -5}) EXPECT_EQ(Once(Filled(0, 0, 5, 3, radius)).size(), 24u);
  // Half of the width 1 is 0 in whole numbers, so the radius drops to 0 and the kernel takes its
  // plain band: 2 x 10 pixels.
  EXPECT_EQ(Once(Filled(0, 0, 1, 9, 4)).size(), 20u);
  // Both corner centres fall on column 3. The left part stops at column 2 and the right part
  // starts at 3, so the shared column is painted once.
  Once(Filled(0, 0, 6, 20, 3));
  for (int radius = 1; radius <= 20; ++radius) Once(Filled(1, 2, 50, 44, radius));
  // A clip keeps exactly the visible visits with their coverages.
  const ZRect clip(2, 1, 7, 4);
  std::map<std::pair<int, int>, int> visible;
  for (auto [p, c] : expected)
    if (clip.Contains(p.first, p.second)) visible[p] = c;
  // Clipping must not alter a coverage here, because a corner row takes its values from its offset
  // alone. The disc differs: there the clip decides which rows count as first and last.
  EXPECT_EQ(Once(Filled(0, 0, 10, 6, 3, clip)), visible);
}

std::vector<Visit> Ring(int32_t radius, ZPoint centre = ZPoint(30, 30), ZRect clip = ZRect(0, 0, 1 << 20, 1 << 20)) {
  return Record([&](ZBitmap& bm, const Recorder& op) { bm.CircleT(centre, radius, op); }, 64, clip);
}

// Counts include pixels of coverage 0. For radius 3 they are 4 axis points, 16 pixels for the step
// l = 1 and 12 for the closing step l = 2, where the inner pixel (2, 2) lies on the diagonal and
// is written once per quadrant: 32 in all.
TEST(ZShapeCircle, ReferenceCoveragesAndCounts) {
  struct Ref {
    int radius;
    size_t count;
    // One octant is listed; the loops below mirror it by sign and by swapping dx and dy.
    std::vector<std::tuple<int, int, int>> pixels;  // (dx, dy, coverage), dx <= dy
  };
  const Ref refs[] = {
      {1, 8, {{0, 1, 255}, {1, 1, 0}}},
      {2, 16, {{0, 2, 255}, {1, 2, 186}, {1, 1, 69}}},
      {3, 32, {{0, 3, 255}, {1, 3, 211}, {1, 2, 44}, {2, 3, 60}, {2, 2, 195}}},
      {4, 40, {{0, 4, 255}, {1, 4, 222}, {1, 3, 33}, {2, 4, 118}, {2, 3, 137}, {3, 3, 164}}},
      {5, 56, {{0, 5, 255}, {1, 5, 229}, {1, 4, 26}, {2, 5, 148}, {2, 4, 107}, {3, 5, 0}, {3, 4, 255}, {4, 4, 0}}},
      {6, 64, {{0, 6, 255}, {1, 6, 233}, {1, 5, 22}, {2, 6, 167}, {2, 5, 88}, {3, 6, 50}, {3, 5, 205}, {4, 5, 120}, {4, 4, 135}}},
      {10, 112, {{0, 10, 255}, {1, 10, 242}, {1, 9, 13}, {2, 10, 203}, {2, 9, 52}, {3, 10, 137}, {3, 9, 118}, {4, 10, 42},
                 {4, 9, 213}, {5, 9, 168}, {5, 8, 87}, {6, 9, 0}, {6, 8, 255}, {7, 8, 36}, {7, 7, 219}}},
  };
  for (const Ref& ref : refs) {
    const auto pixels = Once(Ring(ref.radius));
    EXPECT_EQ(pixels.size(), ref.count) << ref.radius;
    for (auto [dx, dy, c] : ref.pixels) {
      for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
          EXPECT_EQ(pixels.at({30 + sx * dx, 30 + sy * dy}), c) << ref.radius << ": " << dx << "," << dy;
          EXPECT_EQ(pixels.at({30 + sx * dy, 30 + sy * dx}), c) << ref.radius << ": " << dy << "," << dx;
        }
    }
  }
  // Partly clipped: exactly the visible visits; a bounding square outside: nothing.
  const ZRect clip(25, 20, 33, 27);
  std::vector<Visit> visible;
  for (const Visit& v : Ring(10))
    if (clip.Contains(v.x, v.y)) visible.push_back(v);
  // Compared as lists, so the clipped ring must also keep the order of the full one.
  EXPECT_EQ(Ring(10, ZPoint(30, 30), clip), visible);
  // The ring spans 95..105, right of the 64 pixel bitmap, and the kernel returns before its first
  // pixel.
  EXPECT_TRUE(Ring(5, ZPoint(100, 30)).empty());
  EXPECT_EQ(Ring(0).size(), 1u);
  EXPECT_TRUE(Ring(-3).empty());
}

std::vector<Visit> Disc(int32_t radius, ZPoint centre = ZPoint(30, 30), ZRect clip = ZRect(0, 0, 1 << 20, 1 << 20)) {
  return Record([&](ZBitmap& bm, const Recorder& op) { bm.FillCircleT(centre, radius, op); }, 64, clip);
}

std::vector<int> RowOf(const std::map<std::pair<int, int>, int>& pixels, int y, int from, int to) {
  // -1 stands for a pixel not visited, which keeps it apart from a visit with coverage 0.
  std::vector<int> out;
  for (int x = from; x <= to; ++x) out.push_back(pixels.count({x, y}) ? pixels.at({x, y}) : -1);
  return out;
}

TEST(ZShapeFillCircle, RowsRimsAndClipRules) {
  const auto one = Once(Disc(1));
  EXPECT_EQ(one.size(), 9u);
  EXPECT_EQ(one.at({29, 29}), 149);
  EXPECT_EQ(one.at({30, 29}), 255);
  const auto two = Once(Disc(2));
  EXPECT_EQ(two.size(), 21u);
  EXPECT_EQ(two.at({31, 28}), 195);
  EXPECT_EQ(two.at({28, 31}), 195);
  const auto three = Once(Disc(3));
  // The first and last rows have half-width 2 and the five between them 3: 5 + 5 x 7 + 5 = 45.
  EXPECT_EQ(three.size(), 45u);
  EXPECT_EQ(RowOf(three, 27, 28, 32), (std::vector<int>{101, 214, 255, 214, 101}));
  EXPECT_EQ(three.at({33, 28}), 101);
  EXPECT_EQ(three.at({33, 29}), 214);
  const auto five = Once(Disc(5));
  EXPECT_EQ(RowOf(five, 26, 26, 34), (std::vector<int>{88, 255, 255, 255, 255, 255, 255, 255, 88}));
  EXPECT_EQ(RowOf(five, 25, 28, 32), (std::vector<int>{157, 230, 255, 230, 157}));
  const auto twenty = Once(Disc(20));
  EXPECT_EQ(RowOf(twenty, 10, 26, 34), (std::vector<int>{154, 198, 230, 249, 255, 249, 230, 198, 154}));
  EXPECT_EQ(twenty.at({22, 11}), 98);
  // An inner pixel of a rim row gets 255 whatever its distance. Its own coverage would be (20 -
  // sqrt(410) + 1) x 255 = 192, the value expected below once the clip makes row 11 the first or
  // last row.
  EXPECT_EQ(twenty.at({23, 11}), 255);
  // The first row above the centre and the last row take every pixel's own coverage.
  EXPECT_EQ(Once(Disc(20, ZPoint(30, 30), ZRect(0, 11, 63, 63))).at({23, 11}), 192);
  // Row 49 is the first row here but lies below the centre, so its inner pixels stay at 255. As
  // the last row, two checks further down, the same pixel drops to 192.
  EXPECT_EQ(Once(Disc(20, ZPoint(30, 30), ZRect(0, 49, 63, 63))).at({23, 49}), 255);
  EXPECT_EQ(Once(Disc(20, ZPoint(30, 30), ZRect(0, 0, 63, 11))).at({23, 11}), 192);
  EXPECT_EQ(Once(Disc(20, ZPoint(30, 30), ZRect(0, 0, 63, 49))).at({23, 49}), 192);
  EXPECT_TRUE(Disc(-2).empty());
  EXPECT_EQ(Disc(0).size(), 1u);
  // The disc into a mask.
  ZAlphaMask mask;
  mask.SetSize(ZPoint(5, 5));
  // Cleared first, because (0, 0) lies outside the disc and must still read 0 at the end.
  mask.Fill(0);
  mask.FillCircle(2, 2, 1, 255);
  EXPECT_EQ(*mask.MaskAt(1, 1), 149);
  EXPECT_EQ(*mask.MaskAt(2, 1), 255);
  EXPECT_EQ(*mask.MaskAt(0, 0), 0);
}

// Returns a set, so triangles given with their corners in another order compare equal. Each pixel
// must come once and at full coverage.
std::set<std::pair<int, int>> Triangle(ZPoint a, ZPoint b, ZPoint c) {
  std::set<std::pair<int, int>> out;
  const ZPoint corners[3] = {a, b, c};
  for (const Visit& v : Record([&](ZBitmap& bm, const Recorder& op) { bm.FillTriangleT(corners, op); })) {
    EXPECT_TRUE(out.emplace(v.x, v.y).second);
    EXPECT_EQ(v.coverage, 255);
  }
  return out;
}

TEST(ZShapeFillTriangle, RowsSliversAndLines) {
  const auto t = Triangle({10, 2}, {18, 12}, {3, 12});
  EXPECT_EQ(t, Triangle({3, 12}, {18, 12}, {10, 2}));
  for (auto [x, y] : t) {
    EXPECT_GE(y, 2);
    EXPECT_LE(y, 12);
    // Row 3 crosses at 9.3 and 10.8. The start rounds up and the end rounds down, which leaves x =
    // 10 alone, as at the tip in row 2.
    if (y > 3) continue;
    EXPECT_EQ(x, 10);
  }
  for (int x = 3; x <= 18; ++x) EXPECT_TRUE(t.count({x, 12}));
  // Three corners on one line give one pixel a row, for example 2 + 12 / 4 = 5 in row 3. In row 4
  // the two short edges meet; each counts half there, and together they cancel the full weight of
  // the long edge.
  EXPECT_EQ(Triangle({2, 2}, {14, 6}, {8, 4}), (std::set<std::pair<int, int>>{{2, 2}, {5, 3}, {8, 4}, {11, 5}, {14, 6}}));
  EXPECT_EQ(Triangle({5, 2}, {5, 10}, {5, 6}).size(), 9u);
  const auto sliver = Triangle({3, 1}, {5, 13}, {4, 13});
  EXPECT_TRUE(sliver.count({3, 1}));
  // In row 2 the crossings are 3.08 and 3.17, so the span would start at 4 and end at 3. The
  // kernel raises the end to the start, which keeps a sliver visible in each row.
  for (int y = 2; y <= 12; ++y) EXPECT_TRUE(sliver.count({4, y})) << y;
  EXPECT_TRUE(sliver.count({5, 13}));
  const auto shallow = Triangle({1, 5}, {20, 6}, {10, 7});
  for (auto p : shallow) EXPECT_TRUE(p == std::make_pair(1, 5) || p.second == 6 || p == std::make_pair(10, 7));
  // The long edge crosses row 6 at 5.5, which rounds up to 6, and the other two meet at 20.
  for (int x = 6; x <= 20; ++x) EXPECT_TRUE(shallow.count({x, 6}));
  // Horizontal steps must not reach the edge list, since an edge's stepping divides by its height.
  EXPECT_TRUE(Triangle({1, 4}, {9, 4}, {20, 4}).empty());
}

// Each instance equals its operator's Apply over the recorded visits, in order; operations
// 0, 27 and -1 change nothing; the clip limits every write.
TEST(ZShapeKernels, EveryOperationAppliesItsOperatorToTheVisits) {
  std::mt19937 random(29);
  ZBitmap background(48, 48);
  // Every seventh pixel gets alpha 0, so the operators also meet fully transparent targets.
  for (int i = 0; i < 48 * 48; ++i) background.Pixels[i] = random() & (i % 7 ? 0xFFFFFFFFu : 0x00FFFFFFu);
  const ZColor color = ZColor::FromValue(0xB0C05030u);
  // The same shape twice: draw goes through the drawer with an operation number, some with corners
  // swapped, and record runs the kernel directly with ordered ones.
  struct Shape {
    const char* name;
    std::function<void(ZDrawer&, int)> draw;
    std::function<void(ZBitmap&, const Recorder&)> record;
  };
  const ZPoint corners[3] = {{3, 40}, {44, 30}, {20, 2}};
  const Shape shapes[] = {
      {"RoundRectangle", [&](ZDrawer& d, int op) { d.RoundRectangle(40, 44, 2, 3, 9, color, op); },
       [](ZBitmap& b, const Recorder& r) { b.RoundRectangle(2, 3, 40, 44, 9, r); }},
      {"FillRoundRectangle", [&](ZDrawer& d, int op) { d.FillRoundRectangle(2, 44, 40, 3, 9, color, op); },
       [](ZBitmap& b, const Recorder& r) { b.FillRoundRectangleT(2, 3, 40, 44, 9, r); }},
      {"Circle", [&](ZDrawer& d, int op) { d.Circle(22, 25, 17, color, op); },
       [](ZBitmap& b, const Recorder& r) { b.CircleT(ZPoint(22, 25), 17, r); }},
      {"FillCircle", [&](ZDrawer& d, int op) { d.FillCircle(22, 25, 17, color, op); },
       [](ZBitmap& b, const Recorder& r) { b.FillCircleT(ZPoint(22, 25), 17, r); }},
      {"FillTriangle", [&](ZDrawer& d, int op) { d.FillTriangle(3, 40, 44, 30, 20, 2, color, op); },
       [&](ZBitmap& b, const Recorder& r) { b.FillTriangleT(corners, r); }},
  };
  // The whole bitmap, a part of it, a single pixel, and an empty rectangle (right below left) that
  // must leave everything unchanged.
  for (const ZRect& clip : {ZRect(0, 0, 47, 47), ZRect(5, 7, 30, 20), ZRect(22, 9, 22, 9), ZRect(9, 9, 8, 8)}) {
    for (const Shape& shape : shapes) {
      ZBitmap probe(background);
      probe.SetClipRect(clip);
      std::vector<Visit> visits;
      // One log serves all operations, because the geometry does not depend on the operator. The
      // probe only supplies the size and the clip.
      shape.record(probe, Recorder{color, &visits});
      for (int op = -1; op <= 27; ++op) {
        ZBitmap got(background), expected(background);
        got.SetClipRect(clip);
        ZDrawerToZBitmap d(&got);
        shape.draw(d, op);
        // For a number without an operator the lambda has to stay uncalled, so expected remains
        // the background.
        ZVisitBlendOp(op, [&](auto tag) {
          using Op = typename decltype(tag)::Type;
          // Needs no clip on expected: the visits were already cut when they were recorded.
          for (const Visit& v : visits) Op(color).Apply(expected, v.x, v.y, v.coverage);
        });
        for (int i = 0; i < 48 * 48; ++i) {
          ASSERT_EQ(got.Pixels[i], expected.Pixels[i]) << shape.name << " op " << op << " pixel " << i;
          if (clip.Contains(i % 48, i / 48)) continue;
          // Checked against the background itself, because a kernel that strayed outside the clip
          // would put the same stray visits into expected and pass the comparison above.
          ASSERT_EQ(got.Pixels[i], background.Pixels[i]) << shape.name;
        }
      }
    }
  }
}

} // namespace
