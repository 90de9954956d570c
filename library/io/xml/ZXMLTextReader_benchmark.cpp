// Loading a generated 10 MB text XML document, plain and compressed, against reading the
// same bytes as lines through the UTF-8 codec (the reader's floor).
#include "library/io/codec/ZTextCodec.h"
#include "library/io/codec/ZTextReadContext.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/testing/ZXMLSampleTree.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Writes the sample tree into memory and returns a copy of the bytes, which outlives the stream.
// With compress set the writer chooses its compact layout itself, so the last argument of
// WriteTextXML matters for plain output only.
std::string WrittenSample(bool compress) {
  ZXMLNode root;
  FillSampleTree(root, 10);
  ZMemoryStream stream;
  root.WriteTextXML(stream, compress, false);
  return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetLength()));
}

// Built on the first call and kept for the whole run, so a benchmark that calls it before its loop
// does not time the generation.
const std::string& Plain() {
  static const std::string bytes = WrittenSample(false);
  return bytes;
}

const std::string& Packed() {
  static const std::string bytes = WrittenSample(true);
  return bytes;
}

void BM_LoadTextXML(benchmark::State& state) {
  const std::string& bytes = state.range(0) ? Packed() : Plain();
  for (auto _ : state) {
    ZMemoryStream stream;
    // A new stream and node each round, so that every load starts at position 0 with an empty
    // node.
    stream.Attach(bytes.data(), int32_t(bytes.size()));
    ZXMLNode root;
    root.LoadTextXML(stream);
    benchmark::DoNotOptimize(root.GetChildCount());
  }
  // Throughput in document (uncompressed) bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Plain().size()));
}
BENCHMARK(BM_LoadTextXML)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadLinesReference(benchmark::State& state) {
  const std::string& bytes = Plain();
  for (auto _ : state) {
    ZMemoryStream stream;
    stream.Attach(bytes.data(), int32_t(bytes.size()));
    ZTextReadContext reader(stream, FindCodec(ZString("utf-8")));
    ZString line;
    int64_t units = 0;
    while (reader.ReadLine(line)) units += line.Length();
    // Using the sum keeps the compiler from dropping the reads as unused work.
    benchmark::DoNotOptimize(units);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadLinesReference)->Unit(benchmark::kMillisecond);

} // namespace
