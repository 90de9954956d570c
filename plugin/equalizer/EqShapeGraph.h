// EqShapeGraph.h
//
// The snapshot side of an equaliser's response curve: at each paint it copies, under the
// equaliser's lock, the stage data the response needs (sections with their coefficients,
// channel switches, owner band; no running state), the mix mode and the cut cascades,
// designing first when the equaliser's filters changed. The curve is then evaluated from
// the copy without the lock. In sum mode (no band) it shows every unmuted band and the
// cuts; in band mode only its band's stages, and nothing while that band is off or muted.
// The band is named by pointer, or by its index in the equaliser's list, which stays
// right when loading replaces the list.
//
//   EqShapeGraph graph;
//   graph.Equalizer = &eq;  graph.Channel = 1;
//   graph.Snapshot();
//   double dB = graph.GetResponse(3.0);
//
// GUI thread. Stage copies are made when more are needed and then reused, so a steady
// equaliser paints without allocating. The snapshot waits for the lock.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/equalizer/ZBandFilterArray.h"
#include "library/gui/ZGraphItem.h"
#include "plugin/equalizer/ZEqualizerStageList.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZEqualizer;
struct ZEqualizerBand;

class EqShapeGraph : public ZGraphItem {
public:
  EqShapeGraph() = default;
  ~EqShapeGraph() override;

  // Refreshes the snapshot; a rate below 1 Hz keeps the previous one. Failures are
  // swallowed (a ZException silently, anything else reported as "SYSTEM EXCEPTION!").
  void Snapshot();
  // The snapshot's response at log10 Hz x, in dB (ZEqualizer's rules). Throws ZException
  // "Complex division by zero.".
  double GetResponse(double x) const;

  ZEqualizer* Equalizer = nullptr;
  int32_t Channel = 0;
  ZEqualizerBand* Band = nullptr;  // null (and no index): the sum of all bands
  int32_t BandIndex = -1;          // band mode by position; beyond the list: no stage
  double SampleRate = 0.0;
  double NyquistLimit = 0.0;  // log10 of half the rate
  int32_t StagesInUse = 0;
  int32_t MixMode = 0;
  bool HighPassActive = false;
  bool LowPassActive = false;
  bool CutActive = false;
  ZFilterCascade10 HighPass;
  ZFilterCascade10 LowPass;

  // A stage of the equaliser with band dynamics as the snapshot keeps it: its designs
  // with the coefficients they were left at (a dynamic stage's current gain) and its
  // channel switches.
  struct DynamicStageCopy {
    bool ChannelsDiffer = false;
    ZBandFilterArray Designs;
    bool ActiveOnChannel[2] = {false, false};
  };
  int32_t DynamicStagesInUse = 0;

protected:
  ZEqualizerStageList copies_;
  std::vector<std::unique_ptr<DynamicStageCopy>> dynamicCopies_;

private:
  // The plain stages' and the cuts' response.
  double PlainResponse(double x) const;
  void CopyUnderLock();
  // The stages of an equaliser with band dynamics that qualify (all, or `band`'s).
  void CopyDynamicStages(ZEqualizer& eq, bool bandMode, const ZEqualizerBand* band, bool bandShown);
};
