// Compressing and decompressing through the stream filters against the libraries' own
// one-shot calls on the same bytes.
#include "library/io/stream/ZBZIP2Stream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZZlibStream.h"
#include "library/platform/testing/ZBenchmarkSize.h"

#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Text-like data that compresses about as well as presets and state chunks do.
const std::vector<uint8_t>& Input() {
  // Built on first use and then shared by the benchmarks; the fixed seed keeps the bytes the same
  // from run to run.
  static const std::vector<uint8_t> data = [] {
    const size_t bytes = ZBenchmarkSize(size_t(64) << 20, size_t(1) << 20);
    std::vector<uint8_t> v;
    std::mt19937 random(1);
    const char* words[] = {"<Parameter id=\"", "value=\"0.", "\" />\n", "Delay", "Feedback", "Filter", "1234", "\t"};
    // The size is tested only between words, so the data can run a few bytes past the requested
    // length.
    while (v.size() < bytes) {
      const char* w = words[random() % 8];
      while (*w) v.push_back(uint8_t(*w++));
      v.push_back(uint8_t('0' + random() % 10));
    }
    return v;
  }();
  return data;
}

int32_t Size(const std::vector<uint8_t>& v) { return int32_t(v.size()); }

std::vector<uint8_t> ZlibPacked() {
  const auto& in = Input();
  // compressBound gives the worst-case packed size, so the buffer cannot be too small; compress2
  // then overwrites length with the real size, to which the vector is cut.
  uLongf length = compressBound(uLong(in.size()));
  std::vector<uint8_t> out(length);
  compress2(out.data(), &length, in.data(), uLong(in.size()), 9);
  out.resize(length);
  return out;
}

void BM_ZZlibStreamCompress(benchmark::State& state) {
  const auto& in = Input();
  for (auto _ : state) {
    ZMemoryStream out;
    ZZlibStream z;
    // Quality 100 maps to level 9, the level BM_ZlibCompress2 passes. The output stream starts
    // empty in each iteration, so its growth is timed too, whereas the one-shot call reuses one
    // buffer.
    z.Open(&out, true, 100);
    z.Write(in.data(), Size(in));
    z.FinishDeflate();
    benchmark::DoNotOptimize(out.GetLength());
  }
  // Throughput counts uncompressed bytes, here and in the decompression benchmarks, so the rates
  // can be compared.
  state.SetBytesProcessed(int64_t(state.iterations()) * Size(in));
}
BENCHMARK(BM_ZZlibStreamCompress)->Unit(benchmark::kMillisecond);

void BM_ZlibCompress2(benchmark::State& state) {
  const auto& in = Input();
  std::vector<uint8_t> out(compressBound(uLong(in.size())));
  for (auto _ : state) {
    // compress2 reads length as the capacity and overwrites it with the packed size, so it is set
    // back before each call.
    uLongf length = uLongf(out.size());
    compress2(out.data(), &length, in.data(), uLong(in.size()), 9);
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * Size(in));
}
BENCHMARK(BM_ZlibCompress2)->Unit(benchmark::kMillisecond);

void BM_ZZlibStreamDecompress(benchmark::State& state) {
  // The benchmark library may call this function several times while it settles the iteration
  // count; a static packs the data just once.
  static const std::vector<uint8_t> packed = ZlibPacked();
  std::vector<uint8_t> out(Input().size());
  for (auto _ : state) {
    ZMemoryStream source;
    source.Attach(packed.data(), Size(packed));
    ZZlibStream z;
    z.Open(&source, false, 100);
    // The buffer has the exact size of the data, so one Read asks for everything and the filter
    // loops over its 16384-byte input blocks inside that call.
    benchmark::DoNotOptimize(z.Read(out.data(), Size(out)));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * Size(out));
}
BENCHMARK(BM_ZZlibStreamDecompress)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state) {
  static const std::vector<uint8_t> packed = ZlibPacked();
  std::vector<uint8_t> out(Input().size());
  for (auto _ : state) {
    uLongf length = uLongf(out.size());
    benchmark::DoNotOptimize(uncompress(out.data(), &length, packed.data(), uLong(packed.size())));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * Size(out));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

// bzip2 is slow: 8 MB of the same data keeps one iteration short.
const int32_t kBzipBytes = ZBenchmarkSize(8 << 20, 256 << 10);

void BM_ZBZIP2StreamCompress(benchmark::State& state) {
  const auto& in = Input();
  for (auto _ : state) {
    ZMemoryStream out;
    ZBZIP2Stream b;
    b.Open(&out, true, 100);
    // Input must hold at least kBzipBytes, as both bzip2 benchmarks read that many from its start.
    b.Write(in.data(), kBzipBytes);
    b.FinishCompress();
    benchmark::DoNotOptimize(out.GetLength());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kBzipBytes);
}
BENCHMARK(BM_ZBZIP2StreamCompress)->Unit(benchmark::kMillisecond);

void BM_BzipBuffToBuffCompress(benchmark::State& state) {
  const auto& in = Input();
  // Input size plus 1 percent plus 600 bytes is bzip2's documented worst case: 8388608 + 83886 +
  // 600 = 8473094 for 8 MB.
  std::vector<char> out(kBzipBytes + kBzipBytes / 100 + 600);
  for (auto _ : state) {
    unsigned length = unsigned(out.size());
    // The C interface takes a non-const source, hence the cast. The last arguments are block size
    // 9 (900 kB), no log output and work factor 30.
    BZ2_bzBuffToBuffCompress(out.data(), &length, reinterpret_cast<char*>(const_cast<uint8_t*>(in.data())),
                             unsigned(kBzipBytes), 9, 0, 30);
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kBzipBytes);
}
BENCHMARK(BM_BzipBuffToBuffCompress)->Unit(benchmark::kMillisecond);

} // namespace
