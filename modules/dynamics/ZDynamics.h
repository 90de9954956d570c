// ZDynamics.h
//
// The engine's dynamics module (catalogue "Dynamics" and "DynamicsEx", identity
// "ZDynamics", category "Dynamics"): a compressor, expander and gate in one. Its static
// transfer curve comes from up to two processors (threshold, ratio, knee, range; each a
// compressor or an expander) and a gate, or from a drawn custom shape; the detector block
// (ZDynamicsBlock: level detector, side-chain filter, channel linking, gain computer)
// follows it. With no processor, gate or custom shape on, the module is a plain gain
// stage. It is also the band core of ZDynamicsMB (created under that id: one input bus,
// no side-chain section).
//
//   ZDynamics dynamics;
//   dynamics.PrepareParameters();
//   dynamics.SetSampleRate(48000.0);
//   dynamics.Setup();                               // Reset, then ParametersChanged
//   dynamics.ProcessBasicPlugin(inputs, outputs, n); // side-chain on input bus 2
//
// Threads: construction, parameter set-up, Store and Reset run on the building, GUI or
// state thread and allocate. ParametersChanged runs on the audio thread before a block
// (or in the set-up): it reuses its settings record and curves (no allocation once they
// have grown) and only tries the shape's lock for the displayed curve (busy: the display
// follows at the next change). Blocks never allocate or wait. The shape's points have a
// lock of their own: the graph's paints and edits hold it, never the plug-in's locks.
#pragma once

#include "library/core/sync/ZCriticalSection.h"
#include "library/dsp/ZDetectorChannel.h"
#include "library/dsp/ZDynamicsBlock.h"
#include "library/dsp/ZDynamicsTransferCurve.h"
#include "library/gui/editors/ZEnvelopeGraph.h"
#include "modules/dynamics/ZParameterDecibelWide.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZCreationContext.h"
#include "plugin/modulation/ZShapeAutomation.h"
#include "plugin/parameters/ZParameterFrequencyOff.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterRatio.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"
#include "plugin/parameters/ZParameterTime.h"
#include "plugin/parameters/ZParameterVolume.h"

#include <cstdint>
#include <vector>

struct ZXMLStoreContext;

class ZDynamics : public ZAudioPlugin {
public:
  // The attack and release characteristics stored as "AttackMode" and "ReleaseMode".
  static const char* const kCurveModeNames[8];

  // One processor's parameter group.
  struct Processor {
    explicit Processor(double threshold);
    ZParameterPanel Panel;
    ZParameterVolumeGain Threshold{0.01, 1.0};
    ZParameterRatio Ratio{-1.0, 20.0};
    ZParameterPercent Knee{0.0, 1.0};
    ZParameterDecibelWide Range{1.0, 96.0};
    double initialThreshold;
  };

  explicit ZDynamics(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZDynamics"));
  ~ZDynamics() override;

  // The catalogue constructor of "Dynamics" and "DynamicsEx": the catalogue marks the
  // former as a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  void ParametersChanged() override;
  void Store(const ZXMLStoreContext& context) override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // 0 while idle, else the look-ahead in samples.
  int32_t GetLatency() override;
  int32_t GetTailLength() override { return 0; }
  void SetupParameters() override;
  // The base reset, the detector block's rate, one detector record per channel (reset).
  void ResetProcessing() override;
  // The side-chain filter memories cleared (a skipped block). Audio thread.
  void Skip(int32_t count);
  // True when the detector has come to rest.
  bool IsSettled();

  // The parameter tree (ZDynamicsParameters.cpp); `registerAuxAutomation` allows the
  // second automation provider.
  void DefineParameters(bool registerAuxAutomation);
  // The shape graph back to the identity line, under the plug-in lock (waiting).
  void ResetCustomShape();
  // The detector block's configuration and the displayed curve from the parameters and
  // settings (ZDynamicsProcessing.cpp). Audio or set-up thread; see the class comment.
  void UpdateProcessing(double sampleRate);

  // The ratio handed to the curve: no limit at 20, the parameter's own value from 1 on,
  // 1 / (2 - r) below (the "1 : (2 - r)" that its text shows).
  static double MappedRatio(double r);
  // The processors are compressors unless their expander setting is on.
  bool IsIdle() const { return block_.Bypass; }
  ZDynamicsBlock& Block() { return block_; }
  const ZDynamicsBlockSettings& LastSettings() const { return settings_; }
  int32_t GetHandedProcessorCount() const { return handedProcessors_; }
  const ZDynamicsSection& GetHandedProcessor(int32_t i) const { return sections_[i]; }
  ZDetectorChannelArray& Channels() { return channels_; }
  bool HasSideChainSection() const { return hasSideChain_; }

  // General.
  ZParameterPanel General;
  ZParameterGain InputGain;
  ZParameterGain OutputGain;
  ZParameterGain TempGain;
  ZParameterPercent DryWet{0.0, 1.0};
  ZParameterSelector Mode;
  ZParameterSwitch Invert;
  ZParameterPercent LinkChannels{0.0, 1.0};
  ZParameterPercent Maximize{0.0, 1.0};
  // Detector.
  ZParameterPanel Detector;
  ZParameterTime Attack{0.0, 1.0};
  ZParameterTime Release{0.001, 5.0};
  ZParameterSelector ReleaseTimeMode;
  ZParameterTime AutoSpeed{0.001, 10.0};
  ZParameterTime PeakHold{0.0, 1.0};
  ZParameterTimePeak RMSLength;
  ZParameterTimeAuto LookAhead{0.0, 1.0};
  // Side-chain.
  ZParameterPanel SideChain;
  ZParameterFrequencyLowOff MinFrequency;
  ZParameterFrequencyHighOff MaxFrequency;
  ZParameterPercent Resonance{0.0, 1.0};
  ZParameterGain SideChainGain;
  ZParameterSwitch UseSideChainInput;
  // Gate.
  ZParameterPanel Gate;
  ZParameterVolumeGain GateThreshold{0.01, 1.0};
  ZParameterGain GateSize;
  ZParameterPercent GateKnee{0.0, 1.0};
  ZParameterVolumeGain GateBottom{0.0, 0.01};
  Processor Processors[2]{Processor(0.5), Processor(0.25)};

  // The shape graph: the drawn custom shape, or the computed curve shown (square-root
  // coordinates on both axes).
  ZEnvelopeGraph ShapeGraph;
  ZShapeAutomation ShapeAutomation;
  double ZoomMinX = 0.0, ZoomMaxX = 1.0, ZoomMinY = 0.0, ZoomMaxY = 1.0;

  // Settings beside the parameters.
  bool DoNotLimitAbove0dB = false;
  bool TrueHold = true;
  bool EnabledCustomShape = false;
  bool Expander[2] = {false, false};
  int32_t AttackMode = 3;
  int32_t ReleaseMode = 3;

private:
  void OnShapeChanged(const ZPointsChangedInfo& info);
  void OnLookAheadChanged(const ZParameterEvent& event);
  // The display copy of `curve` (square roots of both coordinates) into the graph's points,
  // reusing them; scaled for Maximize m.
  void ShowCurve(const ZPointArray& curve, double maximize);
  // The custom shape (squares of the graph's points) into `curve`, reusing its points.
  void TakeCustomShape(ZPointArray& curve);
  // The shape's lock held (true) or left alone: tried, and not again in a host call on the
  // audio thread after a failed try.
  bool TryShape(bool exclusive);
  // Frees the spare display points beyond what a computed curve needs (see Store).
  void TrimSpareDisplayPoints();
  float* const* SideChainInputs(float** inputs) const;

  ZDynamicsBlock block_;
  ZDetectorChannelArray channels_;
  ZDynamicsBlockSettings settings_;
  ZDynamicsCurveScratch curveScratch_;
  std::vector<ZEnvelopePoint*> spareDisplayPoints_;
  // The shape's points' lock (ShapeGraph.Points.Lock), and the audio thread's tries of it.
  ZCriticalSection shapeLock_;
  CallTries shapeTries_;
  ZPointArrayEvaluator makeupCurve_;
  ZDynamicsSection sections_[2];
  int32_t handedProcessors_ = 0;
  bool hasSideChain_ = true;
  double rememberedLink_ = 1.0;
  int32_t lookAhead_ = 0;
};
