// The band chains of the IIR crossover.
#include "library/dsp/ZCrossoverFilter.h"
#include "library/dsp/ZCrossoverState.h"
#include "library/kernels/ZFilterCascadeKernels.h"
#include "library/kernels/ZFilterCascadeStereo.h"
#include "library/kernels/ZVectorMaps.h"

#include <cstring>

namespace {

// The stages of a chain and their histories, gathered on the stack and run as one
// cascade. A chain longer than the list (only beyond six bands) runs in pieces: the
// first piece from the input to the output, the rest in place.
class StageList {
public:
  static constexpr int kRoom = ZCrossoverState::kInlineRecords;

  // Adding stages only collects pointers, so a caller must end with Flush. The pointers have to
  // stay valid until then, which rules out a change of the state's band count after the first Add.
  StageList(const float* input, float* output, int32_t length) : input_(input), output_(output), length_(length) {}

  // Every stage in use of `chain`, with the histories of `record`.
  void Add(ZCrossoverSplit& chain, ZCrossoverStateRecord& record) {
    const int32_t n = chain.SectionCount < 5 ? chain.SectionCount : 5;
    for (int32_t s = 0; s < n; ++s) {
      // Flushes only when a further stage arrives, so a chain that exactly fills the list still
      // runs as one cascade.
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

// The stages of a chain gathered (at most kRoom) to run beside other chains; `over`
// when the chain is longer.
struct GatheredChain {
  // Enough for 48 dB/oct with three bands: band 0 has two splits of two sections, run twice, 8
  // stages. With four bands it has 12 and overflows.
  static constexpr int kRoom = 8;
  ZBiquadFilter* stages[kRoom];
  BiquadState* histories[kRoom];
  int count = 0;
  bool over = false;
  void Add(ZCrossoverSplit& chain, ZCrossoverStateRecord& record) {
    const int32_t n = chain.SectionCount < 5 ? chain.SectionCount : 5;
    for (int32_t s = 0; s < n; ++s) {
      if (count == kRoom) {
        // Nothing has been filtered yet, so the caller can drop this partial list and run the
        // chain through ProcessBand instead.
        over = true;
        return;
      }
      stages[count] = &chain.Sections[s];
      histories[count] = &record.Stages[s];
      ++count;
    }
  }
  void Flush() {}
};

enum class Compensation { kWith, kWithout };

// Guards the split indices AddChain and Sequential use, since BandCount is public and can disagree
// with the arrays. Band a reads all-passes up to a - 2, so with four bands the last one reads 0
// and 1, and n - 2 = 2 elements are enough.
bool Representable(const ZCrossoverFilter& c, int32_t band, int32_t slope) {
  const int32_t n = c.BandCount;
  if (n < 2 || n > ZCrossoverState::kMaxBands || band < 0 || band >= n) return false;
  if (c.HighPassSplits.Count() < n - 1 || c.LowPassSplits.Count() < n - 1) return false;
  return slope < 2 || c.AllPassSplits.Count() >= n - 2;
}

// The stages of band a's chain into `list`, in their order (the state laid out first).
template <class List>
void AddChain(ZCrossoverFilter& c, ZCrossoverState& state, int32_t a, int32_t slope, List& list,
              Compensation compensation) {
  const int32_t n = c.BandCount;
  // Comes before any Record call: a new band count lays the records out anew, and pointers taken
  // earlier would no longer match.
  state.SetBandCount(n);
  if (slope < 2) {
    // The high- and low-pass of a first-order split sum to the input, so chaining the high-passes
    // lets the bands add up to the input with no all-pass.
    for (int32_t j = 0; j < a; ++j) list.Add(c.HighPassSplits[j], state.Record(a, 0, j));
    if (a < n - 1) list.Add(c.LowPassSplits[a], state.Record(a, 2, 0));
  } else {
    // Slopes 3 and up run the Butterworth chains twice to become Linkwitz-Riley; slope 2 already
    // has its double pole from Q 0.5.
    const bool twice = slope >= 3;
    if (compensation == Compensation::kWith) {
      // Record takes band, group and index. Group 0 holds both high-pass passes, 1 the all-passes,
      // 2 and 3 the first and second low-pass pass. Four bands at 48 dB/oct, a = 2: all-pass 0 in
      // (2, 1, 0), high-pass 1 in (2, 0, 0) and (2, 0, 1), low-pass 2 in (2, 2, 2) and (2, 3, 2),
      // 10 stages together.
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
}

void Chain(ZCrossoverFilter& c, ZCrossoverState& state, int32_t a, const float* input, float* output,
           int32_t length, Compensation compensation) {
  if (length <= 0) return;
  // Slope is a public field that can change without Setup, so it is clamped on use; the sections
  // themselves stay as Setup designed them.
  const int32_t slope = c.Slope < 0 ? 0 : c.Slope > 7 ? 7 : c.Slope;
  if (!Representable(c, a, slope)) {
    if (input != output) std::memmove(output, input, size_t(length) * sizeof(float));
    return;
  }
  StageList list(input, output, length);
  AddChain(c, state, a, slope, list, compensation);
  list.Flush();
  // Second-order Linkwitz-Riley: adjacent bands are in antiphase at their split.
  if (slope == 2 && (a & 1)) NegateInPlace(output, length);
}

} // namespace

void ZCrossoverFilter::ProcessBands(ZCrossoverState* const* states, const int32_t* bands, const float* const* inputs,
                                    float* const* outputs, int32_t chains, int32_t length) {
  if (length <= 0) return;
  const int32_t slope = Slope < 0 ? 0 : Slope > 7 ? 7 : Slope;
  constexpr int32_t kMost = 8;
  bool together = chains >= 2 && chains <= kMost;
  // One band without a chain sends the whole set down the ProcessBand path, where that band is
  // copied and the others filter as usual.
  for (int32_t k = 0; k < chains && together; ++k) together = Representable(*this, bands[k], slope);
  GatheredChain gathered[kMost];
  ZBiquadFilter* const* stages[kMost];
  BiquadState* const* histories[kMost];
  int counts[kMost];
  for (int32_t k = 0; k < chains && together; ++k) {
    AddChain(*this, *states[k], bands[k], slope, gathered[k], Compensation::kWith);
    together = !gathered[k].over;
    stages[k] = gathered[k].stages;
    histories[k] = gathered[k].histories;
    counts[k] = gathered[k].count;
  }
  if (!together) {
    // Gathering may already have laid out some states, which does no harm: ProcessBand asks for
    // the same band count again and the histories are kept. Running in ascending order lets a pair
    // read the output of an earlier one.
    for (int32_t k = 0; k < chains; ++k) ProcessBand(*states[k], bands[k], inputs[k], outputs[k], length);
    return;
  }
  ProcessFilterCascadeGroup(stages, histories, counts, chains, inputs, outputs, length, true);
  for (int32_t k = 0; k < chains; ++k)
    if (slope == 2 && (bands[k] & 1)) NegateInPlace(outputs[k], length);
}

void ZCrossoverFilter::ProcessBand(ZCrossoverState& state, int32_t band, const float* input, float* output,
                                   int32_t length) {
  Chain(*this, state, band, input, output, length, Compensation::kWith);
}

void ZCrossoverFilter::ProcessBandUncompensated(ZCrossoverState& state, int32_t band, const float* input,
                                                float* output, int32_t length) {
  // Uses the same high- and low-pass records as ProcessBand and leaves the all-pass records
  // untouched, so switching forms in mid-stream resumes with stale all-pass histories.
  Chain(*this, state, band, input, output, length, Compensation::kWithout);
}

namespace {

// Where a sequential step reads from or writes to.
enum class Place { kInput, kResidual, kOutput };

// One channel of a sequential split: its state, signals and residual.
struct MonoBand {
  ZCrossoverState& state;
  const float* input;
  float* output;
  int32_t length;

  // Has to precede From and To: SetCount may move the residual storage, and pointers handed out
  // earlier would miss it.
  void Prepare(int32_t n) {
    state.SetBandCount(n);
    // Grown only: a shorter block keeps the storage.
    if (state.Residual.Count() < length) state.Residual.SetCount(length);
  }
  const float* From(Place p) { return p == Place::kInput ? input : p == Place::kResidual ? state.Residual.Items() : output; }
  float* To(Place p) { return p == Place::kResidual ? state.Residual.Items() : output; }

  // Add takes record coordinates instead of a record, so Sequential reads the same for one state
  // or two.
  struct List {
    StageList list;
    ZCrossoverState& state;
    void Add(ZCrossoverSplit& chain, int32_t band, int32_t group, int32_t index) {
      list.Add(chain, state.Record(band, group, index));
    }
    void Flush() { list.Flush(); }
  };
  List Stages(Place from, Place to) { return List{StageList(From(from), To(to), length), state}; }
  void Negate() { NegateInPlace(output, length); }
};

// The two channels of a pair side by side (ZFilterCascadeStereo.h).
struct StereoBand {
  MonoBand left, right;

  void Prepare(int32_t n) {
    left.Prepare(n);
    right.Prepare(n);
  }

  class List {
  public:
    static constexpr int kRoom = ZCrossoverState::kInlineRecords;
    List(StereoBand& b, Place from, Place to)
        : b_(b), inLeft_(b.left.From(from)), inRight_(b.right.From(from)), outLeft_(b.left.To(to)),
          outRight_(b.right.To(to)) {}
    void Add(ZCrossoverSplit& chain, int32_t band, int32_t group, int32_t index) {
      // One set of coefficients drives both channels; only the histories are looked up per state.
      ZCrossoverStateRecord& l = b_.left.state.Record(band, group, index);
      ZCrossoverStateRecord& r = b_.right.state.Record(band, group, index);
      const int32_t n = chain.SectionCount < 5 ? chain.SectionCount : 5;
      for (int32_t s = 0; s < n; ++s) {
        if (count_ == kRoom) Flush();
        stages_[count_] = &chain.Sections[s];
        left_[count_] = &l.Stages[s];
        right_[count_] = &r.Stages[s];
        ++count_;
      }
    }
    void Flush() {
      ProcessFilterCascadeStereo(stages_, left_, right_, count_, inLeft_, inRight_, outLeft_, outRight_,
                                 b_.left.length);
      inLeft_ = outLeft_;
      inRight_ = outRight_;
      count_ = 0;
    }

  private:
    StereoBand& b_;
    ZBiquadFilter* stages_[kRoom];
    BiquadState* left_[kRoom];
    BiquadState* right_[kRoom];
    int count_ = 0;
    const float* inLeft_;
    const float* inRight_;
    float* outLeft_;
    float* outRight_;
  };
  List Stages(Place from, Place to) { return List(*this, from, to); }
  void Negate() {
    left.Negate();
    right.Negate();
  }
};

// ProcessBand computed band after band: the running signal below the band carried in the
// residual.
template <class Band>
void Sequential(ZCrossoverFilter& c, Band& io, int32_t a) {
  const int32_t slope = c.Slope < 0 ? 0 : c.Slope > 7 ? 7 : c.Slope;
  const int32_t n = c.BandCount;
  io.Prepare(n);
  if (slope < 2) {
    // The high-passes accumulate in the residual from band to band.
    Place r = Place::kInput;
    if (a >= 1) {
      // Band 1 starts the residual from the input and later bands extend it in place: after band 2
      // it holds HP(0) x HP(1) of the input. Skipping a band would leave out its high-pass.
      auto high = io.Stages(a == 1 ? Place::kInput : Place::kResidual, Place::kResidual);
      // Each high-pass runs once per block, so its single history sits at (a - 1, 0, 0).
      // ProcessBand keeps HP(j) of band a at (a, 0, j) instead, so one state cannot switch between
      // the two forms within a stream.
      high.Add(c.HighPassSplits[a - 1], a - 1, 0, 0);
      high.Flush();
      r = Place::kResidual;
    }
    auto low = io.Stages(r, Place::kOutput);
    if (a < n - 1) low.Add(c.LowPassSplits[a], a, 2, 0);
    // For the last band no low-pass was added, and this Flush has to carry the residual to the
    // output unchanged.
    low.Flush();
    return;
  }

  // The all-passes of the splits below the band accumulate in the residual.
  if (a >= 2) {
    auto all = io.Stages(a == 2 ? Place::kInput : Place::kResidual, Place::kResidual);
    // Band 2 puts AP(0) of the input into the residual and band 3 adds AP(1): two runs for four
    // bands where separate chains need three.
    all.Add(c.AllPassSplits[a - 2], a, 1, a - 2);
    all.Flush();
  }
  const bool twice = slope >= 3;
  // Bands 0 and 1 need no all-pass and read the input. The result goes to the output, which leaves
  // the residual intact for the next band.
  auto list = io.Stages(a >= 2 ? Place::kResidual : Place::kInput, Place::kOutput);
  if (a > 0) {
    list.Add(c.HighPassSplits[a - 1], a, 0, 0);
    if (twice) list.Add(c.HighPassSplits[a - 1], a, 0, 1);
  }
  for (int32_t e = a; e <= n - 2; ++e) {
    list.Add(c.LowPassSplits[e], a, 2, e);
    if (twice) list.Add(c.LowPassSplits[e], a, 3, e);
  }
  list.Flush();
  if (slope == 2 && (a & 1)) io.Negate();
}

} // namespace

void ZCrossoverFilter::ProcessBandSequential(ZCrossoverState& state, int32_t a, const float* input, float* output,
                                             int32_t length) {
  if (length <= 0) return;
  const int32_t slope = Slope < 0 ? 0 : Slope > 7 ? 7 : Slope;
  if (!Representable(*this, a, slope)) {
    if (input != output) std::memmove(output, input, size_t(length) * sizeof(float));
    return;
  }
  MonoBand band{state, input, output, length};
  Sequential(*this, band, a);
}

void ZCrossoverFilter::ProcessBandSequentialStereo(ZCrossoverState& left, ZCrossoverState& right, int32_t a,
                                                   const float* inLeft, const float* inRight, float* outLeft,
                                                   float* outRight, int32_t length) {
  if (length <= 0) return;
  const int32_t slope = Slope < 0 ? 0 : Slope > 7 ? 7 : Slope;
  if (!Representable(*this, a, slope)) {
    if (inLeft != outLeft) std::memmove(outLeft, inLeft, size_t(length) * sizeof(float));
    if (inRight != outRight) std::memmove(outRight, inRight, size_t(length) * sizeof(float));
    return;
  }
  StereoBand band{{left, inLeft, outLeft, length}, {right, inRight, outRight, length}};
  Sequential(*this, band, a);
}

void ZCrossoverFilter::ProcessAllPass(ZCrossoverState& state, int32_t a, const float* input, float* output,
                                      int32_t length) {
  if (length <= 0) return;
  const int32_t slope = Slope < 0 ? 0 : Slope > 7 ? 7 : Slope;
  const int32_t n = BandCount;
  // All n - 1 splits run here, one all-pass more than the longest band chain needs, hence the
  // stricter count than in Representable.
  const bool usable = slope >= 2 && a >= 0 && a < n && n <= ZCrossoverState::kMaxBands &&
                      AllPassSplits.Count() >= n - 1;
  if (!usable) {
    if (input != output) std::memmove(output, input, size_t(length) * sizeof(float));
    return;
  }
  state.SetBandCount(n);
  StageList list(input, output, length);
  // Band a's own chain uses the records j up to a - 2 of this same group, so filtering one block
  // through both would advance those histories twice.
  for (int32_t j = 0; j + 1 < n; ++j) list.Add(AllPassSplits[j], state.Record(a, 1, j));
  list.Flush();
}
