// ZEqualizerBandGraph.h
//
// The band graph item of an equaliser, as far as the engine needs it: the band list it
// owns, the lock it paints under, and where it writes the band being listened to. The
// drawing and mouse editing join it with the graph control.
//
// GUI thread; the lock pointer is the engine's.
#pragma once

#include "plugin/equalizer/ZEqualizerBandList.h"

#include <cstdint>

class ZLockable;

struct ZEqualizerBandGraph {
  ZEqualizerBandList Bands;
  ZLockable* Lock = nullptr;
  int32_t* ListenedBand = nullptr;
  bool* ListenActive = nullptr;
};
