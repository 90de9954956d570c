#include "plugin/modulation/ZLFODetector.h"

ZLFODetector::ZLFODetector() {
  DetectorSettings.SetDefaults();
  for (ZMovingAverage& average : Averages) {
    average.Reset();
    average.SetLength(1.0);
  }
}

ZLFODetector::~ZLFODetector() = default;
