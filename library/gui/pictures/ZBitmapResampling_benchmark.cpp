// Resampling: the drawer's StretchBlt in AlphaBlend, bilinear, from 256 x 256 up to
// 512 x 512, against a plain loop of the same sampling and blend; HalveFrom of a
// 1024 x 1024 picture against a plain loop of the same 2 x 2 box.
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The fixed seed gives both benchmarks of a pair the same pixels, so they do the same work.
// Without opaque the alpha is random too, which exercises the mixed cases of the blend and the
// box.
ZBitmap Random(int32_t w, int32_t h, uint32_t seed, bool opaque) {
  ZBitmap b(w, h);
  std::mt19937 random(seed);
  for (int64_t i = 0; i < int64_t(w) * h; ++i) b.Pixels[i] = random() | (opaque ? 0xFF000000u : 0u);
  return b;
}

// Both rectangles include their last pixel, hence 511 and 255 for 512 and 256 pixels. The target
// is not reset between iterations, so each pass blends over the result of the one before, as the
// plain loop does.
void BM_StretchBltAlphaBlendUp(benchmark::State& state) {
  ZBitmap target = Random(512, 512, 1, true);
  ZBitmap picture = Random(256, 256, 2, false);
  ZDrawerToZBitmap drawer(&target);
  for (auto _ : state) {
    drawer.StretchBlt(0, 0, 511, 511, &picture, 0, 0, 255, 255, 255, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchBltAlphaBlendUp);

// The bilinear sample (8-bit weights, divided by 256) and the AlphaBlend rule, written
// out per pixel.
void BM_PlainBilinearBlendUp(benchmark::State& state) {
  ZBitmap target = Random(512, 512, 1, true);
  const ZBitmap picture = Random(256, 256, 2, false);
  // Puts the last target pixel on the last source pixel: 511 * 255 / 511 = 255.
  const float step = 255.0f / 511.0f;
  for (auto _ : state) {
    for (int32_t y = 0; y < 512; ++y) {
      const float Y = float(y) * step;
      int32_t y0 = int32_t(Y);
      // The sample also reads the next row, so the last row serves only as the lower neighbour:
      // for y = 511 the pair is 254 and 255 with full weight on 255.
      if (y0 >= 255) y0 = 254;
      const uint32_t wy = uint32_t(std::nearbyint(255.0f * (Y - float(y0)))) & 255;
      uint32_t* out = target.PixelAt(0, y);
      for (int32_t x = 0; x < 512; ++x) {
        const float X = float(x) * step;
        int32_t x0 = int32_t(X);
        if (x0 >= 255) x0 = 254;
        const uint32_t wx = uint32_t(std::nearbyint(255.0f * (X - float(x0)))) & 255;
        // The picture is 256 wide, so p[256] is the pixel below and p[257] the one below to the
        // right.
        const uint32_t* p = picture.PixelAt(x0, y0);
        uint32_t sample = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          // The weights add up to 255 but the shift divides by 256, so a uniform channel of 255
          // becomes 254 here and 253 after the vertical step.
          const uint32_t t = (((p[1] >> shift) & 255) * wx + ((p[0] >> shift) & 255) * (255 - wx)) >> 8;
          const uint32_t b = (((p[257] >> shift) & 255) * wx + ((p[256] >> shift) & 255) * (255 - wx)) >> 8;
          sample |= ((b * wy + t * (255 - wy)) >> 8) << shift;
        }
        // Adding 1 before the shift keeps the scale near its ends: alpha 0 gives 255 >> 8 = 0 and
        // the pixel is skipped, alpha 128 gives 32895 >> 8 = 128.
        const uint32_t w = (255 * ((sample >> 24) + 1)) >> 8;
        if (w == 0) continue;
        // The target's own alpha stays; only the three colour bytes are blended.
        uint32_t d = out[x], r = d & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          const uint32_t dc = (d >> shift) & 255, sc = (sample >> shift) & 255;
          r |= (w == 255 ? sc : (dc * (255 - w) + sc * w) >> 8) << shift;
        }
        out[x] = r;
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainBilinearBlendUp);

// The same target is halved into on each pass, and HalveFrom frees and sizes it anew, so that cost
// is part of the measured time.
void BM_HalveFrom(benchmark::State& state) {
  const ZBitmap src = Random(1024, 1024, 3, false);
  ZBitmap half;
  for (auto _ : state) {
    half.HalveFrom(src);
    benchmark::DoNotOptimize(half.Pixels);
  }
}
BENCHMARK(BM_HalveFrom);

void BM_PlainBoxHalving(benchmark::State& state) {
  const ZBitmap src = Random(1024, 1024, 3, false);
  // Allocated once before the timing starts; the loop below measures pixel work only.
  std::vector<uint32_t> out(512 * 512);
  for (auto _ : state) {
    for (int32_t y = 0; y < 512; ++y) {
      const uint32_t* a = src.PixelAt(0, 2 * y);
      const uint32_t* b = a + 1024;
      for (int32_t x = 0; x < 512; ++x) {
        const uint32_t p[4] = {a[2 * x], a[2 * x + 1], b[2 * x], b[2 * x + 1]};
        uint32_t sum = 0;
        for (uint32_t q : p) sum += q >> 24;
        uint32_t r;
        if (sum == 4 * 255) {
          r = 0xFF000000u;
          for (int shift = 0; shift < 24; shift += 8) {
            uint32_t c = 0;
            for (uint32_t q : p) c += (q >> shift) & 255;
            r |= (c >> 2) << shift;
          }
        } else if (sum == 0) {
          r = p[0] & 0x00FFFFFFu;
        } else {
          r = (sum >> 2) << 24;
          for (int shift = 0; shift < 24; shift += 8) {
            uint32_t c = 0;
            // At most 4 * 255 * 255 = 260100, far inside 32 bits.
            for (uint32_t q : p) c += ((q >> shift) & 255) * (q >> 24);
            r |= (c / sum) << shift;
          }
        }
        out[size_t(y) * 512 + x] = r;
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainBoxHalving);

} // namespace
