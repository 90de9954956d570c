// Writing a generated 10 MB tree as text XML, indented and compressed, against copying
// the same number of bytes into a memory stream.
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/testing/ZXMLSampleTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// Built on the first call and kept until the process ends. The pointer is never deleted, so no
// destructor runs over the big tree at exit.
const ZXMLNode& Sample() {
  static ZXMLNode* root = [] {
    ZXMLNode* r = new ZXMLNode;
    FillSampleTree(*r, 10);
    return r;
  }();
  return *root;
}

// Writes the tree once in plain form and keeps the length. The compressed run divides by this same
// number, which makes its rate comparable with the plain one.
int64_t TextSize() {
  static const int64_t size = [] {
    ZMemoryStream stream;
    Sample().WriteTextXML(stream, false, false);
    return int64_t(stream.GetLength());
  }();
  return size;
}

void BM_WriteTextXML(benchmark::State& state) {
  const bool compress = state.range(0) != 0;
  for (auto _ : state) {
    ZMemoryStream stream;
    Sample().WriteTextXML(stream, compress, false);
    benchmark::DoNotOptimize(stream.GetLength());
  }
  // Throughput in document (uncompressed) bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * TextSize());
}
// Arg(0) is the plain run and Arg(1) the compressed one.
BENCHMARK(BM_WriteTextXML)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CopyReference(benchmark::State& state) {
  const std::string bytes(size_t(TextSize()), 'x');
  for (auto _ : state) {
    ZMemoryStream stream;
    // Copies in pieces of 1024 bytes. The min shortens the last piece: 2500 bytes would go as
    // 1024, 1024 and 452.
    for (size_t at = 0; at < bytes.size(); at += 1024) {
      stream.Write(bytes.data() + at, int32_t(std::min<size_t>(1024, bytes.size() - at)));
    }
    benchmark::DoNotOptimize(stream.GetLength());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * TextSize());
}
BENCHMARK(BM_CopyReference)->Unit(benchmark::kMillisecond);

} // namespace
