#include "modules/delay/ZDelayProcessState.h"

#include "library/core/string/ZException.h"
#include "library/kernels/ZBiquadKernels.h"
#include "modules/delay/ZDelay.h"

#include <algorithm>
#include <memory>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

namespace {

// The shuffle curve: the main line's share of twice the tap length.
constexpr double kC0 = 0.49810248175;
constexpr double kC1 = 0.184239104497;
constexpr double kC2 = 0.000395986136018;
constexpr double kC3 = -0.0148099425142;
constexpr double kShuffleOff = 1e-5;

// The bookkeeping runs every block with mostly nothing to change. Its tests run inline
// and skip the setters exactly where the setters would change nothing; whatever does
// change goes through the out-of-line calls below, which keeps the quiet path free of
// register saves.

// The fields the emptying of a line clears lie together, Used to Counter; tested as one
// block of bytes.
using Line = ZVariableDelayLine;
constexpr size_t kClearedFirst = offsetof(Line, Used);
constexpr size_t kClearedEnd = offsetof(Line, Counter) + sizeof(int32_t);
static_assert(offsetof(Line, Length) == kClearedFirst + 4 && offsetof(Line, TargetLength) == kClearedFirst + 8 &&
              offsetof(Line, Size) == kClearedFirst + 12 && offsetof(Line, WriteIndex) == kClearedFirst + 16 &&
              offsetof(Line, ReadIndex) == kClearedFirst + 20 && offsetof(Line, FadeIndex) == kClearedFirst + 24 &&
              offsetof(Line, Position) == kClearedFirst + 28 && offsetof(Line, Speed) == kClearedFirst + 36 &&
              kClearedEnd == kClearedFirst + 48);

// Every field the emptying of a line clears is zero: emptying changes nothing. (A
// position or speed of -0.0 counts as not empty, which only empties the line again.)
bool IsEmpty(const ZVariableDelayLine& line) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&line) + kClearedFirst;
  auto word = [bytes](size_t i) {
    uint64_t w;
    std::memcpy(&w, bytes + 8 * i, 8);
    return w;
  };
  return (word(0) | word(1) | word(2) | word(3) | word(4) | word(5)) == 0;
}

// A length of 1 or more equal to the line's, under the line's algorithm, changes nothing
// (a line never holds a length above the largest its storage admits).
bool Unchanged(const ZVariableDelayLine& line, int32_t mode, int32_t length) {
  return length >= 1 && line.Length == length && line.Mode == mode;
}

int32_t LineMode(int32_t algorithm) {
  return algorithm == ZDelay::kTape ? ZVariableDelayLine::kTape : ZVariableDelayLine::kModern;
}

// Empties a line: no length, storage (and reserve) kept.
void Empty(ZVariableDelayLine& line) {
  if (!IsEmpty(line)) line.SetLengthTape(0);
}

void SetLength(ZVariableDelayLine& line, int32_t algorithm, int32_t length) {
  if (Unchanged(line, LineMode(algorithm), length)) return;
  if (algorithm == ZDelay::kTape) line.SetLengthTape(length);
  else line.SetLengthModern(length);
}

// An offset line's length (below 1: empty), Tape.
bool OffsetUnchanged(const ZVariableDelayLine& line, int32_t length) {
  return length < 1 ? IsEmpty(line) : Unchanged(line, ZVariableDelayLine::kTape, length);
}

[[gnu::noinline]] void SetOffsetLength(ZVariableDelayLine& line, int32_t length) {
  if (length < 1) Empty(line);
  else line.SetLengthTape(length);
}

[[gnu::noinline]] void SetLengths(ZVariableDelayLine* lines, int32_t n, int32_t algorithm, int32_t length) {
  for (int32_t c = 0; c < n; ++c) SetLength(lines[c], algorithm, length);
}

[[gnu::noinline]] void EmptyLines(ZVariableDelayLine* lines, int32_t n) {
  for (int32_t c = 0; c < n; ++c) Empty(lines[c]);
}

bool LinesUnchanged(const ZVariableDelayLine* lines, int32_t n, int32_t algorithm, int32_t length) {
  const int32_t mode = LineMode(algorithm);
  for (int32_t c = 0; c < n; ++c)
    if (!Unchanged(lines[c], mode, length)) return false;
  return true;
}

int32_t Samples(double seconds, double rate) {
  const double x = std::rint(seconds * rate);
  if (!(x > 0.0)) return 0;
  return x >= double(INT32_MAX - 2) ? INT32_MAX - 2 : int32_t(x);
}

// The floats a tap's main or shuffle line is reserved for at `rate`: the longest length
// the reserve kind covers plus the ring's margin; 2 (a length of 1) for nothing.
int32_t ReserveFloats(uint8_t kind, bool shuffleLine, double rate) {
  if (kind == ZDelayProcessState::kReserveShuffled) return Samples(ZDelayProcessState::kLineReserveSeconds, rate) + 2;
  if (kind == ZDelayProcessState::kReserveMain && !shuffleLine)
    return Samples(ZDelayProcessState::kMainReserveSeconds, rate) + 2;
  return 2;
}

// The capacity a reserve of n floats takes (the line's power-of-two rule).
int32_t CapacityFor(int32_t n) {
  int32_t c = 2;
  while (c < n && c < (1 << 30)) c <<= 1;
  return c;
}

} // namespace

ZDelayProcessState::ZDelayProcessState() { Saturator.Setup(0); }

ZDelayProcessState::~ZDelayProcessState() {
  for (int32_t t = kTaps - 1; t >= 0; --t) {
    FreeLines(ShuffleLines[t]);
    FreeLines(Lines[t]);
  }
}

void ZDelayProcessState::FreeLines(LineArray& lines) {
  for (ZVariableDelayLine& line : lines) line.~ZVariableDelayLine();
  lines.Free();
}

void ZDelayProcessState::SizeLines(LineArray& lines, int32_t n) {
  if (lines.Count() > n) {
    // Each line leaves the array as it is destroyed: the shrink below keeps the capacity
    // when n rounds to it (6 to 5), and a destroyed line left counted would be freed again.
    while (lines.Count() > n) {
      const int32_t last = lines.Count() - 1;
      lines[last].~ZVariableDelayLine();
      lines.RemoveAt(last);
    }
    lines.Shrink();
    return;
  }
  while (lines.Count() < n) lines.Emplace();
}

template <class Array>
void ZDelayProcessState::SizeAndZero(Array& states, int32_t n) {
  states.SetCount(n);
  for (auto& state : states) state = typename Array::Element();
}

bool ZDelayProcessState::IsShuffled(double q) { return std::fabs(q) >= kShuffleOff; }

uint8_t ZDelayProcessState::ReserveWanted(ZDelay& owner, int32_t tap) {
  const ZDelay::ZTap& t = owner.Taps[tap];
  if (!t.Panel.IsOn()) return kReserveNone;
  return IsShuffled(t.Shuffle.GetProcessing()) ? kReserveShuffled : kReserveMain;
}

void ZDelayProcessState::ReserveLines(LineArray& lines, int32_t floats) {
  for (ZVariableDelayLine& line : lines) line.Reserve(floats);
}

void ZDelayProcessState::Reset(ZDelay& owner) {
  const int32_t n = std::max(owner.GetChannelCount(), 0);
  const double rate = owner.GetSampleRate();
  const int32_t transition = int32_t(std::rint(kTransitionSeconds * rate));

  for (int32_t t = 0; t < kTaps; ++t) TapOn[t] = OffsetsSet[t] = 0;
  Saturator.Setup(4, 0.0, true, false);
  Saturator.EvenHarmonics = 0.7f;

  try {
    for (int32_t t = 0; t < kTaps; ++t) {
      for (ZVariableDelayLine& line : OffsetLines[t]) {
        Empty(line);
        if (rate >= 1.0) line.Reserve(Samples(kOffsetReserveSeconds, rate) + 2);
      }
      SizeLines(Lines[t], n);
      SizeLines(ShuffleLines[t], n);
      SizeAndZero(SaturatorStates[t], n);
      SizeAndZero(ShuffleSaturatorStates[t], n);
    }
    SizeAndZero(HighPassStates, n);
    SizeAndZero(LowPassStates, n);
    for (int32_t t = 0; t < kTaps; ++t) {
      SizeAndZero(FeedbackHighPassStates[t], n);
      SizeAndZero(FeedbackLowPassStates[t], n);
      SizeAndZero(ShuffleHighPassStates[t], n);
      SizeAndZero(ShuffleLowPassStates[t], n);
      const uint8_t wanted = rate >= 1.0 ? ReserveWanted(owner, t) : uint8_t(kReserveNone);
      TapReserve[t] = kReserveNone;
      for (int32_t c = 0; c < n; ++c) {
        for (ZVariableDelayLine* line : {&Lines[t][c], &ShuffleLines[t][c]}) {
          Empty(*line);
          line->TransitionLength = transition;
          if (!(rate >= 1.0)) continue;
          // Empty lines lose nothing: storage beyond what the tap reaches now goes back.
          const int32_t floats = ReserveFloats(wanted, line != &Lines[t][c], rate);
          if (line->Capacity > CapacityFor(floats)) line->Free();
          line->Reserve(floats);
        }
      }
      TapReserve[t] = wanted;
    }
  } catch (const std::bad_alloc&) {
    throw ZException("Not enough memory for the delay lines.");
  }
  ChannelCount = n;
  ++Changes;
}

bool ZDelayProcessState::Grow(ZDelay& owner) {
  const double rate = owner.GetSampleRate();
  if (!(rate >= 1.0)) return false;
  bool grew = false;
  try {
    for (int32_t t = 0; t < kTaps; ++t) {
      const uint8_t wanted = ReserveWanted(owner, t);
      if (wanted <= TapReserve[t]) continue;
      // Reserve keeps a line's samples and indexes: an echo under way goes on.
      ReserveLines(Lines[t], ReserveFloats(wanted, false, rate));
      ReserveLines(ShuffleLines[t], ReserveFloats(wanted, true, rate));
      TapReserve[t] = wanted;
      grew = true;
    }
  } catch (const std::bad_alloc&) {
    throw ZException("Not enough memory for the delay lines.");
  }
  if (grew) ++Changes;
  return grew;
}

ZDelayProcessState::Growth::~Growth() {
  for (float* piece : storage) ZVariableDelayLine::FreeStorage(piece);
}

std::unique_ptr<ZDelayProcessState::Growth> ZDelayProcessState::PrepareGrowth(const uint8_t* kinds, int32_t channels,
                                                                               double rate) {
  auto growth = std::make_unique<Growth>();
  growth->channels = std::max(channels, 0);
  growth->rate = rate;
  try {
    const size_t pieces = size_t(kTaps) * 2 * size_t(growth->channels);
    growth->storage.assign(pieces, nullptr);
    growth->capacity.assign(pieces, 0);
    if (!(rate >= 1.0)) return growth;
    for (int32_t t = 0; t < kTaps; ++t) {
      growth->kinds[t] = kinds[t];
      if (kinds[t] == kReserveNone) continue;
      for (int32_t line = 0; line < 2; ++line) {
        const int32_t floats = ReserveFloats(kinds[t], line == 1, rate);
        for (int32_t c = 0; c < growth->channels; ++c) {
          const size_t k = (size_t(t) * 2 + size_t(line)) * size_t(growth->channels) + size_t(c);
          growth->storage[k] = ZVariableDelayLine::AllocateStorage(floats, growth->capacity[k]);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    throw ZException("Not enough memory for the delay lines.");
  }
  return growth;
}

bool ZDelayProcessState::AdoptGrowth(Growth& growth, double rate) {
  if (growth.channels != ChannelCount || growth.rate != rate) return false;
  bool grew = false;
  for (int32_t t = 0; t < kTaps; ++t) {
    if (growth.kinds[t] <= TapReserve[t]) continue;
    for (int32_t line = 0; line < 2; ++line) {
      LineArray& lines = line == 0 ? Lines[t] : ShuffleLines[t];
      for (int32_t c = 0; c < growth.channels && c < lines.Count(); ++c) {
        const size_t k = (size_t(t) * 2 + size_t(line)) * size_t(growth.channels) + size_t(c);
        growth.storage[k] = lines[c].AdoptStorage(growth.storage[k], growth.capacity[k]);
      }
    }
    TapReserve[t] = growth.kinds[t];
    grew = true;
  }
  if (grew) ++Changes;
  return true;
}

void ZDelayProcessState::EmptyTap(int32_t tap) {
  const int32_t n = ChannelCount;
  bool changed = false;
  for (LineArray* lines : {&Lines[tap], &ShuffleLines[tap]}) {
    const int32_t count = std::min(n, lines->Count());
    for (int32_t c = 0; c < count; ++c) {
      changed |= !IsEmpty((*lines)[c]);
      Empty((*lines)[c]);
    }
  }
  if (changed) ++Changes;
}

bool ZDelayProcessState::TapsUnchanged(ZDelay& owner) const {
  const int32_t n = owner.GetChannelCount();
  if (n < 1) return false;
  const double rate = owner.GetSampleRate();
  for (int32_t t = 0; t < kTaps; ++t) {
    ZDelay::ZTap& tap = owner.Taps[t];
    if (!tap.Panel.IsOn()) return false;
    if (n != 2) continue;
    const OffsetMemo& memo = offsetMemo_[t];
    if (!(memo.Matches(tap.LeftOffset.GetProcessing(), tap.RightOffset.GetProcessing(), rate) && OffsetsSet[t] &&
          OffsetUnchanged(OffsetLines[t][0], memo.lengths[0]) && OffsetUnchanged(OffsetLines[t][1], memo.lengths[1])))
      return false;
  }
  return true;
}

void ZDelayProcessState::UpdateTaps(ZDelay& owner) {
  ++Changes;
  // Both taps on, their offset lines as the offsets give them: only the switches to copy.
  if (TapsUnchanged(owner)) {
    TapOn[0] = TapOn[1] = 1;
    return;
  }
  UpdateTapLines(owner);
}

void ZDelayProcessState::UpdateTapLines(ZDelay& owner) {
  const int32_t n = owner.GetChannelCount();
  const double rate = owner.GetSampleRate();
  for (int32_t t = 0; t < kTaps; ++t) {
    ZDelay::ZTap& tap = owner.Taps[t];
    TapOn[t] = tap.Panel.IsOn() ? 1 : 0;
    if (n < 1) continue;
    if (!TapOn[t]) {
      const int32_t lines = std::min(n, ChannelCount);
      EmptyLines(Lines[t].begin(), lines);
      EmptyLines(ShuffleLines[t].begin(), lines);
    }
    if (n != 2) continue;
    OffsetsSet[t] = 1;
    const double left = tap.LeftOffset.GetProcessing(), right = tap.RightOffset.GetProcessing();
    const OffsetMemo& memo = offsetMemo_[t];
    if (!memo.Matches(left, right, rate)) SetOffsetMemo(t, left, right, rate);
    for (int32_t side = 0; side < 2; ++side)
      if (!OffsetUnchanged(OffsetLines[t][side], memo.lengths[side]))
        SetOffsetLength(OffsetLines[t][side], memo.lengths[side]);
  }
}

void ZDelayProcessState::SetOffsetMemo(int32_t t, double leftSeconds, double rightSeconds, double rate) {
  // A positive offset delays its own channel; a negative one delays the other.
  const double left = std::rint(leftSeconds * rate);
  const double right = std::rint(rate * rightSeconds);
  const double leftLength = std::max(0.0, left + std::max(0.0, -right));
  const double rightLength = std::max(0.0, right + std::max(0.0, -left));
  auto toLength = [](double x) { return x >= double(INT32_MAX) ? INT32_MAX : int32_t(x); };
  offsetMemo_[t] = {leftSeconds, rightSeconds, rate, {toLength(leftLength), toLength(rightLength)}};
}

void ZDelayProcessState::ShuffleSplit(double q, int32_t length, int32_t& main, int32_t& shuffle) {
  const int64_t total = 2 * int64_t(length);
  const double s = (kC1 * q + kC0) + (kC3 * q + kC2) * (q * q);
  const double b = std::rint(s * double(total));
  // An infinite share of a length of 0 is not a number: the shortest split then.
  int64_t first = std::isnan(b) ? 1 : b >= double(INT32_MAX) ? INT32_MAX : b <= double(INT32_MIN) ? INT32_MIN : int64_t(b);
  if (first < 2) first = 1;
  int64_t second = total - first;
  if (second < 2) second = 1;
  main = int32_t(first);
  shuffle = int32_t(std::min<int64_t>(second, INT32_MAX));
}

void ZDelayProcessState::SetTapLength(ZDelay& owner, int32_t algorithm, int32_t tap, int32_t length) {
  const double q = owner.Taps[tap].Shuffle.GetProcessing();
  const int32_t n = std::min(owner.GetChannelCount(), ChannelCount);
  if (std::fabs(q) >= kShuffleOff) {
    SetShuffledTapLength(algorithm, tap, length, q, n);
    return;
  }
  ShuffleActive[tap] = 0;
  const int32_t len = length < 2 ? 1 : length;
  ZVariableDelayLine* main = Lines[tap].begin();
  if (LinesUnchanged(main, n, algorithm, len)) return;
  SetLengths(main, n, algorithm, len);
  ++Changes;
}

void ZDelayProcessState::SetShuffledTapLength(int32_t algorithm, int32_t tap, int32_t length, double q, int32_t n) {
  ShuffleActive[tap] = 1;
  if (n < 1) return;
  ShuffleMemo& memo = shuffleMemo_[tap];
  if (!(q == memo.q && length == memo.length)) {
    memo.q = q;
    memo.length = length;
    ShuffleSplit(q, length, memo.main, memo.shuffle);
  }
  ZVariableDelayLine* main = Lines[tap].begin();
  ZVariableDelayLine* shuffle = ShuffleLines[tap].begin();
  if (!LinesUnchanged(main, n, algorithm, memo.main)) {
    SetLengths(main, n, algorithm, memo.main);
    ++Changes;
  }
  if (!LinesUnchanged(shuffle, n, algorithm, memo.shuffle)) {
    SetLengths(shuffle, n, algorithm, memo.shuffle);
    ++Changes;
  }
}

bool ZDelayProcessState::TapLinesSettled(int32_t algorithm, int32_t tap, int32_t length) const {
  const int32_t n = ChannelCount;
  const int32_t mode = LineMode(algorithm);
  auto settled = [n, mode](const LineArray& lines, int32_t len) {
    if (lines.Count() < n) return false;
    for (int32_t c = 0; c < n; ++c)
      if (lines[c].Counter > 0 || !Unchanged(lines[c], mode, len)) return false;
    return true;
  };
  if (!ShuffleActive[tap]) return settled(Lines[tap], length < 2 ? 1 : length);
  const ShuffleMemo& memo = shuffleMemo_[tap];
  return memo.length == length && settled(Lines[tap], memo.main) && settled(ShuffleLines[tap], memo.shuffle);
}

int32_t ZDelayProcessState::TotalTapLength(int32_t tap) const {
  int64_t total = 0;
  if (Lines[tap].Count() > 0) total += Lines[tap][0].Length;
  if (ShuffleActive[tap] && ShuffleLines[tap].Count() > 0) total += ShuffleLines[tap][0].Length;
  return total > INT32_MAX ? INT32_MAX : int32_t(total);
}

bool ZDelayProcessState::StepFreeze(int32_t t, bool on, double rate) {
  if (on) {
    if (!FreezeActive[t]) {
      FreezeActive[t] = 1;
      FreezeFade[t] = 0.0f;
      FreezeFadeStep[t] = float(100.0 / rate);
      return true;
    }
    if (FreezeFadeStep[t] < 0.0f) {
      FreezeFadeStep[t] = float(100.0 / rate);
      return true;
    }
    return false;
  }
  if (!FreezeActive[t]) return false;
  // The fade out ends in a later block: each block looks at where it got to.
  if (double(FreezeFade[t]) - 1e-10 > 0.0) FreezeFadeStep[t] = float(-100.0 / rate);
  else FreezeActive[t] = 0;
  return true;
}

void ZDelayProcessState::FadeAndClear(ZVariableDelayLine& line, int32_t n) {
  const int32_t size = line.Size;
  if (size <= 0 || !line.Buffer) return;
  const int32_t mask = size - 1;
  const int32_t r = line.ReadIndex;
  const int32_t m = std::min(n, size);
  for (int32_t i = 0; i < m; ++i) {
    float& v = line.Buffer[(r + i) & mask];
    v = v * float(1.0 - double(i) / double(m));
  }
  if (size > n)
    for (int32_t i = m; i < size; ++i) line.Buffer[(r + i) & mask] = 0.0f;
}

bool ZDelayProcessState::StepSilence(int32_t t, bool on, int32_t count, double rate, bool fade) {
  const bool changed = on != (SilenceWasOn[t] != 0);
  SilenceWasOn[t] = on ? 1 : 0;
  if (!changed || !on || !fade) return changed;
  // Silence coming on: the echo on its way fades over at most 10 ms, the rest goes.
  const int32_t n = std::min(count, int32_t(std::rint(0.01 * rate)));
  const int32_t lines = std::min(ChannelCount, Lines[t].Count());
  for (int32_t c = 0; c < lines; ++c) FadeAndClear(Lines[t][c], n);
  return true;
}

void ZDelayProcessState::SetBandPass(double low, double high, double resonance, double rate, int32_t mode) {
  // A frequency that is not a finite number switches its half off.
  LowPassActive = (std::isfinite(high) && high <= 0.499 * rate && high <= 19999.0) ? 1 : 0;
  HighPassActive = (std::isfinite(low) && low <= 0.499 * rate && low >= 21.0) ? 1 : 0;
  if (mode == 0) FilterInFeedback = 0;
  else if (mode == 1) FilterInFeedback = 1;
  if (!LowPassActive && !HighPassActive) {
    FilterInFeedback = 0;
    return;
  }
  const double q = double(float(0.8 * resonance + 0.1));
  if (LowPassActive) InputLowPass.Setup(ZBiquadFilter::kLowPass, high, rate, q, 0.0);
  if (HighPassActive) InputHighPass.Setup(ZBiquadFilter::kHighPass, low, rate, q, 0.0);
}

namespace {

// One biquad section over a block of floats through the filter kernel, its history in the
// state's four doubles (the same order as the kernel's). in and out may be the same buffer.
void Biquad(ZBiquadFilter& f, ZDelayFilterState& state, const float* in, float* out, int32_t count) {
  BiquadState h{state.y1, state.x1, state.y2, state.x2};
  BiquadFloat(&f, &h, in, out, count);
  state = {h.y1, h.x1, h.y2, h.x2};
}

} // namespace

void ZDelayProcessState::FilterInput(int32_t c, const float* in, float* out, int32_t count) {
  if (LowPassActive) {
    Biquad(InputLowPass, LowPassStates[c], in, out, count);
    in = out;
  }
  if (HighPassActive) Biquad(InputHighPass, HighPassStates[c], in, out, count);
  else if (!LowPassActive && in != out) std::memcpy(out, in, sizeof(float) * size_t(count));
}
