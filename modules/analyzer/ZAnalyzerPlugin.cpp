/*
 * Passes audio through, optionally narrowed to an auditioned band, and feeds the result to a
 * spectrum analyzer. Two paths cross threads by atomics. The audition setting goes from
 * SetAudition to the next block as one packed word and a flag. Parameter changes go the other way:
 * ParametersChanged marks them, a request on the GUI queue leads to ApplyDueParameters, and that
 * sets the analyzer up under its lock. Setup_Locked applies the values directly and resets what
 * both paths keep.
 */
#include "modules/analyzer/ZAnalyzerPlugin.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZTryLock.h"
#include "library/gui/ZGraphEditor.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/modulation/ZModuleSupport.h"
#include "plugin/engine/ZModuleConstructors.h"
#include "plugin/engine/ZModulePanel.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

uint64_t PackPair(double frequency, double quality) {
  return uint64_t(std::bit_cast<uint32_t>(float(frequency))) | uint64_t(std::bit_cast<uint32_t>(float(quality))) << 32;
}
float PairFrequency(uint64_t pair) { return std::bit_cast<float>(uint32_t(pair)); }
float PairQuality(uint64_t pair) { return std::bit_cast<float>(uint32_t(pair >> 32)); }

} // namespace

ZAnalyzerPlugin::ZAnalyzerPlugin(const ZCreationContext&, const ZString& creationId) : ZAudioPlugin(creationId) {
  SetIdentity(ZString("ZAnalyzer"), ZString("Tools"));
  auditionPair_.store(PackPair(0.0, 1.0), std::memory_order_relaxed);
  // The module's graph zooms vertically: its curves follow the visible Y range.
  for (auto& curve : Analyzer.Curves)
    if (curve) curve->SetFlag(ZGraphItem::kFollowZoomY, true);
  Analyzer.ComparisonCurve.SetFlag(ZGraphItem::kFollowZoomY, true);
  applyRequest_.Subscribe(this, &ZAnalyzerPlugin::OnApplyRequest);
}

ZAnalyzerPlugin::~ZAnalyzerPlugin() = default;

ZAudioPlugin* ZAnalyzerPlugin::Create(const ZCreationContext& context) {
  auto* module = new ZAnalyzerPlugin(context);
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

void ZAnalyzerPlugin::RegisterModule() {
  ZModuleConstructors::Register(ZString("Analyzer"), &Create);
  ZModuleConstructors::RegisterGUI(ZString("Analyzer"), &BuildGUI);
}

ZControl* ZAnalyzerPlugin::BuildGUI(ZAudioPlugin& module, ZControl* parent) {
  auto* panel = new ZModulePanel(parent, module);
  if (auto* analyzer = dynamic_cast<ZAnalyzerPlugin*>(&module)) {
    ZGraphEditor* graph = analyzer->CreateGraph(panel);
    graph->minClientSize = ZPoint(320, 160);
    panel->SetView(graph);
  }
  return panel;
}

void ZAnalyzerPlugin::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  using S = ZModuleSupport;
  BasicSettings.Init(this, ZString("Basic settings"), ZString("BasicSettings"), ZString(), false);

  S::PrepareValue(Average.Value(), 0.0, 10.0, 0.4);
  Average.Init(this, ZString("Average length"), ZString("average"),
               ZString("<name>Averaging</name> makes the analyser show mean values over a specified period of time, "
                       "which makes the values \"jump up and down\" less and displays a more user-friendly value, "
                       "which, of course, is not so accurate in the time-domain."));
  Average.SetShortName(ZString("Averaging"));

  S::PrepareValue(Smooth.Value(), 0.0, 0.2, 0.01);
  Smooth.Init(this, ZString("Smoothness"), ZString("smooth"),
              ZString("<name>Smoothness</name> makes the analyzer smooth out the curve, so it contains less bumping "
                      "up and down. It approximates the energy in each frequency and the resulting graph should be "
                      "easier to understand."));
}

// The averages restart when the caller asks or the length changed; a change of smoothness alone
// keeps them. appliedAverage_ begins at -1, outside the 0 to 10 range, so the first call restarts
// them in either case.
void ZAnalyzerPlugin::ApplyParameters(bool reset) {
  const double average = Average.Value().Get();
  Analyzer.AverageLength = average;
  Analyzer.Smoothness = Smooth.Value().Get();
  Analyzer.SetupSmoothing();
  // A new averaging length starts the averages again.
  Analyzer.Setup(GetSampleRate(), reset || std::fabs(average - appliedAverage_) >= 1e-10);
  appliedAverage_ = average;
}

void ZAnalyzerPlugin::Setup_Locked() {
  ZAudioPlugin::Setup_Locked();
  // The analyzer's own lock, which the blocks only try (a busy one skips a block's
  // analysis): the display side's holds of it never hold the plug-in's.
  Analyzer.Lock = &Analyzer.OwnLock;
  // Cleared before the values are read: a change that arrives during the set-up marks them again
  // and is applied later instead of being lost.
  parametersPending_.store(false, std::memory_order_relaxed);
  ApplyParameters(true);
  auditionActive_.store(false, std::memory_order_release);
  states_.assign(size_t(std::max(GetChannelCount(), 1)), BiquadState{});
  // All ones would mean two NaN halves, which no ordinary pair has, so the first auditioned block
  // designs the filter afresh.
  designedPair_ = ~uint64_t(0);
}

void ZAnalyzerPlugin::ParametersChanged() {
  // The two flags differ: parametersPending_ says values wait to be applied, requestDue_ that a
  // post is still owed. Pending is set first, so the handler that the post triggers finds it set.
  parametersPending_.store(true, std::memory_order_release);
  requestDue_.store(true, std::memory_order_release);
  PostApplyRequest();
}

void ZAnalyzerPlugin::PostApplyRequest() {
  // The exchange claims the owed post, so blocks with nothing due leave here without touching the
  // queue. A refused post puts the flag back below.
  if (!requestDue_.exchange(false, std::memory_order_acq_rel)) return;
  if (!applyRequest_.TryExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, 0}))
    requestDue_.store(true, std::memory_order_release);
}

void ZAnalyzerPlugin::ApplyDueParameters() {
  // Without a sample rate the values stay pending, and Setup_Locked applies them.
  if (!parametersPending_.load(std::memory_order_acquire) || GetSampleRate() < 1.0) return;
  ZTryLock hold(Analyzer.Lock ? *Analyzer.Lock : Analyzer.OwnLock);
  if (!hold) {
    // Only the flag is raised; the next block does the posting. parametersPending_ stays set, so
    // the next ProcessUpdate tries again as well.
    requestDue_.store(true, std::memory_order_release);
    return;
  }
  parametersPending_.store(false, std::memory_order_release);
  ApplyParameters(false);
}

void ZAnalyzerPlugin::ProcessUpdate() {
  ZGuardVoid("ZAnalyzerPlugin::ProcessUpdate", [&] {
    ZAudioPlugin::ProcessUpdate();
    // A direct attempt, independent of the queue: pending values get through here even when no
    // block runs to repeat a refused request.
    ApplyDueParameters();
    const bool active = Analyzer.SpectrumActive.load(std::memory_order_relaxed) ||
                        Analyzer.SonogramActive.load(std::memory_order_relaxed);
    if (active) {
      for (ZAnalyzerGraphDisplay* display : Analyzer.GraphDisplays) ++display->Refreshes;
      Analyzer.RefreshGraphs();
    }
  });
}

void ZAnalyzerPlugin::Store(const ZXMLStoreContext& context) {
  ZAudioPlugin::Store(context);
  Analyzer.Store(context);
  // A state without "Areas" loads an empty list (the child is added and removed again).
  context.StoreChild(ZString("Areas"), [&](ZXMLStoreContext& sub) { Areas.Store(sub); });
}

ZGraphEditor* ZAnalyzerPlugin::CreateGraph(ZControl* parent) {
  auto* graph = new ZGraphEditor(parent, ZString("AnalyzerGraph"));
  graph->AddGraph(CopyGraph);
  Analyzer.AttachToGraph(*graph);
  graph->AddGraph(Areas);
  graph->AttachRanges(Analyzer.Zoom);
  return graph;
}

void ZAnalyzerPlugin::SetAudition(bool active, double frequency, double quality) {
  // The pair is stored before the flag, so a block that sees auditioning switched on also sees
  // this pair or a newer one.
  auditionPair_.store(PackPair(frequency, quality), std::memory_order_release);
  auditionActive_.store(active, std::memory_order_release);
}

double ZAnalyzerPlugin::GetAuditionFrequency() const { return PairFrequency(auditionPair_.load(std::memory_order_acquire)); }
double ZAnalyzerPlugin::GetAuditionQuality() const { return PairQuality(auditionPair_.load(std::memory_order_acquire)); }

void ZAnalyzerPlugin::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  // Ahead of the early return, so even an empty block repeats a request that was turned away.
  PostApplyRequest();
  if (count <= 0 || !outputs) return;
  const int32_t channels = GetChannelCount();
  CopyChannels(inputs, outputs, count);
  const double rate = GetSampleRate();
  const bool auditioning = auditionActive_.load(std::memory_order_acquire) && rate >= 1.0;
  // On the switch from off to on the filter memory is zeroed, or the new audition would start with
  // the remains of the last one. Moving the frequency while auditioning keeps the memory.
  if (auditioning && !wasAuditioning_)
    for (BiquadState& state : states_) state = BiquadState{};
  wasAuditioning_ = auditioning;
  if (auditioning) {
    const uint64_t pair = auditionPair_.load(std::memory_order_acquire);
    // The design is redone only for a new pair or rate. At 48000 Hz the upper limit is 23520 Hz,
    // so a pair asking for 30000 Hz is designed at 23520.
    if (pair != designedPair_ || rate != designedRate_) {
      // Below the Nyquist frequency, whatever the rate.
      const double frequency = std::clamp(double(PairFrequency(pair)), 1.0, 0.49 * rate);
      const double quality = std::clamp(double(PairQuality(pair)), 0.1, 1000.0);
      filter_.Setup(ZBiquadFilter::kBandPass, frequency, rate, quality, 0.0);
      // The pair is kept as requested, not as clamped; otherwise an out-of-range request would
      // differ on each block and be designed again every time.
      designedPair_ = pair;
      designedRate_ = rate;
    }
    // Filters in place. The size check matters because states_ was sized at set-up: channels
    // beyond it stay unfiltered.
    for (int32_t c = 0; c < channels && c < int32_t(states_.size()); ++c)
      if (outputs[c]) BiquadFloat(&filter_, &states_[size_t(c)], outputs[c], outputs[c], count);
  }
  // A single null output skips the analysis for the whole block; the copy and the band-pass are
  // already done by then.
  for (int32_t c = 0; c < channels; ++c)
    if (!outputs[c]) return;
  // Fed after the filter, so during an audition the curves show the band being heard and not the
  // full input.
  Analyzer.Feed(outputs, outputs, outputs, count, channels);
}

void ZAnalyzerPlugin::ProcessSilence(int32_t count) {
  if (count > 0) Analyzer.FeedSilence(count);
}
