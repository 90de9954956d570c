// The rotary speaker's processing set-up, its upkeep between blocks (parameter changes,
// band-limit placement, the deferred cabinet update, display refreshes) and the crossover
// graph's callbacks.
#include "modules/rotary/ZRotaryPlugin.h"

#include "library/core/string/ZColor.h"
#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControl.h"
#include "library/platform/ZRealTimeGuard.h"
#include "modules/rotary/ZRotaryCabinet.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr double kLn10 = 2.302585092994046;

bool ReadSinc(ZAudioPlugin& plugin) {
  return std::atomic_ref<bool>(plugin.GetSharedOptions().sinc).load(std::memory_order_relaxed);
}

} // namespace

void ZRotaryPlugin::ResetProcessing() {
  // 1. The base's reset (the arpeggiator's, when there is one).
  ZAudioPlugin::ResetProcessing();
  const double rate = GetSampleRate();
  // 2. Crossover memories.
  for (ZCrossoverState& state : crossoverStates_) state.Clear();
  // 3. Economy: the speakers run at rate / factor.
  resampler.Setup(ZRotaryResampler::EconomyFactor(economy.IsOn(), rate), rate);
  const double processingRate = resampler.ProcessingRate();
  // 4, 5. Cabinet names, and the ambience built now.
  UpdateCabinetIRs(false);
  ambience.Setup(1, processingRate);
  // 6. The speakers: lines, engines and states; the speed curves; the speed positions.
  linesSinc_ = ReadSinc(*this);
  sincSetupAsked_.store(false, std::memory_order_relaxed);
  for (int32_t i = 0; i < speakers_.Count(); ++i) {
    ZRotarySpeakerBand& band = *speakers_[i];
    band.sinc = linesSinc_;
    band.Prepare(2, processingRate);
    speedEvaluators[i].Build(speedShapes.Shapes[i], false, true);
    speedPositions[i] = fast.IsOn() ? 1.0 : 0.0;
  }
  // 7. The angle responses, when the processing rate changed.
  const int32_t rounded = std::isfinite(processingRate) ? int32_t(std::llround(processingRate)) : 0;
  if (rounded != loadedRate_) {
    loadedRate_ = rounded;
    for (ZRotarySpeakerBand* band : speakers_) band->LoadAngles(angleLibrary, ZString("ir"), processingRate);
  }
  // 8. The equaliser at the full rate, the sustain latch, the amp.
  equalizer.Changed = 1;
  equalizer.RedrawPending = true;
  equalizer.SetSampleRate(rate, std::min(GetChannelCount(), 2));
  equalizer.Lock = &ProcessingLock();
  sustainArmed_ = false;
  amp.SetSampleRate(rate);
  // 9. Amp and resampler memories.
  amp.ClearStates();
  resampler.ClearStates();
  // Every speaker count's crossover is made now, so that blocks only redesign one.
  double splits[kMaxBands - 1];
  for (int32_t k = 0; k < kMaxBands - 1; ++k) splits[k] = std::exp(bandLimits.limits[k].GetProcessing() * kLn10);
  for (int32_t count = 2; count <= kMaxBands; ++count)
    crossovers_[count - 2].Setup(count, processingRate, splits, crossoverType.Value().Get());
  smoothingPrimed_ = false;
  // 10. The crossover graph's lists.
  InitProcessing();
}

void ZRotaryPlugin::Setup_Locked() {
  ZAudioPlugin::Setup_Locked();
  // With the processing values synchronised: the bands' filters now, with the storage they
  // need, so that a loaded band whose detector needs more than the set-up reserved (a state
  // loaded into a dry instance, which built no stage) meets the first block complete, on
  // whatever thread the set-up runs, instead of waiting for the set-up queue. The first
  // block updates again, as it always does after a set-up.
  equalizer.Update();
  equalizer.CompleteStorage(equalizer.channelStates.equalizerStates.Items(), equalizer.channelStates.Count());
}

void ZRotaryPlugin::InitProcessing() {
  ZGuardVoid("ZRotaryPlugin::InitProcessing", [&] {
    const int32_t n = std::clamp(bandCount.Value().Get(), 1, kMaxBands);
    graphModel.limits.clear();
    graphModel.bands.clear();
    for (int32_t i = 0; i + 1 < n; ++i) graphModel.limits.push_back({&bandLimits.limits[i].Value()});
    for (int32_t i = 0; i < n; ++i) {
      ZGraphModel::BandEntry entry;
      entry.value = &bandGains.gains[i].Value();
      entry.colour = ColorForIndex(i, 255, 96);
      graphModel.bands.push_back(entry);
    }
    if (graphControl) graphControl->Invalidate();
  });
}

void ZRotaryPlugin::ParametersChanged() {
  speakerCount_ = std::clamp(bandCount.Value().Get(), 1, kMaxBands);
  if (speakerCount_ >= 2) {
    double splits[kMaxBands - 1];
    for (int32_t k = 0; k + 1 < speakerCount_; ++k)
      splits[k] = std::exp(bandLimits.limits[k].GetProcessing() * kLn10);
    // The count's crossover was sized at set-up: a redesign allocates nothing.
    crossovers_[speakerCount_ - 2].Setup(speakerCount_, resampler.ProcessingRate(), splits,
                                         crossoverType.Value().Get());
  }
  if (!IsInSetup()) QueueCabinetUpdate();
  RequestEditorUpdate(1);
}

void ZRotaryPlugin::QueueCabinetUpdate() {
  // Without a cabinet there is nothing to build; switching it on changes the parameters
  // again. An update for nothing would still take both locks on the message thread, and a
  // block running meanwhile (the first ones after every reset) would pass dry.
  if (!cabinetPanel.IsOn()) return;
  if (cabinetQueued_.load(std::memory_order_acquire)) return;
  // Marked before the post: the set-up side clears it when it runs. The audio thread's post
  // neither waits nor allocates.
  cabinetQueued_.store(true, std::memory_order_release);
  if (!reloadEvent_.TryExecuteLater(&SetupQueue(), {nullptr, this, 0})) {
    cabinetQueued_.store(false, std::memory_order_release);
    MarkParametersChanged();
  }
}

void ZRotaryPlugin::OnCabinetUpdate(const ZPluginRequest&) { DeferredCabinetUpdate(); }

void ZRotaryPlugin::DeferredCabinetUpdate() {
  cabinetQueued_.store(false, std::memory_order_release);
  // Switched off since it was queued: the locks stay free.
  if (!cabinetPanel.IsOn()) return;
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kCabinetLoad);
  ZScopedLock processing(ProcessingLock(), true, true);
  ZScopedLock parameters(ParameterLock(), true, true);
  UpdateCabinetIRs(true);
}

void ZRotaryPlugin::UpdateCabinetIRs(bool regenerate) {
  if (!cabinetPanel.IsOn()) return;
  ZRotaryCabinet::Settings settings;
  settings.enabled = true;
  settings.material = std::clamp(material.Value().Get(), 0, kMaterialCount - 1);
  settings.air = cabinetAir.GetProcessing();
  settings.seed = cabinetMorph.Value().Get();
  settings.absorption = cabinetAbsorption.GetProcessing();
  const int32_t count = std::min(std::clamp(bandCount.Value().Get(), 1, kMaxBands), speakers_.Count());
  ZRotaryBandCabinet* cabinets[kMaxBands];
  double absorption[kMaxBands];
  for (int32_t i = 0; i < count; ++i) {
    cabinets[i] = &speakers_[i]->cabinet;
    absorption[i] = bands[i].absorption.GetProcessing();
  }
  ZRotaryCabinet::UpdateCabinetIRs(settings, cabinets, absorption, count, ambience, regenerate);
}

void ZRotaryPlugin::PlaceBandLimits() {
  constexpr double lo = 2.0, hi = 3.6989700043360187;  // 100 Hz, 5000 Hz
  const int32_t n = bandCount.Value().Get();
  if (n < 2) return;
  const double centre = lo + (hi - lo) * crossoverFocus.GetProcessing();
  auto place = [](ZParameterLogFrequency& limit, double x) {
    limit.Value().Set(std::clamp(x, limit.Value().GetMin(), limit.Value().GetMax()));
    limit.SyncProcessing();
    limit.Changed(true, false, true);
  };
  if (n == 2) {
    place(bandLimits.limits[0], centre);
    return;
  }
  const double spread = crossoverWidth.GetProcessing() * 0.6 + 0.125;
  const double start = std::max(lo, centre - spread);
  const double span = std::min(hi, centre + spread) - start;
  for (int32_t i = 0; i <= n - 2 && i < ZRotaryBandLimits::kCount; ++i)
    place(bandLimits.limits[i], start + span * double(i) / double(n - 2));
}

void ZRotaryPlugin::OnBandsChanged(const ZParameterEvent&) {
  PlaceBandLimits();
  InitProcessing();
  if (crossoverControl) crossoverControl->Invalidate();
}

void ZRotaryPlugin::OnPlacementChanged(const ZParameterEvent&) { PlaceBandLimits(); }

void ZRotaryPlugin::OnGraphValueChanged(const ZParameterEvent&) {
  if (graphControl) graphControl->Invalidate();
}

void ZRotaryPlugin::OnLimitMoved(const ZGraphModelEvent& event) {
  if (event.value < 0 || event.value >= ZRotaryBandLimits::kCount) return;
  MarkParametersChanged();
  bandLimits.limits[event.value].Changed(true, false, true);
}

void ZRotaryPlugin::OnGainMoved(const ZGraphModelEvent& event) {
  if (event.value < 0 || event.value >= ZRotaryBandGains::kCount) return;
  MarkParametersChanged();
  bandGains.gains[event.value].Changed(true, false, true);
}

void ZRotaryPlugin::OnResetGain(const ZGraphModelEvent& event) { ResetBandGain(event.value); }

void ZRotaryPlugin::OnGraphChanged(const ZGraphModelEvent&) { MarkParametersChanged(); }

void ZRotaryPlugin::OnResetGainAt(const ZGraphModelEvent& event) {
  ResetBandGain(graphModel.BandAt(double(event.value), frequencyAxis, graphWidth));
}

void ZRotaryPlugin::ResetBandGain(int32_t band) {
  if (band < 0 || band >= ZRotaryBandGains::kCount) return;
  ZParameterGain& g = bandGains.gains[band];
  g.Value().Set(std::clamp(0.0, g.Value().GetMin(), g.Value().GetMax()));
  g.SyncProcessing();
  g.Changed(true, false, true);
  if (graphControl) graphControl->Invalidate();
}

void ZRotaryPlugin::ProcessUpdate() {
  ZGuardVoid("ZRotaryPlugin::ProcessUpdate", [&] {
    ZAudioPlugin::ProcessUpdate();
    if (equalizer.RedrawPending) equalizer.NotifyDisplay();
  });
}

void ZRotaryPlugin::SetupGUI() {
  ZAudioPlugin::SetupGUI();
  if (graphControl) graphControl->Invalidate();
}

int32_t ZRotaryPlugin::GetTailLength() {
  const double rate = GetSampleRate();
  const int32_t reach = std::isfinite(rate) && rate > 0.0 ? int32_t(std::ceil(0.08 * std::min(rate, 1e7))) : 0;
  return reach + 1024 * equalizer.StageCount + 5120;
}
