// The level-detector side of ZMeterSource: blocks of the owner's block length, their
// per-channel peak levels, the running level and the history of block levels.

#include "plugin/modulation/ZMeterPanel.h"

#include "library/core/string/ZValueTexts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A time constant of 100 gives a decay of exp(-0.1), about 0.905, and a complement of 0.095. Near
// zero the division is avoided: the decay is 0 and the complement 1, so nothing of the past is
// kept.
void DecayPair(double c, double& complement, double& decay) {
  decay = std::fabs(0.1 * c) >= 1e-10 ? std::exp(-10.0 / c) : 0.0;
  complement = 1.0 - decay;
}

// Turns the ring so that the entry at the write index lands on n, keeping the cyclic order. A
// negative n changes nothing; an n at or past the end, which includes any n for an empty ring,
// frees it, so the modulo below never sees a length of 0.
void RotateRing(std::vector<float>& ring, int32_t& index, int32_t n) {
  const int32_t length = int32_t(ring.size());
  if (n < 0) return;
  if (n >= length) {
    ring.clear();
    ring.shrink_to_fit();
    index = 0;
    return;
  }
  const int32_t previous = index >= 0 && index < length ? index : 0;
  // With length 8, index 2 and n = 5 this is (8 + 2 - 5) % 8 = 5: rotating left by 5 takes entry 2
  // to place 5.
  const int32_t moved = (length + previous - n) % length;
  std::rotate(ring.begin(), ring.begin() + moved, ring.end());
  index = n;
}

} // namespace

int32_t ZMeterSource::OwnerBlockLength() const {
  const int32_t length = Owner ? Owner->GetBlockLength() : BlockLength;
  return std::max(length, 1);
}

// Leaves the history empty, so ProcessBlock analyses each call whole until ResizeHistory gives it
// a length. Records that survive the resize keep their levels and maxima; Reset clears those.
void ZMeterSource::SetUp(int32_t channels, double c) {
  Channels = std::max(channels, 0);
  TimeConstant = c;
  Rate = c;
  DecayPair(c, Smoothing[0], Smoothing[1]);
  Length = int32_t(2.0 * c);
  History.clear();
  History.shrink_to_fit();
  WritePosition = 0;
  BlockPosition = 0;
  BlockLength = OwnerBlockLength();
  Peaks.resize(size_t(Channels));
  Squares.assign(size_t(Channels), 0.0);
  for (Peak& p : Peaks) {
    p.Complement = Smoothing[0];
    p.Decay = Smoothing[1];
    p.HoldSamples = Length;
    p.Ring.clear();
    p.RingIndex = 0;
  }
  // Everything the block path touches is sized here.
  reserved_ = std::max({BlockLength, PreparedBlockSize, 1});
  // The copies hold a whole call of up to reserved_ samples, the blocks exactly one block.
  // ProcessBlock takes its limit from the size of the latter.
  copies_.assign(size_t(Channels), std::vector<float>(size_t(reserved_), 0.0f));
  blocks_.assign(size_t(Channels), std::vector<float>(size_t(BlockLength), 0.0f));
  pointers_.assign(size_t(Channels), nullptr);
  cursors_.assign(size_t(Channels), nullptr);
  blockPointers_.assign(size_t(Channels), nullptr);
}

void ZMeterSource::Reset() {
  MeanSquare = 0.0;
  CurrentValue = 0.0;
  RunningMaximum = ResetValue;
  for (Peak& p : Peaks) {
    p.MeanSquare = 0.0;
    p.Value = 0.0;
    p.Maximum = ResetValue;
  }
}

void ZMeterSource::FillHistory() {
  std::fill(History.begin(), History.end(), ResetValue);
  WritePosition = 0;
  for (Peak& p : Peaks) {
    std::fill(p.Ring.begin(), p.Ring.end(), ResetValue);
    p.RingIndex = 0;
  }
}

// The one index applies to the history and each ring, and a ring too short for it is freed. A
// partly filled block is dropped, so the next one starts at its first sample.
void ZMeterSource::SetDelay(int32_t n) {
  RotateRing(History, WritePosition, n);
  for (Peak& p : Peaks) RotateRing(p.Ring, p.RingIndex, n);
  BlockPosition = 0;
  HistoryChanged = false;
}

// Collects one pointer per channel; the last channel sets off the analysis, so it has to come
// last. Its count is used for all channels, which must therefore deliver equally many samples.
void ZMeterSource::ProcessChannel(int32_t index, const float* samples, int32_t count) {
  if (index < 0 || index >= Channels || count < 1) return;
  // A call longer than the reserved copy keeps the caller's pointer: the caller's
  // buffers outlive the channel calls of one block.
  if (samples && count <= reserved_) {
    std::memcpy(copies_[size_t(index)].data(), samples, size_t(count) * sizeof(float));
    pointers_[size_t(index)] = copies_[size_t(index)].data();
  } else {
    pointers_[size_t(index)] = samples;
  }
  if (index != Channels - 1) return;
  // When every channel is null the block still runs, so silence moves the history on as well.
  bool any = false;
  for (const float* p : pointers_) any = any || p;
  ProcessBlock(any ? pointers_.data() : nullptr, count, Channels);
  // A channel left out of the next call then counts as missing instead of repeating these samples.
  std::fill(pointers_.begin(), pointers_.end(), nullptr);
}

void ZMeterSource::ProcessBlock(const float* const* blocks, int32_t count, int32_t channels) {
  if (History.empty()) {
    AnalyseBlock(blocks, count, channels);
    return;
  }
  // The owner's block length may have grown since SetUp; the size of the reserved blocks keeps the
  // copies within bounds.
  const int32_t length = std::min(OwnerBlockLength(), int32_t(blocks_.empty() ? 0 : blocks_[0].size()));
  const int32_t n = std::min(channels, Channels);
  if (length < 1 || n < 1) return;
  for (int32_t c = 0; c < n; ++c) {
    cursors_[size_t(c)] = blocks ? blocks[c] : nullptr;
    blockPointers_[size_t(c)] = blocks_[size_t(c)].data();
  }
  // Needed when the owner's block length has shrunk below the samples already gathered.
  if (BlockPosition >= length) BlockPosition = 0;
  // With blocks of 256, a call of 600 from position 0 is taken as 256 + 256 + 88: two history
  // entries, and 88 samples wait for the next call.
  while (count > 0) {
    const int32_t a = std::max(1, std::min(count, length - BlockPosition));
    for (int32_t c = 0; c < n; ++c) {
      float* to = blockPointers_[size_t(c)] + BlockPosition;
      if (const float* from = cursors_[size_t(c)]) {
        std::memcpy(to, from, size_t(a) * sizeof(float));
        cursors_[size_t(c)] = from + a;
      } else {
        std::fill(to, to + a, ResetValue);
      }
    }
    BlockPosition += a;
    if (BlockPosition >= length) {
      // The analysis has to come first: AppendHistory stores the level it has just set.
      AnalyseBlock(blockPointers_.data(), length, n);
      AppendHistory();
      BlockPosition = 0;
    }
    count -= a;
  }
}

ZString ZMeterSource::FormatLevel(double x, bool decibels) const {
  return decibels ? FormatGain(x) : ZString::Double(x, 3);
}

// In ring mode the entries are first put in order of age, so that write index 0 stands on the
// oldest and is the next to be overwritten.
void ZMeterSource::ResizeHistory(int32_t n) {
  n = std::max(n, 0);
  if (Owner && Owner->IsLinearHistory()) {
    if (WritePosition >= n) WritePosition = 0;
    History.resize(size_t(n), ResetValue);
    return;
  }
  const int32_t length = int32_t(History.size());
  if (length > 0 && WritePosition > 0 && WritePosition < length)
    std::rotate(History.begin(), History.begin() + WritePosition, History.end());
  WritePosition = 0;
  // Oldest first now: the oldest side is the front.
  std::reverse(History.begin(), History.end());
  // Reversed, the oldest entries are at the end, where resize cuts or adds. From 3 4 5 6, oldest
  // first, a length of 2 leaves 5 6, and a length of 6 puts two reset values before the 3.
  History.resize(size_t(n), ResetValue);
  std::reverse(History.begin(), History.end());
}

double ZMeterSource::GetRms() const { return std::sqrt(MeanSquare); }

// With channel records the result is their largest value; CurrentValue counts only when there are
// none.
double ZMeterSource::GetValue() const {
  double value = Peaks.empty() ? CurrentValue : -1.0;
  for (int32_t i = 0; i < int32_t(Peaks.size()); ++i) value = std::max(value, GetChannelValue(i));
  return value;
}

void ZMeterSource::GetHistory(ZAlignedArray<float>& out, int32_t& index) const {
  const int32_t n = int32_t(History.size());
  out.SetCount(n);
  if (n > 0) std::copy(History.begin(), History.end(), out.Items());
  if (Owner && Owner->IsLinearHistory()) {
    // Const for the source, but it does change the owner, which keeps the write index in linear
    // mode.
    Owner->SetHistoryWriteIndex(WritePosition);
    index = 0;
  } else {
    index = WritePosition;
  }
}

// -1 marks a channel that does not exist, as a root is never negative.
double ZMeterSource::GetChannelRms(int32_t i) const {
  return i >= 0 && i < int32_t(Peaks.size()) ? std::sqrt(Peaks[size_t(i)].MeanSquare) : -1.0;
}

double ZMeterSource::GetChannelValue(int32_t i) const {
  return i >= 0 && i < int32_t(Peaks.size()) ? Peaks[size_t(i)].Value : -1.0;
}

double ZMeterSource::GetChannelMaximum(int32_t i) const {
  return i >= 0 && i < int32_t(Peaks.size()) ? Peaks[size_t(i)].Maximum : -1.0;
}

// Stored as a square, so GetRms returns the magnitude of x. The maximum only rises here; Reset
// brings it down.
void ZMeterSource::SetLevel(double x) {
  MeanSquare = x * x;
  RunningMaximum = std::max(RunningMaximum, x);
}

// Channel peaks of 0.2 and 0.6 give a running level of 0.6, not a mean. Without channels the level
// becomes 0, and records past `channels` keep their old levels.
void ZMeterSource::AnalyseBlock(const float* const* blocks, int32_t count, int32_t channels) {
  const int32_t n = std::min(channels, int32_t(Peaks.size()));
  double largest = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double level = ChannelBlockLevel(i, blocks ? blocks[i] : nullptr, count);
    SetChannelLevel(i, level);
    largest = std::max(largest, level);
  }
  SetLevel(largest);
}

void ZMeterSource::AppendHistory() {
  const int32_t length = int32_t(History.size());
  if (length > 0) {
    if (WritePosition < 0 || WritePosition >= length) WritePosition = 0;
    // Position is virtual, so the entry is already in display units: a level of 0.1 is stored as
    // 0.75 by the decibel source and as 0.1 by a linear one.
    History[size_t(WritePosition)] = float(Position(GetRms()));
    WritePosition = (WritePosition + 1) % length;
  }
  HistoryChanged = false;
}

double ZMeterSource::ChannelBlockLevel(int32_t, const float* block, int32_t count) const {
  if (!block || count < 1) return 0.0;
  float largest = 0.0f;
  // The order of the arguments matters: a NaN sample compares false and leaves the largest value
  // as it was.
  for (int32_t k = 0; k < count; ++k) largest = std::max(largest, std::fabs(block[k]));
  return double(largest);
}

// The square is what GetChannelRms takes the root of, giving back the magnitude of x.
void ZMeterSource::SetChannelLevel(int32_t i, double x) {
  if (i >= 0 && i < int32_t(Peaks.size())) Peaks[size_t(i)].MeanSquare = x * x;
  RunningMaximum = std::max(RunningMaximum, x);
}
