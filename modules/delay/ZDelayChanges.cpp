// What the delay does with its parameters outside the sample loops: the parameters-changed
// hook (sync rates, tap switches, offsets, band-pass), the stored state with its retired
// keys, the tap lengths of a block and "Set delay by sync".
#include "modules/delay/ZDelay.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZIntValue.h"

#include <algorithm>
#include <cmath>

void ZDelay::ParametersChanged() {
  // Sync rates and band-pass sections are read by no block's input check: a new plan.
  ++ProcessState.Changes;
  for (ZTempoSync& sync : TapSync) sync.Update();
  // The modulated block processor brings taps, offsets and band-pass up to date itself.
  if (HasModulationFlag()) return;
  ZProcessState& s = ProcessState;
  s.UpdateTaps(*this);

  s.SetBandPass(MinFrequency.GetProcessing(), MaxFrequency.GetProcessing(), Resonance.GetProcessing(),
                GetSampleRate(), FilterMode.Value().Get());
}

void ZDelay::Store(const ZXMLStoreContext& context) {
  ZAudioPlugin::Store(context);
  if (context.IsSaving()) return;
  ZXMLNode& node = *context.node;
  // Retired keys of older states win over the current ones.
  if (node.HasAttribute(ZHashedString("parameterclassicmode"))) {
    Taps[0].Mode.Value().Set(node.GetCachedAttribute().GetInt32());
    ZString text;
    node.GetAttributeString(text, ZHashedString("parameterclassicmode1"), ZString());
    Taps[1].Mode.Value().Set(ZIntValue::ParseInteger(text));
  }
  if (node.HasAttribute(ZHashedString("parameterserialmode")))
    DelayMode.Value().Set(node.GetCachedAttribute().GetInt32());
}

int32_t ZDelay::SyncedTapLength(int32_t tap, double tempo) const {
  const double rate = GetSampleRate();
  const int32_t cycle = TapSync[tap].GetSamplesPerCycle(&tempo, rate);
  if (cycle < 2) return 0;
  // Half the cycle, held to the longest Delay the lines are reserved for.
  const double longest = std::floor(kMaxDelaySeconds * rate);
  return int32_t(std::min(double(cycle / 2), longest));
}

int32_t ZDelay::DelayLength(double seconds, double rate) {
  // NaN compares false everywhere: such a time gives 1, never an integer cast of NaN.
  const double x = std::trunc(std::min(seconds, kMaxDelaySeconds) * rate);
  if (!(x >= 2.0)) return 1;
  return x >= double(INT32_MAX) ? INT32_MAX : int32_t(x);
}

int32_t ZDelay::UpdateTapLength(int32_t tap) {
  const double tempo = GetHostTempo();
  publishedTempo_.store(tempo, std::memory_order_relaxed);
  // A tap without sync (the usual case) takes its length from Delay.
  const int32_t synced = TapSync[tap].IsOn() ? SyncedTapLength(tap, tempo) : 0;
  int32_t length = synced;
  if (length < 1) {
    const double rate = GetSampleRate();
    const double seconds = Taps[tap].Delay.GetProcessing();
    LengthMemo& memo = lengthMemo_[tap];
    // NaN never equals itself, so such a Delay is converted again each time.
    if (seconds != memo.seconds || rate != memo.rate) {
      memo = {seconds, rate, DelayLength(seconds, rate)};
    }
    length = memo.length;
  }
  ProcessState.SetTapLength(*this, Taps[tap].Algorithm.Value().Get(), tap, length);
  syncedTotal_[tap].store(synced >= 1 ? ProcessState.TotalTapLength(tap) : 0, std::memory_order_release);
  return length;
}

void ZDelay::SetDelayFromSync(int32_t tap) {
  const double rate = GetSampleRate();
  if (!(rate >= 1.0)) return;
  int64_t total;
  if (HasModulationFlag()) {
    // The length the modulated processor gives the lines, computed without touching them.
    const int32_t length = SyncedTapLength(tap, publishedTempo_.load(std::memory_order_relaxed));
    if (length < 2) return;
    total = length;
    const double q = Taps[tap].Shuffle.GetProcessing();
    if (std::fabs(q) >= 1e-5) {
      int32_t main, shuffle;
      ZProcessState::ShuffleSplit(q, length, main, shuffle);
      total = int64_t(main) + shuffle;
    }
  } else {
    total = syncedTotal_[tap].load(std::memory_order_acquire);
    if (total < 2) return;
  }
  ZValue& delay = Taps[tap].Delay.Value();
  const double seconds = std::clamp(double(total) / rate, delay.GetMin(), delay.GetMax());
  delay.Set(seconds);
  Taps[tap].Delay.Changed(true, false, true);
}

void ZDelay::OnSetDelayBySync(const ZParameterEvent& event) {
  for (int32_t t = 0; t < kTaps; ++t)
    if (event.parameter == &Taps[t].SyncToDelay && Taps[t].SyncToDelay.IsOn()) SetDelayFromSync(t);
}
