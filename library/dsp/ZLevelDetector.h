// ZLevelDetector.h
//
// The running state of one channel of a dynamics detector: the pre-stage value (power
// average or held power), the envelope, the coefficients the detector prepared for the
// channel, the true-RMS window and the sliding-hold window. One detector serves any number
// of channels, each with its own ZLevelDetector.
//
//   ZLevelDetector channel;     // windows of one sample, settle reference -1
//
// Not synchronised: a channel belongs to the thread that processes it. Construction
// allocates nothing beyond the one-sample windows.
#pragma once

#include "library/dsp/ZMovingAverage.h"
#include "library/dsp/ZMovingMaximum.h"

#include <cstdint>

class ZDynamicsDetector;

struct ZLevelDetector {
  ZLevelDetector() {
    RMSWindow.SetLength(1.0);
    RMSWindow.Reset();
  }
  ZLevelDetector(const ZLevelDetector&) = delete;
  ZLevelDetector& operator=(const ZLevelDetector&) = delete;

  double PreStageValue = 0.0;
  double Envelope = 0.0;
  double SettleReference = -1.0;  // not read by the detector; the dynamics block's
  double BlockPeak = 0.0;
  double AttackCoefficient = 0.0;
  double ReleaseCoefficient = 0.0;
  double AdaptiveReleaseTime = 0.0;  // samples
  ZMovingAverage RMSWindow;
  ZMovingMaximum HoldWindow{1};  // restarted by its construction
  uint8_t UpdateCounter = 0;
  const ZDynamicsDetector* Detector = nullptr;
};
