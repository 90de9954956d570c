// Variant hot paths against plain references: copying a value holding a short text
// (std::variant with std::string), reading an integer from a text (std::from_chars), and
// the binary form (writing and reading a batch of mixed values against memcpy).
#include "library/io/variant/ZVariant.h"

#include "library/core/variant/ZBuffer.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLBinaryWriter.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace {

using StdValue = std::variant<int64_t, int32_t, double, std::string>;

// 20 units: inline in the variant, beyond the small-string buffer of std::string.
constexpr char16_t kShortText[] = u"Delay Feedback Level";
constexpr char kShortText8[] = "Delay Feedback Level";

void BM_ZVariantCopyShortText(benchmark::State& state) {
  const ZVariant source = ZVariant::FromString(ZString(kShortText));
  for (auto _ : state) {
    ZVariant copy(source);
    // Passing the address makes the compiler treat the copy as used, so it can't drop the work
    // being timed.
    benchmark::DoNotOptimize(&copy);
  }
}
BENCHMARK(BM_ZVariantCopyShortText);

void BM_StdVariantCopyShortText(benchmark::State& state) {
  const StdValue source = std::string(kShortText8);
  for (auto _ : state) {
    StdValue copy(source);
    benchmark::DoNotOptimize(&copy);
  }
}
BENCHMARK(BM_StdVariantCopyShortText);

void BM_ZVariantCopyNumber(benchmark::State& state) {
  ZVariant source;
  source.SetDouble(0.25);
  for (auto _ : state) {
    ZVariant copy(source);
    benchmark::DoNotOptimize(&copy);
  }
}
BENCHMARK(BM_ZVariantCopyNumber);

void BM_StdVariantCopyNumber(benchmark::State& state) {
  const StdValue source = 0.25;
  for (auto _ : state) {
    StdValue copy(source);
    benchmark::DoNotOptimize(&copy);
  }
}
BENCHMARK(BM_StdVariantCopyNumber);

// The digits are held as UTF-16 here, while the std::from_chars reference below parses 8-bit
// characters.
void BM_ZVariantGetInt32FromText(benchmark::State& state) {
  const ZVariant source = ZVariant::FromString(ZString(u"-1234567"));
  for (auto _ : state) benchmark::DoNotOptimize(source.GetInt32());
}
BENCHMARK(BM_ZVariantGetInt32FromText);

void BM_FromCharsInt32(benchmark::State& state) {
  const std::string text = "-1234567";
  for (auto _ : state) {
    // Reset in each round, since std::from_chars leaves its target unchanged when it fails.
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_FromCharsInt32);

// A multiple of four, so MixedValues holds 64 of each kind.
constexpr int kBatch = 256;

std::vector<ZVariant> MixedValues() {
  std::vector<ZVariant> values(kBatch);
  for (int i = 0; i < kBatch; ++i) {
    switch (i % 4) {
    // The multiples of 1000 spread over the written widths: 0 takes one byte, 4000 to 32000 take
    // two, and from 36000 on they take four.
    case 0: values[size_t(i)].SetInt32(i * 1000); break;
    case 1: values[size_t(i)].SetDouble(i * 0.5); break;
    case 2: values[size_t(i)] = ZVariant::FromString("Attribute"); break;
    default: values[size_t(i)].SetBuffer("0123456789abcdef", 16, false);
    }
  }
  return values;
}

void BM_ZVariantWriteReadBinary(benchmark::State& state) {
  const std::vector<ZVariant> values = MixedValues();
  ZMemoryStream out;
  // One variant takes all the values in turn, so the time includes replacing a value of one kind
  // with the next kind.
  ZVariant v;
  for (auto _ : state) {
    // Rewinding makes each round overwrite the same bytes. The values don't change, so neither
    // does the length, and nothing stale is left behind the new data.
    out.Seek(0, ZStream::kBegin);
    {
      ZXMLBinaryWriter writer(&out);
      for (const ZVariant& value : values) value.WriteBinary(writer);
      writer.Flush();
    }
    ZBuffer block;
    // Attached after the flush, so the pointer and length describe the finished bytes of this
    // round.
    block.Attach(const_cast<uint8_t*>(out.GetData()), out.GetLength());
    for (int32_t at = 0; at < block.GetSize();) at = v.ReadBinary(block, at);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  // The encoded length counts once per round, although the bytes are both written and read.
  // BM_MemcpyBinaryReference counts the same way, so the two rates can be compared.
  state.SetBytesProcessed(state.iterations() * out.GetLength());
}
BENCHMARK(BM_ZVariantWriteReadBinary);

void BM_MemcpyBinaryReference(benchmark::State& state) {
  // The same byte count copied out and back, the floor for any encoding of it.
  const std::vector<ZVariant> values = MixedValues();
  ZMemoryStream encoded;
  {
    ZXMLBinaryWriter writer(&encoded);
    for (const ZVariant& value : values) value.WriteBinary(writer);
  }
  std::vector<uint8_t> a(encoded.GetData(), encoded.GetData() + encoded.GetLength()), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    // Copying back stands for the reading half. It restores the same content, so each round starts
    // from equal data.
    std::memcpy(a.data(), b.data(), a.size());
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetBytesProcessed(state.iterations() * int64_t(a.size()));
}
BENCHMARK(BM_MemcpyBinaryReference);

} // namespace
