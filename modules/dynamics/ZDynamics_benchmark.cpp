// ZDynamics::ProcessBasicPlugin against ZDynamicsBlock::Process called directly with the
// module's own settings and channel records (one compressor, stereo, 48 kHz, 512-sample
// blocks): the module's own cost is the difference. Goal: within 1.2 x.
#include "modules/dynamics/ZDynamics.h"
#include "modules/modulation/testing/ZModuleBenchmark.h"

namespace {

void Prepare(ZModuleBench<ZDynamics>& bench) {
  ZModuleBench<ZDynamics>::Set(bench->Processors[0].Threshold, 0.3);
  ZModuleBench<ZDynamics>::Set(bench->Processors[0].Ratio, 4.0);
  bench->ParametersChanged();
}

void BM_DynamicsModule(benchmark::State& state) {
  ZModuleBench<ZDynamics> bench(2, 1);
  Prepare(bench);
  bench.Time(state);
}
BENCHMARK(BM_DynamicsModule);

void BM_DynamicsBlockDirect(benchmark::State& state) {
  ZModuleBench<ZDynamics> bench(2, 1);
  Prepare(bench);
  ZDynamics& module = *bench;
  const int32_t n = ZModuleBench<ZDynamics>::kBlock;
  RunTimed(state, n, [&] {
    module.Block().Process(bench.ins.data(), bench.outs.data(), bench.ins.data() + 2, n, 2, module.Channels().Items(),
                           false);
  });
}
BENCHMARK(BM_DynamicsBlockDirect);

} // namespace
