/*
 * Measures audio levels and keeps them for meter and history displays. A panel builds a source and
 * its items in Create, passes their ownership to a display in Attach, and then reaches them
 * through plain pointers until Forget clears these. Incoming audio updates smoothed squares and
 * held peaks or, in the two-curve history source, the extent of the latest block. Advance turns
 * the current level into a display position and writes it into a ring, which CopyHistory hands out
 * unrotated together with its write position.
 */
#include "plugin/modulation/ZMeterPanel.h"

#include "plugin/modulation/ZLevelHistoryDisplay.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Keeps the logarithms finite on silence: 1e-20 corresponds to -400 dB, where 0 would give minus
// infinity.
constexpr double kFloor = 1e-20;

// d = exp(-10 / rate), or 0 for a rate too small to smooth over.
void SetSmoothing(double (&pair)[2], double rate) {
  // At a rate of 48000, d is about 0.99979. The two weights add up to 1, so a constant input
  // settles at its own square; a rate near zero gives 0 and avoids the division.
  const double d = std::fabs(0.1 * rate) >= 1e-10 ? std::exp(-10.0 / rate) : 0.0;
  pair[0] = 1.0 - d;
  pair[1] = d;
}

// The position is the next slot to write and wraps at the end: in a ring of four, 3 is followed by
// 0. A position outside the ring, possible after it was shortened, restarts at 0.
void Append(std::vector<float>& history, int32_t& position, float value) {
  if (history.empty()) return;
  if (position < 0 || position >= int32_t(history.size())) position = 0;
  history[size_t(position)] = value;
  position = (position + 1) % int32_t(history.size());
}

// The ring into `out` as it stands; its write position, or 0 without a ring.
int32_t CopyRing(const std::vector<float>* ring, int32_t position, ZAlignedArray<float>& out) {
  const int32_t n = ring ? int32_t(ring->size()) : 0;
  out.SetCount(n);
  if (n == 0) return 0;
  std::copy(ring->begin(), ring->end(), &out[0]);
  return position >= 0 && position < n ? position : 0;
}

} // namespace

ZMeterSource::ZMeterSource() = default;
ZMeterSource::~ZMeterSource() = default;

void ZMeterSource::Setup(int32_t channels, double rate) {
  Channels = std::max(channels, 0);
  Rate = rate;
  SetSmoothing(Smoothing, rate);
  Length = int32_t(2.0 * rate);
  if (WritePosition > 0) {
    // Clearing leaves the ring with length zero, so Advance records nothing until SetHistoryLength
    // sizes it again.
    History.clear();
    History.shrink_to_fit();
    WritePosition = 0;
  }
  // Both arrays get exactly Channels entries, which the channel check in PushSamples relies on.
  Peaks.assign(size_t(Channels), Peak());
  Squares.assign(size_t(Channels), 0.0);
}

void ZMeterSource::PushSamples(int32_t channel, const float* samples, int32_t count) {
  if (channel < 0 || channel >= Channels || !samples || count <= 0) return;
  double square = Squares[size_t(channel)];
  double peak = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    const double x = std::fabs(double(samples[i]));
    square = Smoothing[0] * x * x + Smoothing[1] * square;
    peak = std::max(peak, x);
  }
  Squares[size_t(channel)] = square;
  // The block's peak is entered once, with count letting decay and hold advance by the whole
  // block; PushLevels enters its values one by one.
  UpdatePeak(channel, peak, count);
}

void ZMeterSource::PushLevels(int32_t channels, const float* const* data, int32_t count) {
  if (!data || count <= 0) return;
  const int32_t n = std::min(channels, Channels);
  for (int32_t c = 0; c < n; ++c) {
    if (!data[c]) continue;
    for (int32_t i = 0; i < count; ++i) UpdatePeak(c, double(data[c][i]), 1);
  }
}

double ZMeterSource::UpdatePeak(int32_t channel, double x, int32_t n) {
  if (channel < 0 || channel >= int32_t(Peaks.size())) return x;
  Peak& p = Peaks[size_t(channel)];
  p.Maximum = std::max(p.Maximum, x);
  // Raising the base to the power n applies the decay of n samples in one step.
  p.DecayingSquare = std::max(x * x, std::pow(p.DecayBase, n) * p.DecayingSquare);
  p.HoldCounter += n;
  // A held peak gives way to a higher one at once. After HoldLength samples it is replaced by the
  // current value, even a lower one.
  if (x > p.Held || p.HoldCounter >= p.HoldLength) {
    p.Held = x;
    p.HoldCounter = 0;
  }
  return x;
}

// Entries added by growth start at ResetValue; a call with the same length keeps what was
// recorded.
void ZMeterSource::SetHistoryLength(int32_t n) { History.resize(size_t(std::max(n, 0)), ResetValue); }

void ZMeterSource::Advance() {
  double level = 0.0;
  // The loudest channel decides; the root turns its smoothed square back into a level.
  for (double s : Squares) level = std::max(level, std::sqrt(s));
  Append(History, WritePosition, float(DisplayPosition(level, -40)));
}

int32_t ZMeterSource::CopyHistory(int32_t which, ZAlignedArray<float>& out) const {
  return CopyRing(which == 0 ? &History : nullptr, WritePosition, out);
}

double ZLevelMeterSource::Position(double x) const { return 1.0 + std::log(std::max(x, kFloor)) * kPositionScale; }

double ZLevelMeterSource::DisplayPosition(double x, int32_t lowest) const {
  const double s = double(lowest);
  if (s == 0.0) return 0.0;
  // With lowest = -40, level 1 gives 1, level 0.1 (-20 dB) gives 0.5 and level 0.01 gives 0.
  // Quieter levels come out negative, as there is no clamp.
  return (s - 20.0 * std::log10(std::max(x, kFloor))) / s;
}

ZLevelHistorySource::ZLevelHistorySource() = default;

void ZLevelHistorySource::Setup(int32_t channels, double rate) {
  const bool written = SecondWritePosition > 0;
  ZMeterSource::Setup(channels, rate);
  SetSmoothing(SecondSmoothing, rate);
  SecondLength = int32_t(2.0 * rate);
  if (written) {
    SecondHistory.clear();
    SecondHistory.shrink_to_fit();
    SecondWritePosition = 0;
  }
}

void ZLevelHistorySource::PushLevels(int32_t channels, const float* const* data, int32_t count) {
  double minimum = 0.0, maximum = 0.0;
  bool any = false;
  if (data && count > 0) {
    for (int32_t c = 0; c < channels; ++c) {
      if (!data[c]) continue;
      const auto [lo, hi] = std::minmax_element(data[c], data[c] + count);
      // The first channel with data sets both extremes. Starting from 0 instead would lose the
      // minimum of a block that lies wholly above zero, such as 0.0625 to 0.5. Without data both
      // stay 0.
      minimum = any ? std::min(minimum, double(*lo)) : double(*lo);
      maximum = any ? std::max(maximum, double(*hi)) : double(*hi);
      any = true;
    }
  }
  SetExtent(minimum, maximum, count);
}

void ZLevelHistorySource::SetExtent(double minimum, double maximum, int32_t /*count*/) {
  double first, second;
  if (minimum < 0.0) {
    first = -minimum;
    second = -maximum;
  } else {
    first = std::max(0.0, maximum);
    second = std::max(minimum, -maximum);
  }
  FirstSquare = first * first;
  SecondSquare = second * second;
}

double ZLevelHistorySource::FirstLevel() const { return std::sqrt(FirstSquare); }
double ZLevelHistorySource::SecondLevel() const { return std::sqrt(SecondSquare); }

void ZLevelHistorySource::SetHistoryLength(int32_t n) {
  ZMeterSource::SetHistoryLength(n);
  SecondHistory.resize(size_t(std::max(n, 0)), ResetValue);
}

int32_t ZLevelHistorySource::CopyHistory(int32_t which, ZAlignedArray<float>& out) const {
  if (which == 1) return CopyRing(&SecondHistory, SecondWritePosition, out);
  // The base answers 0 with the first ring and other numbers with an empty copy.
  return ZMeterSource::CopyHistory(which, out);
}

void ZLevelHistorySource::Advance() {
  Append(History, WritePosition, float(DisplayPosition(FirstLevel(), -40)));
  Append(SecondHistory, SecondWritePosition, float(DisplayPosition(SecondLevel(), -40)));
}

ZMeterPanel::ZMeterPanel() = default;
ZMeterPanel::~ZMeterPanel() = default;

void ZMeterPanel::Attach(ZMeterItemDisplay& display) {
  // Without Create, or on a second Attach, there is nothing to hand over and the present pointers
  // stay.
  if (!ownedSource_) return;
  // The plain pointers are taken first, because the moves into Adopt empty the owning ones.
  source_ = ownedSource_.get();
  item1_ = ownedItem1_.get();
  item2_ = ownedItem2_.get();
  display_ = &display;
  display.Adopt(std::move(ownedSource_), std::move(ownedItem1_), std::move(ownedItem2_));
  created_.store(true, std::memory_order_relaxed);
}

// Deletes nothing, since the display took ownership in Attach; this just drops the pointers.
void ZMeterPanel::Forget() {
  created_.store(false, std::memory_order_relaxed);
  source_ = nullptr;
  item1_ = item2_ = nullptr;
  display_ = nullptr;
}

void ZMeterPanel::SetActive(bool on) {
  if (!IsCreated()) return;
  const uint32_t bytes = on ? 0x010100u : 0u;
  // The mask keeps the lowest and highest bytes of Flags; the two middle bytes become 1 or 0.
  for (ZMeterDisplayItem* item : {item1_, item2_})
    if (item) item->Flags = (item->Flags & 0xFF0000FFu) | bytes;
}

void ZMeterPanel::SetHistoryWords(int32_t n) {
  if (!IsCreated() || !LastItem()) return;
  LastItem()->HistoryWords[0] = n;
  LastItem()->HistoryWords[1] = n;
}

void ZMeterPanel::SetHistoryMode(uint8_t mode) {
  if (IsCreated() && LastItem()) LastItem()->HistoryMode = mode;
}

void ZMeterPanel::SetFirstText(ZString text) {
  if (!IsCreated()) return;
  for (ZMeterDisplayItem* item : {item1_, item2_})
    if (item) item->FirstText = text;
}

void ZMeterPanel::SetSecondText(ZString text) {
  if (!IsCreated()) return;
  for (ZMeterDisplayItem* item : {item1_, item2_})
    if (item) item->SecondText = text;
}

void ZMeterPanel::SetItemFlags(uint32_t flags) {
  if (!IsCreated()) return;
  for (ZMeterDisplayItem* item : {item1_, item2_})
    if (item) item->Flags = flags;
}

// Belongs between Attach and Forget, because source_ is used directly.
void ZMeterPanel::FeedSamples(int32_t channel, const float* samples, int32_t count) {
  source_->PushSamples(channel, samples, count);
}

void ZMeterPanel::FeedConstant(int32_t channel, float value, int32_t count) {
  // A fixed stack buffer avoids an allocation for long runs; the last pass sends the remainder.
  float buffer[kConstantChunk];
  std::fill(buffer, buffer + kConstantChunk, value);
  while (count > 0) {
    const int32_t n = std::min(count, kConstantChunk);
    source_->PushSamples(channel, buffer, n);
    count -= n;
  }
}

void ZMeterPanel::FeedLevels(int32_t channels, const float* const* data, int32_t count) {
  source_->PushLevels(std::min(channels, display_->GetChannelLimit()), data, count);
}

void ZLevelMeterPanel::Create(ZMeterItemFactory& factory) {
  // The source comes first because the factory builds the items on a reference to it.
  ownedSource_ = std::make_unique<ZLevelMeterSource>();
  ownedItem1_ = factory.MakeMeterItem(*ownedSource_);
  ownedItem2_ = factory.MakeHistoryItem(*ownedSource_);
}

void ZLinearMeterPanel::Create(ZMeterItemFactory& factory) {
  ownedSource_ = std::make_unique<ZLinearMeterSource>();
  ownedItem1_ = factory.MakeMeterItem(*ownedSource_);
  ownedItem2_ = factory.MakeHistoryItem(*ownedSource_);
}

void ZHistoryPanel::Create(ZMeterItemFactory& /*factory*/) {
  auto source = std::make_unique<ZLevelHistorySource>();
  // The item needs the derived type, so the source stays in its own pointer until then. Moving
  // that pointer does not move the object, and the item's reference remains valid.
  ownedItem1_ = std::make_unique<ZLevelHistoryDisplay>(*source);
  // One item draws both curves, so the second place stays empty.
  ownedItem2_.reset();
  ownedSource_ = std::move(source);
}
