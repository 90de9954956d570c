/*
 * Turns shape or harmonic settings into a wavetable and publishes it through an atomic pointer.
 * Edits are made in Settings and Harmonics; under the lock they are copied to Active and
 * ActiveHarmonics, from which the table is rendered, while previews render straight from the
 * edited set. Two tables take turns, so a new one is completed in the back before the pointer
 * moves to it. A request flag lets the processing side pick up changes later without waiting for
 * the lock.
 */
#include "library/modulation/ZSignalGenerator.h"

#include "library/core/math/ZRandom.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZSignalGeneratorShared.h"

#include <algorithm>
#include <cstring>

using namespace ZSignalGeneratorShared;

void ZHarmonicSettings::SetDefaults() {
  std::fill_n(Magnitudes, kCount, 0.0f);
  std::fill_n(Phases, kCount, 0.0f);
  // Only the first harmonic sounds by default; all the others are zero.
  Magnitudes[0] = 1.0f;
  Harmonicity = 0.5;
  Slope = -0.5;
  Fullness = 0.5;
  FundamentalMinimum = 0.75;
  SampleRatio = 1.0;
  Sharpen = Noise = Clean = Compress = Harmonize = 0.0;
}

ZSignalGenerator::ShapeSettings::ShapeSettings()
    : Shape(kDefaultShape), EnvelopeDepth(0.0), StepDepth(0.0), Smoothness(0.0), Depth(0.0), Phase(0.0), Skew(0.0),
      FullSkew(0.0), Halve(0.0), PostEnable(false), PostWrap(false), PostScale(1.0), PostAdd(0.0) {
  std::fill_n(Harmonic, kShapeHarmonics, 0.0);
  std::fill_n(HarmonicPhase, kShapeHarmonics, 0.0);
  // Steps alternate between 1 and -1, starting with 1.
  for (int32_t i = 0; i < kSteps; ++i) StepValues[i] = (i & 1) ? -1.0 : 1.0;
}

ZSignalGenerator::ZSignalGenerator() : lock_(&ownLock_) {
  std::fill_n(CustomSample, kTableSize, 0.0f);
  std::fill_n(StepTypes, kSteps, 0);
  std::fill_n(SampleMagnitudes, kHarmonics, 0.0f);
  std::fill_n(SamplePhases, kHarmonics, 0.0f);
  std::memset(tables_, 0, sizeof(tables_));
  // The tables and the FFT are shared: the first generator builds them.
  BuiltInTable(0);
  FFTWorkBytes();
  // The pointer skips one float so that index -1 is valid. It must be set before SetDefaults,
  // whose regeneration asks BackTable which table is in front.
  table_.store(tables_[0] + 1, std::memory_order_release);
  SetDefaults(true);
  Presets.SetPresetType(this, ZString("ZSignalGenerator"), this);
  Presets.PresetChanged.Subscribe(this, &ZSignalGenerator::OnPresetChanged);
}

ZSignalGenerator::~ZSignalGenerator() = default;

void ZSignalGenerator::ResetEnvelope() {
  ZPointArray& e = Envelope;
  e.Clear();
  e.StepStamp();
  e.SetLine(0.0, 0.0);
  e.MinY = -1.0;
  // With the line's two ends at zero, the points trace one cycle: up to 1 at a quarter, down to -1
  // at three quarters and back to 0.
  e.Insert(new ZShapePoint(0.25, 1.0, 0.0));
  e.Insert(new ZShapePoint(0.75, -1.0, 0.0));
  e.RefreshSnapshot();
  e.StepStamp();
}

void ZSignalGenerator::ResetShapeData() {
  ResetEnvelope();
  CustomSamplePresent = false;
  std::fill_n(CustomSample, kTableSize, 0.0f);
  StepItemCount = 8;
  std::fill_n(StepTypes, kSteps, 0);
  StepBaseLowest = true;
  StepQuantization = 1;
  Fundamental = 1.0;
  TransformEnable = false;
  AmplitudeTransformEnable = false;
  Transform.Clear();
  Transform.SetLine(0.0, 1.0);
  AmplitudeTransform.Clear();
  // The ranges come before SetLine, which puts its points at the ends of X; the result is a
  // straight line from -1 to 1 that leaves amplitudes as they are.
  AmplitudeTransform.MinX = -1.0;
  AmplitudeTransform.MinY = -1.0;
  AmplitudeTransform.SetLine(-1.0, 1.0);
}

void ZSignalGenerator::SetDefaults(bool regenerate) {
  Mode = kNormal;
  ResetShapeData();
  Active = ShapeSettings();
  Settings = ShapeSettings();
  Count = 32;
  uint32_t seed = ZRandom::Next32();
  // Keeps 0xFFFFFFFF out of Seed.
  if (seed == 0xFFFFFFFFu) seed = 0;
  Seed = seed;
  SamplePosition = 0.2;
  SampleAveraging = 1.0;
  DetectionMode = 2;
  SampleAvailable = false;
  LoadedSample.Clear();
  PeriodBuffer.Clear();
  std::fill_n(SampleMagnitudes, kHarmonics, 0.0f);
  std::fill_n(SamplePhases, kHarmonics, 0.0f);
  ActiveHarmonics.SetDefaults();
  Harmonics.SetDefaults();
  // Without regeneration the settings are reset, but the published table stays as it was.
  if (!regenerate) return;
  CopySettingsBlock();
  Regenerate();
}

// The caller must hold the lock, so that a regeneration never sees half-copied settings.
void ZSignalGenerator::CopySettingsUnlocked() {
  Active = Settings;
  ActiveHarmonics = Harmonics;
}

void ZSignalGenerator::CopySettingsBlock() {
  ZScopedLock hold(lock_, true, true);
  CopySettingsUnlocked();
}

float* ZSignalGenerator::BackTable() {
  float* front = const_cast<float*>(table_.load(std::memory_order_relaxed));
  // Relaxed order is enough because regenerations, which move the pointer, run under the lock.
  return front == tables_[0] + 1 ? tables_[1] + 1 : tables_[0] + 1;
}

void ZSignalGenerator::ReserveRegenerationWork() {
  // Rounds bytes up to whole floats: 10 bytes need (10 + 3) / 4 = 3.
  const int32_t transform = (FFTWorkBytes() + int32_t(sizeof(float)) - 1) / int32_t(sizeof(float));
  const int32_t floats = std::max(3 * kTableSize, transform);
  // The buffer only grows, so once PrepareForProcessing has run, later regenerations find it large
  // enough.
  if (regenerationWork_.Count() < floats) regenerationWork_.SetCount(floats);
}

// The caller must hold the lock. If rendering throws, the pointer has not moved and readers keep
// the old table.
void ZSignalGenerator::RegenerateLocked(Post post) {
  ReserveRegenerationWork();
  float* t = BackTable();
  if (Mode == kHarmonicsMode) {
    if (SpectrumDirty) {
      SpectrumDirty = 0;
      ComputeHarmonics(ActiveHarmonics);
    }
    RenderHarmonicsWith(t, ActiveHarmonics, regenerationWork_.Items());
  } else if (Mode == kNormal) {
    SpectrumDirty = 0;
    RenderTools tools{envelopeCurve_, transformCurve_, amplitudeCurve_, smoothing_, regenerationWork_.Items()};
    RenderShapeWith(t, Active, tools);
  } else {
    // Another mode renders nothing: the published values stay.
    std::memcpy(t, Table(), sizeof(float) * kTableSize);
  }
  if (Interpolate10) {
    // The extra samples on both sides let interpolation read past the ends without a bounds check.
    // Here they wrap around; otherwise the end values are repeated.
    t[-1] = t[kTableSize - 1];
    t[kTableSize] = t[0];
    t[kTableSize + 1] = t[1];
  } else {
    t[-1] = t[0];
    t[kTableSize] = t[kTableSize + 1] = t[kTableSize - 1];
  }
  positionScale_ = double(kTableSize) * scaleP_ / scaleQ_;
  inverseScale_ = scaleQ_ / scaleP_;
  Changed = false;
  // Must come after the samples and the extra ones are written: the release order makes them
  // visible to a reader that acquires the pointer. The former front table stays intact until the
  // next regeneration.
  table_.store(t, std::memory_order_release);
  const ZSignalGeneratorEvent payload{nullptr, this};
  switch (post) {
    case Post::kAppend: WavetableChangedEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), payload); break;
    case Post::kCoalesce: WavetableChangedEvent.ExecuteLater(&ZEventQueue::GUIQueue(), payload); break;
    case Post::kTry:
      // Set first because PostWavetableChange does nothing unless a post is due.
      wavetablePostDue_.store(true, std::memory_order_release);
      PostWavetableChange();
      break;
  }
}

void ZSignalGenerator::PostWavetableChange() {
  // Taken before the try, so a regeneration on another thread meanwhile posts for itself.
  if (!wavetablePostDue_.exchange(false, std::memory_order_acq_rel)) return;
  // If the event lock is busy, the flag goes up again and the next RegenerateIfPending call
  // retries.
  if (!WavetableChangedEvent.TryExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this}))
    wavetablePostDue_.store(true, std::memory_order_release);
}

void ZSignalGenerator::Regenerate() {
  ZScopedLock hold(lock_, true, true);
  RegenerateLocked(Post::kAppend);
}

// Returns true only when a new table was published. With no request, a busy lock or a failed
// rendering it returns false, and in the last two cases the request stays for a later call.
bool ZSignalGenerator::RegenerateIfPending() {
  // A change the event lock turned away at an earlier call is told first.
  PostWavetableChange();
  std::atomic_ref<uint8_t> request(RegenerateRequest);
  if (!request.load(std::memory_order_acquire)) return false;
  if (!lock_->Lock(false, true, false)) return false;
  bool done = true;
  try {
    // Cleared before the settings are copied, so a request made during rendering is not lost but
    // handled by the next call.
    request.store(0, std::memory_order_release);
    CopySettingsUnlocked();
    RegenerateLocked(Post::kTry);
  } catch (...) {
    // The old table stays; the next block tries again.
    request.store(1, std::memory_order_release);
    done = false;
  }
  // Reached after success and failure alike, since the catch above lets no exception through.
  lock_->Unlock(true);
  return done;
}

void ZSignalGenerator::PrepareForProcessing() {
  ZScopedLock hold(lock_, true, true);
  // Working memory is reserved and the curves are built here, ahead of the regenerations made
  // during processing.
  smoothing_.Reserve(256, kTableSize);
  ReserveRegenerationWork();
  envelopeCurve_.Build(Envelope, false, true);
  transformCurve_.Build(Transform, false, true);
  amplitudeCurve_.Build(AmplitudeTransform, false, true);
  // A first regeneration posts the coalescing event once.
  RegenerateLocked(Post::kCoalesce);
}

void ZSignalGenerator::SetLock(ZLockable* lock) {
  // Null goes back to the generator's own lock. The three envelopes must follow, or their loading
  // would be guarded by a different lock than rendering.
  lock_ = lock ? lock : &ownLock_;
  Envelope.Lock = lock_;
  Transform.Lock = lock_;
  AmplitudeTransform.Lock = lock_;
}

// Uses the edited settings rather than the active ones and leaves the published table alone. The
// buffer needs kTableSize floats and gets no extra samples at its ends.
void ZSignalGenerator::RenderPreview(float* out) {
  if (Mode == kHarmonicsMode) {
    if (SpectrumDirty) {
      SpectrumDirty = 0;
      ComputeHarmonics(Harmonics);
    }
    RenderHarmonics(out, Harmonics);
  } else if (Mode == kNormal) {
    RenderShape(out, Settings);
  } else {
    std::memcpy(out, Table(), sizeof(float) * kTableSize);
  }
}

void ZSignalGenerator::PostSettingsChanged() {
  ChangeEvent.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this});
}

void ZSignalGenerator::OnPresetChanged(const ZPresetChangedEvent&) {
  // Nothing is rendered here; the next RegenerateIfPending does the work and, in harmonics mode,
  // recomputes the spectrum.
  RegenerateRequest = 1;
  SpectrumDirty = 1;
  PostSettingsChanged();
}

bool ZSignalGenerator::SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent,
                                  const ZString& name) {
  // The generator adds its own data only after the base class has succeeded.
  if (!ZPresetObject::SavePreset(preset, index, owner, silent, name)) return false;
  Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &preset});
  return true;
}

bool ZSignalGenerator::LoadPreset(ZXMLNode& preset, ZControl* /*parent*/) {
  Store(ZXMLStoreContext{0, &preset});
  return true;
}

void ZSignalGenerator::PresetLoaded() {
  if (Mode != kHarmonicsMode) return;
  // The spectrum must be computed before the copy, so that the active set receives the finished
  // harmonics.
  RandomizeHarmonics(1.0);
  ComputeHarmonics(Harmonics);
  CopySettingsBlock();
}
