// The flanger with every option on (delayed dry, saturation, range glide, depth ramp,
// jet; stereo, 48 kHz, 512-sample blocks) against the plain routine with per-sample
// option branches of the tests. Goal: at least 1.3 x faster.
#include "modules/flanger/testing/ZFlangerReference.h"
#include "modules/modulation/testing/ZModuleBenchmark.h"

namespace {

using Bench = ZModuleBench<ZFlanger>;

// Settings that keep every option on from block to block: the depth, range and jet move
// every time.
struct Moving {
  explicit Moving(Bench& b) : bench(b) {
    b->Mode.Value().Set(ZFlanger::kTape);
    Bench::Set(b->Saturation, 0.4);
    Bench::Set(b->Feedback, 0.5);
    Bench::Set(b->Rate, 0.7);
  }
  void Next() {
    flip = !flip;
    Bench::Automate(bench->Depth, flip ? 0.7 : 0.9);
    Bench::Automate(bench->Range, flip ? 0.004 : 0.006);
    Bench::Automate(bench->Jet, flip ? 0.3 : 0.5);
  }
  Bench& bench;
  bool flip = false;
};

void BM_FlangerAllOptions(benchmark::State& state) {
  Bench bench(1, 1);
  Moving moving(bench);
  for (int32_t b = 0; b < 8; ++b) {
    moving.Next();
    bench.Run(Bench::kBlock);
  }
  if (bench->GetLastInstance() != ZFlanger::kInstances - 1) state.SkipWithError("not every option is on");
  RunTimed(state, Bench::kBlock, [&] {
    moving.Next();
    bench.Run(Bench::kBlock);
  });
}
BENCHMARK(BM_FlangerAllOptions);

void BM_FlangerPlainReference(benchmark::State& state) {
  Bench bench(1, 1);
  Moving moving(bench);
  ZFlangerReference ref(*bench);
  std::vector<std::vector<float>> out(2, std::vector<float>(Bench::kBlock));
  RunTimed(state, Bench::kBlock, [&] {
    moving.Next();
    bool depthMoved = false;
    const ZFlanger::Ramps ramps = ZFlangerReference::NextRamps(*bench, Bench::kBlock, depthMoved);
    // The module's parameters remember this block's values, as its own block would.
    for (ZValueParameter* p : {static_cast<ZValueParameter*>(&bench->Depth), static_cast<ZValueParameter*>(&bench->Jet),
                               static_cast<ZValueParameter*>(&bench->JetPhase),
                               static_cast<ZValueParameter*>(&bench->Feedback)})
      p->SetPrevious(p->GetProcessing());
    ref.Block(*bench, ramps, depthMoved, bench.ins.data(), out, Bench::kBlock);
  });
}
BENCHMARK(BM_FlangerPlainReference);

} // namespace
