/*
 * Extends ZEqualizer with meter views, change flags and a per-channel pass through the high-pass
 * and low-pass cascades. SetSampleRate raises FiltersChanged, and UpdateFilters clears it under
 * the lock once the base has done its update. ProcessGlobalFilters reads the engine's shared
 * cascades but keeps the filter histories in the caller's state, so every channel needs its own
 * state; ResetChannelState zeroes those histories.
 */
#include "plugin/equalizer/ZDynamicEqualizer.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/dsp/ZFilterCascade.h"
#include "library/gui/controls/ZControl.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

ZDynamicEqualizer::ZDynamicEqualizer() {
  bandDynamics_ = true;
  BandGraph.BandDynamics = true;
  BandGraph.HandleFlags = 0x7f;
}
ZDynamicEqualizer::~ZDynamicEqualizer() = default;

void ZDynamicEqualizer::SetSampleRate(double rate, int32_t channelCount) {
  // The tolerance keeps an unchanged rate from being sent to the views again; the base call and
  // the flag below run either way.
  if (!(std::fabs(rate - MeterViewSampleRate) < 1e-10)) {
    MeterViewSampleRate = rate;
    for (MeterView* view : MeterViews)
      if (view) view->SetSampleRate(rate, MeterViews);
  }
  ZEqualizer::SetSampleRate(rate, channelCount);
  FiltersChanged = true;
}

void ZDynamicEqualizer::UpdateFilters() {
  ZScopedLock hold(Lock, true, true);
  ZEqualizer::UpdateFilters();
  FiltersChanged = false;
  Changed = 0;
}

void ZDynamicEqualizer::NotifyDisplay() {
  RedrawPending = false;
  ZEqualizer::NotifyDisplay();
  if (!MeterViewControl) return;
  for (MeterView* view : MeterViews)
    if (view) view->Refresh();
  MeterViewControl->Invalidate();
}

void ZDynamicEqualizer::ResetChannelState(ZDynamicEqualizerChannelState& state) {
  for (BiquadState& h : state.highPass) h = BiquadState{};
  for (BiquadState& h : state.lowPass) h = BiquadState{};
}

void ZDynamicEqualizer::PrepareChannelState(ZDynamicEqualizerChannelState&) {}

void ZDynamicEqualizer::Initialize(ZAudioPluginBase* context, int32_t value, int32_t flag) {
  Context = context;
  ContextValue = value;
  ContextFlag = flag;
  ListenIndex = -1;
  DisplayIndex = -1;
  RedrawPending = false;
}

void ZDynamicEqualizer::StoreSettings(const ZXMLStoreContext& context) { ZEqualizer::Store(context); }

void ZDynamicEqualizer::ProcessGlobalFilters(ZDynamicEqualizerChannelState& state, const float* input, float* output,
                                             int32_t count) {
  if (count <= 0) return;
  const float* source = input;
  if (HighPassActive) {
    ProcessFilterCascade(HighPassCascade.Stages, state.highPass, HighPassCascade.Count, source, output, count, true);
    // From here the low-pass reads what the high-pass wrote, so it filters in place.
    source = output;
  }
  if (LowPassActive) {
    ProcessFilterCascade(LowPassCascade.Stages, state.lowPass, LowPassCascade.Count, source, output, count, true);
    source = output;
  }
  // Reached with different pointers only when neither filter ran; memmove also copes with buffers
  // that overlap.
  if (source != output) std::memmove(output, source, size_t(count) * sizeof(float));
}
