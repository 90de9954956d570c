// Reading a 32 MB file in 64 KB blocks through ZFileStream, against the C runtime's
// fread on the same file; and small 16-byte reads, where the stream's buffer matters.
#include "library/io/stream/ZFileStream.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// A multiple of the 65536-byte block and of both read sizes, so the file is filled exactly and
// each reading loop ends on an empty read.
constexpr size_t kFileSize = size_t(32) << 20;

const std::string& TestFile() {
  // Constructed before the path and so destroyed after it; the file is written once and shared by
  // all runs until the process ends.
  static ZTempFolder folder;
  static const std::string path = [] {
    std::string p = folder.Path() + "/read.bin";
    std::vector<char> block(65536);
    for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 7);
    FILE* f = fopen(p.c_str(), "wb");
    for (size_t done = 0; done < kFileSize; done += block.size()) fwrite(block.data(), 1, block.size(), f);
    fclose(f);
    return p;
  }();
  return path;
}

void ReadWithStream(benchmark::State& state) {
  const ZString path = ZStringOfUtf8(TestFile());
  const int32_t piece = int32_t(state.range(0));
  std::vector<char> buffer(static_cast<size_t>(piece));
  for (auto _ : state) {
    // Opening, the first buffer allocation and closing are inside the timed loop, as fopen and
    // fclose are in the other benchmark.
    ZFileStream stream(path, ZFileStream::kRead);
    while (stream.Read(buffer.data(), piece) == piece) {}
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(ReadWithStream)->Arg(65536)->Arg(16);

void ReadWithFread(benchmark::State& state) {
  const std::string& path = TestFile();
  const size_t piece = size_t(state.range(0));
  std::vector<char> buffer(piece);
  for (auto _ : state) {
    FILE* f = fopen(path.c_str(), "rb");
    // An element size of 1 makes fread return a byte count, comparable with the piece size.
    while (fread(buffer.data(), 1, piece, f) == piece) {}
    fclose(f);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(ReadWithFread)->Arg(65536)->Arg(16);

} // namespace
