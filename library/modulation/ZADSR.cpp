/*
 * Builds an envelope as points over sample positions and lets each note walk along it, with a
 * tremolo dip subtracted from its level. Update fills the shared template with stage boundaries,
 * evaluator and tremolo steps; Trigger copies these into a note's own state, GetValue reads and
 * advances that state, and Release arms a countdown that GetValue turns into the release stage.
 * Update therefore has to come before Trigger, and a rebuilt template reaches a note at its next
 * Trigger. UpdateIfChanged compares the inputs of the last build to skip needless ones, while a
 * tempo change rebuilds only when the stage times follow a tempo grid.
 */
#include "library/modulation/ZADSR.h"

#include "library/core/math/ZRandom.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/modulation/ZSignalGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kIdle = -1e10;
constexpr double kEqual = 1e-10;

// Cycles per whole note of the tremolo's tempo-sync values 1 to 24 (odd: straight).
constexpr double kSyncRates[12] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 64.0};

// The power of two times `unit` that is the smallest at or above t (within 1e-10).
double PowerOfTwoAtLeast(double unit, double t) {
  // Halving stops at or below t, then doubling climbs back to the first step that reaches it: unit
  // 0.5 and t 0.3 go 0.5, 0.25, 0.5. Needs t above zero, as a negative t would never end the
  // halving; RoundToGrid returns such times before calling.
  double p = unit;
  while (p > t) p /= 2.0;
  while (p < t - kEqual) p *= 2.0;
  return p;
}

} // namespace

void ZADSRState::Reset() {
  // So far below zero that GetValue returns 0 and the added step is lost to rounding: a reset
  // state stays idle until Trigger.
  Position = -1e50;
  Countdown = 1e50;
  ReleaseScale = 1.0;
  Phase = 0.0;
  Fade = 0.0;
  Released = false;
  ReleasePending = false;
  Finished = false;
  FadingIn = true;
}

ZADSR::ZADSR() {
  ResetCustomShapes();
  Presets.SetPresetType(this, ZString("ZADSR"));
}

ZADSR::~ZADSR() = default;

// A generator made later gets the lock from EnsureTremolo, so SetLock may come before or after the
// first Update.
void ZADSR::SetLock(ZLockable* lock) {
  lock_ = lock;
  if (tremolo_) tremolo_->SetLock(lock);
}

void ZADSR::EnsureTremolo() {
  if (tremolo_) return;
  auto generator = std::make_unique<ZSignalGenerator>();
  generator->SetLock(lock_);
  generator->Owner = this;
  generator->PrepareForProcessing();
  tremolo_ = std::move(generator);
}

const float* ZADSR::TremoloTable() const { return tremolo_ ? tremolo_->Table() : nullptr; }

double ZADSR::RoundToGrid(double t) const {
  // The negated comparisons also catch NaN, which is returned unchanged.
  if (ADSRTempoSync == 0 || !(t > 0.0) || !(tempo_ > 0.0)) return t;
  const double beat = 60.0 / tempo_;
  switch (ADSRTempoSync) {
  case 1: return PowerOfTwoAtLeast(beat, t);
  case 2:
  case 3:
  case 4: {
    // Times above the triplet length v use the straight grid, the rest v and its halvings. At 120
    // BPM mode 2 has v = 0.667 s: 0.7 becomes 1.0, 0.6 becomes 0.667 and 0.3 becomes 0.333.
    const double v = beat * (ADSRTempoSync == 2 ? 4.0 / 3.0 : ADSRTempoSync == 3 ? 2.0 / 3.0 : 1.0 / 3.0);
    if (t > v + kEqual) return PowerOfTwoAtLeast(beat, t);
    if (v / 2.0 < t - kEqual) return v;
    return PowerOfTwoAtLeast(v / 2.0, t);
  }
  case 5:
  case 6:
  case 7: {
    // Plain multiples here, not powers of two: at 120 BPM mode 5 has a grid of 0.125 s, so 0.3 s
    // rounds up to 0.375 s.
    const double grid = beat * (ADSRTempoSync == 5 ? 0.25 : ADSRTempoSync == 6 ? 0.5 : 1.0);
    return grid * std::ceil(t / grid);
  }
  default: return t;
  }
}

void ZADSR::BuildCustomShape(ZADSRState& state, ZPointArray& shape, const ZADSRSettings& s) {
  const double r = sampleRate_;
  const double attack = std::max(RoundToGrid(s[ZADSRSettings::kAttack]) * r, 1.0);
  const double release = RoundToGrid(s[ZADSRSettings::kRelease]) * r;
  state.DelayEnd = 0.0;
  // A custom shape has no delay, hold or decay, so these boundaries coincide and GetValue sustains
  // at the level where the attack ends.
  state.AttackEnd = state.HoldEnd = state.DecayEnd = attack;
  state.ReleaseStart = attack + 0.05 * r;
  state.ReleaseEnd = state.ReleaseStart + release;

  CustomAttack.StepStamp();
  shape.Assign(CustomAttack);
  shape.ScaleX(attack, true);
  shape.MinX = 0.0;
  shape.MaxX = state.ReleaseEnd;

  CustomRelease.StepStamp();
  release_.Assign(CustomRelease);
  release_.ScaleX(release, true);
  release_.Offset(state.ReleaseStart, 0.0, false);
  // The release starts where the attack ends.
  if (shape.Count() > 0 && release_.Count() > 0) {
    // With the reset envelopes the attack ends at 0.5 and the release begins at 1, giving a factor
    // of 0.5. Levels under 1e-5 skip the scaling, which also keeps the division away from zero.
    const double first = release_[0].Y, last = shape[shape.Count() - 1].Y;
    if (first >= 1e-5 && last >= 1e-5) release_.ScaleY(last / first, true);
  }
  release_.NormalizeY(true);
  for (int32_t i = 0; i < release_.Count(); ++i) shape.Append(new ZShapePoint(release_[i]));
  shape.Refresh();
  release_.Clear();
}

void ZADSR::BuildShape(ZADSRState& state, ZPointArray& shape, const ZADSRSettings& s) {
  // Update already holds this lock when it calls here, so the lock must let the same thread take
  // it again.
  ZScopedLock hold(lock_);
  if (CustomShape) {
    BuildCustomShape(state, shape, s);
    state.TremoloEnabled = s[ZADSRSettings::kTremolo] > 1e-5;
    state.FadeOutStep = 1.0 / std::max(state.ReleaseEnd - state.ReleaseStart, 1.0);
    shape.StepStamp();
    return;
  }
  const double r = sampleRate_;
  state.DelayEnd = RoundToGrid(s[ZADSRSettings::kDelay]) * r;
  state.AttackEnd = state.DelayEnd + RoundToGrid(s[ZADSRSettings::kAttack]) * r;
  double holdLength = 0.0;
  if (s[ZADSRSettings::kHold] > kEqual) {
    // A hold lasts at least a thousandth of the attack: 4.8 samples for an attack of 4800. A zero
    // hold leaves HoldEnd on AttackEnd and adds no point below.
    holdLength = std::max(RoundToGrid(s[ZADSRSettings::kHold]) * r, (state.AttackEnd - state.DelayEnd) / 1000.0);
  }
  state.HoldEnd = state.AttackEnd + holdLength;
  state.DecayEnd = std::max(state.HoldEnd + RoundToGrid(s[ZADSRSettings::kDecay]) * r, 1.0);
  // The gap keeps the sustain apart from the release: GetValue stops advancing once it has reached
  // DecayEnd, and a step that overshoots it lands in this flat stretch.
  state.ReleaseStart = state.DecayEnd + RoundToGrid(0.05) * r;
  const double releaseLength = RoundToGrid(s[ZADSRSettings::kRelease]) * r;
  state.ReleaseEnd = state.ReleaseStart + releaseLength;

  const double smoothing = s[ZADSRSettings::kSmoothing];
  const double sustain = s[ZADSRSettings::kSustain], holdLevel = s[ZADSRSettings::kHoldLevel];
  // The shape's points are reused (settings loads rebuild it often): each becomes a new
  // point again, the ones left over are deleted.
  int32_t used = 0;
  auto add = [&](double x, double y, double c, double smooth1, double smooth2) {
    ZShapePoint* p;
    if (used < shape.Count()) {
      p = &shape[used];
      *p = ZShapePoint(x, y, c);
    } else {
      p = new ZShapePoint(x, y, c);
      shape.Append(p);
    }
    ++used;
    p->Flags &= uint8_t(~(ZShapePoint::kLockSides | ZShapePoint::kSymmetricSmoothing));
    p->SmoothX1 = smooth1;
    p->SmoothX2 = smooth2;
  };
  // A point's curvature bends the stretch that follows it, so both the first point and the delay's
  // end carry the attack shape, and the attack's peak carries the decay shape.
  add(0.0, 0.0, -s[ZADSRSettings::kAttackShape], 0.0, 0.0);
  if (state.DelayEnd > 0.0) add(state.DelayEnd, 0.0, -s[ZADSRSettings::kAttackShape], smoothing, smoothing);
  add(state.AttackEnd, 1.0, s[ZADSRSettings::kDecayShape], smoothing, smoothing);
  if (state.HoldEnd - kEqual > state.AttackEnd) add(state.HoldEnd, holdLevel, s[ZADSRSettings::kDecayShape], smoothing, smoothing);
  // With sustain and hold level both at 1 the line stays flat up to the release, so the decay
  // needs no point of its own.
  if (std::fabs(sustain - 1.0) >= kEqual || std::fabs(holdLevel - 1.0) >= kEqual) {
    add(state.DecayEnd, sustain, 0.0, smoothing, 0.0);
  }
  // Placed just before ReleaseStart to leave room for a second point exactly there. With a silent
  // sustain the shape jumps to 0.5 at that spot, and GetValue can divide by it when it scales the
  // release.
  add(state.ReleaseStart - kEqual, sustain, s[ZADSRSettings::kReleaseShape], 0.0, 0.0);
  // A silent sustain still gives the release a level to scale from.
  if (sustain < 1e-5) add(state.ReleaseStart, 0.5, s[ZADSRSettings::kReleaseShape], 0.0, 0.0);
  add(state.ReleaseEnd, 0.0, 0.0, 0.0, 0.0);
  while (shape.Count() > used) shape.DeletePoint(shape.Count() - 1, false, false);
  shape.MinX = 0.0;
  shape.MaxX = state.ReleaseEnd;

  state.TremoloEnabled = s[ZADSRSettings::kTremolo] > 1e-5;
  state.FadeOutStep = 1.0 / std::max(releaseLength, 1.0);
  shape.StepStamp();
}

void ZADSR::Update() {
  ZScopedLock hold(lock_);
  EnsureTremolo();
  BuildShape(template_, shape_, Active);
  template_.Evaluator.Build(shape_, false, false);
  SetTempo(template_, tempo_);
  // Read after the build, because a custom build steps the stamps of both envelopes; inputs taken
  // earlier would not match at the next UpdateIfChanged.
  builtFrom_ = CurrentInputs();
  built_ = true;
}

void ZADSR::UpdateIfChanged() {
  ZScopedLock hold(lock_);
  if (!built_ || !(builtFrom_ == CurrentInputs())) Update();
}

// ImmediateRelease and the decay and release stage switches are left out: Release and GetValue
// read them directly, so changing them needs no rebuild.
ZADSR::BuildInputs ZADSR::CurrentInputs() const {
  BuildInputs in;
  in.active = Active;
  in.sampleRate = sampleRate_;
  in.tempo = tempo_;
  in.tempoSync = TempoSync;
  in.adsrTempoSync = ADSRTempoSync;
  in.bySustain = TremoloBySustain;
  in.randomPhase = TremoloRandomPhase;
  in.customShape = CustomShape;
  in.attackStamp = CustomAttack.ChangeStamp;
  in.releaseStamp = CustomRelease.ChangeStamp;
  return in;
}

bool ZADSR::BuildInputs::operator==(const BuildInputs& other) const {
  for (int32_t i = 0; i < ZADSRSettings::kCount; ++i)
    if (!(active[i] == other.active[i])) return false;
  return sampleRate == other.sampleRate && tempo == other.tempo && tempoSync == other.tempoSync &&
         adsrTempoSync == other.adsrTempoSync && bySustain == other.bySustain && randomPhase == other.randomPhase &&
         customShape == other.customShape && attackStamp == other.attackStamp && releaseStamp == other.releaseStamp;
}

void ZADSR::SetTempo(ZADSRState& state, double tempo) {
  // The tremolo shape's edits regenerate here, on the owner's block (never waiting).
  if (tremolo_) tremolo_->RegenerateIfPending();
  if (std::fabs(tempo - tempo_) >= kEqual) {
    // Stored before Update, which calls SetTempo again with tempo_: the difference is then zero
    // and the nesting ends there.
    tempo_ = tempo;
    if (ADSRTempoSync != 0) Update();
    ChangeEvents[kTempoEvent].ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this});
  }
  if (!state.TremoloEnabled) {
    state.PhaseStep = 0.0;
    state.Depth = 0.0;
    state.FadeInStep = 1.0;
    state.FadeOutStep = 1.0;
    return;
  }
  const double rate = sampleRate_ > 0.0 ? sampleRate_ : 0.0;
  // Without a valid tempo sync the rate setting is a base-ten logarithm of cycles per second: the
  // default 0.778 means 6 Hz, or 0.000125 cycles per sample at 48000.
  if (rate <= 0.0) state.PhaseStep = 0.0;
  else if (tempo_ < 0.0 || TempoSync <= 0 || TempoSync > 24) state.PhaseStep = std::pow(10.0, Active[ZADSRSettings::kTremoloRate]) / rate;
  else {
    const int32_t n = TempoSync - 1;
    // Even sync values run 1.5 times as fast, as triplets. A whole note lasts 240 / tempo seconds,
    // so value 7 (rate 1/4) at 120 BPM takes 8 s per cycle and value 8 takes 5.33 s.
    const double base = kSyncRates[n / 2] * ((n & 1) ? 1.5 : 1.0);
    state.PhaseStep = base * tempo_ / (rate * 240.0);
  }
  state.Depth = Active[ZADSRSettings::kTremolo] * (TremoloBySustain ? Active[ZADSRSettings::kSustain] : 1.0);
  double fadeIn = Active[ZADSRSettings::kTremoloFadeIn];
  // A random phase can start the wave away from zero; fading in over at least 20 ms keeps the
  // level from jumping.
  if (TremoloRandomPhase) fadeIn = std::max(fadeIn, 0.02);
  state.FadeInStep = 1.0 / std::max(fadeIn * rate, 1.0);
}

double ZADSR::AttackPositionFor(ZADSRState& state, double level) {
  if (std::fabs(Active[ZADSRSettings::kAttackShape]) < kEqual) {
    return state.DelayEnd + (state.AttackEnd - state.DelayEnd) * level;
  }
  // Bisection relies on the attack rising. Twenty halvings narrow an attack of 4800 samples to
  // under 0.005 samples.
  double lo = state.DelayEnd, hi = state.AttackEnd;
  for (int32_t i = 0; i < 20; ++i) {
    const double m = (lo + hi) / 2.0;
    if (state.Evaluator.GetValue(m) >= level) hi = m;
    else lo = m;
  }
  return (lo + hi) / 2.0;
}

void ZADSR::Trigger(ZADSRState& state, double offset) {
  // The boundaries and evaluator are replaced before the restart is worked out, so the old
  // Position is measured against the new shape.
  state.DelayEnd = template_.DelayEnd;
  state.AttackEnd = template_.AttackEnd;
  state.HoldEnd = template_.HoldEnd;
  state.DecayEnd = template_.DecayEnd;
  state.ReleaseStart = template_.ReleaseStart;
  state.ReleaseEnd = template_.ReleaseEnd;
  state.FadeInStep = template_.FadeInStep;
  state.FadeOutStep = template_.FadeOutStep;
  state.PhaseStep = template_.PhaseStep;
  state.Depth = template_.Depth;
  state.Evaluator.CopyFrom(template_.Evaluator);
  state.TremoloEnabled = template_.TremoloEnabled;

  // A negative position is the wait inside the block: offset 32 gives 32 silent calls of GetValue
  // at step 1.
  double start = -offset;
  if (state.DelayEnd < 1.0 && !state.Finished) {
    const double p = state.Position;
    if (p >= state.ReleaseEnd || p <= kIdle) {
      state.Finished = true;
    } else if (p < state.HoldEnd) {
      // Still in attack or hold: the note carries on from its position rather than dropping to
      // zero.
      start = std::max(-offset, p);
    } else if (shape_.Count() > 0) {
      // Decay, sustain or release: the new attack starts where it reaches the level now.
      const double level = GetValue(state, 0.0);
      // The level was read with step 0, which leaves the position alone. From a sustain of 0.5, a
      // straight attack of 480 samples without delay restarts at 240.
      start = AttackPositionFor(state, level);
    }
  }

  state.Released = state.ReleasePending = state.Finished = false;
  state.FadingIn = state.Fade < 0.5;
  state.Countdown = 1e50;
  state.ReleaseScale = 1.0;
  state.Phase = 0.0;
  state.Fade = 0.0;
  state.Position = start;
  if (TremoloRandomPhase) {
    const uint32_t u = ZRandom::Next32();
    state.Phase = u == 0xFFFFFFFFu ? 0.0 : u * 0x1p-32;
  }
  // A fade-in of under two samples counts as none: a zero setting gives a step of 1, and the
  // tremolo starts at full depth.
  state.Fade = state.FadeInStep > 0.5 ? 1.0 : 0.0;
}

void ZADSR::Release(ZADSRState& state, double offset, bool honour) {
  if (state.Released || state.ReleasePending || state.Finished) return;
  if (state.Position >= state.ReleaseEnd || state.Position <= kIdle) {
    state.Finished = true;
    return;
  }
  // Without an immediate release the stages up to DecayEnd play out first: at position 200 with
  // DecayEnd 960 the wait is 760 samples, plus the offset.
  const double wait = honour && ImmediateRelease ? 0.0 : std::max(state.DecayEnd - state.Position, 0.0);
  state.ReleasePending = true;
  state.Countdown = wait + offset;
}

double ZADSR::TremoloTerm(ZADSRState& state, double step) const {
  // The template is built by Update, which makes the generator: a tremolo never runs
  // without one.
  const float* table = tremolo_ ? tremolo_->Table() : nullptr;
  if (!table) return 0.0;
  // Phase 0.1 gives 819.2, so entries 819 and 820 are blended by 0.2. The last index also reads
  // entry kTableSize, so the table must hold one entry more than that.
  const double p = state.Phase * kTableSize;
  const double whole = std::floor(p);
  const int32_t i = int32_t(whole) & (kTableSize - 1);
  const float f = float(p - whole);
  const float w = table[i] + (table[i + 1] - table[i]) * f;
  const double term = state.Depth * state.Fade * w;
  state.Phase += state.PhaseStep * step;
  // Whole cycles change nothing; dropping them keeps the phase exact.
  if (state.Phase >= 1.0) state.Phase -= std::floor(state.Phase);
  return term;
}

double ZADSR::GetValue(ZADSRState& state, double step) {
  if (state.Position < 0.0) {
    state.Position += step;
    return 0.0;
  }
  double v = state.Evaluator.GetValue(state.Position);
  if (!state.Released) {
    bool dipped = false;
    double term = 0.0;
    if (state.Position >= state.DecayEnd) {
      if (state.TremoloEnabled) {
        term = TremoloTerm(state, step);
        dipped = true;
      }
    } else {
      // Capped so that a large step can't carry an unreleased note into the release; from DecayEnd
      // on the position stands still.
      state.Position = std::min(state.Position + step, state.ReleaseStart);
      if (state.TremoloEnabled && TremoloInDecayStage && state.Position >= state.HoldEnd) {
        term = TremoloTerm(state, step);
        dipped = true;
      }
    }
    if (dipped) {
      v -= term;
      state.Fade = std::min(1.0, state.Fade + state.FadeInStep * step);
    }
    if (state.ReleasePending) {
      state.Countdown -= step;
      if (state.Countdown < 0.0) {
        state.Released = true;
        state.ReleasePending = false;
        state.Position = state.ReleaseStart;
        const double atStart = state.Evaluator.GetValue(state.ReleaseStart);
        // v already has the dip taken off. If the tremolo goes on in the release, the dip is added
        // back first, since the release branch subtracts it anew and it would count twice.
        const double level = TremoloInReleaseStage ? v + term : v;
        // Makes the release start from the note's present level: released at 0.8 where the shape's
        // release starts at 0.5, the factor is 1.6.
        state.ReleaseScale = atStart <= 1e-5 ? 1.0 : level / atStart;
      }
    }
    return dipped ? std::max(v, 0.0) : v;
  }
  state.Position += step;
  v *= state.ReleaseScale;
  if (!state.TremoloEnabled || !TremoloInReleaseStage) return v;
  v -= TremoloTerm(state, step);
  // The fade-in has to reach 1 before the fade-out begins, which then loses 1/2400 per sample in a
  // release of 2400 samples.
  if (state.FadingIn) {
    state.Fade += state.FadeInStep * step;
    if (state.Fade >= 1.0) {
      state.Fade = 1.0;
      state.FadingIn = false;
    }
  } else {
    state.Fade = std::max(0.0, state.Fade - state.FadeOutStep * step);
  }
  return std::max(v, 0.0);
}
