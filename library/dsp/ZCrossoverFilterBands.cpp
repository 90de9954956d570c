// The band chains of the IIR crossover.
#include "library/dsp/ZCrossoverFilter.h"
#include "library/dsp/ZCrossoverState.h"
#include "library/kernels/ZVectorMaps.h"

#include <cstring>

namespace {

// The stages of a chain and their histories, gathered on the stack and run as one
// cascade. A chain longer than the list (only beyond six bands) runs in pieces: the
// first piece from the input to the output, the rest in place.
class StageList {
public:
  static constexpr int kRoom = ZCrossoverState::kInlineRecords;

  StageList(const float* input, float* output, int32_t length) : input_(input), output_(output), length_(length) {}

  // Every stage in use of `chain`, with the histories of `record`.
  void Add(ZCrossoverSplit& chain, ZCrossoverStateRecord& record) {
    const int32_t n = chain.SectionCount < 5 ? chain.SectionCount : 5;
    for (int32_t s = 0; s < n; ++s) {
      if (count_ == kRoom) Flush();
      stages_[count_] = &chain.Sections[s];
      histories_[count_] = &record.Stages[s];
      ++count_;
    }
  }

  void Flush() {
    ProcessFilterCascadeIndirect(stages_, histories_, count_, input_, output_, length_, true);
    input_ = output_;
    count_ = 0;
  }

private:
  ZBiquadFilter* stages_[kRoom];
  BiquadState* histories_[kRoom];
  int count_ = 0;
  const float* input_;
  float* output_;
  int32_t length_;
};

enum class Compensation { kWith, kWithout };

bool Representable(const ZCrossoverFilter& c, int32_t band, int32_t slope) {
  const int32_t n = c.BandCount;
  if (n < 2 || n > ZCrossoverState::kMaxBands || band < 0 || band >= n) return false;
  if (c.HighPassSplits.Count() < n - 1 || c.LowPassSplits.Count() < n - 1) return false;
  return slope < 2 || c.AllPassSplits.Count() >= n - 2;
}

void Chain(ZCrossoverFilter& c, ZCrossoverState& state, int32_t a, const float* input, float* output,
           int32_t length, Compensation compensation) {
  if (length <= 0) return;
  const int32_t slope = c.Slope < 0 ? 0 : c.Slope > 7 ? 7 : c.Slope;
  if (!Representable(c, a, slope)) {
    if (input != output) std::memmove(output, input, size_t(length) * sizeof(float));
    return;
  }
  const int32_t n = c.BandCount;
  state.SetBandCount(n);
  StageList list(input, output, length);
  if (slope < 2) {
    for (int32_t j = 0; j < a; ++j) list.Add(c.HighPassSplits[j], state.Record(a, 0, j));
    if (a < n - 1) list.Add(c.LowPassSplits[a], state.Record(a, 2, 0));
  } else {
    const bool twice = slope >= 3;
    if (compensation == Compensation::kWith) {
      for (int32_t j = 0; j + 2 <= a; ++j) list.Add(c.AllPassSplits[j], state.Record(a, 1, j));
    }
    if (a > 0) {
      list.Add(c.HighPassSplits[a - 1], state.Record(a, 0, 0));
      if (twice) list.Add(c.HighPassSplits[a - 1], state.Record(a, 0, 1));
    }
    for (int32_t e = a; e <= n - 2; ++e) {
      list.Add(c.LowPassSplits[e], state.Record(a, 2, e));
      if (twice) list.Add(c.LowPassSplits[e], state.Record(a, 3, e));
    }
  }
  list.Flush();
  // Second-order Linkwitz-Riley: adjacent bands are in antiphase at their split.
  if (slope == 2 && (a & 1)) NegateInPlace(output, length);
}

} // namespace

void ZCrossoverFilter::ProcessBand(ZCrossoverState& state, int32_t band, const float* input, float* output,
                                   int32_t length) {
  Chain(*this, state, band, input, output, length, Compensation::kWith);
}

void ZCrossoverFilter::ProcessBandUncompensated(ZCrossoverState& state, int32_t band, const float* input,
                                                float* output, int32_t length) {
  Chain(*this, state, band, input, output, length, Compensation::kWithout);
}

void ZCrossoverFilter::ProcessBandSequential(ZCrossoverState& state, int32_t a, const float* input, float* output,
                                             int32_t length) {
  if (length <= 0) return;
  const int32_t slope = Slope < 0 ? 0 : Slope > 7 ? 7 : Slope;
  if (!Representable(*this, a, slope)) {
    if (input != output) std::memmove(output, input, size_t(length) * sizeof(float));
    return;
  }
  const int32_t n = BandCount;
  state.SetBandCount(n);
  // Grown only: a shorter block keeps the storage.
  if (state.Residual.Count() < length) state.Residual.SetCount(length);
  float* residual = state.Residual.Items();

  if (slope < 2) {
    // The high-passes accumulate in the residual from band to band.
    const float* r = input;
    if (a >= 1) {
      StageList high(a == 1 ? input : residual, residual, length);
      high.Add(HighPassSplits[a - 1], state.Record(a - 1, 0, 0));
      high.Flush();
      r = residual;
    }
    StageList low(r, output, length);
    if (a < n - 1) low.Add(LowPassSplits[a], state.Record(a, 2, 0));
    low.Flush();
    return;
  }

  // The all-passes of the splits below the band accumulate in the residual.
  if (a >= 2) {
    StageList all(a == 2 ? input : residual, residual, length);
    all.Add(AllPassSplits[a - 2], state.Record(a, 1, a - 2));
    all.Flush();
  }
  const bool twice = slope >= 3;
  StageList list(a >= 2 ? residual : input, output, length);
  if (a > 0) {
    list.Add(HighPassSplits[a - 1], state.Record(a, 0, 0));
    if (twice) list.Add(HighPassSplits[a - 1], state.Record(a, 0, 1));
  }
  for (int32_t e = a; e <= n - 2; ++e) {
    list.Add(LowPassSplits[e], state.Record(a, 2, e));
    if (twice) list.Add(LowPassSplits[e], state.Record(a, 3, e));
  }
  list.Flush();
  if (slope == 2 && (a & 1)) NegateInPlace(output, length);
}

void ZCrossoverFilter::ProcessAllPass(ZCrossoverState& state, int32_t a, const float* input, float* output,
                                      int32_t length) {
  if (length <= 0) return;
  const int32_t slope = Slope < 0 ? 0 : Slope > 7 ? 7 : Slope;
  const int32_t n = BandCount;
  const bool usable = slope >= 2 && a >= 0 && a < n && n <= ZCrossoverState::kMaxBands &&
                      AllPassSplits.Count() >= n - 1;
  if (!usable) {
    if (input != output) std::memmove(output, input, size_t(length) * sizeof(float));
    return;
  }
  state.SetBandCount(n);
  StageList list(input, output, length);
  for (int32_t j = 0; j + 1 < n; ++j) list.Add(AllPassSplits[j], state.Record(a, 1, j));
  list.Flush();
}
