// The OpenGL drawer against the software drawer: one scene of operations, each drawn into
// a window through OpenGL and into a bitmap by the software drawer, compared pixel by
// pixel. Fills, blits, masks, text and mask-based shapes agree everywhere within 2 levels
// per channel (3 where text is blended twice); anti-aliased lines, thick polylines and
// tessellated shapes agree within 2 levels away from their edges and on average within 24
// levels in a one-pixel band around them. Pictures drawn smaller, turned or cut to an arc
// are sampled differently by the two (see kBlockMeans) and agree on the means of 4 x 4
// pixel blocks. The rules the product windows' comparison derives from the software
// drawer's operations (ZDrawerComparison.h) are checked against each operation's here.
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/graphics/ZGraphColors.h"
#include "library/gui/opengl/testing/ZDrawerComparison.h"
#include "library/gui/opengl/testing/ZOpenGLTestWindow.h"
#include "library/gui/window/testing/ZGUITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSize = 150;
using namespace ZDrawerAgreement;

// kBlockMeans: the means of each channel over 4 x 4 pixel blocks (from the top left) agree
// within the tolerance (the limits and their reasons: ZDrawerAgreement).
enum class Rule { kEverywhere, kAwayFromEdges, kBlockMeans };

struct Operation {
  const char* name;
  Rule rule;
  std::function<void(ZDrawer&)> paint;
  // The ideal picture where the software drawer has no operation of its own (its lines are
  // one pixel wide whatever the pen).
  std::function<ZBitmap()> reference = nullptr;
  // Levels per channel allowed where the rule compares.
  int32_t tolerance = 2;
};

uint32_t Rgb(const ZBitmap& b, int32_t x, int32_t y) { return b.Pixels[x + y * b.Width] & 0x00FFFFFFu; }

// Pixels within one pixel of a change in the reference picture.
std::vector<bool> EdgeBand(const ZBitmap& reference) {
  const int32_t w = reference.Width, h = reference.Height;
  std::vector<bool> edge(size_t(w * h)), band(size_t(w * h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t u = x + dx, v = y + dy;
          if (u >= 0 && v >= 0 && u < w && v < h && ZChannelDifference(Rgb(reference, x, y), Rgb(reference, u, v)) > 2)
            edge[size_t(y * w + x)] = true;
        }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t u = x + dx, v = y + dy;
          if (u >= 0 && v >= 0 && u < w && v < h && edge[size_t(v * w + u)]) band[size_t(y * w + x)] = true;
        }
  return band;
}

// The pixels' rules agree with the operation's: per pixel (plain, twice-blended text or
// gradient) everywhere; some in an edge band or an enlarged picture and none on block
// means away from edges; some on block means and none in an edge band for block means.
void ExpectRules(Rule rule, const std::vector<ZPixelRule>& rules, const std::string& name) {
  bool band = false, blocks = false;
  for (ZPixelRule r : rules) {
    band |= r == ZPixelRule::kEdgeBand || r == ZPixelRule::kEnlarged;
    blocks |= ZDrawerAgreement::IsBlockRule(r);
  }
  EXPECT_EQ(band, rule == Rule::kAwayFromEdges) << name;
  EXPECT_EQ(blocks, rule == Rule::kBlockMeans) << name;
}

ZBitmap Smooth(int32_t width, int32_t height) {
  ZBitmap b(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      *b.PixelAt(x, y) = 0xFF000000u | uint32_t(60 + 3 * x) << 16 | uint32_t(40 + 2 * y) << 8 | uint32_t(200 - x - y);
  return b;
}

// Panel art as the product's pictures have it, at twice the size it is shown: a button's
// bright frame along the picture's edges, a gradient, one- and two-pixel lines, a curve and
// a line of text.
ZBitmap Art(ZFont* font) {
  ZBitmap b(120, 80);
  ZDrawerToZBitmap d(&b);
  d.FillRectangle(0, 0, 119, 79, ZColor(238, 155, 84), 12);
  d.FillRectangleGradient(3, 3, 116, 76, ZColor(20, 40, 60), ZColor(70, 60, 110), 0, 12);
  for (int32_t i = 6; i < 120; i += 12) d.FillRectangle(i, 3, i + (i / 12) % 2, 76, ZColor(150, 170, 190), 12);
  for (int32_t i = 6; i < 80; i += 12) d.FillRectangle(3, i, 116, i + (i / 12) % 2, ZColor(150, 170, 190), 12);
  d.Circle(60, 40, 30, ZColor(255, 255, 255), 1);
  const ZString text("Mod Rate 25");
  d.DrawAlignedText(font, 4, 30, 115, 60, &text, 0x19, ZColor(238, 155, 84), 1);
  b.SetAlpha(255);
  return b;
}

// A knob's turned picture: a shaded disc with a pointer to the top, transparent around it.
ZBitmap Knob() {
  ZBitmap b(64, 64);
  b.Fill(ZColor::FromValue(0));
  ZDrawerToZBitmap d(&b);
  d.FillCircle(32, 32, 29, ZColor(90, 110, 130), 12);
  d.FillCircle(32, 32, 24, ZColor(40, 55, 70), 12);
  d.FillRectangle(30, 6, 33, 30, ZColor(240, 240, 240), 12);
  return b;
}

// An arc knob's picture: an orange ring, transparent inside and out.
ZBitmap Ring() {
  ZBitmap b(64, 64);
  b.Fill(ZColor::FromValue(0));
  ZDrawerToZBitmap d(&b);
  d.FillCircle(32, 32, 30, ZColor(238, 155, 84), 12);
  d.FillCircle(32, 32, 22, ZColor::FromValue(0), 12);
  return b;
}

ZBitmap Checks(int32_t width, int32_t height) {
  ZBitmap b(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      *b.PixelAt(x, y) = ((x / 3 + y / 2) % 2) ? 0xFFE02040u : 0x8020C0F0u;
  return b;
}

class ZDrawerOpenGLAgreementTest : public ZGUITest {
protected:
  ZOpenGLStateGuard guard;
};

TEST_F(ZDrawerOpenGLAgreementTest, TheSceneLooksTheSameAsTheSoftwareDrawersPicture) {
  Z_REQUIRE_DISPLAY();
  ZFontTestRoots roots;
  auto font = MakeRoboto(-15);
  ZBitmap smooth = Smooth(40, 30), checks = Checks(30, 20);
  auto artFont = MakeRoboto(-22);
  ZBitmap art = Art(artFont.get()), knob = Knob(), ring = Ring();
  ZAlphaMask ramp;
  ramp.SetSize(ZPoint(50, 20));
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 50; ++x) *ramp.MaskAt(x, y) = uint8_t(x * 5);
  ZPointListF curve, zigzag;
  for (int32_t x = 10; x < 140; ++x) curve.Append(ZPointF{double(x), 75 + 40 * std::sin(x / 15.0)});
  for (ZPointF p : {ZPointF{15, 110}, ZPointF{50, 60}, ZPointF{90, 80}, ZPointF{135, 30}}) zigzag.Append(p);
  // The three-pixel lines as a round pen of that width swept along them, drawn four times
  // larger and averaged down.
  auto sweep = [](const ZPointListF& points, double width) {
    constexpr int32_t k = 4;
    ZBitmap big(kSize * k, kSize * k);
    big.Fill(ZColor::FromValue(0xFF000000u));
    ZDrawerToZBitmap d(&big);
    const int32_t radius = int32_t(std::lround(width / 2 * k));
    for (int32_t i = 1; i < points.Count(); ++i) {
      const ZPointF a = points[i - 1], b = points[i];
      const int32_t steps = int32_t(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * k)) + 1;
      for (int32_t j = 0; j <= steps; ++j) {
        const double t = double(j) / steps;
        const double x = (a.x + (b.x - a.x) * t + 0.5) * k - 0.5, y = (a.y + (b.y - a.y) * t + 0.5) * k - 0.5;
        d.FillCircle(int32_t(std::lround(x)), int32_t(std::lround(y)), radius, ZColor(255, 255, 255), 12);
      }
    }
    ZBitmap small(kSize, kSize);
    for (int32_t y = 0; y < kSize; ++y)
      for (int32_t x = 0; x < kSize; ++x) {
        uint32_t sum = 0;
        for (int32_t v = 0; v < k; ++v)
          for (int32_t u = 0; u < k; ++u) sum += *big.PixelAt(x * k + u, y * k + v) & 0xFFu;
        const uint32_t g = (sum + k * k / 2) / (k * k);
        *small.PixelAt(x, y) = 0xFF000000u | g << 16 | g << 8 | g;
      }
    return small;
  };
  const ZString text("Sorvelin 0.75 dB, Wide stereo");
  // Kerned pairs whose glyphs' masks overlap, in the product's label sizes.
  const ZString kerned("Off -40 dB Jeff fj Delete AVA");
  std::vector<std::unique_ptr<ZFont>> sizes;
  for (double h : {-11.0, -12.0, -13.0, -16.5, -17.0, -19.0}) sizes.push_back(MakeRoboto(h));
  ZGraphColors2 graph(ZColor(255, 255, 255), ZColor(90, 200, 255, 180));
  const ZColor orange(255, 140, 20), blue(40, 90, 255, 160);
  const Operation scene[] = {
      {"fill", Rule::kEverywhere, [&](ZDrawer& d) { d.FillRectangle(10, 20, 99, 80, orange, 1); }},
      {"fill reversed", Rule::kEverywhere, [&](ZDrawer& d) { d.FillRectangle(120, 130, 30, 40, blue, 1); }},
      // The software drawer mixes gradient colours with weights of 255 shifted by 8 bits,
      // up to 3 levels below the exact mix.
      {"gradient across", Rule::kEverywhere,
       [&](ZDrawer& d) { d.FillRectangleGradient(5, 5, 144, 60, orange, blue, 1, 1); }, nullptr, 5},
      {"gradient down", Rule::kEverywhere,
       [&](ZDrawer& d) { d.FillRectangleGradient(5, 5, 144, 144, ZColor(0, 0, 0), ZColor(255, 255, 255), 0, 1); },
       nullptr, 5},
      {"bitblt", Rule::kEverywhere, [&](ZDrawer& d) { d.BitBlt(7, 9, 36, 28, &checks, 0, 0, 255, 1); }},
      {"bitblt half opaque", Rule::kEverywhere, [&](ZDrawer& d) { d.BitBlt(50, 50, 79, 69, &checks, 0, 0, 128, 1); }},
      {"stretchblt unit", Rule::kEverywhere, [&](ZDrawer& d) { d.StretchBlt(20, 20, 59, 49, &smooth, 0, 0, 39, 29, 255, 1); }},
      // The software drawer's enlargement lands up to 7 levels below the exact bilinear
      // sample (which OpenGL gives) and aligns the end pixels rather than the centres.
      {"stretchblt double", Rule::kAwayFromEdges,
       [&](ZDrawer& d) { d.StretchBlt(20, 20, 99, 79, &smooth, 0, 0, 39, 29, 255, 1); }, nullptr,
       kEnlargedPicture},
      {"stretchblt across", Rule::kAwayFromEdges,
       [&](ZDrawer& d) { d.StretchBltH(10, 10, 89, 99, &smooth, 0, 0, 39, 9, 255, 1); }, nullptr,
       kEnlargedPicture},
      {"stretchblt down", Rule::kAwayFromEdges,
       [&](ZDrawer& d) { d.StretchBltV(10, 10, 129, 69, &smooth, 0, 0, 19, 29, 255, 1); }, nullptr,
       kEnlargedPicture},
      // Drawn smaller, as the editor's background and knobs are below 200 %.
      {"stretchblt half", Rule::kBlockMeans,
       [&](ZDrawer& d) { d.StretchBlt(10, 10, 69, 49, &art, 0, 0, 119, 79, 255, 12); }, nullptr, kReducedBlocks},
      {"stretchblt three quarters", Rule::kBlockMeans,
       [&](ZDrawer& d) { d.StretchBlt(10, 60, 99, 119, &art, 0, 0, 119, 79, 255, 12); }, nullptr, kReducedBlocks},
      {"rotatedblt", Rule::kBlockMeans,
       [&](ZDrawer& d) { d.RotatedBlt(20, 20, 83, 83, &knob, 0, 0, 63, 63, -2.2f, 255, 1); }, nullptr, kTurnedBlocks},
      {"rotatedblt half", Rule::kBlockMeans,
       [&](ZDrawer& d) { d.RotatedBlt(100, 20, 131, 51, &knob, 0, 0, 63, 63, 1.3f, 255, 1); }, nullptr, kTurnedBlocks},
      {"rotatedblt three quarters", Rule::kBlockMeans,
       [&](ZDrawer& d) { d.RotatedBlt(90, 80, 137, 127, &knob, 0, 0, 63, 63, 3.9f, 255, 1); }, nullptr, kTurnedBlocks},
      {"stretchbltarc", Rule::kBlockMeans,
       [&](ZDrawer& d) { d.StretchBltArc(20, 80, 83, 143, &ring, 0, 0, 63, 63, 0.84, 4.1, 255, 1); }, nullptr,
       kArcBlocks},
      {"stretchbltarc half", Rule::kBlockMeans,
       [&](ZDrawer& d) { d.StretchBltArc(100, 100, 131, 131, &ring, 0, 0, 63, 63, 0.84, 5.44, 255, 1); }, nullptr,
       kArcBlocks},
      {"patblt", Rule::kEverywhere, [&](ZDrawer& d) { d.PatBlt(3, 3, 146, 100, &checks, 0, 0, 29, 19, 255, 1); }},
      {"alpha mask", Rule::kEverywhere,
       [&](ZDrawer& d) { d.AlphaMask(30, 40, 79, 59, &ramp, 0, 0, ZColor(120, 255, 60), 1); }},
      {"text", Rule::kEverywhere,
       [&](ZDrawer& d) { d.DrawAlignedText(font.get(), 5, 50, 145, 80, &text, 0x10, ZColor(255, 255, 255), 1); }},
      {"text on a ground", Rule::kEverywhere,
       [&](ZDrawer& d) {
         d.FillRectangle(0, 0, kSize - 1, kSize - 1, ZColor(13, 27, 36), 12);
         d.DrawAlignedText(font.get(), 5, 50, 145, 80, &text, 0x10, ZColor(238, 155, 84), 1);
       }},
      {"muted text", Rule::kEverywhere,
       [&](ZDrawer& d) { d.DrawAlignedText(font.get(), 5, 50, 145, 80, &text, 0x10, ZColor(255, 255, 255, 140), 1); }},
      // Where two glyphs' masks overlap a pixel is blended twice (kTwiceBlendedText).
      {"overlapping glyphs", Rule::kEverywhere,
       [&](ZDrawer& d) {
         d.FillRectangle(0, 0, kSize - 1, kSize - 1, ZColor(13, 27, 36), 12);
         for (int32_t i = 0; i < 6; ++i)
           d.DrawAlignedText(sizes[size_t(i)].get(), 2, 2 + 24 * i, 147, 24 + 24 * i, &kerned, 0x10,
                             i % 2 ? ZColor(238, 155, 84) : ZColor(255, 255, 255, 140), 1);
       }},
      {"text over its shadow", Rule::kEverywhere,
       [&](ZDrawer& d) {
         d.FillRectangle(0, 0, kSize - 1, kSize - 1, ZColor(40, 52, 60), 12);
         d.TextShadowAlpha = 160;
         for (int32_t i = 0; i < 3; ++i)
           d.AlignedTextOut(sizes[size_t(2 * i + 1)].get(), 2, 2 + 40 * i, 147, 40 + 40 * i, &kerned, 0x10,
                            ZColor(230, 236, 240), 1);
         d.TextShadowAlpha = 0;
       }},
      {"alpha mask on a ground", Rule::kEverywhere,
       [&](ZDrawer& d) {
         d.FillRectangle(0, 0, kSize - 1, kSize - 1, ZColor(13, 27, 36), 12);
         d.AlphaMask(30, 40, 79, 59, &ramp, 0, 0, ZColor(238, 155, 84), 1);
       }},
      {"circle 5", Rule::kEverywhere, [&](ZDrawer& d) { d.FillCircle(30, 30, 5, orange, 1); }},
      {"circle 20", Rule::kEverywhere, [&](ZDrawer& d) { d.FillCircle(75, 75, 20, blue, 1); }},
      {"circle 64", Rule::kEverywhere, [&](ZDrawer& d) { d.FillCircle(75, 75, 64, orange, 1); }},
      {"rounded 3", Rule::kAwayFromEdges, [&](ZDrawer& d) { d.FillRoundRectangle(10, 10, 60, 40, 3, orange, 1); }},
      {"rounded 12", Rule::kAwayFromEdges, [&](ZDrawer& d) { d.FillRoundRectangle(20, 30, 129, 119, 12, blue, 1); }},
      {"rounded 64", Rule::kAwayFromEdges, [&](ZDrawer& d) { d.FillRoundRectangle(5, 5, 144, 144, 64, orange, 1); }},
      {"rounded 69", Rule::kAwayFromEdges, [&](ZDrawer& d) { d.FillRoundRectangle(5, 5, 144, 144, 90, blue, 1); }},
      {"circle 65", Rule::kAwayFromEdges, [&](ZDrawer& d) { d.FillCircle(75, 75, 65, orange, 1); }},
      {"circle 70", Rule::kAwayFromEdges, [&](ZDrawer& d) { d.FillCircle(75, 75, 70, blue, 1); }},
      {"triangle", Rule::kAwayFromEdges, [&](ZDrawer& d) { d.FillTriangle(10, 140, 75, 10, 140, 120, orange, 1); }},
      {"line", Rule::kAwayFromEdges,
       [&](ZDrawer& d) { d.Line(ZPoint(10, 20), ZPoint(140, 110), ZPen(ZColor(255, 255, 255))); }},
      {"line fractional", Rule::kAwayFromEdges,
       [&](ZDrawer& d) { d.Line(ZPointF{10.3, 130.6}, ZPointF{139.2, 15.1}, ZPen(ZColor(255, 255, 0))); }},
      {"line strip", Rule::kAwayFromEdges,
       [&](ZDrawer& d) {
         for (ZPoint p : {ZPoint(10, 140), ZPoint(40, 20), ZPoint(90, 100), ZPoint(140, 10)})
           d.LineTo(p, ZPen(ZColor(0, 255, 255)));
         d.EndLine();
         for (ZPointF p : {ZPointF{10.5, 10.25}, ZPointF{140.75, 60.5}, ZPointF{20.25, 130.5}})
           d.LineToF(p, ZPen(ZColor(255, 0, 255)));
         d.EndLine();
       }},
      {"polyline 1", Rule::kAwayFromEdges,
       [&](ZDrawer& d) { d.PolyLineF(zigzag, ZPen(ZColor(255, 255, 255), 1), ZPoint(0, 20)); }},
      {"rectangle outline", Rule::kAwayFromEdges,
       [&](ZDrawer& d) { d.Rectangle(20, 30, 120, 110, ZColor(255, 255, 255), 1); }},
      {"circle outline", Rule::kAwayFromEdges, [&](ZDrawer& d) { d.Circle(75, 75, 50, ZColor(255, 255, 255), 1); }},
      {"rounded outline", Rule::kAwayFromEdges,
       [&](ZDrawer& d) { d.RoundRectangle(20, 30, 129, 119, 15, ZColor(255, 255, 255), 1); }},
      {"polyline 3", Rule::kAwayFromEdges,
       [&](ZDrawer& d) { d.PolyLineF(zigzag, ZPen(ZColor(255, 255, 255), 3), ZPoint()); },
       [&] { return sweep(zigzag, 3); }},
      {"horizontal polyline 3", Rule::kAwayFromEdges,
       [&](ZDrawer& d) { d.PaintHorizontalPolyLine(curve, ZPen(ZColor(255, 255, 255), 3), ZPoint()); },
       [&] { return sweep(curve, 3); }},
      {"graph", Rule::kAwayFromEdges, [&](ZDrawer& d) { d.PaintHorizontalGraph(curve, 140, &graph, 1, ZPoint()); }},
  };
  // With the off-screen frame buffer and straight into the window's back buffer.
  for (bool frameBuffer : {true, false}) {
    ZOpenGLTestWindow window(kSize, kSize, frameBuffer);
    ASSERT_TRUE(window.Ok());
    ASSERT_EQ(window.Drawer().HasFrameBuffer(), frameBuffer);
    for (const Operation& op : scene) {
      const std::string name = std::string(op.name) + (frameBuffer ? "" : " (no frame buffer)");
      const uint32_t error = window.Frame([&](ZDrawer& d) {
        d.FillRectangle(0, 0, kSize - 1, kSize - 1, ZColor(0, 0, 0), 12);
        op.paint(d);
      });
      ASSERT_EQ(error, 0u) << name;
      const ZBitmap shot = window.Shot();
      std::string file = std::string(frameBuffer ? "opengl_" : "opengl_direct_") + op.name;
      for (char& c : file) c = c == ' ' ? '_' : c;
      // The rules the product windows' comparison gives the software drawer's pixels from
      // its operations (ZDrawerComparison.h) are this operation's.
      std::vector<ZPixelRule> rules;
      const ZBitmap reference = op.reference ? op.reference() : ZSoftwarePicture(kSize, kSize, op.paint, rules);
      if (!op.reference) ExpectRules(op.rule, rules, name);
      const std::vector<bool> band = EdgeBand(reference);
      int32_t outside = 0, inBand = 0, worst = 0;
      int64_t bandSum = 0;
      for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
          const int32_t diff = ZChannelDifference(Rgb(shot, x, y), Rgb(reference, x, y));
          if (op.rule == Rule::kAwayFromEdges && band[size_t(y * kSize + x)]) {
            ++inBand;
            bandSum += diff;
          } else {
            const bool twice = !rules.empty() && rules[size_t(y * kSize + x)] == ZPixelRule::kText;
            outside += diff > (twice ? std::max(op.tolerance, kTwiceBlendedText) : op.tolerance);
            worst = std::max(worst, diff);
          }
        }
      if (op.rule == Rule::kBlockMeans) {
        const int32_t blocks = ZWorstBlockMean(shot, reference, ZRect(0, 0, kSize - 1, kSize - 1));
        EXPECT_LE(blocks, op.tolerance) << name << ": worst 4 x 4 block mean";
        RecordProperty(file, blocks);
      } else {
        EXPECT_EQ(outside, 0) << name << ": worst difference " << worst;
      }
      if (inBand > 0) {
        EXPECT_LT(double(bandSum) / inBand, double(kEdgeBandMean)) << name;
      }
      ZSaveTestPicture(shot, file);
      ZSaveTestPicture(reference, file + "_software");
    }
  }
}

} // namespace
