#include "plugin/equalizer/EqShapeGraph.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "plugin/equalizer/ZEqualizer.h"
#include "plugin/equalizer/ZEqualizerResponse.h"

#include <cmath>

EqShapeGraph::~EqShapeGraph() = default;

void EqShapeGraph::Snapshot() {
  if (!Equalizer) return;
  const double rate = Equalizer->SampleRate;
  if (!(rate >= 1.0)) return;
  SampleRate = rate;
  // The lock is released while unwinding; the paint goes on with what the copy holds.
  ZGuardVoid("EqShapeGraph::Paint", [&] { CopyUnderLock(); });
}

void EqShapeGraph::CopyUnderLock() {
  ZEqualizer& eq = *Equalizer;
  ZScopedLock hold(eq.Lock, true, true);
  if (eq.Changed) {
    eq.Changed = 0;
    eq.UpdateFilters();
  }
  NyquistLimit = std::log10(0.5 * SampleRate);
  copies_.Reserve(eq.StagesInUse);
  int32_t n = 0;
  ZEqualizerBand* band = Band;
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

double EqShapeGraph::GetResponse(double x) const {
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
