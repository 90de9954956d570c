/*
 * Copies an equaliser's stages and cuts into members under its lock, then works out the curve in
 * dB from those members alone. Snapshot has to come first, because GetResponse reads the rate,
 * counts and flags it leaves behind. Plain stages and cuts are evaluated by PlainResponse, and the
 * stages of a ZDynamicBandEqualizer are multiplied onto that as linear magnitudes. The copy arrays
 * are reused between paints, so the counts, not the array sizes, tell which entries are current.
 */
#include "plugin/equalizer/EqShapeGraph.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/dsp/equalizer/ZFilterResponse.h"
#include "plugin/equalizer/ZDynamicBandEqualizer.h"
#include "plugin/equalizer/ZEqualizer.h"
#include "plugin/equalizer/ZEqualizerResponse.h"

#include <algorithm>
#include <cmath>

EqShapeGraph::~EqShapeGraph() = default;

void EqShapeGraph::Snapshot() {
  if (!Equalizer) return;
  const double rate = Equalizer->SampleRate;
  // Written as a negated comparison so that a NaN rate is turned away as well.
  if (!(rate >= 1.0)) return;
  SampleRate = rate;
  // The lock is released while unwinding; the paint goes on with what the copy holds.
  ZGuardVoid("EqShapeGraph::Paint", [&] { CopyUnderLock(); });
}

void EqShapeGraph::CopyUnderLock() {
  ZEqualizer& eq = *Equalizer;
  ZScopedLock hold(eq.Lock, true, true);
  if (eq.Changed) {
    // Cleared before the call, so that a flag raised again inside UpdateFilters survives to the
    // next snapshot.
    eq.Changed = 0;
    eq.UpdateFilters();
  }
  NyquistLimit = std::log10(0.5 * SampleRate);
  copies_.Reserve(eq.StagesInUse);
  int32_t n = 0;
  ZEqualizerBand* band = Band;
  // A Band pointer wins over the index. An index beyond the list leaves band null while bandMode
  // is still true, so no stage qualifies and the curve does not fall back to the sum.
  if (!band && BandIndex >= 0 && BandIndex < eq.Bands().Count()) band = &eq.Bands()[BandIndex];
  const bool bandMode = Band || BandIndex >= 0;
  const bool bandShown = band && band->Enabled && !band->Mute;
  for (int32_t i = 0; i < eq.StagesInUse; ++i) {
    const ZEqualizerStage& stage = eq.Stages[i];
    const bool qualifies = bandMode ? bandShown && stage.Band == band : stage.Band && !stage.Band->Mute;
    if (!qualifies) continue;
    ZEqualizerStage& copy = copies_[n++];
    copy.Section = stage.Section;
    copy.ActiveOnChannel[0] = stage.ActiveOnChannel[0];
    copy.ActiveOnChannel[1] = stage.ActiveOnChannel[1];
    copy.Band = stage.Band;
  }
  StagesInUse = n;
  CopyDynamicStages(eq, bandMode, band, bandShown);
  if (eq.Parallel) MixMode = eq.MixMode;
  if (bandMode) {
    HighPassActive = LowPassActive = CutActive = false;
    return;
  }
  HighPassActive = eq.HighPassActive;
  if (HighPassActive) HighPass = eq.HighPassCascade;
  LowPassActive = eq.LowPassActive;
  if (LowPassActive) LowPass = eq.LowPassCascade;
  CutActive = HighPassActive || LowPassActive;
}

void EqShapeGraph::CopyDynamicStages(ZEqualizer& eq, bool bandMode, const ZEqualizerBand* band, bool bandShown) {
  DynamicStagesInUse = 0;
  auto* dynamic = dynamic_cast<ZDynamicBandEqualizer*>(&eq);
  if (!dynamic) return;
  // Bounded by both the count and the list, whichever is smaller.
  const int32_t stages = std::min<int32_t>(dynamic->StageCount, int32_t(dynamic->BandStages.size()));
  int32_t n = 0;
  for (int32_t i = 0; i < stages; ++i) {
    const ZDynamicEqualizerBandStage& stage = *dynamic->BandStages[size_t(i)];
    const bool qualifies = bandMode ? bandShown && stage.Owner == band : !stage.Owner || !stage.Owner->Mute;
    if (!qualifies) continue;
    // n grows by one per copied stage, so a single new entry is enough here. Entries beyond
    // DynamicStagesInUse stay allocated for later paints.
    if (int32_t(dynamicCopies_.size()) <= n) dynamicCopies_.push_back(std::make_unique<DynamicStageCopy>());
    DynamicStageCopy& copy = *dynamicCopies_[size_t(n++)];
    copy.ChannelsDiffer = stage.ChannelsDiffer;
    copy.Designs.Assign(stage.Designs);
    copy.ActiveOnChannel[0] = stage.ChannelEnabled[0];
    copy.ActiveOnChannel[1] = stage.ChannelEnabled[1];
  }
  DynamicStagesInUse = n;
}

double EqShapeGraph::GetResponse(double x) const {
  // x is log10 of the frequency, so x = 3 gives f = 1000. At or above half the rate only the plain
  // response is used.
  if (DynamicStagesInUse > 0 && SampleRate > 0.0 && x < std::log10(SampleRate / 2.0)) {
    // The stages' cascades times what the plain response adds (the cuts).
    const double f = std::exp(x * 2.302585092994046);
    const ZDelayTerms z = ZDelayTerms::At(f * 6.283185307179586 / SampleRate);
    const int32_t ch = Channel & 1;
    double m = 1.0;
    for (int32_t i = 0; i < DynamicStagesInUse; ++i) {
      const DynamicStageCopy& copy = *dynamicCopies_[size_t(i)];
      if (!copy.ActiveOnChannel[ch] || copy.Designs.Count() == 0) continue;
      // Channels share design 0 unless the stage keeps them apart and has a design for this one.
      const ZBandFilterDesign& d = copy.Designs[copy.ChannelsDiffer && Channel < copy.Designs.Count() ? Channel : 0];
      m *= CascadeResponse(d.Sections.data(), std::min<int32_t>(d.SectionsInUse, int32_t(d.Sections.size())), z).Abs();
    }
    // The constant is 20 / ln 10, which turns dB into a natural exponent: 6 dB becomes a factor of
    // about 1.995.
    const double rest = std::exp(PlainResponse(x) / 8.685889638065037);
    // The floor keeps the logarithm finite for a zero magnitude and ends the curve at -200 dB.
    return std::log(std::max(m * rest, 1e-10)) * 8.685889638065037;
  }
  return PlainResponse(x);
}

double EqShapeGraph::PlainResponse(double x) const {
  ZEqualizerResponseInput in;
  in.sampleRate = SampleRate;
  in.stages = &copies_;
  in.stageCount = StagesInUse;
  in.mixMode = MixMode;
  in.highPass = HighPassActive;
  in.highPassCascade = &HighPass;
  in.lowPass = LowPassActive;
  in.lowPassCascade = &LowPass;
  return EqualizerResponse(in, x, Channel);
}
