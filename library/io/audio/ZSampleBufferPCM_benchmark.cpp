// Decoding 1 M interleaved stereo frames of 16- and 24-bit PCM against a plain scalar
// loop over the same bytes.
#include "library/io/audio/ZSampleBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// At 24 bits this gives 1048576 * 2 * 3 = 6291456 bytes, so the byte count passed to DecodePCM
// stays well inside int32_t.
constexpr int32_t kFrames = 1 << 20;

// Random bytes enough for 24-bit frames; 16-bit runs read the front of them.
const std::vector<uint8_t>& Bytes() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> v(size_t(kFrames) * 2 * 3);
    // The fixed seed makes each run decode the same bytes, so timings can be compared between
    // runs.
    std::mt19937 random(7);
    for (uint8_t& b : v) b = uint8_t(random());
    return v;
  }();
  return data;
}

void Decode(benchmark::State& state, int32_t bits) {
  const std::vector<uint8_t>& bytes = Bytes();
  const int32_t count = kFrames * 2 * (bits / 8);
  ZSampleBuffer buffer;
  for (auto _ : state) {
    buffer.DecodePCM(bytes.data(), count, bits, 2, false, 0, 0);
    // Using the last sample of the second channel keeps the compiler from dropping the decode as
    // unused work.
    benchmark::DoNotOptimize(buffer.GetChannel(1)[kFrames - 1]);
  }
  // Items are frames, not values or bytes, so the 16-bit and 24-bit rates can be compared
  // directly, here and in Naive.
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

// Frame by frame, value by value, as a first implementation would.
void Naive(benchmark::State& state, int32_t bits) {
  const std::vector<uint8_t>& bytes = Bytes();
  std::vector<float> left(kFrames), right(kFrames);
  float* out[2] = {left.data(), right.data()};
  const int bytesPerValue = bits / 8;
  for (auto _ : state) {
    const uint8_t* p = bytes.data();
    for (int32_t f = 0; f < kFrames; ++f) {
      for (int c = 0; c < 2; ++c, p += bytesPerValue) {
        if (bits == 16) {
          int16_t v;
          std::memcpy(&v, p, 2);
          out[c][f] = float(v) * 3.0518509447574615e-05f;
        } else {
          // The three bytes fill the top of the word and the shift back down by 8 spreads the
          // sign: bytes 00 00 80 become 0x80000000 and then -8388608. Joining them at the bottom
          // would leave negative samples positive.
          const int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
          out[c][f] = float(v) * 1.1920930376163597e-07f;
        }
      }
    }
    benchmark::DoNotOptimize(right[kFrames - 1]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

void BM_DecodePCM16Stereo(benchmark::State& state) { Decode(state, 16); }
void BM_NaivePCM16Stereo(benchmark::State& state) { Naive(state, 16); }
void BM_DecodePCM24Stereo(benchmark::State& state) { Decode(state, 24); }
void BM_NaivePCM24Stereo(benchmark::State& state) { Naive(state, 24); }

} // namespace

BENCHMARK(BM_DecodePCM16Stereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaivePCM16Stereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePCM24Stereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaivePCM24Stereo)->Unit(benchmark::kMillisecond);
