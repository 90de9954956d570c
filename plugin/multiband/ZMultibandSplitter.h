// ZMultibandSplitter.h
//
// What the multiband base asks of its band splitters: the IIR band splitter with its
// per-channel states, the FFT FIR crossover (phase correction of an IIR design, linear
// phase, hybrid) with its channel states, the level splitter, the stereo splitter and one
// spectral splitter per input bus. The base decides what to build from the crossover kind
// and the band limits; an implementation designs and runs the filters. This class builds
// nothing and reports no latency: the DSP splitters plug in by deriving from it.
//
//   plugin.SetSplitter(std::make_unique<MySplitter>());
//   plugin.ReInitializeCrossover(false, false);
//
// Called from the crossover set-up under the plug-in's processing and parameter locks;
// implementations may allocate there, never in the block path.
#pragma once

#include <cstdint>
#include <vector>

class ZMultibandSplitter {
public:
  struct SpectralSettings {
    int32_t bandCount = 0;
    int32_t transformSize = 0;
    double overlap = 0.0;
    std::vector<double> splits;  // levels in dB
    double slope = 0.0;
    double tone = 0.0;
    int32_t smoothing = 0;  // frames
    double transientResolution = 0.0;
    double transientRelease = 0.0;
    int32_t mode = 0;  // 0 spectrum, 1 tonal/transient
    int32_t channels = 0;
    int32_t slots = 0;
    double sampleRate = 0.0;
  };

  virtual ~ZMultibandSplitter();

  // The IIR band splitter for `bands` bands at the split frequencies (Hz).
  virtual void SetupIIR(int32_t /*bands*/, double /*sampleRate*/, const std::vector<double>& /*frequencies*/,
                        int32_t /*analogMode*/) {}
  // `count` channel states of the IIR splitter; with reset their filter states zeroed.
  virtual void SizeIIRStates(int32_t /*count*/, bool /*reset*/) {}
  virtual void ClearIIRStates() {}
  // The FIR crossover of `length` taps: kind 1 corrects the phase of the IIR design just
  // made, 2 is linear phase, 3 the hybrid form. Returns its latency in samples.
  virtual int32_t SetupFIR(int32_t /*kind*/, int32_t /*bands*/, const std::vector<double>& /*frequencies*/,
                           double /*sampleRate*/, int32_t /*length*/) {
    return 0;
  }
  virtual void SizeFIRStates(int32_t /*count*/, bool /*reset*/) {}
  virtual void DeleteFIRStates() {}
  // Splits by level: the split levels in dB and the slope.
  virtual void SetupLevel(const std::vector<double>& /*splitsDb*/, double /*slope*/) {}
  // Splits by panorama or mid/side at the positions 0..1; with reset the state is zeroed.
  virtual void SetupStereo(int32_t /*bands*/, const std::vector<double>& /*positions*/, bool /*midSide*/,
                           bool /*reset*/) {}
  // (Re)builds the spectral splitter of one input bus; returns its latency.
  virtual int32_t SetupSpectral(int32_t /*bus*/, const SpectralSettings& /*settings*/) { return 0; }
  virtual void DeleteSpectral() {}
};
