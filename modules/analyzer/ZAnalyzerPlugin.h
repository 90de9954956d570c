// ZAnalyzerPlugin.h
//
// The engine's analyzer module (catalogue "Analyzer", identity "ZAnalyzer", category
// "Tools"): its output is its input, shown in a 4096-point spectrum analyzer with an
// average length and a smoothness of its own. Pressing on its graph auditions a band of
// the signal (a band-pass at the frequency and quality under the mouse); a right click
// copies the frequency under the mouse to the clipboard. The analyzer's settings and the
// frequency areas are stored with the module.
//
//   ZAnalyzerPlugin::RegisterModule();             // start-up: catalogue id "Analyzer" and its GUI
//   ZAnalyzerPlugin module;
//   module.PrepareParameters();
//   module.SetAudition(true, 1000.0, 2.0);         // GUI thread
//   module.ProcessBasicPlugin(in, out, n);         // audio thread: band of `in` in `out`
//
// Threads: construction, set-up and Store on the set-up or state thread; the audition
// state is written by the GUI thread and read once per block by the audio thread (one
// atomic word: a block never mixes an old frequency with a new quality). Processing
// allocates nothing and only tries the analyzer's locks.
#pragma once

#include "library/kernels/ZBiquadKernels.h"
#include "modules/analyzer/ZFrequencyCopyGraph.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZCreationContext.h"
#include "plugin/equalizer/ZFrequencyAreas.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterTime.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZAnalyzerPlugin : public ZAudioPlugin {
public:
  static constexpr int32_t kPointCount = 4096;

  explicit ZAnalyzerPlugin(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZAnalyzer"));
  ~ZAnalyzerPlugin() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);
  static void RegisterModule();

  // The base's, then "BasicSettings", "average" and "smooth".
  void SetupParameters() override;
  // The base's, then the analyzer on the plug-in's lock with the two parameter values,
  // its smoothing and its set-up for the rate (reset); auditioning off and one zeroed
  // filter state per channel.
  void Setup_Locked() override;
  // Audio thread, at the start of a block (and the set-up): the parameter values are due.
  // Their set-up allocates, so the block asks the GUI queue for it (the plug-in's message
  // thread pumps it, editor or not) with a post that neither waits nor allocates; one
  // turned away is posted by the next block. There the analyzer is set up again when its
  // lock is free (busy: the next block asks again); a new average length resets the
  // averages.
  void ParametersChanged() override;
  // The base's state, the analyzer's keys on the same element, the areas in "Areas".
  void Store(const ZXMLStoreContext& context) override;
  // The input copied to the output, the audition band-pass on every output channel while
  // auditioning, and the output fed to the analyzer as input, side chain and output.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // The base's update; due parameter values reach the analyzer as above; while the
  // analyzer or its sonogram is active every attached display is asked to refresh.
  void ProcessUpdate() override;
  int32_t GetLatency() override { return 0; }
  int32_t GetTailLength() override { return 0; }
  // `count` zero samples into the analyzer (a sleeping module).
  void ProcessSilence(int32_t count) override;

  // GUI thread: the module's graph, a graph editor under `parent` (owned by it; a bare
  // editor without one): the frequency copy item first, so it takes the presses, then
  // the analyzer's curves and sonogram, then the areas under them; its zoom windows are
  // the analyzer's stored ranges. Allocates.
  ZGraphEditor* CreateGraph(ZControl* parent);
  // GUI thread: the module's panel under `parent` (owned by it), the catalogue's GUI slot
  // for "Analyzer": the engine's panel of the parameters (the "Basic settings" group with
  // the "Average length" and "Smoothness" knobs) with the module's graph filling the space
  // below. Another module gets the plain parameter panel. Allocates.
  static ZControl* BuildGUI(ZAudioPlugin& module, ZControl* parent);

  // GUI thread: auditioning on or off at a frequency (Hz) and quality factor.
  void SetAudition(bool active, double frequency, double quality);
  bool IsAuditioning() const { return auditionActive_.load(std::memory_order_acquire); }
  double GetAuditionFrequency() const;
  double GetAuditionQuality() const;

  ZParameterPanel BasicSettings;
  ZParameterTime Average{0.0, 10.0};
  ZParameterPercent Smooth{0.0, 0.2};
  ZSpectrumAnalyzer Analyzer{kPointCount};
  ZFrequencyAreas Areas;
  ZFrequencyCopyGraph CopyGraph{*this};

private:
  // The parameter values into the analyzer, its smoothing and set-up (reset when asked).
  void ApplyParameters(bool reset);
  // GUI thread: the due values applied when the analyzer's lock is free.
  void ApplyDueParameters();
  void OnApplyRequest(const ZPluginRequest&) { ApplyDueParameters(); }
  // Audio thread: the due request to the GUI queue, if the event lock lets it in.
  void PostApplyRequest();

  // Frequency and quality as two floats in one word.
  std::atomic<uint64_t> auditionPair_{0};
  std::atomic<bool> auditionActive_{false};
  std::atomic<bool> parametersPending_{false};
  std::atomic<bool> requestDue_{false};
  ZEventT<ZPluginRequest> applyRequest_;
  double appliedAverage_ = -1.0;
  // The audio thread's filter and the pair it was designed for.
  ZBiquadFilter filter_;
  uint64_t designedPair_ = ~uint64_t(0);
  double designedRate_ = 0.0;
  bool wasAuditioning_ = false;
  std::vector<BiquadState> states_;
};
