// The modulation sums of a parameter's modulation block: the slots read from the
// modulators, the curves, Depth and the analog drift, and the appliers that move
// normalised positions by them.
#include "library/core/string/ZException.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZTryLock.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorMix.h"
#include "library/kernels/ZVectorModulation.h"
#include "library/kernels/ZVectorValueMapping.h"
#include "library/modulation/ZModulationSourceList.h"
#include "library/modulation/ZModulationVoice.h"
#include "library/modulation/ZParameterModulation.h"
#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Only used to skip a scaling by 1. The tested amount is a float, whose neighbours of 1 lie about
// 6e-8 away, so only exactly 1 falls inside this tolerance.
constexpr double kUnity = 1e-10;
// Frequency domain: positions map onto 20 Hz .. 20 kHz as 20 * 1000^x; one unit of
// modulation is 10 kHz.
constexpr double kLn1000 = 6.907755278982137, kLn20 = 2.995732273553991;
// These two undo the mapping: x = ln(f) / ln(1000) - ln(20) / ln(1000), so 20 Hz comes back as 0
// and 20 kHz as 1.
constexpr double kInvLn1000 = 0.14476482730108395, kLn20OverLn1000 = 0.4336766652213271;

// Moves a position in Hz instead of in its own log scale. x = 0.5 is 632 Hz; an amount of 0.1 adds
// 1000 Hz, and 1632 Hz maps back to about 0.637.
double MoveFrequency(double x, double amount) {
  double f = amount * 10000.0 + std::exp(x * kLn1000 + kLn20);
  f = f > 20000.0 ? 20000.0 : f;
  // A negative amount can push f to zero or below, where the logarithm has no usable result; this
  // limit must come before it. NaN passes both comparisons and is left to the caller's final
  // limit.
  f = f < 20.0 ? 20.0 : f;
  return std::log(f) * kInvLn1000 - kLn20OverLn1000;
}

// A wrapped or limited position; NaN ends at 1 either way.
double Settle(double x, bool circular) {
  // floor also wraps negative positions: -0.25 becomes 0.75, and 1.0 becomes 0. A tiny negative x
  // such as -1e-20 rounds to exactly 1.
  if (circular) x -= std::floor(x);
  return x > 1.0 ? 1.0 : x >= 0.0 ? x : x < 0.0 ? 0.0 : 1.0;
}

// Runs `use` with the built curve, unless its lock is held elsewhere (an editor or a
// load is changing it) or its points cannot be built. Never waits; builds only when the
// points changed since the last build.
template <class F>
bool WithCurve(ZCriticalSection& lock, ZPointArray* curve, ZPointArrayEvaluator* prepared, int32_t& brokenStamp,
               F&& use) {
  // Held until the function returns, so the points cannot change between the build and the use by
  // anyone who takes the same lock.
  ZTryLock hold(lock);
  if (!hold || !curve || !prepared) return false;
  // Points that already failed are not built again, which saves a throw on every block. An edit
  // that changes the stamp gives them another try.
  if (curve->ChangeStamp == brokenStamp) return false;
  try {
    prepared->Build(*curve, false, false);
  } catch (const ZException&) {
    brokenStamp = curve->ChangeStamp;
    return false;
  }
  use(*prepared);
  return true;
}

// The running value x of a slot combined with a chained source's value s and amount a.
double Combine(int32_t operation, double x, double s, double a) {
  // The amount blends between the untouched x (a = 0) and the full operation (a = 1). Multiplying
  // x = 0.8 by s = 0.5 at a = 0.5 gives 0.8 + 0.5 * (0.4 - 0.8) = 0.6.
  switch (operation) {
  case ZModulationSource::kMul: return x + a * (s * x - x);
  case ZModulationSource::kAdd: return x + a * s;
  case ZModulationSource::kSub: return x - a * s;
  case ZModulationSource::kMax: return x + a * (std::max(s, x) - x);
  case ZModulationSource::kMin: return x + a * (std::min(s, x) - x);
  default: return x;
  }
}

// The block counterpart of Combine. Both must treat the operations alike, and an unknown operation
// leaves the running values as they are in both.
void CombineBlock(int32_t operation, float* acc, const float* src, int32_t n, float a) {
  switch (operation) {
  case ZModulationSource::kMul: CombineMultiply(acc, src, n, a); break;
  case ZModulationSource::kAdd: CombineAdd(acc, src, n, a); break;
  case ZModulationSource::kSub: CombineSubtract(acc, src, n, a); break;
  case ZModulationSource::kMax: CombineMax(acc, src, n, a); break;
  case ZModulationSource::kMin: CombineMin(acc, src, n, a); break;
  default: break;
  }
}

void CombineBlockConstant(int32_t operation, float* acc, int32_t n, double s, double amount) {
  const float a = float(amount);
  switch (operation) {
  // The multiply blend folded into one factor, equal to Combine for amounts of 0..1. With s = 0.5
  // and a = 0.5 it is 0.25 + 1 - 0.5 = 0.75, and 0.8 * 0.75 = 0.6.
  case ZModulationSource::kMul: ScaleAndOffset(acc, acc, n, float(s * amount) + 1.0f - std::fabs(a), 0.0f); break;
  case ZModulationSource::kAdd: CombineAddConstant(acc, n, float(s), a); break;
  case ZModulationSource::kSub: CombineSubtractConstant(acc, n, float(s), a); break;
  case ZModulationSource::kMax: CombineMaxConstant(acc, n, float(s), a); break;
  case ZModulationSource::kMin: CombineMinConstant(acc, n, float(s), a); break;
  default: break;
  }
}

} // namespace

// Inversion comes before the curve, so the curve sees 1 - x. When WithCurve refuses, x goes on
// inverted but unshaped.
double ZModulationSource::Shape(double x) const {
  if (invert) x = 1.0 - x;
  if (transformationEnabled) WithCurve(*lock, curve, prepared, brokenStamp, [&](ZPointArrayEvaluator& e) {
      e.ResetCursor();
      x = e.GetValue(x);
    });
  return x;
}

void ZModulationSource::ShapeBlock(float* out, const float* in, int32_t count) const {
  if (count <= 0) return;
  if (invert) SubtractFromConstant(out, in, count, 1.0f);
  else if (out != in) std::memcpy(out, in, size_t(count) * sizeof(float));
  if (transformationEnabled)
    WithCurve(*lock, curve, prepared, brokenStamp, [&](ZPointArrayEvaluator& e) { e.ProcessBlock(out, out, count); });
}

bool ZParameterModulation::IsActiveSource(int32_t index) const {
  // A null list makes every source inactive, so the sums below get past this test only with a
  // list. Negative indices are not caught here; SumSlots and FillSlot sort them out first.
  return sourceList_ && index < sourceList_->GetSourceCount() && sourceList_->IsSourceActive(index);
}

double ZParameterModulation::ApplyCurve(double x) const {
  if (transformationEnabled_) WithCurve(*lock_, transformation_, prepared_, brokenStamp_, [&](ZPointArrayEvaluator& e) {
      e.ResetCursor();
      x = e.GetValue(x);
    });
  return x;
}

void ZParameterModulation::ApplyCurve(float* values, int32_t count) const {
  if (transformationEnabled_)
    WithCurve(*lock_, transformation_, prepared_, brokenStamp_,
              [&](ZPointArrayEvaluator& e) { e.ProcessBlock(values, values, count); });
}

// The slots' sum at `position`, before the output curve and Depth: 1 with `sum` set, 0
// when a counted slot has no source (no modulation at all), -1 when `constantOver` > 0
// and a source read changes within that many samples. With `constantOver` > 0 this is the
// block form, where a chained gap ends its chain; the scalar form gives no modulation.
int32_t ZParameterModulation::SumSlots(ZModulationVoice& voice, int32_t position, int32_t constantOver,
                                       double& sum) const {
  auto read = [&](const ZModulationSource& r, double& value) {
    void* state = voice.GetSourceState(r.sourceIndex);
    // Asked only in the block form, and before the value is read, so a changing source ends the
    // attempt without being evaluated.
    if (constantOver > 0 && !sourceList_->IsConstantOverBlock(r.sourceIndex, voice, state, constantOver)) return false;
    value = r.Shape(sourceList_->GetValue(r.sourceIndex, voice, state, target_, position, 1));
    return true;
  };
  sum = 0.0;
  for (int32_t slot = 0; slot < slotCount_; ++slot) {
    const ZModulationSource& first = sources_[slot][0];
    // A missing first source cancels the whole sum, including slots already added, while an
    // inactive one only drops its own slot together with its chain.
    if (first.sourceIndex < 0) return 0;
    if (!IsActiveSource(first.sourceIndex)) continue;
    double v;
    if (!read(first, v)) return -1;
    // Bipolar slots stretch 0..1 to -1..1 before the amount applies: v = 0.75 becomes 0.5, and an
    // amount of -0.5 makes it -0.25.
    double o = (bipolar_[slot] ? 2.0 * v - 1.0 : v) * first.amount;
    for (int32_t k = 1; k < chainLength_[slot]; ++k) {
      const ZModulationSource& r = sources_[slot][k];
      if (r.sourceIndex < 0) {
        if (constantOver > 0) break;
        return 0;
      }
      if (!IsActiveSource(r.sourceIndex)) continue;
      double s;
      // `sum` then holds only the slots finished so far, so callers must not use it after -1.
      if (!read(r, s)) return -1;
      o = Combine(r.operation, o, s, r.amount);
    }
    sum += o;
  }
  return 1;
}

double ZParameterModulation::GetModulation(ZModulationVoice* voice, int32_t position) const {
  if (!voice) return 0.0;
  const bool sum = IsSumActive(), drift = IsDriftActive();
  if (!sum && !drift) return 0.0;
  double total = 0.0;
  if (sum) {
    // A slot without a source silences the drift as well, since this returns before it is added.
    // ModulatePiece does the same.
    if (SumSlots(*voice, position, 0, total) == 0) return 0.0;
    total = ApplyCurve(total) * depth_;
  }
  // Centred on zero and added after Depth, so Depth does not scale it. With drift 0.1, scale 1 and
  // a random value of 0.75 it adds 0.1 * 2 * 0.25 = 0.05.
  if (drift) total += drift_ * 2.0 * sourceList_->GetDriftScale() * (voice->NextRandom() - 0.5);
  return total;
}

// Writes one slot's values, without output curve or Depth, into `buffer` and returns 1. It returns
// 0 for an inactive first source and -1 for a missing one, and `buffer` is then not written, so
// the caller has to clear it where needed.
int32_t ZParameterModulation::FillSlot(ZModulationVoice& voice, int32_t slot, float* buffer, float* scratch,
                                       int32_t n, int32_t position) const {
  const ZModulationSource& first = sources_[slot][0];
  if (first.sourceIndex < 0) return -1;
  if (!IsActiveSource(first.sourceIndex)) return 0;
  const float a = float(first.amount);
  // Sources that hold still are read at the end of the piece, the same position ModulatePiece
  // hands to SumSlots, so both paths read the same value.
  const int32_t end = position + n;
  if (!sourceList_->IsConstantOverBlock(first.sourceIndex, voice, voice.GetSourceState(first.sourceIndex), n)) {
    // GetSourceBlock is given no position; the callers set the voice to the start of the piece
    // beforehand.
    first.ShapeBlock(buffer, voice.GetSourceBlock(*sourceList_, target_, first.sourceIndex, n), n);
    // (2v - 1) * a in one pass, as 2a * v - a. For v = 0.75 and a = 0.5 that is 0.75 - 0.5 = 0.25.
    if (bipolar_[slot]) ScaleAndOffset(buffer, buffer, n, 2.0f * a, -a);
    else if (std::fabs(a - 1.0f) >= kUnity) ScaleAndOffset(buffer, buffer, n, a, 0.0f);
  } else {
    void* state = voice.GetSourceState(first.sourceIndex);
    double v = first.Shape(sourceList_->GetValue(first.sourceIndex, voice, state, target_, end, 1));
    if (bipolar_[slot]) v = 2.0 * v - 1.0;
    std::fill_n(buffer, n, float(v * first.amount));
  }
  for (int32_t k = 1; k < chainLength_[slot]; ++k) {
    const ZModulationSource& r = sources_[slot][k];
    if (r.sourceIndex < 0) break;
    if (!IsActiveSource(r.sourceIndex)) continue;
    void* state = voice.GetSourceState(r.sourceIndex);
    if (!sourceList_->IsConstantOverBlock(r.sourceIndex, voice, state, n)) {
      const float* output = voice.GetSourceBlock(*sourceList_, target_, r.sourceIndex, n);
      if (r.ShapesValues()) {
        // Shaped into `scratch` because `output` is the voice's own block, which must stay
        // unshaped. A source that shapes nothing is combined straight from that block.
        r.ShapeBlock(scratch, output, n);
        output = scratch;
      }
      CombineBlock(r.operation, buffer, output, n, float(r.amount));
    } else {
      const double value = r.Shape(sourceList_->GetValue(r.sourceIndex, voice, state, target_, end, 1));
      CombineBlockConstant(r.operation, buffer, n, value, r.amount);
    }
  }
  return 1;
}

// Fills `out` with the modulation of one piece, or returns true with `constant` set (and
// `out` left alone) when it is one number over the piece: no drift, and only sources that
// hold still.
bool ZParameterModulation::ModulatePiece(ZModulationVoice& voice, float* out, int32_t n, int32_t position,
                                         double& constant) const {
  const bool sum = IsSumActive(), drift = IsDriftActive();
  if (!sum) {
    constant = 0.0;
    if (!drift) return true;
    // AddDrift adds to what is there, so the piece has to start from zero.
    std::fill_n(out, n, 0.0f);
    AddDrift(voice, out, n);
    return false;
  }
  if (!drift) {
    // Drift differs from sample to sample, so one number is only tried without it. On -1 the
    // partial sum left in `constant` is ignored, because the function then returns false.
    const int32_t found = SumSlots(voice, position + n, n, constant);
    if (found >= 0) {
      constant = found == 0 ? 0.0 : ApplyCurve(constant) * depth_;
      return true;
    }
  }
  // The stack buffers take 8 KB and limit n to kPiece. The first slot is written straight into
  // `out`; later ones go through slotBuffer and are added.
  float slotBuffer[kPiece];
  float scratch[kPiece];
  for (int32_t slot = 0; slot < slotCount_; ++slot) {
    float* buffer = slot == 0 ? out : slotBuffer;
    const int32_t filled = FillSlot(voice, slot, buffer, scratch, n, position);
    if (filled < 0) {
      std::fill_n(out, n, 0.0f);
      return false;
    }
    if (filled == 0) {
      // An inactive first slot wrote nothing, and the later slots and the drift add to `out`.
      if (slot == 0) std::fill_n(out, n, 0.0f);
      continue;
    }
    if (slot > 0) CombineAdd(out, buffer, n, 1.0f);
  }
  // The order matters: the curve shapes the plain sum, Depth scales the result, and drift comes
  // last so that neither touches it.
  ApplyCurve(out, n);
  ScaleAndOffset(out, out, n, float(depth_), 0.0f);
  if (drift) AddDrift(voice, out, n);
  return false;
}

// Adds a smooth random curve: a cubic through four random points that runs from p1 to p2 as the
// phase goes from 0 to 1. The record keeps phase and points between calls so the curve can go on
// without a jump.
void ZParameterModulation::AddDrift(ZModulationVoice& voice, float* out, int32_t n) const {
  ZDriftRecord& record = *voice.NextDriftRecord(this);
  const float amp = 2.0f * float(drift_ * sourceList_->GetDriftScale());
  // Rates of 0, 0.5 and 1 give 0.5, 2 and 8. At rate 0.5 and 48000 Hz the step is 4 / 48000, so a
  // new point is drawn every 12000 samples.
  const double rate = std::exp2(4.0 * sourceList_->GetDriftRate() - 1.0);
  const double sampleRate = sourceList_->GetSampleRate();
  double step = sampleRate > 0.0 ? 2.0 * rate / sampleRate : 0.0;
  // The negated test also catches NaN. With a step of 0 the phase stands still and the rest of the
  // piece becomes one run.
  if (!(step >= 0.0) || !std::isfinite(step)) step = 0.0;
  double phase = record.phase >= 0.0 ? std::min(record.phase, 1.0) : 0.0;
  float p0 = record.p[0], p1 = record.p[1], p2 = record.p[2], p3 = record.p[3];
  int32_t i = 0;
  while (i < n) {
    if (phase >= 1.0) {
      // Drops all whole units, so even a step above 1 leaves the phase below 1. The old p2 becomes
      // p1, which joins the segments where the last one ended.
      phase -= std::floor(phase);
      p0 = p1;
      p1 = p2;
      p2 = p3;
      p3 = float(voice.NextRandom());
    }
    // The samples before the phase reaches 1 share one set of points.
    int32_t run = n - i;
    // The division gives an estimate, and the two loops correct it to the last sample below 1.
    // Phase 0.75 with step 0.1 gives 2.5, cut to 2, then raised to 3 for 0.75, 0.85 and 0.95.
    // Comparing before the cast keeps a huge quotient out of int32_t.
    if (step > 0.0) {
      const double left = (1.0 - phase) / step;
      if (left < double(run)) run = std::max(int32_t(left), 1);
      while (run > 1 && phase + double(run - 1) * step >= 1.0) --run;
      while (i + run < n && phase + double(run) * step < 1.0) ++run;
    }
    const float a = 2.0f * p2 + p0, b = -5.0f * p1 - p3, c = (p3 - p0) + 3.0f * (p1 - p2), d = 0.5f * (p2 - p0);
    float* o = out + i;
    for (int32_t j = 0; j < run; ++j) {
      const float t = float(phase + double(j) * step);
      float y = ((a + 0.5f * (b + t * c)) * t + d) * t + p1;
      // The cubic can overshoot its points: 0, 1, 1, 0 gives 1.125 halfway. Limiting it keeps the
      // drift within half of `amp` either way.
      y = y > 1.0f ? 1.0f : y < 0.0f ? 0.0f : y;
      o[j] += (y - 0.5f) * amp;
    }
    phase += double(run) * step;
    i += run;
  }
  record.phase = phase;
  record.p[0] = p0;
  record.p[1] = p1;
  record.p[2] = p2;
  record.p[3] = p3;
}

void ZParameterModulation::FillModulation(ZModulationVoice* voice, float* out, int32_t count) const {
  if (count <= 0) return;
  if (!voice) {
    std::fill_n(out, count, 0.0f);
    return;
  }
  const int32_t base = voice->GetPosition();
  for (int32_t done = 0; done < count; done += kPiece) {
    const int32_t n = std::min(kPiece, count - done);
    // Source blocks follow the voice's position, so it moves along with each piece and is put back
    // at the end for the caller.
    voice->SetPosition(base + done);
    double constant;
    if (ModulatePiece(*voice, out + done, n, base + done, constant)) std::fill_n(out + done, n, float(constant));
  }
  voice->SetPosition(base);
}

// Unlike the block forms this does not stop for a disabled block, so drift still moves x. A null
// voice gives an amount of 0, and x is still wrapped or limited.
double ZParameterModulation::ApplyToNormalized(double x, ZModulationVoice* voice, int32_t position) const {
  const double a = GetAmount(voice, position);
  const double c = domain_ == kDomainLinearFrequency ? MoveFrequency(x, a) : x + a;
  return Settle(c, circular_);
}

void ZParameterModulation::ApplyToBlock(ZModulationVoice* voice, double* values, int32_t count) {
  // These early returns leave the values exactly as they came, without even the limit to 0..1.
  if (!voice || count <= 0 || !enabled_) return;
  if (slotCount_ < 1 && !IsDriftActive()) return;
  float amounts[kPiece];
  const int32_t base = voice->GetPosition();
  for (int32_t done = 0; done < count; done += kPiece) {
    const int32_t n = std::min(kPiece, count - done);
    double* v = values + done;
    voice->SetPosition(base + done);
    double constant;
    const bool still = ModulatePiece(*voice, amounts, n, base + done, constant);
    if (domain_ == kDomainLinearFrequency) {
      if (still) {
        for (int32_t i = 0; i < n; ++i) v[i] = MoveFrequency(v[i], constant);
      } else {
        for (int32_t i = 0; i < n; ++i) v[i] = MoveFrequency(v[i], amounts[i]);
      }
    } else if (still) {
      // A scale of 1 makes this a plain addition of the constant; `amounts` was not filled in this
      // case and must not be read.
      OffsetScaleDouble(v, v, n, constant, 1.0);
    } else {
      AccumulateToDouble(v, amounts, n);
    }
    // The clamp after the wrap only catches NaN.
    if (circular_) WrapUnitDouble(v, v, n);
    ClampDouble(v, v, n, 0.0, 1.0);
  }
  voice->SetPosition(base);
}

void ZParameterModulation::ApplyToFloatBlock(ZModulationVoice* voice, float* values, int32_t count) {
  if (!voice || count <= 0 || !enabled_) return;
  if (slotCount_ < 1 && !IsDriftActive()) return;
  float amounts[kPiece];
  const int32_t base = voice->GetPosition();
  for (int32_t done = 0; done < count; done += kPiece) {
    const int32_t n = std::min(kPiece, count - done);
    float* v = values + done;
    voice->SetPosition(base + done);
    double constant;
    const bool still = ModulatePiece(*voice, amounts, n, base + done, constant);
    if (domain_ == kDomainLinearFrequency) {
      if (still) {
        // The mapping runs in double and is rounded to float only once, at the end.
        for (int32_t i = 0; i < n; ++i) v[i] = float(MoveFrequency(v[i], constant));
      } else {
        for (int32_t i = 0; i < n; ++i) v[i] = float(MoveFrequency(v[i], amounts[i]));
      }
    } else if (still) {
      OffsetAndScale(v, v, n, float(constant), 1.0f);
    } else {
      CombineAdd(v, amounts, n, 1.0f);
    }
    if (circular_) FractionalPart(v, v, n);
    // For parameters that are not circular this is the actual limit: 0.9 moved by 0.2 ends at 1,
    // where a circular one wraps to 0.1.
    Clamp(v, v, n, 0.0f, 1.0f);
  }
  voice->SetPosition(base);
}

double ZParameterModulation::GetBlockAmount(ZModulationVoice* voice) const {
  // Uses the scalar form, so drift is one fresh random value per call instead of the smooth curve,
  // and a gap in a chain gives no modulation. The test keeps a null voice from being dereferenced;
  // GetModulation then returns 0.
  return GetModulation(voice, voice ? voice->GetPosition() : 0);
}
