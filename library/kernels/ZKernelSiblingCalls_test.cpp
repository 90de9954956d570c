// Kernel copies that hand work to other kernels do so through those kernels' pointers, so
// that at every level the callee is the one resolved there, and a test can watch or
// replace it: the sections' matrix refreshes, the pair chain, the cascades' stages and
// pairs, the curve ramps' positions and the single shots' phase ramp.
#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZBiquadKernels.h"
#include "library/kernels/ZCurveSegmentKernels.h"
#include "library/kernels/ZFilterCascadeKernels.h"
#include "library/kernels/ZFilterPairChain.h"
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorRamp.h"
#include "library/kernels/ZVectorValueMapping.h"
#include "library/kernels/ZWaveTableKernels.h"
#include "library/kernels/testing/ZKernelLevels.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZRandomBiquad.h"
#include "library/platform/ZDenormalGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The bodies on 256-bit halves (the *Avx512Emulated_test.cpp files).
ZBIQUAD_KERNEL_COPIES(Avx512Emulated)
ZBIQUAD_AVX_KERNEL_COPIES(Avx512Emulated)
ZFILTER_CASCADE_COPIES(Avx512Emulated)
ZVECTOR_GAIN_RAMP_COPIES(Avx512Emulated)
ZVECTOR_VALUE_MAPPING_KERNELS(Avx512Emulated)
ZWAVETABLE_COPIES(Avx512Emulated)
double FillRampAvx512Emulated(float* out, int count, double start, double step);

namespace {

// Calls that reached each watched pointer, and the copies the watchers hand them to.
struct Watched {
  int stageMatrix = 0, pairMatrix = 0, sectionFloat = 0, sectionDouble = 0, pairSection = 0, ramp = 0,
      rampDouble = 0, clampedRamp = 0;
  // These stay null until a Watch fills them in, and the watchers call through them without a
  // check, so no watcher may run before that.
  ZBuildBiquadBlockMatrixFn realStageMatrix = nullptr;
  ZBuildBiquadPairBlockMatrixFn realPairMatrix = nullptr;
  ZBiquadFloatFn realSectionFloat = nullptr;
  ZBiquadDoubleFn realSectionDouble = nullptr;
  ZBiquadPairDoubleFn realPairSection = nullptr;
  ZVectorRampFn realRamp = nullptr;
  ZFillRampDoubleFn realRampDouble = nullptr;
  ZFillRampClampedFn realClampedRamp = nullptr;
};
// A global, because the kernel pointers hold plain function pointers and a watcher has nowhere
// else to keep its state.
Watched g_watched;

// The calls under test start here: what the fixtures' set-up called is not counted.
void Start() {
  // Clears the eight counters but keeps the pointers to the real copies, which the watchers still
  // need for the calls that follow.
  Watched counts = g_watched;
  counts.stageMatrix = counts.pairMatrix = counts.sectionFloat = counts.sectionDouble = counts.pairSection = 0;
  counts.ramp = counts.rampDouble = counts.clampedRamp = 0;
  g_watched = counts;
}

// A watcher has the exact signature of the kernel it replaces, counts the call and hands it to the
// stored copy. Calling the kernel by its public name instead would come back to the watcher and
// recurse without end.
void StageMatrix(ZBiquadFilter* stage) {
  ++g_watched.stageMatrix;
  g_watched.realStageMatrix(stage);
}
void PairMatrix(ZFilterPairState* pair) {
  ++g_watched.pairMatrix;
  g_watched.realPairMatrix(pair);
}
void SectionFloat(ZBiquadFilter* stage, BiquadState* state, const float* in, float* out, int count) {
  ++g_watched.sectionFloat;
  g_watched.realSectionFloat(stage, state, in, out, count);
}
void SectionDouble(ZBiquadFilter* stage, BiquadState* state, const double* in, double* out, int count) {
  ++g_watched.sectionDouble;
  g_watched.realSectionDouble(stage, state, in, out, count);
}
void PairSection(ZFilterPairState* pair, double* history8, double* signal, int count) {
  ++g_watched.pairSection;
  g_watched.realPairSection(pair, history8, signal, count);
}
// The end value is passed back unchanged, so a kernel that carries on from it computes what it
// would without the watcher.
double Ramp(float* out, int count, double start, double step) {
  ++g_watched.ramp;
  return g_watched.realRamp(out, count, start, step);
}
double RampDouble(double* out, int32_t count, double start, double step) {
  ++g_watched.rampDouble;
  return g_watched.realRampDouble(out, count, start, step);
}
double ClampedRamp(float* out, int count, double start, double step, double limit) {
  ++g_watched.clampedRamp;
  return g_watched.realClampedRamp(out, count, start, step, limit);
}

// One level's copies (-1: the AVX-512 bodies on halves), and the watchers in the callees'
// pointers, each handing its calls on to that level's callee.
struct Level {
  int32_t level;
  bool avx;  // the copies with block matrices and lane ramps
  std::string name;
  // The copies under test are kept as plain function pointers and called directly. Going through
  // the kernel's own pointer would hit a watcher and count the outer call as if it were one made
  // by a kernel.
  ZBiquadFloatFn sectionFloat;
  ZBiquadDoubleFn sectionDouble;
  ZBiquadPairDoubleFn pairSection;
  ZBiquadTwoPairsDoubleFn twoPairs;
  ZFilterCascadeFn cascade;
  ZFilterCascadeIndirectFn cascadeIndirect;
  ZSegmentRampFloatFn<ZPowerSegment> powerRamp;
  ZSegmentRampDoubleFn<ZPowerSegment> powerRampDouble;
  ZWaveTableSingleShotFn singleShot;
};

std::vector<Level> Levels() {
  std::vector<Level> levels;
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZKernelCopy c = KernelCopyForLevel(level);
    // Copy(c) reads the pointer's fixed table of copies, not what it holds now, so the list does
    // not depend on what has been resolved or installed. The values are positional and must follow
    // the field order of Level.
    levels.push_back({level, c != ZKernelCopy::Sse2, "level " + std::to_string(level), g_BiquadFloat.Copy(c),
                      g_BiquadDouble.Copy(c), g_BiquadPairDouble.Copy(c), g_BiquadTwoPairsDouble.Copy(c),
                      g_ProcessFilterCascade.Copy(c), g_ProcessFilterCascadeIndirect.Copy(c),
                      g_SegmentPowerRampFloat.Copy(c), g_SegmentPowerRampDouble.Copy(c),
                      g_WaveTableSingleShotLinear.Copy(c)});
  }
  // The emulated bodies work on 256-bit halves, so AVX2 is enough to run them and the AVX-512 code
  // paths get tested on machines without AVX-512.
  if (DetectInstructionSet() >= kInstructionSetAvx2)
    levels.push_back({-1, true, "AVX-512 body on halves", BiquadFloatAvx512Emulated, BiquadDoubleAvx512Emulated,
                      BiquadPairDoubleAvx512Emulated, BiquadTwoPairsDoubleAvx512Emulated,
                      ProcessFilterCascadeAvx512Emulated, ProcessFilterCascadeIndirectAvx512Emulated,
                      SegmentPowerRampFloatAvx512Emulated, SegmentPowerRampDoubleAvx512Emulated,
                      WaveTableSingleShotLinearAvx512Emulated});
  return levels;
}

// The level forced, and the watchers in place of its callees; the destructor returns
// every pointer to its resolver.
class Watch {
public:
  // The level is forced in the initialiser list, before the body runs, because forcing resets the
  // kernel pointers; done after the installs it would wipe out the watchers. The emulated bodies
  // have no level of their own, so kernels that are not replaced below resolve to their AVX2
  // copies.
  explicit Watch(const Level& l) : forced_(l.level < 0 ? kInstructionSetAvx2 : l.level) {
    g_watched = Watched{};
    // For level -1 this yields Sse2, but the value is not used then: each choice below takes its
    // emulated branch.
    const ZKernelCopy c = KernelCopyForLevel(l.level);
    const bool halves = l.level < 0;
    g_watched.realStageMatrix = halves ? BuildBiquadBlockMatrixAvx512Emulated : g_BuildBiquadBlockMatrix.Copy(c);
    g_watched.realPairMatrix =
        halves ? BuildBiquadPairBlockMatrixAvx512Emulated : g_BuildBiquadPairBlockMatrix.Copy(c);
    // The section copies come from the Level itself, which already holds either the level's own or
    // the emulated ones.
    g_watched.realSectionFloat = l.sectionFloat;
    g_watched.realSectionDouble = l.sectionDouble;
    g_watched.realPairSection = l.pairSection;
    g_watched.realRamp = halves ? FillRampAvx512Emulated : g_FillRamp.Copy(c);
    g_watched.realRampDouble = halves ? FillRampDoubleAvx512Emulated : g_FillRampDouble.Copy(c);
    g_watched.realClampedRamp = halves ? FillRampClampedAvx512Emulated : g_FillRampClamped.Copy(c);
    // This kernel is not counted, but it must match the bodies under test; left alone it would
    // resolve to the AVX2 copy of the forced level.
    if (halves) g_CombineBiquadPair.InstallForTesting(CombineBiquadPairAvx512Emulated);
    // The watchers go in last, when each of them already has a real copy to hand its calls to.
    g_BuildBiquadBlockMatrix.InstallForTesting(StageMatrix);
    g_BuildBiquadPairBlockMatrix.InstallForTesting(PairMatrix);
    g_BiquadFloat.InstallForTesting(SectionFloat);
    g_BiquadDouble.InstallForTesting(SectionDouble);
    g_BiquadPairDouble.InstallForTesting(PairSection);
    g_FillRamp.InstallForTesting(Ramp);
    g_FillRampDouble.InstallForTesting(RampDouble);
    g_FillRampClamped.InstallForTesting(ClampedRamp);
  }

private:
  ZForcedKernelLevel forced_;
};

// A cascade of `count` stable stages with their histories, paired or not.
struct Cascade {
  Cascade(int count, bool paired) : stages(size_t(count)), histories(size_t(count)) {
    // Seeding with the stage count gives the same filters for the same count at every level, so
    // the cases do not vary between levels.
    std::mt19937 random{uint32_t(count)};
    for (ZBiquadFilter& f : stages) RandomStable(f, random);
    // The choice is written to the first stage only, and in both directions, so an unpaired
    // cascade does not depend on the default value.
    stages[0].PairedProcessing = paired;
    if (paired) PrepareFilterPairs(stages.data(), count);
    for (int s = 0; s < count; ++s) {
      // The addresses are taken once both vectors have their final size. They point into this
      // object, so a copy of a Cascade would still refer to the stages and histories of the
      // original.
      stagePointers.push_back(&stages[size_t(s)]);
      historyPointers.push_back(&histories[size_t(s)]);
    }
  }
  std::vector<ZBiquadFilter> stages;
  std::vector<BiquadState> histories;
  std::vector<ZBiquadFilter*> stagePointers;
  std::vector<BiquadState*> historyPointers;
};

TEST(ZKernelSiblingCalls, CopiesReachTheKernelsTheyCallThroughTheirPointers) {
  ZDenormalGuard guard;
  WaveTable table;
  for (int k = 0; k < kWaveTablePoints; ++k) table.data[k] = float(std::sin(2 * M_PI * k / kWaveTablePoints));
  table.WriteWrappedGuards();
  const ZPowerSegment power{1.5, 0.3, -0.5, 2.0, 2.3, 1 / 2.3};
  const std::vector<float> signal = KernelTestSignal(603, 1);
  for (const Level& l : Levels()) {
    SCOPED_TRACE(l.name);
    struct Case {
      const char* what;
      std::function<void()> call;
      // A pointer to member lets each row name the one counter it checks; the other counters are
      // ignored for that row.
      int Watched::*callee;
      int expected;
      bool avxOnly;  // the SSE2 copies have no block matrices and fill no lane ramps
    };
    std::vector<float> out(603);
    // The double buffer is both input and output in several cases and is not refilled between
    // them. Its contents drift, which does no harm because only call counts are compared.
    std::vector<double> wide(signal.begin(), signal.end());
    // Building the table runs nothing. The lambdas hold references to the level and buffers and
    // are called later, one at a time, with the watchers in place.
    const Case cases[] = {
        {"a float section refreshes its stale matrix",
         [&] {
           Cascade c(1, false);
           // Marks the stage as changed, so the section has to rebuild its block matrix; one
           // rebuild is expected for the whole call, not one per block.
           c.stages[0].Changed = 1;
           Start();
           l.sectionFloat(&c.stages[0], &c.histories[0], signal.data(), out.data(), 16);
         },
         &Watched::stageMatrix, 1, true},
        {"a double section refreshes its stale matrix, also for no samples",
         [&] {
           Cascade c(1, false);
           c.stages[0].Changed = 1;
           Start();
           // With a count of zero no sample is processed, yet the stale matrix must still be
           // rebuilt once.
           l.sectionDouble(&c.stages[0], &c.histories[0], wide.data(), wide.data(), 0);
         },
         &Watched::stageMatrix, 1, true},
        {"a pair refreshes its stale matrix",
         [&] {
           Cascade c(2, true);
           ZFilterPairState* pair = c.stages[0].GetBlockMatrices(&c.stages[1]);
           // The pair is combined again so that its matrix is stale when the section runs. Start
           // comes afterwards, so that nothing done in the set-up is counted.
           CombineBiquadPair(pair, &c.stages[0], &c.stages[1]);
           double h8[8] = {};
           Start();
           l.pairSection(pair, h8, wide.data(), 16);
         },
         &Watched::pairMatrix, 1, true},
        {"two pairs refresh both stale matrices",
         [&] {
           Cascade c(4, true);
           ZFilterPairState* first = c.stages[0].GetBlockMatrices(&c.stages[1]);
           ZFilterPairState* second = c.stages[2].GetBlockMatrices(&c.stages[3]);
           CombineBiquadPair(first, &c.stages[0], &c.stages[1]);
           CombineBiquadPair(second, &c.stages[2], &c.stages[3]);
           double h1[8] = {}, h2[8] = {};
           Start();
           // Each pair has its own matrix and its own history, so one call rebuilds two matrices.
           l.twoPairs(first, h1, second, h2, wide.data(), 32);
         },
         &Watched::pairMatrix, 2, true},
        {"two pairs hand a short call to the pair section, each pair once",
         [&] {
           Cascade c(4, true);
           double h1[8] = {}, h2[8] = {};
           Start();
           // Five samples are too few for the joint path, so the work goes to the single-pair
           // section, once for each of the two pairs.
           l.twoPairs(c.stages[0].GetBlockMatrices(&c.stages[1]), h1, c.stages[2].GetBlockMatrices(&c.stages[3]),
                      h2, wide.data(), 5);
         },
         &Watched::pairSection, 2, true},
        {"a cascade runs each stage once a chunk (256, 256, 88 and a tail of 3)",
         [&] {
           Cascade c(3, false);
           Start();
           // The three full chunks of 256, 256 and 88 samples pass through three stages, which
           // makes 9 calls. The tail of 3 samples adds none to this counter.
           l.cascade(c.stages.data(), c.histories.data(), 3, signal.data(), out.data(), 603, true);
         },
         &Watched::sectionDouble, 9, false},
        {"a cascade through pointer lists likewise",
         [&] {
           Cascade c(3, false);
           Start();
           l.cascadeIndirect(c.stagePointers.data(), c.historyPointers.data(), 3, signal.data(), out.data(), 603,
                             true);
         },
         &Watched::sectionDouble, 9, false},
        {"a paired cascade runs each pair once a chunk",
         [&] {
           Cascade c(4, true);
           Start();
           // 600 samples make three chunks (256, 256, 88), and four stages make two pairs: 3 * 2 =
           // 6 calls.
           l.cascade(c.stages.data(), c.histories.data(), 4, signal.data(), out.data(), 600, true);
         },
         &Watched::pairSection, 6, false},
        {"a paired cascade runs its odd last stage as a section",
         [&] {
           Cascade c(5, true);
           Start();
           // Five stages form two pairs and one left over. 300 samples take two chunks, so the odd
           // stage runs as a section twice.
           l.cascade(c.stages.data(), c.histories.data(), 5, signal.data(), out.data(), 300, true);
         },
         &Watched::sectionDouble, 2, false},
        {"a lone stage's short tail goes to the float section",
         [&] {
           Cascade c(1, false);
           Start();
           l.cascade(c.stages.data(), c.histories.data(), 1, signal.data(), out.data(), 5, true);
         },
         &Watched::sectionFloat, 1, false},
        {"a float curve ramp fills its positions with the ramp kernel",
         [&] { l.powerRamp(&power, out.data(), 0.1, 0.001, 100); }, &Watched::ramp, 1, true},
        {"a held float curve ramp fills none",
         [&] { l.powerRamp(&power, out.data(), 0.1, 1e-12, 100); }, &Watched::ramp, 0, true},
        {"a double curve ramp fills its positions with the double ramp kernel",
         [&] { l.powerRampDouble(&power, wide.data(), 0.1, 0.001, 100); }, &Watched::rampDouble, 1, true},
        {"a single shot takes its phases from the clamped ramp, 256 at a time",
         [&] { l.singleShot(table.data, out.data(), 0.0, 1e-4, 600, 1.0); }, &Watched::clampedRamp, 3, false},
    };
    for (const Case& c : cases) {
      if (c.avxOnly && !l.avx) continue;
      // A new Watch for each case zeroes the counters and installs the watchers again, since the
      // previous one returned the pointers to their resolvers. Cases that do not call Start count
      // from here.
      const Watch watch(l);
      c.call();
      EXPECT_EQ(g_watched.*c.callee, c.expected) << c.what;
    }
  }
}

} // namespace
