// ZDelayProcessState.h
//
// Everything the delay processes with, in one object apart from its parameters: per tap
// the main and shuffle lines (one per channel), the left and right offset lines, the
// filter and saturator histories of the feedback path, the freeze and silence state and
// the tap switches; the input band-pass sections with their histories and flags. The
// delay owns one (ZDelay::ProcessState) and an engine may build further copies in its
// own memory (the state is an engine voice's part of a modulation context: its header and
// active byte are the context part's). The tap kernels work on it directly.
//
//   ZDelay::ZProcessState& s = delay.ProcessState;
//   s.Reset(delay);                           // set-up: sized, reserved, emptied
//   s.SetTapLength(delay, ZDelay::kTape, 0, 4800);
//   s.Lines[0][0].Length;                     // 4800
//
// Line memory follows what each tap can reach with its settings: a tap that is on gets
// main lines for the longest Delay (10 s) at the owner's rate, a shuffled one main and
// shuffle lines for the longest split of it, a tap that is off none. A tap switched on or
// shuffled later is short of memory until Grow (set-up side) has reserved it: the
// block processor asks for that and leaves the tap silent meanwhile.
//
// Threads: Reset and Grow run at set-up (they allocate and may throw ZException);
// UpdateTaps and SetTapLength run on the audio thread between blocks and never allocate
// once the lines are reserved (a length beyond the reserve is limited to it). The object
// takes no lock.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/ZSaturator.h"
#include "library/dsp/ZVariableDelayLine.h"
#include "modules/modulation/ZModuleVoiceState.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class ZDelay;

// The history of one filter section for one channel, as the kernels run it:
// y = B0·x + B1·x1 + B2·x2 + C1·y1 + C2·y2.
struct ZDelayFilterState {
  double y1 = 0.0;
  double x1 = 0.0;
  double y2 = 0.0;
  double x2 = 0.0;
};

class ZDelayProcessState : public ZModuleVoiceState {
public:
  static constexpr int32_t kTaps = 2;
  // Longest offset the reserve covers, in seconds (the offsets' range is -0.1 .. 0.1 s,
  // and a negative offset of one side adds to the other's).
  static constexpr double kOffsetReserveSeconds = 0.2;
  // Longest main line of a tap without Shuffle, in seconds: the longest Delay (synced
  // lengths are held to it too).
  static constexpr double kMainReserveSeconds = 10.0;
  // Longest line of a shuffled tap, in seconds: a 10 s tap split about 3 : 1 by Shuffle
  // (the shuffle curve gives the longer line at most 0.750312 of twice the tap length).
  static constexpr double kLineReserveSeconds = 0.7504 * 2.0 * 10.0;
  // What a tap's lines are reserved for (TapReserve).
  enum : uint8_t { kReserveNone = 0, kReserveMain = 1, kReserveShuffled = 2 };
  // The Modern crossfade after a reset, in seconds.
  static constexpr double kTransitionSeconds = 0.05;

  using LineArray = ZInlineArray<ZVariableDelayLine, 2>;
  using FilterStateArray = ZInlineArray<ZDelayFilterState, 2, ZArrayHeap::kAligned>;
  using SaturatorStateArray = ZInlineArray<ZSaturatorState, 2, ZArrayHeap::kAligned>;

  // Empty: no lines, no states, offset lines new, saturator type 0 at amount 0.
  ZDelayProcessState();
  ~ZDelayProcessState() override;
  ZDelayProcessState(const ZDelayProcessState&) = delete;
  ZDelayProcessState& operator=(const ZDelayProcessState&) = delete;
  // The processing-state base's second operation; nothing to do.
  virtual void Refresh() {}

  // Sizes every array to the owner's channel count, reserves each tap's lines for what its
  // settings reach at the owner's rate (ReserveWanted; storage beyond that is given back),
  // empties the lines (Modern crossfade rint(0.05 x rate) for main and shuffle lines),
  // zeroes the histories, sets the saturator up (tanh, EvenHarmonics 0.7) and clears TapOn
  // and OffsetsSet. Freeze and silence fields stay. Set-up thread; throws ZException when
  // memory cannot be had.
  void Reset(ZDelay& owner);
  // Reserves the lines of every tap whose settings now reach further than its reserve,
  // keeping their content (a running echo goes on). True when a reserve grew. Set-up side
  // with the owner's processing excluded; throws ZException when memory cannot be had
  // (the reserve stays as it was).
  bool Grow(ZDelay& owner);
  // Line storage grown away from the processing: per tap the reserve kind it is for, and
  // storage for each of the tap's main and shuffle lines, channel after channel (main line
  // first), which AdoptGrowth puts in place of the lines' smaller storage. What the lines
  // give up takes its place here and is freed with the object.
  struct Growth {
    Growth() = default;
    ~Growth();
    Growth(const Growth&) = delete;
    Growth& operator=(const Growth&) = delete;
    int32_t channels = 0;
    double rate = 0.0;
    uint8_t kinds[kTaps] = {};
    std::vector<float*> storage;
    std::vector<int32_t> capacity;
  };
  // Storage for the reserve kinds asked for (kReserveNone: nothing for that tap) of
  // `channels` lines a tap at `rate`. Off the audio thread; throws ZException when memory
  // cannot be had.
  static std::unique_ptr<Growth> PrepareGrowth(const uint8_t* kinds, int32_t channels, double rate);
  // Grows the lines of every tap whose reserve is below the growth's kind with its storage,
  // content kept (as Grow does). False, nothing done, for a growth made for another
  // channel count or rate. Audio thread; no allocation, no free.
  bool AdoptGrowth(Growth& growth, double rate);
  // The reserve tap `tap`'s settings ask for: none while it is off, the longest split
  // while its Shuffle is active, else the longest Delay.
  static uint8_t ReserveWanted(ZDelay& owner, int32_t tap);
  // True when the tap's lines are reserved for a length with (shuffled) or without Shuffle.
  bool TapReserved(int32_t tap, bool shuffled) const {
    return TapReserve[tap] >= (shuffled ? kReserveShuffled : kReserveMain);
  }
  // True when Shuffle amount q splits a tap.
  static bool IsShuffled(double q);
  // Empties the tap's main and shuffle lines (storage kept), so that the next length starts
  // a fresh ring. Audio thread; no allocation.
  void EmptyTap(int32_t tap);
  // Copies the tap switches, empties the lines of a tap that is off (storage kept) and,
  // for two channels, sets the offset lines from the taps' offsets. Audio thread between
  // blocks; no allocation.
  void UpdateTaps(ZDelay& owner);
  // Gives tap `tap`'s main lines (and, while its Shuffle is active, its shuffle lines) the
  // length `length` (below 2: 1), split by the Shuffle curve; Tape or Modern setters by
  // `algorithm`. Audio thread; no allocation inside the reserve.
  void SetTapLength(ZDelay& owner, int32_t algorithm, int32_t tap, int32_t length);

  // True when SetTapLength with these arguments would change nothing and none of the
  // tap's main and (while Shuffle is active) shuffle lines glides or crossfades: blocks
  // can then leave the lines to the kernels. Needs SetTapLength to have run with `length`.
  bool TapLinesSettled(int32_t algorithm, int32_t tap, int32_t length) const;

  // Channel 0's main line plus, while Shuffle is active, its shuffle line: the length the
  // tap's echoes take together. 0 without lines.
  int32_t TotalTapLength(int32_t tap) const;
  // The channel count the arrays were last sized for.
  int32_t GetChannelCount() const { return ChannelCount; }

  // The per-block controls of tap `tap`, shared by both block processors. Freeze: fades in
  // from 0 when switched on (from the level reached when switched on again during a
  // fade-out), fades out when switched off, inactive once the fade is back at 0. Silence:
  // when it has just come on and `fade` is set, the echo on its way in each main line
  // fades over min(count, 10 ms) samples and the rest of the ring is cleared. Each returns
  // true when it changed something. Audio thread; no allocation.
  bool StepFreeze(int32_t tap, bool on, double rate);
  bool StepSilence(int32_t tap, bool on, int32_t count, double rate, bool fade);
  // The band-pass of the pass or block: which halves are active (a frequency that is not a
  // finite number activates nothing), whether it works in the feedback loops (`mode` 1) or
  // on the input (0; other values keep the flag), and the active halves' sections with
  // Q = float(0.8 resonance + 0.1). Audio thread; no allocation.
  void SetBandPass(double low, double high, double resonance, double rate, int32_t mode);
  // The input band-pass of channel c over `count` samples (low-pass, then high-pass, each
  // when active); `out` may be `in`. Audio thread; no allocation.
  void FilterInput(int32_t c, const float* in, float* out, int32_t count);

  // The split of a shuffled tap of length L: the main line's share b = rint(s(q) x 2L)
  // (below 2: 1), the shuffle line's a = 2L - b (below 2: 1).
  static void ShuffleSplit(double q, int32_t length, int32_t& main, int32_t& shuffle);

  uint8_t TapOn[kTaps] = {};
  uint8_t OffsetsSet[kTaps] = {};
  uint8_t ShuffleActive[kTaps] = {};
  // What each tap's main and shuffle lines are reserved for (kReserveNone .. Shuffled), at
  // the rate of the last Reset or Grow.
  uint8_t TapReserve[kTaps] = {};
  LineArray Lines[kTaps];
  LineArray ShuffleLines[kTaps];
  // Per tap: the left (0) and right (1) offset line.
  ZVariableDelayLine OffsetLines[kTaps][2];
  ZBiquadFilter InputHighPass;
  ZBiquadFilter InputLowPass;
  uint8_t HighPassActive = 0;
  uint8_t LowPassActive = 0;
  uint8_t FilterInFeedback = 0;
  // The input band-pass's histories.
  FilterStateArray HighPassStates;
  FilterStateArray LowPassStates;
  // The feedback filter's histories, per tap, for values written into the main lines and
  // into the shuffle lines.
  FilterStateArray FeedbackHighPassStates[kTaps];
  FilterStateArray FeedbackLowPassStates[kTaps];
  FilterStateArray ShuffleHighPassStates[kTaps];
  FilterStateArray ShuffleLowPassStates[kTaps];
  uint8_t FreezeActive[kTaps] = {};
  uint8_t SilenceWasOn[kTaps] = {};
  float FreezeFade[kTaps] = {};
  float FreezeFadeStep[kTaps] = {};
  ZSaturator Saturator;
  SaturatorStateArray SaturatorStates[kTaps];
  SaturatorStateArray ShuffleSaturatorStates[kTaps];
  int32_t ChannelCount = 0;
  // Counts Reset and UpdateTaps calls, the line changes of SetTapLength and the owner's
  // parameter passes: the block processor repeats a plan only while the count stays, so
  // whatever writes TapOn, the filter flags or the offset lines between blocks counts here.
  uint32_t Changes = 0;

private:
  // The offsets (seconds) and rate UpdateTaps last turned into offset line lengths, and
  // those lengths: the same values give the same lengths without the arithmetic. Compared
  // bit for bit, which is cheaper than as numbers and exact (equal bits, equal lengths).
  struct OffsetMemo {
    double left = std::numeric_limits<double>::quiet_NaN();
    double right = std::numeric_limits<double>::quiet_NaN();
    double rate = std::numeric_limits<double>::quiet_NaN();
    int32_t lengths[2] = {};
    bool Matches(double l, double r, double sampleRate) const {
      return std::bit_cast<uint64_t>(l) == std::bit_cast<uint64_t>(left) &&
             std::bit_cast<uint64_t>(r) == std::bit_cast<uint64_t>(right) &&
             std::bit_cast<uint64_t>(sampleRate) == std::bit_cast<uint64_t>(rate);
    }
  };
  OffsetMemo offsetMemo_[kTaps];
  // The shuffle amount and tap length SetTapLength last split, and the split.
  struct ShuffleMemo {
    double q = std::numeric_limits<double>::quiet_NaN();
    int32_t length = 0;
    int32_t main = 0;
    int32_t shuffle = 0;
  };
  ShuffleMemo shuffleMemo_[kTaps];
  static void FadeAndClear(ZVariableDelayLine& line, int32_t n);
  void SetOffsetMemo(int32_t tap, double left, double right, double rate);
  // True when both taps are on and their offset lines are as the offsets give them:
  // nothing for UpdateTaps to do but copy the switches.
  [[gnu::always_inline]] inline bool TapsUnchanged(ZDelay& owner) const;
  [[gnu::noinline]] void UpdateTapLines(ZDelay& owner);
  [[gnu::noinline]] void SetShuffledTapLength(int32_t algorithm, int32_t tap, int32_t length, double q, int32_t n);

  // Lines to exactly n (new lines empty; lines beyond n freed and dropped).
  static void SizeLines(LineArray& lines, int32_t n);
  template <class Array>
  static void SizeAndZero(Array& states, int32_t n);
  static void FreeLines(LineArray& lines);
  // Reserves `lines` for `floats` floats each, content kept.
  static void ReserveLines(LineArray& lines, int32_t floats);
};

// The name the modulated block processor's callers use for the state.
using ZDelayState = ZDelayProcessState;
