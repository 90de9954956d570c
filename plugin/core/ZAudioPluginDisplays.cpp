// The definition-driven plug-in's options (maximum oversampling, resizable editor), the
// oversampling the definition chooses, and the feeding of the editor's analysis displays
// from the block's display taps.

#include "plugin/core/ZAudioPlugin.h"

#include "library/core/sync/ZTryLock.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/analysis/ZSpectrumDisplay.h"

#include <algorithm>
#include <optional>

void ZAudioPlugin::ReadDefinitionOptions() {
  ZPluginDefinition* definition = presetDefinition_;
  if (!definition) return;
  definition->ConfigureFromRoot();
  editorResizable_ = definition->GetRootInt("resizable", 1) != 0;
}

void ZAudioPlugin::ApplyDefinitionOversampling(bool updateLatency) {
  ZPluginDefinition* definition = presetDefinition_;
  if (!definition) return;
  // The index comes from a state: a shift beyond 30 would leave int32.
  SetOversamplingFactor(1 << std::clamp(int32_t(definition->oversampling.Get()), 0, 30));
  if (updateLatency) UpdateLatency();
}

void ZAudioPlugin::FeedDisplayTaps() {
  ZDisplayTap* taps = GetSharedContext().displayTaps;
  ZPluginDefinition* definition = presetDefinition_;
  if (definition && definition->displaysActive.load(std::memory_order_acquire)) {
    // The editor changes the slots under this lock; a busy lock skips this call's feeds.
    std::optional<ZTryLock> hold;
    if (!displayTries_.Skip(*this)) {
      hold.emplace(definition->lock);
      if (!hold->Held()) displayTries_.Failed();
    }
    if (hold && hold->Held()) {
      for (int32_t slot = 0; slot < ZSharedProcessingContext::kDisplayTaps; ++slot) {
        ZSpectrumAnalyzer* analyzer = definition->analyzers[slot];
        ZSpectrumDisplay* display = definition->spectrumDisplays[slot];
        const ZDisplayTap& tap = taps[slot];
        if ((!analyzer && !display) || tap.frames <= 0 || tap.channels <= 0) continue;
        if (analyzer) analyzer->FeedSources(tap.samples, tap.samples, tap.samples, tap.frames, tap.channels);
        if (display) display->Feed(tap.samples[0], tap.frames);
      }
    }
  }
  for (int32_t slot = 0; slot < ZSharedProcessingContext::kDisplayTaps; ++slot) taps[slot].Clear();
}

void ZAudioPlugin::FeedHostDisplayTaps(float** inputs, float** outputs, int32_t frames) {
  ZPluginDefinition* definition = presetDefinition_;
  if (!definition || parent_ || !definition->displaysActive.load(std::memory_order_acquire)) return;
  ZDisplayTap* taps = GetSharedContext().displayTaps;
  const int32_t n = std::min(processedChannels_, GetChannelStride());
  // Bus 0's channels up to the first missing one.
  auto set = [&](ZDisplayTap& tap, float** list) {
    int32_t count = 0;
    while (list && count < n && list[count]) ++count;
    if (count > 0) tap.Set(list, count, frames);
  };
  if (GetInputCount() > 0) set(taps[0], inputs);
  if (GetOutputCount() > 0) set(taps[1], outputs);
  FeedDisplayTaps();
}
