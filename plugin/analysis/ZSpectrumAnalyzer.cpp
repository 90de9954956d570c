/*
 * Turns a sample rate and the stored settings into what an analysis run needs: decimation factor,
 * filters, FFT and window length, scratch buffers and the maps from bins to display points. Setup
 * holds the analyzer lock, applies the window type, calls SetupAnalysis for the sizes and ends in
 * Update. ConfigureTrace sizes a trace from the resulting FFT size and rate, so it does nothing
 * before SetupAnalysis has run. It works under the trace's own lock, while the list of additional
 * traces is changed under the analyzer's.
 */
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/kernels/ZBiquadKernels.h"

#include <algorithm>
#include <cmath>

namespace {

// An eighth-order Butterworth low-pass as four second-order sections.
constexpr double kButterworthQ[ZSpectrumTrace::kDecimatorStages] = {2.5629154477, 0.8999762231, 0.6013448869,
                                                                    0.5097955791};
// The display points each resolution stage serves (first, last): the top fifth from
// full-rate frames, every lower fifth from frames at half the rate, overlapping.
constexpr int32_t kStageFirst[ZSpectrumAnalyzer::kStageCount] = {613, 408, 203, 0, 0};
constexpr int32_t kStageLast[ZSpectrumAnalyzer::kStageCount] = {1023, 818, 613, 408, 203};
constexpr int32_t kLargeStageFirst[ZSpectrumAnalyzer::kStageCount] = {2456, 1637, 818, 0, 0};
constexpr int32_t kLargeStageLast[ZSpectrumAnalyzer::kStageCount] = {4095, 3275, 2456, 1637, 818};
// Input decimation runs in chunks of this many samples (or D, when larger).
constexpr int32_t kDecimationChunk = 4096;

// Brings a rate above 100 kHz down to between 50 and 100 kHz; from 150 kHz on the factor is a
// power of two. For 192000 the division by 50000 gives 3, rounded up to 4; that would leave 48000,
// so it is halved to 2 and the analysis runs at 96000.
int32_t DecimationFor(double rate) {
  if (rate <= 100000.0) return 1;
  const int64_t whole = int64_t(rate);
  int64_t d = whole / 50000;
  if (whole >= 150000) {
    int64_t p = 1;
    while (p < d) p <<= 1;
    d = p;
  }
  if (rate / double(d) < 50000.0) d /= 2;
  return int32_t(std::max<int64_t>(d, 1));
}

bool IsFFTSize(int32_t n) { return n >= 2 && n <= ZFFT::kMaxSize && (n & (n - 1)) == 0; }

} // namespace

ZSpectrumAnalyzer::ZSpectrumAnalyzer(int32_t pointCount)
    : PointCount(pointCount == kLargePointCount ? kLargePointCount : kPointCount), Lock(&OwnLock) {
  Prefiltering.MinX = 1.3010299956639813;  // log10 20
  Prefiltering.MaxX = 4.301029995663981;   // log10 20000
  Prefiltering.MinY = -80.0;
  Prefiltering.MaxY = 20.0;
  Prefiltering.SetLine(0.0, 0.0);
  PrefilterGains.SetCount(PointCount);
  std::fill(PrefilterGains.begin(), PrefilterGains.end(), 1.0f);
  Comparison.SetCount(PointCount);
  // The comparison curve: a filled red line of two pixels.
  ZGraphStyle& comparison = Styles[ZSpectrumAccumulator::kKindCount];
  comparison.Fill = 0.3f;
  comparison.LineWidth = 2;
  comparison.SetDefaultColors(ZColor::FromValue(0xFFBF0000), ZColor::FromValue(0xFFBF0000));
  // The view holds the addresses of these settings, so it sees later changes without being set up
  // again.
  CurveView.Slope = &Slope;
  CurveView.Gain = &Gain;
  CurveView.Deharmonize = &Deharmonization;
  CurveView.Normalize = &Normalize;
  CurveView.Smoother = &Smoother;
  CurveView.ViewType = &ViewType;
  CurveView.MaximizedSmoothing = &MaximizedSmoothing;
  SetupSmoothing();
  Traces[0].AddListener(&Sonogram);
  // Item i shows trace i % 2 and kind i / 2: item 5 is the peak decay of trace 1.
  for (int32_t i = 0; i < 2 * ZSpectrumAccumulator::kKindCount; ++i)
    Curves[i] = std::make_unique<ZAnalyzerCurve>(this, &Traces[i % 2], i / 2);
  // The curves span the level axis whatever the graph's vertical zoom; owners that zoom
  // it set the flag again.
  for (auto& curve : Curves) curve->SetFlag(ZGraphItem::kFollowZoomY, false);
  ComparisonCurve.SetFlag(ZGraphItem::kFollowZoomY, false);
}

void ZSpectrumAnalyzer::SetupSmoothing() {
  ZScopedLock hold(Lock ? Lock : &OwnLock);
  // With the defaults, 0.05 x 1024 gives 51.2 points, and a MinSmoothness of 1 makes both widths
  // equal.
  const double widest = std::min(Smoothness * PointCount, double(PointCount));
  Smoother.SetWidths(MinSmoothness * widest, widest);
}

ZSpectrumAnalyzer::~ZSpectrumAnalyzer() {
  // Editors that outlive the analyzer keep none of its items or scales.
  while (!graphDisplays_.empty()) DetachFromGraph(*graphDisplays_.back().display->Editor);
  Traces[0].RemoveListener(&Sonogram);
}

void ZSpectrumAnalyzer::Setup(double sampleRate, bool reconfigure) {
  // Written as a negation so that NaN is refused as well.
  if (!(sampleRate >= 1.0) || sampleRate > kMaxSampleRate) return;
  ZScopedLock hold(Lock ? Lock : &OwnLock);
  ChannelMode = AnalyzerChannelMode;
  // An unknown stored window type analyses with the Hann window rather than failing.
  const int32_t type = WindowType >= 0 && WindowType < ZSignalWindow::kTypeCount ? WindowType : 2;
  // A new type must be generated here, since SetupAnalysis generates the window only when its
  // length changes. Before the first set-up there is no length yet, so the type is just noted for
  // that call.
  if (type != Window.Type) {
    if (Window.Size > 0) {
      Window.Generate(Window.Size, type, false);
      WindowNormalization = Window.Sum > 0.0f ? 1.0f / Window.Sum : 0.0f;
    } else {
      Window.Type = type;
    }
  }
  const bool sizeKnown = FFTSizePow >= kMinFFTSizePow && FFTSizePow <= kMaxFFTSizePow;
  const int32_t n = SuperResolution ? kDefaultFFTSize : sizeKnown ? int32_t(1) << FFTSizePow : kDefaultFFTSize;
  // Compared before SetupAnalysis overwrites both values.
  const bool changed = n != FFT.Size || sampleRate != SampleRate;
  SetupAnalysis(sampleRate, n, int32_t(kTopFrequency), TimeResolution);
  Update(reconfigure || changed);
}

void ZSpectrumAnalyzer::SetupAnalysis(double sampleRate, int32_t fftSize, int32_t topHz, double timeResolution) {
  if (!(sampleRate >= 1.0) || sampleRate > kMaxSampleRate) return;
  if (!IsFFTSize(fftSize)) fftSize = kDefaultFFTSize;
  SampleRate = sampleRate;

  Decimation = DecimationFor(sampleRate);
  if (Decimation > 1) {
    // The cut-off lies just under 25 kHz, half of the lowest rate that DecimationFor leaves.
    for (int32_t i = 0; i < ZSpectrumTrace::kDecimatorStages; ++i)
      AntiAlias[i].Setup(ZBiquadFilter::kLowPass, 24900.0, double(float(sampleRate)), kButterworthQ[i], 0.0);
    AntiAliasCount = ZSpectrumTrace::kDecimatorStages;
    // Two fourth-order sections run faster than four second-order ones; the pair states
    // are made here, so the audio thread never allocates them.
    AntiAlias[0].PairedProcessing = 1;
    PrepareFilterPairs(AntiAlias, AntiAliasCount);
    DecimationScratch.SetCount(std::max(kDecimationChunk, Decimation));
  } else {
    AntiAliasCount = 0;
    DecimationScratch.Free();
  }

  AnalysisRate = sampleRate / Decimation;
  FFT.SetSize(fftSize);
  const int32_t n = FFT.Size;

  // Window: at least 20 ms (or N), lengthened towards N as the time resolution falls.
  if (!(timeResolution >= 0.0)) timeResolution = 0.0;
  if (timeResolution > 1.0) timeResolution = 1.0;
  // At 48 kHz and N = 4096 the shortest window is 960 samples. A time resolution of 0.5 adds 0.25
  // x 3136 = 784 and gives 1744; 0 gives the full 4096 and 1 the 960.
  const int32_t shortest = std::max(1, std::min(int32_t(AnalysisRate * 0.02), n));
  const double lengthening = (1.0 - timeResolution) * (1.0 - timeResolution);
  const int32_t w = std::clamp(shortest + int32_t(lengthening * (n - shortest)), shortest, n);
  if (w != Window.Size) Window.Generate(w, Window.Type, false);
  WindowNormalization = Window.Sum > 0.0f ? 1.0f / Window.Sum : 0.0f;

  FrameScratch.SetCount(n);
  Spectrum.SetCount(n / 2);
  StageScratch.SetCount(n);

  PointMap.Setup(n, PointCount, AnalysisRate, 20.0, double(topHz));

  // Cut-off 1 at rate 4 is a quarter of whatever rate a stage runs at, so one set of coefficients
  // fits every halving.
  for (int32_t i = 0; i < ZSpectrumTrace::kDecimatorStages; ++i)
    StageDecimator[i].Setup(ZBiquadFilter::kLowPass, 1.0, 4.0, kButterworthQ[i], 0.0);
  StageDecimatorCount = ZSpectrumTrace::kDecimatorStages;
  StageDecimator[0].PairedProcessing = 1;
  PrepareFilterPairs(StageDecimator, StageDecimatorCount);

  // Valid only after PointMap.Setup: the stage maps take their frequency limits from these points.
  const float* f = PointMap.PointFrequencies.Items();
  const bool large = PointCount == kLargePointCount;
  for (int32_t s = 0; s < kStageCount; ++s) {
    StageFirst[s] = large ? kLargeStageFirst[s] : kStageFirst[s];
    StageLast[s] = large ? kLargeStageLast[s] : kStageLast[s];
    StageMaps[s].Setup(n, StageLast[s] - StageFirst[s] + 1, AnalysisRate / double(1 << s), f[StageFirst[s]],
                       f[StageLast[s]]);
  }
}

void ZSpectrumAnalyzer::ConfigureTrace(ZSpectrumTrace& trace, const ZSpectrumTraceSettings& settings) {
  const int32_t n = FFT.Size;
  if (n < 2 || !(AnalysisRate > 0.0)) return;
  ZScopedLock hold(trace);
  double overlap = settings.Overlap;
  if (!(overlap >= 0.0)) overlap = 0.0;
  // Staying just below 1 keeps (1 - overlap) x N above zero, because the frame rate divides by it.
  if (overlap >= 1.0) overlap = std::nextafter(1.0, 0.0);
  trace.AveragingTime = settings.AveragingTime;
  // Cut to a multiple of four: at N = 2048 the largest overlap, 2047 after truncation, becomes
  // 2044.
  trace.OverlapLength = int32_t(double(n) * overlap) & ~3;
  trace.MultiResolution = settings.MultiResolution;
  trace.LogDomain = settings.LogDomain;
  // Filter memory from the former set-up would leak into the first new samples.
  std::fill(std::begin(trace.AntiAliasStates), std::end(trace.AntiAliasStates), BiquadState{});

  const int32_t stages = settings.MultiResolution ? kStageCount : 1;
  for (int32_t kind = 0; kind < ZSpectrumAccumulator::kKindCount; ++kind) {
    for (int32_t s = 0; s < kStageCount; ++s) {
      ZSpectrumAccumulator*& a = trace.Stages[s].Accumulators[kind];
      // An unwanted kind is deleted in every stage and its slot set to null, because ResetTrace
      // and the next configuration test it. A wanted kind in a stage out of use is left to
      // FreeStage below.
      if (settings.Kinds[kind] && s < stages) {
        if (!a) a = ZSpectrumAccumulator::Create(kind);
      } else if (!settings.Kinds[kind]) {
        delete a;
        a = nullptr;
      }
    }
  }
  for (int32_t s = 0; s < stages; ++s) {
    // At 48 kHz, N = 2048 and overlap 0.75, stage 0 makes 48000 / 512 = 93.75 frames per second,
    // so 0.3 s of averaging holds 28 frames; stage 1, at half the rate, holds 14.
    const double frameRate = (AnalysisRate / double(1 << s)) / ((1.0 - overlap) * n);
    double history = settings.AveragingTime * frameRate;
    if (!(history >= 1.0)) history = 1.0;
    if (history > kMaxHistory) history = kMaxHistory;
    trace.SetupStage(s, int32_t(history), n, frameRate);
  }
  for (int32_t s = stages; s < kStageCount; ++s) trace.FreeStage(s);
}

void ZSpectrumAnalyzer::ResetTrace(ZSpectrumTrace& trace) {
  ZScopedLock hold(trace);
  const int32_t stages = trace.MultiResolution ? kStageCount : 1;
  for (int32_t s = 0; s < stages; ++s)
    for (ZSpectrumAccumulator* a : trace.Stages[s].Accumulators)
      if (a) a->Reset(trace.LogDomain);
}

void ZSpectrumAnalyzer::AddTrace(ZSpectrumTrace* trace, int32_t kind, ZAnalyzerCurveItem* item) {
  if (!trace) return;
  ZScopedLock hold(Lock ? Lock : &OwnLock);
  // Registering a trace again changes its entry, so it stays in the list once.
  for (AdditionalTrace& extra : AdditionalTraces)
    if (extra.Trace == trace) {
      extra.Kind = kind;
      extra.Item = item;
      return;
    }
  AdditionalTraces.push_back({trace, kind, item});
}

void ZSpectrumAnalyzer::RemoveTrace(ZSpectrumTrace* trace) {
  ZScopedLock hold(Lock ? Lock : &OwnLock);
  std::erase_if(AdditionalTraces, [trace](const AdditionalTrace& extra) { return extra.Trace == trace; });
}

// The same Source can select different signals: 1 gives the output when the owner offers its
// input, but the side chain when it offers only that.
int32_t ZSpectrumAnalyzer::GetRoutingCode() const {
  const bool input = (Flags & kSourceInput) != 0;
  const bool sideChain = (Flags & kSourceSideChain) != 0;
  if (!input && !sideChain) return -1;
  // A stored source outside the table routes nothing.
  if (Source < 0 || Source > 5) return 6;
  if (input && sideChain) return Source;
  // Codes 2, 4 and 5 need a side chain, so without one they become 3, input and output.
  static constexpr int32_t kInputOnly[6] = {0, 1, 3, 3, 3, 3};
  static constexpr int32_t kSideChainOnly[6] = {1, 2, 5, 1, 1, 1};
  return input ? kInputOnly[Source] : kSideChainOnly[Source];
}
