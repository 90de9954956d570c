// ZDynamicEqualizer.h
//
// The base of the equaliser engine with band dynamics, over the equaliser engine
// (ZEqualizer: the change flag, the lock the owner lends it, the wet share and frequency
// ratio that the owner's update feeds in, the rate and channel count, the high-pass and
// low-pass cascades with their active flags): the stage counter, the third input, the
// channel and rate preparation, the update, the display update with the meter views,
// the reset of a channel's filter memories, and the settings store ("Graph", "Areas",
// "AutoListenEnabled", "HighPassF", "HighPassType", "LowPassF", "LowPassType"). The
// bands' stages and dynamics are ZDynamicBandEqualizer's (the rotary's equaliser); this
// engine alone has no stages, so its processing is the global filters' (or a copy).
//
//   ZDynamicEqualizer engine;
//   engine.CreateHighPassParameters(&module, ZString());   // "High-pass", "HPType"
//   engine.SetSampleRate(48000.0, 2);
//   engine.UpdateFilters();
//   engine.StoreSettings(context);
//
// Threads: set-up and the store on the set-up side; UpdateFilters takes the lock
// (waiting, exclusive) and runs where the owner calls it (the rotary frame: the audio
// thread, which holds that lock already); the display update and the meter views on the
// GUI thread.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "plugin/equalizer/ZDynamicEqualizerChannelState.h"
#include "plugin/equalizer/ZEqualizer.h"

#include <cstdint>

class ZAudioPluginBase;
class ZLockable;
struct ZXMLStoreContext;

class ZDynamicEqualizer : public ZEqualizer {
public:
  static constexpr double kHighPassDefault = 1.3010299956639813;  // log10 of 20 Hz
  static constexpr double kLowPassDefault = 4.301029995663981;    // log10 of 20000 Hz

  // A display of the engine's metered stages (the first shows the detector level, the
  // second the range of the dynamic gain), set by the editor that shows it. GUI thread.
  class MeterView {
  public:
    virtual ~MeterView() = default;
    // The engine's rate, and the engine's pair of views the view belongs to.
    virtual void SetSampleRate(double rate, MeterView* const* views) = 0;
    // Repaints from the engine's meter values.
    virtual void Refresh() = 0;
  };

  ZDynamicEqualizer();
  ~ZDynamicEqualizer() override;

  // Stores the rate and the channel count and marks the filters changed; a rate new to
  // the meter views is handed to each view that is set.
  void SetSampleRate(double rate, int32_t channelCount) override;
  // Under the lock (waiting, exclusive): the band design with the wet share and the
  // frequency ratio applied. No bands yet: nothing to design; clears the change flag.
  void UpdateFilters() override;
  using ZEqualizer::PrepareChannelState;
  using ZEqualizer::Reset;
  virtual void Reset() {}
  // The display update: clears the redraw flag, invalidates the display control when a
  // filter update changed the display, and with a meter view control refreshes both
  // meter views that are set and invalidates that control. GUI thread.
  void NotifyDisplay() override;
  // A channel's memories for the current design: filter histories zeroed.
  virtual void ResetChannelState(ZDynamicEqualizerChannelState& state);
  // Makes a channel state ready for the current stages (none yet).
  virtual void PrepareChannelState(ZDynamicEqualizerChannelState& state);

  // Stores the owner's context, the value and the flag, and resets the display state.
  void Initialize(ZAudioPluginBase* context, int32_t value, int32_t flag);
  // Saves or loads the settings listed above in the context's node (ZEqualizer::Store
  // with this variant's band names and order).
  void StoreSettings(const ZXMLStoreContext& context);
  // The global filters of one channel: high-pass, then low-pass, each when on; a copy
  // when both are off (nothing when input is output). Audio thread.
  void ProcessGlobalFilters(ZDynamicEqualizerChannelState& state, const float* input, float* output, int32_t count);

  int32_t StageCount = 0;
  float ThirdInput = 0.0f;
  bool Enabled = true;
  bool NeedsDrySignal = false;
  int32_t ListenIndex = -1;
  int32_t DisplayIndex = -1;
  bool RedrawPending = false;
  bool FiltersChanged = false;
  ZAudioPluginBase* Context = nullptr;
  int32_t ContextValue = 0;
  int32_t ContextFlag = 0;
  MeterView* MeterViews[2] = {nullptr, nullptr};
  ZControl* MeterViewControl = nullptr;
  double MeterViewSampleRate = 0.0;
};
