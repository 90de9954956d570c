// ZLFODetector.h
//
// The modulator's input analyser: a side-chain filter in front of a dynamics detector,
// two moving averages and the work state of the level and transient analysis. A
// modulator creates it on demand (kinds Follower, Envelope and Pitch), off the audio
// thread, and owns it.
//
//   auto detector = std::make_unique<ZLFODetector>();
//   detector->Detector.ResetShapes();
//
// Construction allocates nothing beyond the object; its set-up for a sample rate and its
// processing belong to the modulator's analysis.
#pragma once

#include "library/dsp/ZDynamicsDetector.h"
#include "library/dsp/ZDynamicsDetectorSettings.h"
#include "library/dsp/ZMovingAverage.h"
#include "library/dsp/ZSideChainFilter.h"

#include <cstdint>
#include <vector>

class ZLFODetector : public ZSideChainFilter {
public:
  // The side-chain filter at its defaults, counters 0, the detector's settings at their
  // defaults, smoothing 0.01, both moving averages cleared with a window of 1.
  ZLFODetector();
  ~ZLFODetector() override;
  ZLFODetector(const ZLFODetector&) = delete;
  ZLFODetector& operator=(const ZLFODetector&) = delete;

  int32_t Counters[3] = {};
  ZDynamicsDetectorSettings DetectorSettings;
  ZDynamicsDetector Detector;
  ZLevelDetector Level;
  std::vector<float> Work;
  double State[6] = {};
  double Smoothing = 0.01;
  int32_t Words[4] = {};
  ZMovingAverage Averages[2];
  int32_t AverageWords[2][3] = {};
};
