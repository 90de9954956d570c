// The picture blits against pixman called directly, on a 512 x 512 destination:
// StretchBlt from a 1024 x 1024 translucent picture (2:1 down, bilinear) in AlphaBlend
// against PIXMAN_OP_OVER with a 2:1 transform and bilinear filter (of a premultiplied copy),
// the same in Add against PIXMAN_OP_ADD, and an unscaled StretchBlt against OVER without
// a transform. RotatedBlt of a 256 x 256 knob at 30 degrees and StretchBltArc against
// plain loops of the same arithmetic.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZBitmapSampler.h"
#include "library/platform/testing/ZBenchmarkSize.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Times picture blits through ZDrawerToZBitmap beside pixman calls and hand-written loops that do
// comparable work. Setup, including the random pictures and pixman's converted pixels, happens
// before the timed loop, so only the blits are measured. Stretch and Pixman take operator and
// scale from the small registered functions, while the knob benchmarks stand alone in drawer and
// plain-loop pairs. Fixed seeds give both sides of a pair the same pictures, and targets are not
// reset, so later iterations blend over earlier results.
ZBitmap Random(int32_t w, int32_t h, uint32_t seed, bool opaque) {
  ZBitmap b(w, h);
  std::mt19937 random(seed);
  for (int64_t i = 0; i < int64_t(w) * h; ++i) b.Pixels[i] = random() | (opaque ? 0xFF000000u : 0u);
  return b;
}

// A premultiplied copy for pixman.
std::vector<uint32_t> Premultiplied(const ZBitmap& b) {
  std::vector<uint32_t> out(size_t(b.Width) * size_t(b.Height));
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t p = b.Pixels[i], a = p >> 24;
    uint32_t q = a << 24;
    // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100. The largest
    // case, 65152 / 255, is still 255, so no channel spills into the one above it.
    for (int shift = 0; shift < 24; shift += 8) q |= ((((p >> shift) & 255) * a + 127) / 255) << shift;
    out[i] = q;
  }
  return out;
}

int32_t Dest() { return ZBenchmarkSize(512, 64); }

void Stretch(benchmark::State& state, int32_t op, int32_t scale) {
  const int32_t side = Dest();
  ZBitmap target = Random(side, side, 1, true);
  ZBitmap picture = Random(side * scale, side * scale, 2, false);
  ZDrawerToZBitmap d(&target);
  for (auto _ : state) {
    d.StretchBlt(0, 0, side - 1, side - 1, &picture, 0, 0, picture.Width - 1, picture.Height - 1, 255, op);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}

void Pixman(benchmark::State& state, pixman_op_t op, int32_t scale) {
  const int32_t side = Dest();
  ZBitmap target = Random(side, side, 1, true);
  ZBitmap picture = Random(side * scale, side * scale, 2, false);
  // PIXMAN_OP_OVER expects colour already multiplied by alpha, so the translucent picture is
  // converted; the target is opaque, where both forms are equal, and is used as it is.
  std::vector<uint32_t> bits = Premultiplied(picture);
  // Pixman works straight on these buffers without copying them, so target and bits must outlive
  // both images. The stride is in bytes: 512 pixels make 2048.
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, target.Pixels, side * 4);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, picture.Width, picture.Height, bits.data(),
                                                 picture.Width * 4);
  if (scale != 1) {
    pixman_transform_t t;
    // The transform maps destination to source, so a factor of 2 shrinks the picture: 10 pixels
    // across the target span 20 of the source.
    pixman_transform_init_scale(&t, pixman_int_to_fixed(scale), pixman_int_to_fixed(scale));
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  for (auto _ : state) {
    pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, side, side);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}

void BM_StretchBltAlphaBlendHalf(benchmark::State& state) { Stretch(state, 1, 2); }
BENCHMARK(BM_StretchBltAlphaBlendHalf);
void BM_PixmanOverBilinearHalf(benchmark::State& state) { Pixman(state, PIXMAN_OP_OVER, 2); }
BENCHMARK(BM_PixmanOverBilinearHalf);
void BM_StretchBltAddHalf(benchmark::State& state) { Stretch(state, 15, 2); }
BENCHMARK(BM_StretchBltAddHalf);
void BM_PixmanAddBilinearHalf(benchmark::State& state) { Pixman(state, PIXMAN_OP_ADD, 2); }
BENCHMARK(BM_PixmanAddBilinearHalf);
void BM_StretchBltAlphaBlendOneToOne(benchmark::State& state) { Stretch(state, 1, 1); }
BENCHMARK(BM_StretchBltAlphaBlendOneToOne);
void BM_PixmanOverOneToOne(benchmark::State& state) { Pixman(state, PIXMAN_OP_OVER, 1); }
BENCHMARK(BM_PixmanOverOneToOne);

int32_t Knob() { return ZBenchmarkSize(256, 32); }

void BM_RotatedBltKnob30(benchmark::State& state) {
  const int32_t side = Knob();
  ZBitmap target = Random(side, side, 3, true);
  ZBitmap knob = Random(side, side, 4, false);
  ZDrawerToZBitmap d(&target);
  for (auto _ : state) {
    d.RotatedBlt(0, 0, side - 1, side - 1, &knob, 0, 0, side - 1, side - 1, float(M_PI / 6), 255, 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}
BENCHMARK(BM_RotatedBltKnob30);

void BM_PlainRotateLoop30(benchmark::State& state) {
  const int32_t side = Knob();
  ZBitmap target = Random(side, side, 3, true);
  const ZBitmap knob = Random(side, side, 4, false);
  float angle = float(M_PI / 6);
  // Hides the constant from the compiler, which could otherwise work out the sine and cosine ahead
  // of the timed loop.
  benchmark::DoNotOptimize(angle);
  for (auto _ : state) {
    const float s = float(std::sin(double(angle))), c = float(std::cos(double(angle)));
    const float last = float(side - 1), m = last * 0.5f, k = 1.0f / last;
    for (int32_t y = 0; y < side; ++y) {
      const float V = float(y) * last * k - m;
      for (int32_t x = 0; x < side; ++x) {
        const float U = float(x) * last * k - m;
        // Inverse mapping: a target pixel is turned about the centre to find its source position.
        // With side 256, pixel (0, 0) has U = V = -127.5, so px is about 80.8 and py about -46.7,
        // and the pixel is skipped.
        const float px = (U * c + m) - V * s;
        if (!(px >= 0.0f && px <= last)) continue;
        const float py = (U * s + m) + V * c;
        if (!(py >= 0.0f && py <= last)) continue;
        const uint32_t p = ZSampleBilinear(knob, px, py);
        // At full opacity the weight is the sample's own alpha: 128 gives (255 * 129) >> 8 = 128,
        // and 0 gives 0.
        ZBlendOpAlphaBlend::Blend(target.PixelAt(x, y), p, (255 * ((p >> 24) + 1)) >> 8);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}
BENCHMARK(BM_PlainRotateLoop30);

void BM_StretchBltArcKnob(benchmark::State& state) {
  const int32_t side = Knob();
  ZBitmap target = Random(side, side, 3, true);
  ZBitmap knob = Random(side, side, 4, false);
  ZDrawerToZBitmap d(&target);
  for (auto _ : state) {
    d.StretchBltArc(0, 0, side - 1, side - 1, &knob, 0, 0, side - 1, side - 1, 0.5, 5.0, 255, 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}
BENCHMARK(BM_StretchBltArcKnob);

void BM_PlainArcLoop(benchmark::State& state) {
  const int32_t side = Knob();
  ZBitmap target = Random(side, side, 3, true);
  const ZBitmap knob = Random(side, side, 4, false);
  double lo = 0.5, hi = 5.0;
  benchmark::DoNotOptimize(lo);
  for (auto _ : state) {
    const double centre = (side - 1) * 0.5;
    for (int32_t y = 0; y < side; ++y) {
      for (int32_t x = 0; x < side; ++x) {
        const double p = std::atan2(double(y) - centre, double(x) - centre);
        // Turns atan2's angle into one that starts straight down and grows clockwise on screen,
        // where y runs down. Left, p = pi, gives 7.85, above a full turn, so it becomes 1.57; up
        // gives 3.14 and right 4.71.
        double a = p + 4.71238898038469;
        if (a > 6.283185307179586) a = p - 1.5707963267948966;
        // Both limits belong to the sector; 0.5 to 5.0 leaves out a wedge around straight down.
        if (a < lo || a > hi) continue;
        const uint32_t s = *knob.PixelAt(x, y);
        ZBlendOpAlphaBlend::Blend(target.PixelAt(x, y), s, (255 * ((s >> 24) + 1)) >> 8);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}
BENCHMARK(BM_PlainArcLoop);

} // namespace
