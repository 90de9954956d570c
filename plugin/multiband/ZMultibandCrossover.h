// ZMultibandCrossover.h
//
// The band splitters a multiband plug-in keeps, one of each kind, with their per-channel
// memories: the IIR crossover ("Analog") with one state per channel slot, the FIR
// crossover ("Analog LP", "Linear-phase", "Hybrid") created on first use with one state
// array per channel slot (a state per band), the level and the panorama splitters, and
// one spectral crossover per input bus. A channel slot is input bus x channels per bus +
// channel. ZAudioPluginMB::SetupCrossover fills the kind in use; the band split reads it.
//
// Owned by the plug-in; built under its processing and parameter locks, read by the block
// that holds them.
#pragma once

#include "library/dsp/ZCrossoverFilter.h"
#include "library/dsp/ZCrossoverState.h"
#include "library/dsp/ZFIRFilterState.h"
#include "library/dsp/ZOwnedObjectArray.h"
#include "library/dsp/ZSpectralCrossover.h"
#include "plugin/multiband/ZFIRCrossover.h"
#include "plugin/multiband/ZLevelSplitter.h"
#include "plugin/multiband/ZPanoramaSplitter.h"

#include <memory>

struct ZMultibandCrossover {
  ZCrossoverFilter IIR;
  ZCrossoverStateArray IIRStates;
  std::unique_ptr<ZFIRCrossover> FIR;
  ZFIRStateArrayList FIRStates;
  ZLevelSplitter Level;
  ZPanoramaSplitter Panorama;
  ZOwnedObjectArray<ZSpectralCrossover> Spectral;
};
