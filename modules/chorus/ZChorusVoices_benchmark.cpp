// The chorus's voice routine with ten voices (stereo, 48 kHz, 512-frame blocks): member 0
// (no option) and the HQ member with saturation against the plain routine of the tests
// with the same options. Goals: at least 1.3 x and 1.2 x faster.
#include "modules/chorus/testing/ZChorusReference.h"
#include "modules/modulation/testing/ZModuleBenchmark.h"

namespace {

using Bench = ZModuleBench<ZChorus>;

// The fixture both benchmarks build, so the member and the plain routine start from the same
// ten-voice set-up. The sinc flag is set before Layout, and the voice count, spread and rate
// before ParametersChanged, the order the tests use too.
struct Voices {
  explicit Voices(bool sinc) : bench(1, 1) {
    ZChorus& m = *bench;
    m.GetSharedOptions().sinc = sinc;
    bench.Layout(1, 1, 2);
    m.Voices.Value().Set(10);
    Bench::Set(m.Spread, 0.8);
    Bench::Set(m.Rate, 0.7);
    m.ParametersChanged();
    pairs.dryWet = 1.0;
    pairs.saturation = 0.3;
    // Both buffers get their final size here, before their data pointers are taken; resizing one
    // later would leave outs dangling.
    ref.resize(2, std::vector<float>(Bench::kBlock));
    for (auto& r : ref) outs.push_back(r.data());
  }
  Bench bench;
  ZChorusPairs pairs;
  std::vector<std::vector<float>> ref;
  std::vector<float*> outs;
};

void Member(benchmark::State& state, bool sinc, int32_t member) {
  Voices v(sinc);
  ZChorus& m = *v.bench;
  ZChorusVoiceSet& set = m.GetModuleLFOState();
  // Calls the table entry directly with start frame 0, so the block finish (voice phases, level
  // factor) stays out of the timing.
  RunTimed(state, Bench::kBlock,
           [&] { ZChorus::kProcessVoices[member](m, set, v.pairs, 0, v.bench.ins.data(), v.bench.outs.data(), Bench::kBlock); });
}

void Reference(benchmark::State& state, bool sinc, int32_t member) {
  Voices v(sinc);
  ZChorus& m = *v.bench;
  ZChorusVoiceSet& set = m.GetModuleLFOState();
  // The plain routine decodes its options from the same index that picks the member, which keeps
  // the two timings comparable.
  const ZChorusReference::Options options(member);
  ZChorusReference reference;
  RunTimed(state, Bench::kBlock,
           [&] { reference.Run(m, set, options, v.pairs, 0, v.bench.ins.data(), v.outs.data(), Bench::kBlock); });
}

void BM_ChorusMemberStd(benchmark::State& state) { Member(state, false, 0); }
void BM_ChorusReferenceStd(benchmark::State& state) { Reference(state, false, 0); }
void BM_ChorusMemberHQSat(benchmark::State& state) { Member(state, true, ZChorus::kSincOption | ZChorus::kSaturationOption); }
void BM_ChorusReferenceHQSat(benchmark::State& state) {
  Reference(state, true, ZChorus::kSincOption | ZChorus::kSaturationOption);
}
BENCHMARK(BM_ChorusMemberStd);
BENCHMARK(BM_ChorusReferenceStd);
BENCHMARK(BM_ChorusMemberHQSat);
BENCHMARK(BM_ChorusReferenceHQSat);

} // namespace
