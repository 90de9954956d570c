// ZSpectrumAnalyzer.h
//
// The spectrum analyzer embedded in multiband plug-ins and effect modules: its settings,
// the two main traces (plus traces other owners register), and the signal side that turns
// audio blocks into averaged, peak and held spectra. Blocks are decimated for rates above
// 100 kHz, cut into overlapping frames of N samples and, with multi-resolution on,
// analysed at five rates at once (each stage at half the rate of the one above), each
// stage serving a fifth of the 1024 display points.
//
//   ZSpectrumAnalyzer analyzer;
//   analyzer.Lock = &pluginLock;                       // optional: the owner's lock
//   analyzer.Flags |= ZSpectrumAnalyzer::kSourceInput;
//   analyzer.Setup(48000.0, true);                     // set-up thread: allocates
//   analyzer.FeedInput(inputs, inputs, frames, 2);     // audio thread: no allocation
//   ... process ...
//   analyzer.FeedOutput(outputs, frames, 2);
//
// Threads: Setup, ApplySettings and ConfigureTrace run on the set-up thread and wait for
// the analyzer's and the traces' locks. The feeding operations run on the audio thread and
// only try those locks: a busy lock skips that block's analysis (a display misses a block,
// the audio never waits), and a trace that is not configured for the current frame size
// is skipped. The display side reads a trace under the trace's lock.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZColor.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/ZFFT.h"
#include "library/dsp/ZSignalWindow.h"
#include "library/modulation/ZPointArray.h"
#include "plugin/analysis/ZAnalyzerCurve.h"
#include "plugin/analysis/ZAnalyzerDisplay.h"
#include "library/dsp/ZFrequencyBinMap.h"
#include "library/gui/ZGraphRanges.h"
#include "plugin/analysis/ZCurveSettingsView.h"
#include "library/gui/controls/ZGraphScale.h"
#include "plugin/analysis/ZGraphStyle.h"
#include "plugin/analysis/ZSonogramGradient.h"
#include "plugin/analysis/ZSonogramGraph.h"
#include "plugin/analysis/ZSpectrumAccumulator.h"
#include "plugin/analysis/ZSpectrumSmoother.h"
#include "plugin/analysis/ZSpectrumTrace.h"

#include <atomic>
#include <memory>
#include <cstdint>
#include <vector>

class ZControl;
class ZGraphEditor;
class ZLockable;
struct ZControlEventInfo;
struct ZXMLStoreContext;

// Working memory of one thread's display curves (ZSpectrumAnalyzer::GetCurve).
struct ZCurveScratch {
  ZFloatArray Bins;
  ZFloatArray Copy;
  ZFloatArray Sum;
  ZFloatArray Map;
};

class ZSpectrumAnalyzer {
public:
  // Flags: what the owner can offer as a source, and which display axes show levels.
  enum : uint8_t {
    kSourceSideChain = 0x02,
    kSourceInput = 0x04,
    kLevelsOnY = 0x10,
    kLevelsOnX = 0x20,
  };
  // AnalyzerChannelMode values.
  enum : int32_t { kLeft = 0, kRight = 1, kMonoMix = 2, kBothChannels = 3 };

  // Display points: 1024 in the plug-ins, modules and the editor's control, 4096 in the
  // analyzer module.
  static constexpr int32_t kPointCount = 1024;
  static constexpr int32_t kLargePointCount = 4096;
  static constexpr int32_t kStageCount = ZSpectrumTrace::kStageCount;
  static constexpr int32_t kDefaultFFTSize = 2048;
  static constexpr int32_t kMinFFTSizePow = 1;
  static constexpr int32_t kMaxFFTSizePow = 24;  // the FFT's limit
  static constexpr double kTopFrequency = 20000.0;
  // Rates above this are refused like rates below 1: no host runs near it, and the
  // decimation of a nonsense rate would size its scratch by the rate.
  static constexpr double kMaxSampleRate = 10.0e6;
  // Longest moving-average history in frames, whatever time and frame rate ask for.
  static constexpr int32_t kMaxHistory = 1024;

  // A trace that another owner registered, analysed with one accumulator kind (all four
  // when Kind is negative). Not owned.
  struct AdditionalTrace {
    ZSpectrumTrace* Trace = nullptr;
    int32_t Kind = -1;
    ZAnalyzerCurveItem* Item = nullptr;  // its graph item, when it has one
  };

  // `pointCount` kLargePointCount gives the large analyzer; any other count kPointCount.
  explicit ZSpectrumAnalyzer(int32_t pointCount = kPointCount);
  ~ZSpectrumAnalyzer();
  ZSpectrumAnalyzer(const ZSpectrumAnalyzer&) = delete;
  ZSpectrumAnalyzer& operator=(const ZSpectrumAnalyzer&) = delete;

  // ---- Set-up (set-up thread; allocates; waits for the locks) --------------------------
  // Under the analyzer's lock: nothing for a rate below 1 (or above kMaxSampleRate);
  // otherwise the channel mode and window type, SetupAnalysis with N = 2048 under
  // "SuperResolution", else 2^"FFTSizePow" (2048 when that is out of range), top 20 kHz and
  // "TimeResolution", then ApplySettings. The traces are configured again whenever N or the
  // rate changed, so none is left sized for another frame length.
  void Setup(double sampleRate, bool reconfigure);
  // Decimation, anti-alias and stage filters, FFT size, window length, scratch buffers and
  // the point maps. N must be a power of two the FFT takes (else 2048).
  void SetupAnalysis(double sampleRate, int32_t fftSize, int32_t topHz, double timeResolution);
  // Brings the engine and the display records in line with the settings: the prefilter
  // gains, then (reconfigure) the traces and the curve items' visibility under the
  // analyzer's lock, then UpdateGraphItems. Nothing before the first set-up.
  void Update(bool reconfigure);
  // The earlier name of Update, kept for callers written against it.
  void ApplySettings(bool reconfigure) { Update(reconfigure); }
  // The smoothing widths from "Smoothness" and "MinSmoothness": the largest
  // min(Smoothness x N, N) points, the smallest MinSmoothness times that. Under the
  // analyzer's lock, waiting.
  void SetupSmoothing();
  // Copies the display settings into the curve items and the level axes of the attached
  // displays.
  void UpdateGraphItems();
  // The source code of "Source" for the capability flags (1 without capabilities): below 3
  // one signal is analysed.
  int32_t GetSourceCode() const;
  // Graph displays that show this analyzer (GUI thread); the count gates the feeding.
  void AttachDisplay(ZAnalyzerGraphDisplay* display);
  void DetachDisplay(ZAnalyzerGraphDisplay* display);
  // Shows the analyzer in a graph editor (GUI thread; allocates): the comparison curve,
  // the eight statistic curves and the sonogram become its items in that order, the
  // frequency scale its X scale and the level scale that of the level axis; the editor
  // counts as an attached display (so the analysis runs) and takes the display settings
  // now and at every RefreshGraphs (Update, on any thread, leaves the editors alone). An
  // editor that is destroyed is detached. Once per editor.
  void AttachToGraph(ZGraphEditor& editor);
  // Takes the analyzer's items out of the editor, resets the scales it lent it and stops
  // counting it; nothing for an editor that is not attached.
  void DetachFromGraph(ZGraphEditor& editor);
  int32_t GetGraphCount() const { return int32_t(graphDisplays_.size()); }
  // The display refresh (GUI thread): under the analyzer's lock (shared, only tried: a
  // busy lock leaves the curves as they are), recomputes the visible curves of trace 0,
  // those of trace 1 in two-signal analysis and the comparison curve while it is
  // enabled; the largest maximum becomes the shared reference maximum (PeakMax), which
  // it returns.
  float RefreshDisplay();
  // GUI thread: RefreshDisplay, then every attached graph editor takes the display
  // settings (level range and scale, axis and grid colours) and repaints.
  void RefreshGraphs();
  // Saves or loads every user setting on the context's element (ZSpectrumAnalyzerStore.cpp).
  // Loading sets every scalar (a missing key to its absent value) and rebuilds only the
  // smoothing; the rest takes effect at the next Setup or Update. Catches nothing: a
  // failing load leaves the steps before it applied.
  void Store(const ZXMLStoreContext& context);

  // Creates and deletes accumulators and sizes the stages for the current N and rate.
  // Nothing before SetupAnalysis. Under the trace's lock, waiting.
  void ConfigureTrace(ZSpectrumTrace& trace, const ZSpectrumTraceSettings& settings);
  // Resets every accumulator of the trace's stages in use. Under the trace's lock, waiting.
  void ResetTrace(ZSpectrumTrace& trace);
  // Registration of further traces (set-up thread, under the analyzer's lock).
  void AddTrace(ZSpectrumTrace* trace, int32_t kind, ZAnalyzerCurveItem* item = nullptr);
  void RemoveTrace(ZSpectrumTrace* trace);

  // ---- Signal side (audio thread; no allocation, no waiting) ---------------------------
  // One block of the owner: input, side chain and output by "Source" and the
  // capabilities (the output alone without capabilities). The same as FeedSources.
  void Feed(const float* const* input, const float* const* sideChain, const float* const* output, int32_t count,
            int32_t channels) {
    FeedSources(input, sideChain, output, count, channels);
  }
  // `count` zero samples into trace 0, into trace 1 when two signals are analysed, and
  // into every registered trace, for owners that process no audio.
  void FeedSilence(int32_t count);
  // The block before processing: input and side-chain channels by the routing code.
  void FeedInput(const float* const* inputs, const float* const* sideChain, int32_t count, int32_t channels);
  // The block after processing: the output channels.
  void FeedOutput(const float* const* outputs, int32_t count, int32_t channels);
  // A display tap's three source lists (the definition's displays pass one tap as all
  // three): by the routing code, a alone, c alone, b alone, a and c, a and b, or c and b
  // as sources 0 and 1; c alone without capabilities; nothing for codes above 5 or an
  // idle analyzer. A busy analyzer lock skips the block.
  void FeedSources(const float* const* a, const float* const* b, const float* const* c, int32_t frames,
                   int32_t channels);
  // One block into trace `index` (-1: the main trace, or both in two-channel mode).
  void AddSamples(const float* const* channels, int32_t count, int32_t channelCount, int32_t index);
  // Appends samples to a trace, analysing every full frame.
  void FeedTrace(ZSpectrumTrace& trace, const float* samples, int32_t count);
  // Analyses the full frame of stage s (and feeds stage s + 1 first).
  void ProcessFrame(ZSpectrumTrace& trace, int32_t stage);
  // Magnitudes of a packed FFT output, peak emphasis, logarithm, accumulation.
  void AnalyseFrame(ZSpectrumTrace& trace, float* fft, int32_t stage);

  // ---- Display side (GUI thread) -------------------------------------------------------
  // The linear display curve (PointCount values) of one statistic of a trace, with the
  // spectrum deharmonized by `deharmonize`; zeros when the trace lacks the statistic.
  // Under the trace's lock, waiting.
  void GetCurve(ZSpectrumTrace* trace, float* out, int32_t statistic, double deharmonize) {
    GetCurve(trace, out, statistic, deharmonize, curveScratch_);
  }
  // The same with the caller's scratch: sized by ReserveCurveScratch for the current set-up,
  // it allocates nothing (the sonogram's lines on the audio thread).
  void GetCurve(ZSpectrumTrace* trace, float* out, int32_t statistic, double deharmonize, ZCurveScratch& scratch);
  void ReserveCurveScratch(ZCurveScratch& scratch) const;
  // The prefilter gains onto a display curve, while the analysis or the sonogram is
  // active and the prefilter is.
  void ApplyPrefilter(float* curve) const;
  // Emphasis of the harmonic structure of a linear bin spectrum by `amount` (0 nothing,
  // 1 every bin keeps only the sum of its harmonics' neighbourhoods); the maximum stays.
  // `scratch` holds `count` values.
  static void Deharmonize(float* values, int32_t count, double amount, float* scratch);

  // Whether the input-side feeds take a block: an enabled analysis that is shown and not
  // frozen, or "EnableWhenHidden".
  bool TakesSources() const;
  // The routing code of "Source" for the capability flags: -1 without capabilities.
  int32_t GetRoutingCode() const;
  // The FFT size in use (0 before SetupAnalysis).
  int32_t GetFFTSize() const { return FFT.Size; }
  // The window length W in use.
  int32_t GetWindowLength() const { return Window.Size; }

  // The display points of every curve of this analyzer (fixed at construction).
  const int32_t PointCount;

  // ---- Settings (stored by Store) ------------------------------------------------------
  bool Enabled = true;
  int32_t Source = 1;
  bool SuperResolution = false;
  int32_t OverlapPow = 2;
  int32_t FFTSizePow = 12;
  int32_t WindowType = 2;  // Hann
  double TimeResolution = 0.0;
  double AverageLength = 0.3;
  bool LogAveraging = true;
  int32_t AnalyzerChannelMode = kMonoMix;
  std::atomic<bool> EnableWhenHidden{false};
  double PeakDetection = 0.0;
  double PeakDetectionThreshold = -40.0;
  ZPointArray Prefiltering;  // dB over log10 of 20 Hz .. 20 kHz; flat at 0 by default
  double Depth = 1.0;
  float Alpha = 0.75f;
  bool RainbowEnabled = true;
  float RainbowAlpha = 0.6f;
  int32_t ResolutiondB = -60;
  bool ComparisonEnable = false;
  bool SonogramEnabled = false;
  float SonogramAlpha = 1.0f;
  std::atomic<bool> Freeze{false};
  double Slope = 3.0;
  double Gain = 0.0;
  double Deharmonization = 0.0;  // "Deharmonize"
  double Decay = 0.0;
  bool Normalize = true;
  bool NormalizeAbove0 = true;
  int32_t ViewType = 0;
  double Smoothness = 0.05;
  double MinSmoothness = 1.0;
  bool MaximizedSmoothing = false;
  bool UsePeakMax = true;
  // The value "Alpha" loads when missing; the owner sets it with Alpha.
  float DefaultAlpha = 0.75f;
  ZColor AxisColor;
  ZColor GridColor;
  ZGraphRanges Zoom;
  // One per statistic, then the comparison curve's.
  ZGraphStyle Styles[ZSpectrumAccumulator::kKindCount + 1];
  ZFloatArray Comparison;  // PointCount linear levels
  ZSonogramGradient SonogramColors;
  // The smoothing bank and its "SmoothnessEnv".
  ZSpectrumSmoother Smoother;
  // The settings a display curve is processed with (slope, gain, smoothing, bands).
  ZCurveSettingsView CurveView;
  float PeakMax = 1.0f;  // the shared reference maximum of normalisation

  // ---- Owner and display state ---------------------------------------------------------
  bool DisplayFlag = true;  // the owner's second enable switch
  // Applied forms of the two "Enabled" settings, read by the feeding operations.
  std::atomic<bool> SpectrumActive{false};
  std::atomic<bool> SonogramActive{false};
  std::atomic<int32_t> DisplayCount{0};
  // Frames analysed so far (audio thread, after each frame's result): a display repaints
  // only when this moved since its last look.
  std::atomic<uint32_t> FramesAnalysed{0};
  // Which accumulator kinds the displays draw (set by the display side), and the kinds
  // the main traces were last configured with.
  bool KindsShown[ZSpectrumAccumulator::kKindCount] = {true, false, false, false};
  bool KindsInUse[ZSpectrumAccumulator::kKindCount] = {};
  uint8_t Flags = kLevelsOnY;
  // The second display option byte: nothing sets it in this product (a display reads
  // 0x40 as "the right level axis follows the vertical zoom").
  uint8_t SecondFlags = 0;
  // Linear gains per display point from the prefilter curve, and whether they apply.
  ZFloatArray PrefilterGains;
  bool PrefilterActive = false;
  // Per kind: its display record and its two curve items (2k: trace 0, 2k + 1: trace 1).
  ZAnalyzerDisplayRecord DisplayRecords[ZSpectrumAccumulator::kKindCount];
  ZAnalyzerCurveItem CurveItems[2 * ZSpectrumAccumulator::kKindCount];
  ZAnalyzerCurveItem ComparisonItem;
  ZSonogramItem SonogramItem;
  std::vector<ZAnalyzerGraphDisplay*> GraphDisplays;
  // The level axes' shared ticks and how often they were built; the frequency axis.
  ZGraphScale LevelTicks;
  ZFrequencyScale FrequencyTicks{20, 20000};
  int32_t LevelTickBuilds = 0;
  double Ranges[2] = {0.0, 1.0};  // handed to every attached display
  ZLockable* Lock;  // the analyzer lock: OwnLock unless the owner points it at its own
  ZCriticalSection OwnLock;
  ZCriticalSection InputLock;

  // ---- Engine state --------------------------------------------------------------------
  double SampleRate = 0.0;
  int32_t Decimation = 1;
  double AnalysisRate = 0.0;
  int32_t ChannelMode = kMonoMix;  // the channel mode in use
  ZBiquadFilter AntiAlias[ZSpectrumTrace::kDecimatorStages];
  int32_t AntiAliasCount = 0;
  ZBiquadFilter StageDecimator[ZSpectrumTrace::kDecimatorStages];
  int32_t StageDecimatorCount = 0;
  ZFloatArray DecimationScratch;
  ZFloatArray StageScratch;
  ZFFT FFT;
  ZSignalWindow Window;
  float WindowNormalization = 0.0f;
  ZFloatArray FrameScratch;
  ZFloatArray Spectrum;
  ZFrequencyBinMap PointMap;
  int32_t StageFirst[kStageCount] = {};
  int32_t StageLast[kStageCount] = {};
  ZFrequencyBinMap StageMaps[kStageCount];
  ZSpectrumTrace Traces[2];
  std::vector<AdditionalTrace> AdditionalTraces;
  // The painted curves: per statistic k, 2k of trace 0 and 2k + 1 of trace 1; then the
  // comparison curve. Their style follows the records above (UpdateGraphItems).
  std::unique_ptr<ZAnalyzerCurve> Curves[2 * ZSpectrumAccumulator::kKindCount];
  ZAnalyzerCurve ComparisonCurve{this, nullptr, 0};
  // The sonogram of trace 0's moving average, listening to that trace.
  ZSonogramGraph Sonogram{*this};

private:
  // Drops a graph editor from the analyzer when the editor goes.
  class GraphWatcher : public ZEventReceiver {
  public:
    explicit GraphWatcher(ZSpectrumAnalyzer& analyzer) : analyzer_(analyzer) {}
    void OnEditorDestroyed(const ZControlEventInfo& info);

  private:
    ZSpectrumAnalyzer& analyzer_;
  };

  // The display's axes, colours and a repaint into its graph editor.
  void ApplyToEditor(const ZAnalyzerGraphDisplay& display);
  void UpdatePrefilter();
  void SyncDisplayRecords();
  void Append(ZSpectrumTrace& trace, const float* samples, int32_t count);
  void AddMonoMix(const float* const* channels, int32_t count, int32_t channelCount, ZSpectrumTrace& trace);

  bool levelTicksBuilt_ = false;
  int32_t levelTicksRange_ = 0;
  ZCurveScratch curveScratch_;  // the GUI thread's
  // The records of the attached graph editors (also listed in GraphDisplays), each with
  // its editor's control part, which is all its destruction event still names.
  struct GraphEntry {
    std::unique_ptr<ZAnalyzerGraphDisplay> display;
    const ZControl* control;
  };
  std::vector<GraphEntry> graphDisplays_;
  GraphWatcher graphWatcher_{*this};
};
