// Entity encoding of a 64 KB value with and without the lookup, against a plain loop that
// only copies the text.
#include "library/io/xml/ZXMLEntityTable.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const ZString& Value() {
  static const ZString value = [] {
    // The phrase has 30 units and is added whole, so the text ends at 1093 phrases or 32790 units,
    // slightly over 64 KB.
    std::u16string s;
    while (s.size() < 32768) s += u"Delay <Time> & \"Feedback\" 0.5\n";
    return ZString(s.data(), int32_t(s.size()));
  }();
  return value;
}

void BM_EncodeWithLookup(benchmark::State& state) {
  ZXMLEntityTable table;
  table.PrepareLookup();
  for (auto _ : state) benchmark::DoNotOptimize(table.Encode(Value()));
  state.SetBytesProcessed(int64_t(state.iterations()) * Value().Length() * 2);
}
BENCHMARK(BM_EncodeWithLookup);

void BM_EncodeTableOrder(benchmark::State& state) {
  ZXMLEntityTable table;
  // Without a lookup each plain character is compared with all six entries before it is copied.
  for (auto _ : state) benchmark::DoNotOptimize(table.Encode(Value()));
  state.SetBytesProcessed(int64_t(state.iterations()) * Value().Length() * 2);
}
BENCHMARK(BM_EncodeTableOrder);

void BM_DecodeEncoded(benchmark::State& state) {
  ZXMLEntityTable table;
  // Six of the 30 units in each phrase become references, which makes it 54 units long. Throughput
  // is therefore counted on the encoded length.
  ZString encoded = table.Encode(Value());
  for (auto _ : state) benchmark::DoNotOptimize(table.Decode(encoded));
  state.SetBytesProcessed(int64_t(state.iterations()) * encoded.Length() * 2);
}
BENCHMARK(BM_DecodeEncoded);

void BM_PlainCopyReference(benchmark::State& state) {
  for (auto _ : state) {
    std::u16string out;
    // Reserving up front keeps regrowth out of the baseline, leaving the cost of the unit-by-unit
    // copy.
    out.reserve(size_t(Value().Length()));
    for (int32_t i = 0; i < Value().Length(); ++i) out.push_back(Value().At(i));
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * Value().Length() * 2);
}
BENCHMARK(BM_PlainCopyReference);

} // namespace
