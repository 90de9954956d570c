// ZSpectrumTrace.h
//
// One analysed signal of a spectrum analyzer: per resolution stage a frame buffer with its
// fill, the half-band decimator's history towards the next stage and up to four
// accumulators; the anti-alias history of the input decimation; and the listeners told
// after every full-rate frame. The trace is its own (re-entrant) lock: feeding,
// configuration and the displays' reading of the accumulators all hold it.
//
//   ZSpectrumTrace& trace = analyzer.Traces[0];
//   { ZScopedLock hold(trace); trace.Accumulator(0, ZSpectrumAccumulator::kAverage)->Output(curve); }
//
// Sized by ZSpectrumAnalyzer::ConfigureTrace (set-up thread, allocates); fed on the audio
// thread, which only tries the lock.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/dsp/ZFilterCascade.h"
#include "plugin/analysis/ZSpectrumAccumulator.h"

#include <cstdint>

class ZSpectrumTrace;

class ZSpectrumTraceListener {
public:
  virtual ~ZSpectrumTraceListener() = default;
  // After each full-rate frame, on the feeding thread, with the trace's lock held.
  virtual void TraceUpdated(ZSpectrumTrace& trace) = 0;
};

// How ConfigureTrace sets a trace up. The defaults are those of a trace that nobody
// configured: no averaging time, no overlap, every stage and every kind.
struct ZSpectrumTraceSettings {
  double AveragingTime = 0.0;  // seconds
  double Overlap = 0.0;        // fraction of a frame kept for the next, [0, 1)
  bool MultiResolution = true;
  bool LogDomain = true;
  bool Kinds[ZSpectrumAccumulator::kKindCount] = {true, true, true, true};
};

class ZSpectrumTrace : public ZCriticalSection {
public:
  static constexpr int32_t kStageCount = 5;
  static constexpr int32_t kDecimatorStages = 4;

  struct Stage {
    ZFloatArray Frame;  // N samples while in use, empty otherwise
    int32_t Fill = 0;
    BiquadState DecimatorStates[kDecimatorStages] = {};
    ZSpectrumAccumulator* Accumulators[ZSpectrumAccumulator::kKindCount] = {};
  };

  ZSpectrumTrace() = default;
  ~ZSpectrumTrace() override;

  // Frame buffer of n samples, fill and decimator history zeroed, every accumulator of the
  // stage resized (count, n, frame rate). Under the trace's lock, waiting; allocates.
  void SetupStage(int32_t stage, int32_t historyCount, int32_t fftSize, double frameRate);
  // Frees the frame buffer and deletes the stage's accumulators. Under the lock, waiting.
  void FreeStage(int32_t stage);

  // True when stage 0 is sized for frames of n samples: the audio thread feeds nothing else.
  bool IsReady(int32_t fftSize) const { return fftSize > 0 && Stages[0].Frame.Count() == fftSize; }
  // Null when the stage lacks that kind (or either index is out of range).
  ZSpectrumAccumulator* Accumulator(int32_t stage, int32_t kind) const;

  // Set-up thread; the list is read while frames are analysed.
  void AddListener(ZSpectrumTraceListener* listener);
  void RemoveListener(ZSpectrumTraceListener* listener);

  double AveragingTime = 0.0;
  int32_t OverlapLength = 0;  // samples kept from frame to frame, a multiple of 4
  bool MultiResolution = false;
  bool LogDomain = true;
  Stage Stages[kStageCount];
  ZInlineArray<ZSpectrumTraceListener*, 2> Listeners;
  BiquadState AntiAliasStates[kDecimatorStages] = {};
};

// The name the analysis documents use for one analysed signal.
using ZAnalyzerSeries = ZSpectrumTrace;
