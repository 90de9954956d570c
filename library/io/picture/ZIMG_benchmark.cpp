// Decoding a type-0 picture (header check, inflating straight into the pixels) against
// zlib's one-shot inflation of the same compressed bytes into a buffer of the same size.
#include "library/io/picture/ZIMG.h"
#include "library/io/picture/ZPlainPicture.h"
#include "library/io/picture/testing/ZIMGWriter.h"
#include "library/io/stream/ZMemoryStream.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

namespace {

constexpr int32_t kWidth = 214, kHeight = 5136;  // a knob strip of the skin

// Skin-like content: flat areas with edges and a gradient.
const std::vector<uint8_t>& Picture() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 4];
        const bool ring = ((x - 107) * (x - 107) + (y % 214 - 107) * (y % 214 - 107)) < 90 * 90;
        p[0] = ring ? uint8_t(x) : 30;
        p[1] = ring ? uint8_t(y % 214) : 40;
        p[2] = ring ? 200 : 50;
        p[3] = ring ? 255 : 0;
      }
    return ZIMGWriter::Pixels(kWidth, kHeight, pixels.data());
  }();
  return bytes;
}

void BM_ZIMGType0(benchmark::State& state) {
  const auto& bytes = Picture();
  ZPlainPicture picture;
  for (auto _ : state) {
    ZMemoryStream in;
    in.Attach(bytes.data(), int32_t(bytes.size()));
    ZIMG::Load(picture, in);
    benchmark::DoNotOptimize(picture.GetBits());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_ZIMGType0);

void BM_RawInflate(benchmark::State& state) {
  const auto& bytes = Picture();
  std::vector<uint8_t> out(size_t(kWidth) * kHeight * 4);
  for (auto _ : state) {
    uLongf length = uLongf(out.size());
    uncompress(out.data(), &length, bytes.data() + ZIMG::kHeaderSize, uLong(bytes.size() - ZIMG::kHeaderSize));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_RawInflate);

} // namespace
