/*
 * Paints small bitmaps through the polygon fill and the span writers and compares the changed
 * pixels with worked shapes, with a per-pixel reference or with a second fill. Painted does this
 * for coverage alone: it stores white over black and collects the pixels that differ from the
 * ground, so that shape errors show apart from blend arithmetic. The blending cases then use such
 * a set as their mask. Further cases check the stepped edge crossings against exact division,
 * extreme coordinates against the clip, and the line clipper against a table.
 */
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZClipLineToRect.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/drawer/ZPolygonFillKernel.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kBack = 0xFF000000u;
constexpr uint32_t kInk = 0xFFFFFFFFu;

// The list stays open: no test needs to repeat the first point, because the fill joins the last
// point to it.
ZPointList Contour(std::initializer_list<ZPoint> points) {
  ZPointList list;
  for (ZPoint p : points) list.Append(p);
  return list;
}

// The painted pixels of a Copy fill of white on black.
std::set<std::pair<int, int>> Painted(const ZPointList& contour, int32_t size = 40, ZRect clip = ZRect(0, 0, 1 << 20, 1 << 20)) {
  ZBitmap b(size, size);
  // The ground is laid before the clip is set and the scan below covers the whole bitmap, so a
  // write outside the clip would appear in the result.
  b.Fill(ZColor::FromValue(kBack));
  b.SetClipRect(clip);
  ZDrawerToZBitmap d(&b);
  d.FillPolygon(contour, ZColor::FromValue(kInk), 12, ZPoint(0, 0));
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (*b.PixelAt(x, y) != kBack) out.emplace(x, y);
  return out;
}

TEST(ZBitmapFillPolygon, TrianglesRectanglesAndSlivers) {
  const auto triangle = Painted(Contour({{0, 0}, {10, 0}, {0, 10}}));
  for (int x = 0; x <= 10; ++x) EXPECT_TRUE(triangle.count({x, 0})) << x;
  EXPECT_TRUE(triangle.count({0, 10}));
  EXPECT_FALSE(triangle.count({1, 10}));
  for (auto [x, y] : triangle) EXPECT_LE(y, 10);

  // Both corners are inside: columns 1 to 12 and rows 1 to 5 give 60 pixels.
  const auto rectangle = Painted(Contour({{1, 1}, {12, 1}, {12, 5}, {1, 5}}));
  EXPECT_EQ(rectangle.size(), 12u * 5u);
  EXPECT_TRUE(rectangle.count({1, 1}));
  EXPECT_TRUE(rectangle.count({12, 5}));

  // On row y the long sides cross at 20y/23 and 21y/23, never more than one pixel apart. Each row
  // must still get a pixel, or the sliver would break up.
  const auto sliver = Painted(Contour({{0, 0}, {20, 23}, {21, 23}}));
  for (int y = 0; y <= 23; ++y) {
    bool row = false;
    for (auto [x, py] : sliver) row |= py == y;
    EXPECT_TRUE(row) << y;
  }
  // Two points: one pixel per row between them; one row or nothing at all: nothing.
  EXPECT_EQ(Painted(Contour({{2, 2}, {2, 9}})).size(), 8u);
  EXPECT_TRUE(Painted(Contour({{0, 3}, {10, 3}, {20, 3}})).empty());
  EXPECT_TRUE(Painted(ZPointList()).empty());
}

// Stepping by 4/5 of a half turn visits every second corner, so the outline circles the centre
// twice. The winding there is 2, or -2 when reversed; both are non-zero, whereas an even-odd rule
// would leave a hole.
TEST(ZBitmapFillPolygon, StarFillsItsPentagonBothWaysRound) {
  ZPointList star, reversed;
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;
    star.Append(ZPoint(int32_t(std::lround(20 + 18 * std::cos(a))), int32_t(std::lround(20 + 18 * std::sin(a)))));
  }
  for (int i = 4; i >= 0; --i) reversed.Append(star[i]);
  const auto forward = Painted(star), backward = Painted(reversed);
  EXPECT_EQ(forward, backward);
  EXPECT_TRUE(forward.count({20, 20}));  // the centre lies in the inner pentagon
  EXPECT_TRUE(forward.count({20, 23}));
}

TEST(ZBitmapFillPolygon, ClipAndOverlapsNeverBlendTwice) {
  // Both corners of the clip belong to it, so it is 8 x 9 and the larger square must paint exactly
  // 72 pixels.
  const ZRect clip(3, 4, 10, 12);
  const auto clipped = Painted(Contour({{-5, -5}, {30, -5}, {30, 30}, {-5, 30}}), 20, clip);
  EXPECT_EQ(clipped.size(), size_t(clip.Width() * clip.Height()));
  for (auto [x, y] : clipped) EXPECT_TRUE(clip.Contains(x, y));

  // A contour that runs twice round a square (winding 2 inside) and one that doubles back
  // over itself: every covered pixel gets the single-cover value.
  ZBitmap b(20, 20);
  b.Fill(ZColor::FromValue(kBack));
  ZDrawerToZBitmap d(&b);
  d.FillPolygon(Contour({{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}, {12, 2}, {12, 12}, {2, 12}}),
                ZColor::FromValue(0x80FFFFFFu), 1, ZPoint(0, 0));
  // This shape keeps to columns 14 to 19, clear of the first one's 2 to 12, so no pixel is covered
  // by both calls. A value other than the ground or the single blend can then come only from one
  // call blending a pixel twice.
  d.FillPolygon(Contour({{14, 0}, {19, 0}, {19, 19}, {14, 19}, {16, 10}}), ZColor::FromValue(0x80FFFFFFu), 1, ZPoint(0, 0));
  const uint32_t once = 0xFF7F7F7Fu;  // (255 x 128) >> 8
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const uint32_t p = *b.PixelAt(x, y);
      EXPECT_TRUE(p == kBack || p == once) << x << "," << y << " " << std::hex << p;
    }
  }
  EXPECT_EQ(*b.PixelAt(7, 7), once);
}

// The covered set comes from a Copy fill of the same contour. Applying each operator to those
// pixels one by one at coverage 255 gives the reference, so the span kernels are held to the
// scalar operator over random colours and alphas.
TEST(ZBitmapFillPolygon, EveryOperationBlendsTheCoveredPixelsByItsOperator) {
  std::mt19937 random(5);
  ZBitmap background(16, 16);
  for (int i = 0; i < 256; ++i) background.Pixels[i] = random();
  const ZPointList contour = Contour({{1, 1}, {14, 3}, {8, 14}});
  const auto covered = Painted(contour, 16);
  const ZColor color = ZColor::FromValue(0xA0C08040u);
  for (int op = 1; op <= 26; ++op) {
    ZBitmap b(background), expected(background);
    ZDrawerToZBitmap(&b).FillPolygon(contour, color, op, ZPoint(0, 0));
    for (const auto& pixel : covered) {
      // Turns the run-time number into a type: the tag passed to the lambda carries the operator
      // class as Type.
      ZVisitBlendOp(op, [&](auto tag) {
        using Op = typename decltype(tag)::Type;
        Op(color).Apply(expected, pixel.first, pixel.second, 255);
      });
    }
    // Compares the whole bitmap, so pixels outside the contour must also have kept their
    // background.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(b.Pixels[i], expected.Pixels[i]) << "op " << op << " pixel " << i;
  }
  // Operation 0 and 27 draw nothing; the offset moves the shape.
  ZBitmap b(background);
  ZDrawerToZBitmap d(&b);
  d.FillPolygon(contour, color, 0, ZPoint(0, 0));
  d.FillPolygon(contour, color, 27, ZPoint(0, 0));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(b.Pixels[i], background.Pixels[i]);
  // The offset is added before truncation: (-0.5, 0.9) + (1, 1) is (0.5, 1.9), which becomes (0,
  // 1). Truncating first would give (1, 1) instead. The other points become (13, 3) and (7, 14).
  ZPointListF shifted;
  shifted.Append(ZPointF{-0.5, 0.9});
  shifted.Append(ZPointF{12.7, 2.2});
  shifted.Append(ZPointF{6.99, 13.0});
  // Offset (1, 1) and truncation give the integer contour above.
  ZBitmap c(16, 16);
  c.Fill(ZColor::FromValue(kBack));
  ZDrawerToZBitmap(&c).FillPolygon(shifted, ZColor::FromValue(kInk), 12, ZPoint(1, 1));
  std::set<std::pair<int, int>> got;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (*c.PixelAt(x, y) != kBack) got.emplace(x, y);
  EXPECT_EQ(got, Painted(Contour({{0, 1}, {13, 3}, {7, 14}}), 16));
}

// Rows of painted x ranges, for the shapes' worked pixels.
std::set<std::pair<int, int>> Rows(std::initializer_list<std::tuple<int, int, int>> rows) {
  // Each tuple is row, first column, last column, with both columns included.
  std::set<std::pair<int, int>> out;
  for (auto [y, x0, x1] : rows)
    for (int x = x0; x <= x1; ++x) out.emplace(x, y);
  return out;
}

TEST(ZBitmapFillPolygon, WorkedShapesOfTheWindingRule) {
  std::set<std::pair<int, int>> square;
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) square.emplace(x, y);
  EXPECT_EQ(Painted(Contour({{1, 1}, {10, 1}, {10, 10}, {1, 10}})), square);
  EXPECT_EQ(Painted(Contour({{1, 1}, {1, 10}, {10, 10}, {10, 1}})), square);

  // The sides move half a pixel per row, so the widths on rows 1 to 9 are 1, 1, 3, 3, 5, 5, 7, 7
  // and 9, 41 in all. On row 2 they cross at 4.5 and 5.5, and only column 5 lies between.
  const auto triangle = Painted(Contour({{5, 1}, {9, 9}, {1, 9}}));
  EXPECT_EQ(triangle.size(), 41u);
  for (auto [y, x0, x1] : {std::tuple{1, 5, 5}, {2, 5, 5}, {3, 4, 6}, {9, 1, 9}}) {
    for (int x = 0; x < 12; ++x) EXPECT_EQ(triangle.count({x, y}), x >= x0 && x <= x1 ? 1u : 0u) << x << "," << y;
  }

  // The contour runs down one line and back up it, leaving one pixel per row. A crossing at a half
  // goes to the higher column: row 2 crosses at 2.5 and paints 3, row 4 at 3.5 and paints 4.
  EXPECT_EQ(Painted(Contour({{2, 1}, {6, 9}})),
            Rows({{1, 2, 2}, {2, 3, 3}, {3, 3, 3}, {4, 4, 4}, {5, 4, 4}, {6, 5, 5}, {7, 5, 5}, {8, 6, 6}, {9, 6, 6}}));

  // The star's pentagon is painted too (non-zero winding, not even-odd).
  const auto star = Painted(Contour({{8, 0}, {13, 15}, {0, 5}, {15, 5}, {3, 15}}));
  EXPECT_TRUE(star.count({7, 8}));
  EXPECT_TRUE(star.count({8, 1}));
  // The bow-tie: both triangles, open between them on rows 4 and 5 at x 5 and 6.
  const auto bow = Painted(Contour({{1, 1}, {10, 8}, {10, 1}, {1, 8}}));
  // On row 4 the diagonals cross at about 4.86 and 6.14, so the left triangle ends at column 4 and
  // the right one starts at 7. Row 5 has the same two crossings with the diagonals exchanged.
  for (int y : {4, 5}) {
    EXPECT_TRUE(bow.count({4, y}));
    EXPECT_FALSE(bow.count({5, y}));
    EXPECT_FALSE(bow.count({6, y}));
    EXPECT_TRUE(bow.count({7, y}));
  }
  EXPECT_TRUE(bow.count({1, 1}) && bow.count({10, 1}));
}

TEST(ZBitmapFillPolygon, ClippedSquareBlendsEachPixelOnceUnderAnyOperation) {
  for (int32_t op : {15, 14}) {  // Add, Invert: neither is idempotent
    ZBitmap b(12, 12);
    b.Fill(ZColor::FromValue(0xFF404040u));
    b.SetClipRect(ZRect(3, 2, 5, 4));
    ZDrawerToZBitmap(&b).FillPolygon(Contour({{1, 1}, {10, 1}, {10, 10}, {1, 10}}), ZColor(0x40, 0x40, 0x40), op,
                                     ZPoint(0, 0));
    // Add gives 0x40 + 0x40 = 0x80 and a second pass would give 0xC0. Invert gives 0xFF - 0x40 =
    // 0xBF and a second pass would restore 0x40.
    const uint32_t once = op == 15 ? 0xFF808080u : 0xFFBFBFBFu;
    int painted = 0;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= 3 && x <= 5 && y >= 2 && y <= 4;
        EXPECT_EQ(*b.PixelAt(x, y), inside ? once : 0xFF404040u) << op << " " << x << "," << y;
        painted += inside;
      }
    }
    EXPECT_EQ(painted, 9);
  }
  // Wholly outside the clip on each side: nothing.
  for (const ZPointList& away : {Contour({{0, 0}, {2, 0}, {2, 1}}), Contour({{0, 5}, {9, 5}, {9, 9}}),
                                 Contour({{0, 0}, {2, 0}, {2, 9}}), Contour({{6, 0}, {9, 0}, {9, 9}})}) {
    // The contours stop one pixel short of the clip: at row 1, row 5, column 2 and column 6,
    // around rows 2 to 4 and columns 3 to 5. An off-by-one in any of the four rejections would
    // paint something.
    EXPECT_TRUE(Painted(away, 12, ZRect(3, 2, 5, 4)).empty());
  }
}

TEST(ZBitmapFillPolygon, FloatPointsTruncateTowardZeroAfterTheOffset) {
  auto floats = [](std::initializer_list<ZPointF> points, ZPoint offset) {
    ZPointListF list;
    for (ZPointF p : points) list.Append(p);
    ZBitmap b(16, 16);
    b.Fill(ZColor::FromValue(kBack));
    ZDrawerToZBitmap(&b).FillPolygon(list, ZColor::FromValue(kInk), 12, offset);
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (*b.PixelAt(x, y) != kBack) out.emplace(x, y);
    return out;
  };
  // -0.5 must become 0; rounding down would give -1 and move the left corner. Likewise 10.99
  // becomes 10 and 9.9 becomes 9.
  EXPECT_EQ(floats({{-0.5, 2.9}, {10.99, 3.0}, {4.2, 9.9}}, ZPoint(0, 0)),
            Painted(Contour({{0, 2}, {10, 3}, {4, 9}}), 16));
  // -0.5 truncates to 0: (0.5, 0.5) + (5, -1) is (5, 0).
  EXPECT_EQ(floats({{0.5, 0.5}, {3.2, 0.9}, {0.5, 4.7}}, ZPoint(5, -1)),
            Painted(Contour({{5, 0}, {8, 0}, {5, 3}}), 16));
}

// Four 32-bit coordinates for each of 20,000 edges already take 320,000 bytes, more than the
// thread's 262,144, so an edge table kept on the stack would overflow it.
TEST(ZBitmapFillPolygon, TwentyThousandEdgesFillOnASmallStack) {
  // A polygon of 20,000 vertices round a circle, filled on a thread with a 256 KiB stack
  // and on this one: the same pixels.
  struct Job {
    ZBitmap bitmap{200, 200};
    ZPointListF contour;
  };
  auto fill = [](Job& job) {
    job.bitmap.Fill(ZColor::FromValue(kBack));
    ZDrawerToZBitmap(&job.bitmap).FillPolygon(job.contour, ZColor::FromValue(kInk), 12, ZPoint(0, 0));
  };
  Job small, here;
  for (int i = 0; i < 20000; ++i) {
    const double a = 2 * M_PI * i / 20000;
    // The vertical part equals 180 sin(a) cos²(a), so the outline pinches to the centre at a
    // quarter and three quarters of the turn. Both coordinates stay between 10 and 190, inside the
    // bitmap, and the enclosed area is about 12,700 pixels, well over the 8000 asked for below.
    const ZPointF p{100 + 90 * std::cos(a), 100 + 90 * std::sin(3 * a) * 0.5 + 90 * std::sin(a) * 0.5};
    small.contour.Append(p);
    here.contour.Append(p);
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  // pthread_create takes a plain function pointer, so this lambda may capture nothing and repeats
  // the body of fill, with the job passed as its argument.
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* job) -> void* {
                  ZBitmap& b = static_cast<Job*>(job)->bitmap;
                  b.Fill(ZColor::FromValue(kBack));
                  ZDrawerToZBitmap(&b).FillPolygon(static_cast<Job*>(job)->contour, ZColor::FromValue(kInk), 12,
                                                   ZPoint(0, 0));
                  return nullptr;
                },
                &small),
            0);
  // The job lives in this frame and its pixels are read below, so the thread has to finish first.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  fill(here);
  int64_t painted = 0;
  for (int i = 0; i < 200 * 200; ++i) {
    ASSERT_EQ(small.bitmap.Pixels[i], here.bitmap.Pixels[i]) << i;
    painted += here.bitmap.Pixels[i] == kInk;
  }
  EXPECT_GT(painted, 8000);
  EXPECT_EQ(*here.bitmap.PixelAt(100, 100), kInk);
}

TEST(ZBitmapFillPolygon, SteppedCrossingsEqualTheDividedOnes) {
  std::mt19937 random(2);
  for (int32_t i = 0; i < 2000; ++i) {
    ZPolygonEdge e;
    e.x0 = int32_t(random() % 65536) - 32768;
    e.x1 = int32_t(random() % 65536) - 32768;
    e.y0 = int32_t(random() % 2000) - 1000;
    // The height is at least 1, since the reference divides by it. Every seventh edge is only 1 to
    // 3 rows tall, where x moves furthest per row.
    e.y1 = e.y0 + 1 + int32_t(random() % (i % 7 == 0 ? 3 : 900));
    if (i % 50 == 0) {  // taller than 2^31 rows
      e.y0 = INT32_MIN + int32_t(random() % 100);
      e.y1 = INT32_MAX - int32_t(random() % 100);
    }
    auto divided = [&](int32_t y) {
      // A row distance near 2^32 times a width near 2^16 times 65536 approaches 2^64, too much for
      // int64. The division truncates toward zero: a move of -1 over 3 rows gives -21845 after the
      // first.
      const __int128 step = __int128(int64_t(y) - e.y0) * (int64_t(e.x1) - e.x0) * 65536 / (int64_t(e.y1) - e.y0);
      // The step alone can exceed int32, at up to 65535 * 65536, but the sum lies between the two
      // ends and fits again. Unsigned addition gets there without signed overflow.
      return int32_t(uint32_t(int64_t(e.x0) * 65536) + uint32_t(int64_t(step)));
    };
    zpolygon::ActiveEdge a{};
    a.e = e;
    // Edges over 1000 rows tall are entered 500 rows above their end. That bounds the loop and
    // makes Start compute a crossing in the middle of an edge.
    const int32_t from = int64_t(e.y1) - e.y0 > 1000 ? e.y1 - 500 : e.y0;
    a.Start(from);
    for (int32_t y = from;; ++y) {
      ASSERT_EQ(a.e.x, divided(y)) << i << " row " << y;
      // Leaving before the increment matters: y1 can be INT32_MAX, and ++y would then overflow.
      if (y == e.y1) break;
      a.Step();
    }
  }
}

TEST(ZBitmapFillPolygon, HostileContoursStayInsideTheClip) {
  std::mt19937 random(9);
  ZBitmap b(24, 24);
  for (int i = 0; i < 24 * 24; ++i) b.Pixels[i] = random();
  const ZBitmap original(b);
  ZDrawerToZBitmap d(&b);
  const ZRect clips[] = {ZRect(5, 6, 5, 6), ZRect(2, 3, 20, 19), ZRect(0, 0, -1, -1)};
  for (const ZRect& clip : clips) {
    b.Assign(original);
    b.SetClipRect(clip);
    ZPointList big;
    for (int i = 0; i < 10000; ++i) big.Append(ZPoint(int32_t(random()), int32_t(random())));
    d.FillPolygon(big, ZColor::FromValue(0x80FFFFFFu), 15, ZPoint(0, 0));
    // With this offset the second point's x is INT32_MAX + INT32_MAX = 4294967294, and the first
    // point's y is -2^32, so the sums themselves leave int32.
    d.FillPolygon(Contour({{INT32_MIN, INT32_MIN}, {INT32_MAX, 0}, {0, INT32_MAX}}), ZColor::FromValue(kInk), 12,
                  ZPoint(INT32_MAX, INT32_MIN));
    d.FillTriangle(INT32_MIN, 0, INT32_MAX, 5, 3, INT32_MAX, ZColor::FromValue(kInk), 12);
    ZPointListF far;
    // Casting 1e300 or NaN straight to an integer is undefined in C++, so these values exercise
    // the conversion of points that have no int32 equivalent.
    for (double v : {1e300, -1e300, double(NAN), 5.0}) far.Append(ZPointF{v, -v});
    d.FillPolygon(far, ZColor::FromValue(kInk), 1, ZPoint(0, 0));
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        // The clip is read back from the bitmap, so the check follows whatever SetClipRect made of
        // the third rectangle, whose corners are reversed. Pixels inside may hold anything.
        if (b.ClipRect.Contains(x, y)) continue;
        EXPECT_EQ(*b.PixelAt(x, y), *original.PixelAt(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(ZClipLineToRect, CasesOfTheCutAndTheRejections) {
  struct Case {
    ZRect rect;
    ZPoint a, b;
    bool accepted;
    ZPoint ra, rb;
  };
  // Columns and rows 0 to 10 are inside. The line from (-5, -5) to (5, 15) climbs two rows per
  // column: it enters at (0, 5) and reaches row 10 at 2.5, which is rounded to 3. The line from
  // (-5, 4) to (4, -5) overlaps the rectangle's range on both axes, yet passes outside the corner
  // and is rejected.
  const ZRect r(0, 0, 10, 10);
  const Case cases[] = {
      {r, {-10, 5}, {20, 5}, true, {0, 5}, {10, 5}},
      {r, {20, 5}, {-10, 5}, true, {0, 5}, {10, 5}},  // exchanged: the left point first
      {r, {-5, -5}, {5, 15}, true, {0, 5}, {3, 10}},
      {r, {-5, 4}, {4, -5}, false, {}, {}},
      {r, {3, 3}, {3, 3}, true, {3, 3}, {3, 3}},
      {r, {11, 3}, {11, 3}, false, {}, {}},
      {r, {4, -20}, {4, 30}, true, {4, 0}, {4, 10}},
      {r, {8, 2}, {2, 9}, true, {2, 9}, {8, 2}},
      {ZRect(0, 0, -1, 10), {1, 1}, {2, 2}, false, {}, {}},
      {ZRect(0, 5, 10, 4), {1, 1}, {2, 2}, false, {}, {}},
      {r, {INT32_MIN, 5}, {INT32_MAX, 5}, true, {0, 5}, {10, 5}},
      {r, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, true, {0, 0}, {10, 10}},
  };
  for (const Case& c : cases) {
    // The clipper rewrites its points in place, so it works on copies and the messages can still
    // name the original ones.
    ZPoint a = c.a, b = c.b;
    EXPECT_EQ(ClipLineToRect(c.rect, a, b), c.accepted) << c.a.x << "," << c.a.y;
    if (!c.accepted) continue;
    EXPECT_EQ(a, c.ra) << c.a.x << "," << c.a.y;
    EXPECT_EQ(b, c.rb) << c.a.x << "," << c.a.y;
  }
}

TEST(ZBitmapSpans, WritersClipOrderAndApplyTheOperator) {
  // The pixels are gathered row by row, so front() is the topmost, then leftmost, changed pixel
  // and back() the last. The clip leaves a border of one pixel on each side of the 8 x 8 bitmap.
  auto run = [](auto write) {
    ZBitmap b(8, 8);
    b.Fill(ZColor::FromValue(kBack));
    b.SetClipRect(ZRect(1, 1, 6, 6));
    write(b);
    std::vector<ZPoint> out;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (*b.PixelAt(x, y) != kBack) out.emplace_back(x, y);
    return out;
  };
  const ZBlendStoreCopy ink(ZColor::FromValue(kInk));
  // The ends come in reverse order and both lie outside the clip: 7 to 0 has to be swapped and cut
  // to columns 1 to 6, six pixels.
  auto h = run([&](ZBitmap& b) { b.BlendHorizontalSpanT(7, 3, 0, ink); });
  ASSERT_EQ(h.size(), 6u);
  EXPECT_EQ(h.front(), ZPoint(1, 3));
  EXPECT_EQ(h.back(), ZPoint(6, 3));
  EXPECT_TRUE(run([&](ZBitmap& b) { b.BlendHorizontalSpanT(2, 0, 5, ink); }).empty());
  auto v = run([&](ZBitmap& b) { b.BlendVerticalSpanT(2, 7, 0, ink); });
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v.front(), ZPoint(2, 1));
  EXPECT_EQ(run([&](ZBitmap& b) { b.BlendVerticalSpanT(3, 4, 2, ink); }).size(), 3u);
  EXPECT_TRUE(run([&](ZBitmap& b) { b.BlendVerticalSpanT(7, 1, 5, ink); }).empty());
  // A one-pixel span is blended once (Invert twice would restore it).
  EXPECT_EQ(run([&](ZBitmap& b) { b.BlendHorizontalSpanT(4, 4, 4, ZBlendOpInvert(ZColor::FromValue(kInk))); }).size(), 1u);
  // Alpha 0 with Average: only alpha-0 pixels take the colour's channels with alpha 0.
  ZBitmap b(4, 1);
  b.Pixels[0] = 0x00102030u;
  b.Pixels[1] = 0x80102030u;
  b.BlendHorizontalSpanT(0, 0, 3, ZBlendOpAverage(ZColor::FromValue(0x00AABBCCu)));
  EXPECT_EQ(b.Pixels[0], 0x00AABBCCu);
  EXPECT_EQ(b.Pixels[1], 0x80102030u);
}

} // namespace
