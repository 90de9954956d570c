// What ZSpectrumAnalyzer takes of a block before and after its owner processes it, by
// "Source" and the owner's capabilities. Audio thread: an idle analyzer costs two flag
// tests; a busy analyzer lock skips the block.
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/core/sync/ZTryLock.h"

#include <algorithm>

// EnableWhenHidden passes by itself, even with the spectrum and sonogram both inactive, no display
// attached or Freeze set. Otherwise one of the two must be active, with a display attached and
// Freeze off. The flags are read relaxed and without the lock, so a change may take effect a block
// later.
bool ZSpectrumAnalyzer::TakesSources() const {
  const bool hidden = EnableWhenHidden.load(std::memory_order_relaxed);
  if (!SpectrumActive.load(std::memory_order_relaxed) && !SonogramActive.load(std::memory_order_relaxed) && !hidden)
    return false;
  return hidden || (DisplayCount.load(std::memory_order_relaxed) > 0 && !Freeze.load(std::memory_order_relaxed));
}

// Takes the signals known before processing; FeedOutput adds the output later. The last argument
// of AddSamples is -1 for a lone signal, else the trace a signal of a pair goes to. With code 3
// the inputs fill trace 0 here and the output fills trace 1 afterwards.
void ZSpectrumAnalyzer::FeedInput(const float* const* inputs, const float* const* sideChain, int32_t count,
                                  int32_t channels) {
  if (!TakesSources()) return;
  ZTryLock hold(Lock ? *Lock : OwnLock);
  if (!hold.Held()) return;
  switch (GetRoutingCode()) {
    case 0: AddSamples(inputs, count, channels, -1); break;
    case 2: AddSamples(sideChain, count, channels, -1); break;
    case 3: AddSamples(inputs, count, channels, 0); break;
    case 4:
      AddSamples(inputs, count, channels, 0);
      AddSamples(sideChain, count, channels, 1);
      break;
    case 5: AddSamples(sideChain, count, channels, 1); break;
    default: break;  // 1: the output only; -1: no capabilities; above 5: nothing
  }
}

// Gets all three signals at once, so both halves of a pair are added under one lock hold and
// cannot be split by a skipped block, as they can between FeedInput and FeedOutput.
void ZSpectrumAnalyzer::FeedSources(const float* const* a, const float* const* b, const float* const* c,
                                    int32_t frames, int32_t channels) {
  if (!TakesSources()) return;
  ZTryLock hold(Lock ? *Lock : OwnLock);
  if (!hold.Held()) return;
  switch (GetRoutingCode()) {
    case -1:
    case 1: AddSamples(c, frames, channels, -1); break;
    case 0: AddSamples(a, frames, channels, -1); break;
    case 2: AddSamples(b, frames, channels, -1); break;
    case 3:
      AddSamples(a, frames, channels, 0);
      AddSamples(c, frames, channels, 1);
      break;
    case 4:
      AddSamples(a, frames, channels, 0);
      AddSamples(b, frames, channels, 1);
      break;
    case 5:
      AddSamples(c, frames, channels, 0);
      AddSamples(b, frames, channels, 1);
      break;
    default: break;
  }
}

void ZSpectrumAnalyzer::FeedOutput(const float* const* outputs, int32_t count, int32_t channels) {
  // Unlike the input, "EnableWhenHidden" alone does not let the output through.
  if (!SpectrumActive.load(std::memory_order_relaxed) && !SonogramActive.load(std::memory_order_relaxed)) return;
  // EnableWhenHidden overrides both the missing display and Freeze here, once the spectrum or
  // sonogram is active.
  if (!EnableWhenHidden.load(std::memory_order_relaxed) &&
      (DisplayCount.load(std::memory_order_relaxed) <= 0 || Freeze.load(std::memory_order_relaxed)))
    return;
  ZTryLock hold(Lock ? *Lock : OwnLock);
  if (!hold.Held()) return;
  switch (GetRoutingCode()) {
    case -1:
    case 1: AddSamples(outputs, count, channels, -1); break;
    case 3: AddSamples(outputs, count, channels, 1); break;
    case 5: AddSamples(outputs, count, channels, 0); break;
    default: break;
  }
}

void ZSpectrumAnalyzer::FeedSilence(int32_t count) {
  if (count <= 0 || !TakesSources()) return;
  ZTryLock hold(Lock ? *Lock : OwnLock);
  if (!hold.Held()) return;
  static constexpr int32_t kChunk = 1024;
  alignas(32) static const float kZeros[kChunk] = {};
  // Codes 3 to 5 route a pair and kBothChannels splits one signal, so both cases use the second
  // trace; otherwise it must stay untouched.
  const bool twoSignals = ChannelMode == kBothChannels || GetSourceCode() >= 3;
  const auto feed = [count](ZSpectrumAnalyzer& a, ZSpectrumTrace& trace) {
    // The zero block is shared and fixed in size, so longer silence goes in pieces: a count of
    // 3000 feeds 1024, 1024 and 952.
    for (int32_t done = 0; done < count; done += kChunk) a.FeedTrace(trace, kZeros, std::min(kChunk, count - done));
  };
  feed(*this, Traces[0]);
  if (twoSignals) feed(*this, Traces[1]);
  for (const AdditionalTrace& extra : AdditionalTraces)
    if (extra.Trace) feed(*this, *extra.Trace);
}
