// UTF-8 decoding of a 10 MB document: the codec's block decoder and its line reader,
// against glibc's iconv converting the same bytes to UTF-16LE.
#include "library/io/codec/ZTextReadContext.h"
#include "library/io/codec/ZUtf8Codec.h"
#include "library/io/stream/ZMemoryStream.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstdlib>
#include <string>

namespace {

constexpr size_t kSize = 10 << 20;

// Lines of mostly ASCII text (kind 0) or of mixed text with two-, three- and four-byte
// characters (kind 1).
const std::string& Document(int kind) {
  static std::string docs[2];
  std::string& doc = docs[kind];
  if (!doc.empty()) return doc;
  const std::string ascii = "\t<param id=\"delay-time\" value=\"0.375\" unit=\"ms\"/>\n";
  const std::string mixed = "Caf\xc3\xa9 \xe2\x82\xac 12 \xd0\x97\xd0\xb2\xd1\x83\xd0\xba \xf0\x9f\x8e\xb5 text\n";
  while (doc.size() < kSize) doc += kind == 0 ? ascii : mixed;
  doc.resize(kSize);
  return doc;
}

// Second argument: megabytes decoded. A 10 MB text needs a 32 MB string block, which
// glibc maps afresh for every call: the first touches of its pages cost more than the
// decoding. The 1 MB case shows the decoding itself.
void Utf8Decode(benchmark::State& state) {
  const std::string& doc = Document(int(state.range(0)));
  ZBuffer block;
  block.Attach(const_cast<char*>(doc.data()), int32_t(state.range(1) << 20));
  for (auto _ : state) {
    ZString text = ZUtf8Codec::Get().Decode(block);
    benchmark::DoNotOptimize(text.Length());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * block.GetSize());
}
BENCHMARK(Utf8Decode)->ArgsProduct({{0, 1}, {1, 10}})->Unit(benchmark::kMillisecond);

void Utf8ReadLines(benchmark::State& state) {
  const std::string& doc = Document(int(state.range(0)));
  for (auto _ : state) {
    ZMemoryStream stream;
    stream.Attach(doc.data(), int32_t(doc.size()));
    ZTextReadContext reader(stream, ZUtf8Codec::Get());
    ZString line;
    int64_t units = 0;
    while (reader.ReadLine(line)) units += line.Length();
    benchmark::DoNotOptimize(units);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}
BENCHMARK(Utf8ReadLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// fresh = 1: a new output block every run, as the codec's decoder has to make for its
// result (first touches of new pages dominate both then); 0: one warm block reused.
void IconvUtf8ToUtf16(benchmark::State& state) {
  const std::string& doc = Document(int(state.range(0)));
  const bool fresh = state.range(1) != 0;
  const size_t outSize = (doc.size() + 1) * sizeof(char16_t);
  char* reused = static_cast<char*>(std::malloc(outSize));
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  if (cd == iconv_t(-1)) {
    std::free(reused);
    state.SkipWithError("iconv_open failed");
    return;
  }
  for (auto _ : state) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(doc.data());
    size_t inLeft = doc.size();
    char* block = fresh ? static_cast<char*>(std::malloc(outSize)) : reused;
    char* to = block;
    size_t outLeft = outSize;
    iconv(cd, &in, &inLeft, &to, &outLeft);
    benchmark::DoNotOptimize(outLeft);
    if (fresh) std::free(block);
  }
  iconv_close(cd);
  std::free(reused);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}
BENCHMARK(IconvUtf8ToUtf16)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
