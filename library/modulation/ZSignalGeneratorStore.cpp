// The generator's settings element: mode and switches, the Normal mode's value, envelope,
// steps and operations (with the custom sample as FLAC), the Harmonics mode's spectrum and
// generator settings.
#include "library/modulation/ZSignalGenerator.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZKey.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/variant/ZVariantName.h"
#include "library/io/xml/ZXMLIndexedValues.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZSignalGeneratorShared.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace ZSignalGeneratorShared;

namespace {

// Writes the generator's settings to an XML element and reads them back through the same
// functions, with the context's direction choosing between the two. Store is the entry: a load
// first restores defaults, then reads the switches and only the part belonging to the current
// mode, either Harmonics or shape, envelope, steps and operations. Values that loops or the
// renderer depend on are brought into range right after reading. The edited copies, Settings and
// Harmonics, are then copied to Active and ActiveHarmonics under lock_, and a load ends by
// rebuilding the table.
constexpr int32_t N = ZSignalGenerator::kTableSize;
// The position in the array is the value of Mode, so the order must not change.
const char* const kModeNames[2] = {"Normal", "Harmonics"};
// The position is the value of DetectionMode. The third name is understood when reading but not
// written, since its absence already means 2.
const char* const kDetectionNames[3] = {"Quick", "Accurate by detection", "Accurate by pitch"};

// The tolerance is absolute, 1e-10. A NaN is near nothing, so it does not pass for a default.
bool Near(double a, double b) { return std::fabs(a - b) < kZero; }

// A loaded number that must stay finite and inside its range (damaged settings).
void Limit(double& x, double lo, double hi, double fallback) {
  // The finite test must come first, because clamp hands a NaN back unchanged. With the range -1
  // to 1, 7.0 becomes 1, but an infinity becomes the fallback and not the nearer bound.
  x = std::isfinite(x) ? std::clamp(x, lo, hi) : fallback;
}
// For values without a range here: a large finite number passes unchanged.
void Finite(double& x, double fallback) {
  if (!std::isfinite(x)) x = fallback;
}

// When this holds, the envelope is left out of the saved element and a load calls ResetEnvelope
// instead, so these points must match what that method creates. The count is tested first so that
// e[i] stays inside the array.
bool IsDefaultEnvelope(const ZPointArray& e) {
  static constexpr double kPoints[4][2] = {{0.0, 0.0}, {0.25, 1.0}, {0.75, -1.0}, {1.0, 0.0}};
  if (e.Count() != 4) return false;
  for (int32_t i = 0; i < 4; ++i)
    if (!Near(e[i].X, kPoints[i][0]) || !Near(e[i].Y, kPoints[i][1])) return false;
  return true;
}

// Looks at all kSteps values, not only the StepItemCount in use, because loading STEPPRESET fills
// the whole array with the alternating pattern.
bool StepsAtDefaults(const double* values) {
  for (int32_t i = 0; i < ZSignalGenerator::kSteps; ++i)
    if (!Near(values[i], (i & 1) ? -1.0 : 1.0)) return false;
  return true;
}

// An array of floats as the compressed binary value of a child (first `count` entries);
// reading fills what the value lacks with zeros and ignores a damaged value.
void StoreFloatArray(const ZXMLStoreContext& c, const char* name, float* values, int32_t count) {
  const ZString key(name);
  if (c.IsSaving()) {
    c.node->GetOrAddSubItem(key)->SetValueBuffer(values, count * int32_t(sizeof(float)), true);
    return;
  }
  ZXMLNode* child = c.node->FindSubItem(key);
  if (!child) {
    // A missing child clears the array and does not keep the values it had before.
    std::fill_n(values, count, 0.0f);
    return;
  }
  try {
    // kPad accepts a value that is too short: 8 bytes for a count of 4 give two numbers and two
    // zeros.
    child->GetValueBuffer(values, count * int32_t(sizeof(float)), true, ZXMLNode::kPad);
  } catch (const ZException&) {
  }
  // Also runs after a swallowed exception, so whatever the array holds by then is finite.
  for (int32_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) values[i] = 0.0f;
}

void LimitSpectrum(float* magnitudes, float* phases, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const float m = magnitudes[i];
    magnitudes[i] = std::isfinite(m) ? std::clamp(m, 0.0f, 1.0f) : 0.0f;
    const float p = phases[i];
    // Phases wrap instead of being cut off, as they are cyclic: -0.25 becomes 0.75.
    phases[i] = std::isfinite(p) ? p - std::floor(p) : 0.0f;
    // For a tiny negative phase such as -1e-9, subtracting the floor of -1 rounds to exactly 1.0f,
    // which is outside the half-open range 0 to 1.
    if (phases[i] >= 1.0f) phases[i] = 0.0f;
  }
}

} // namespace

// An exception from a damaged element passes to the caller after defaults and some values have
// already been set, and the final Regenerate is then skipped. A generator whose load threw thus
// holds a mixture and not its former settings.
void ZSignalGenerator::Store(const ZXMLStoreContext& c) {
  const bool loading = c.IsLoading();
  // Several reads further on pass the current value as their default, so an absent key would
  // otherwise keep the value from before the load.
  if (loading) SetDefaults(false);
  ZXMLNode& node = *c.node;

  // Mode and switches.
  if (c.IsSaving()) {
    // Only the Harmonics mode is written; an element without the attribute reads as Normal.
    if (Mode == kHarmonicsMode) node.SetAttribute(ZKey("Mode"), ZVariant::FromString(ZString(kModeNames[1])));
  } else {
    Mode = kNormal;
    // FindNameNoCase returns a negative number for an unknown name, which max turns into 0.
    // GetCachedAttribute refers to the attribute that HasAttribute has just found, so no other
    // lookup may come between them.
    if (node.HasAttribute(ZKey("Mode"))) Mode = std::max(FindNameNoCase(node.GetCachedAttribute(), kModeNames, 2), 0);
  }
  c.Store(ZKey("Normalize"), Normalize, true);
  c.Store(ZKey("Invert"), Invert, false);
  c.Store(ZKey("InterpolateShapeChanges"), InterpolateShapeChanges, true);
  // The flag is atomic but the context needs a plain bool, hence the local copy. It is stored back
  // on loading only, so a save cannot overwrite a change made meanwhile by another thread.
  bool highlight = ShowHighlightPosition.load(std::memory_order_relaxed);
  c.Store(ZKey("ShowHighlightPosition"), highlight, true);
  if (loading) ShowHighlightPosition.store(highlight, std::memory_order_relaxed);
  c.Store(ZKey("Interpolate10"), Interpolate10, true);
  c.Store(ZKey("Assignable"), Assignable, true);

  // Settings of the other mode are not written, so after saving and loading they are back at their
  // defaults.
  if (Mode == kHarmonicsMode) {
    const ZXMLStoreContext h = c.OpenChild(ZString("Harmonics"));
    try {
      StoreHarmonicSpectrum(h);
      StoreHarmonicsGenerator(h);
    } catch (...) {
      // The child has to be closed on the failing path as well. Closing also keeps an empty child
      // from staying in the node.
      ZXMLStoreContext::CloseChild(h);
      throw;
    }
    ZXMLStoreContext::CloseChild(h);
  } else if (Mode == kNormal) {
    ShapeSettings& s = Settings;
    c.StoreUnlessDefault(ZKey("value"), s.Shape, kDefaultShape);
    c.StoreUnlessDefault(ZKey("Smoothness"), s.Smoothness, 0.0);
    c.StoreUnlessDefault(ZKey("EnvelopeDepth"), s.EnvelopeDepth, 0.0);
    if (loading) {
      // The shape is only made finite here. A value of 40 passes and is brought to 15 when the
      // table is rebuilt.
      Finite(s.Shape, kDefaultShape);
      Limit(s.Smoothness, 0.0, 1.0, 0.0);
      Finite(s.EnvelopeDepth, 0.0);
    }
    const ZString envelope("Envelope");
    if (c.IsSaving()) {
      if (!IsDefaultEnvelope(Envelope)) Envelope.Store(c.ForChild(node.GetOrAddSubItem(envelope)), true);
    } else if (node.HasSubItem(envelope)) {
      Envelope.Store(c.ForChild(node.GetCachedSubItem()), true);
    } else {
      ResetEnvelope();
    }

    const ZXMLStoreContext step = c.OpenChild(ZString("Step"));
    try {
      // The count comes before the arrays because it bounds the loops over values and types.
      step.StoreUnlessDefault(ZKey("StepItemCount"), StepItemCount, 8);
      step.StoreUnlessDefault(ZKey("StepDepth"), s.StepDepth, 0.0);
      step.Store(ZKey("StepBaseLowest"), StepBaseLowest, true);
      step.StoreUnlessDefault(ZKey("StepQuantization"), StepQuantization, 1);
      if (loading) {
        // A count of 40 becomes 32, so the indexed reads below stay inside StepValues.
        StepItemCount = std::clamp(StepItemCount, 1, kSteps);
        Finite(s.StepDepth, 0.0);
      }
      if (c.IsSaving()) {
        // The preset mark goes on the generator's own node, not on the Step child. Loading tests
        // only for its presence, not its value.
        if (StepsAtDefaults(s.StepValues)) {
          ZVariant zero;
          zero.SetInt32(0);
          node.SetAttribute(ZKey("STEPPRESET"), std::move(zero));
        } else {
          // Entries equal to 1.0 are left out. With only step 7 changed to 0, the child holds
          // Item1, Item3 and Item5 at -1 and Item7 at 0.
          StoreIndexedDoubles(step, s.StepValues, StepItemCount, "Item", 0, 1.0);
        }
      } else if (node.HasAttribute(ZKey("STEPPRESET"))) {
        for (int32_t i = 0; i < kSteps; ++i) s.StepValues[i] = (i & 1) ? -1.0 : 1.0;
      } else {
        StoreIndexedDoubles(step, s.StepValues, StepItemCount, "Item", 0, 1.0);
        // Steps beyond the count were not read and keep the alternating defaults.
        for (int32_t i = 0; i < StepItemCount; ++i) Finite(s.StepValues[i], 1.0);
      }
      StoreIndexedInts(step, StepTypes, StepItemCount, "Types", 0, 0);
      if (loading) {
        // A type selects one of kStepShapeCount shapes, so it must be a valid index: 99 becomes
        // the last shape and -5 the first.
        for (int32_t& t : StepTypes) t = std::clamp(t, 0, kStepShapeCount - 1);
      }
    } catch (...) {
      ZXMLStoreContext::CloseChild(step);
      throw;
    }
    ZXMLStoreContext::CloseChild(step);
    // Must follow the shape and step values: it ends by copying Settings to Active, which has to
    // include them.
    StoreOperations(c);
  }

  Presets.StoreCurrentPreset(c);
  if (!loading) return;
  // Loaded audio and its cut period are not part of the element, so those of the former settings
  // are dropped.
  LoadedSample.Clear();
  PeriodBuffer.Clear();
  // Requests still pending concern the settings just replaced; the rebuild below covers the new
  // ones.
  RegenerateRequest = 0;
  SpectrumDirty = 0;
  CopySettingsBlock();
  CopySettingsBlock();
  Regenerate();
}

// Stores the operations and the custom sample, then makes the whole of Settings active. That last
// step runs when saving too, but not after an exception, so a failed read leaves Active untouched
// by this method.
void ZSignalGenerator::StoreOperations(const ZXMLStoreContext& parent) {
  const ZXMLStoreContext c = parent.OpenChild(ZString("Operations"));
  const bool loading = c.IsLoading();
  ShapeSettings& s = Settings;
  try {
    c.StoreUnlessDefault(ZKey("Phase"), s.Phase, 0.0);
    c.StoreUnlessDefault(ZKey("Skew"), s.Skew, 0.0);
    c.StoreUnlessDefault(ZKey("FullSkew"), s.FullSkew, 0.0);
    c.StoreUnlessDefault(ZKey("Halve"), s.Halve, 0.0);
    c.Store(ZKey("PostEnable"), s.PostEnable, false);
    c.Store(ZKey("PostWrap"), s.PostWrap, false);
    c.StoreUnlessDefault(ZKey("PostScale"), s.PostScale, 1.0);
    c.StoreUnlessDefault(ZKey("PostAdd"), s.PostAdd, 0.0);
    c.Store(ZKey("TransformEnable"), TransformEnable, false);
    c.Store(ZKey("AmplitudeTransformEnable"), AmplitudeTransformEnable, false);
    for (int32_t h = 0; h < kShapeHarmonics; ++h) {
      ZString level("Harmonic"), phase("HarmonicPhase");
      // The keys are numbered by harmonic: index 0 is "Harmonic2", because the first harmonic has
      // its own key, "Fundamental".
      level.Append(ZString::Int(h + 2));
      phase.Append(ZString::Int(h + 2));
      c.StoreUnlessDefault(ZHashedString(level), s.Harmonic[h], 0.0);
      c.StoreUnlessDefault(ZHashedString(phase), s.HarmonicPhase[h], 0.0);
      if (loading) {
        Finite(s.Harmonic[h], 0.0);
        double& p = s.HarmonicPhase[h];
        p = std::isfinite(p) ? p - std::floor(p) : 0.0;
        // The same rounding case as in LimitSpectrum, here in double: -1e-20 would end as exactly
        // 1.0.
        if (p >= 1.0) p = 0.0;
      }
    }
    c.StoreUnlessDefault(ZKey("Fundamental"), Fundamental, 1.0);
    if (loading) {
      Finite(s.Phase, 0.0);
      Limit(s.Skew, -1.0, 1.0, 0.0);
      Limit(s.FullSkew, -1.0, 1.0, 0.0);
      Limit(s.Halve, -1.0, 1.0, 0.0);
      Finite(s.PostScale, 1.0);
      Finite(s.PostAdd, 0.0);
      Finite(Fundamental, 1.0);
    }
    // The flag has to be read before this line, as it decides whether the child is looked for at
    // all. The points of a disabled transform are not saved.
    if (TransformEnable) c.StoreChild(ZString("Transform"), [&](const ZXMLStoreContext& t) { Transform.Store(t, true); });
    if (AmplitudeTransformEnable) {
      c.StoreChild(ZString("AmplitudeTransform"),
                   [&](const ZXMLStoreContext& t) { AmplitudeTransform.Store(t, true); });
    }

    const ZString sampleKey("CustomSample");
    if (c.IsSaving()) {
      if (CustomSamplePresent) {
        ZXMLNode* sample = c.node->GetOrAddSubItem(sampleKey);
        ZVariant depth;
        depth.SetDouble(s.Depth);
        // The depth is kept on the sample's element, so it is saved only while a custom sample is
        // present.
        sample->SetAttribute(ZKey("Depth"), std::move(depth));
        ZSampleBuffer view;
        float* channel = CustomSample;
        view.AttachChannels(&channel, 1, N, 0);
        // The stream needs some rate, but loading checks the length and ignores the rate.
        view.SetSampleRate(48000.0);
        view.SetBitsPerSample(24);
        ZMemoryStream flac;
        view.WriteFLAC(flac);
        sample->SetValueBuffer(flac.GetData(), flac.GetLength(), false);
        ZVariant on;
        on.SetBool(true);
        sample->SetAttribute(ZKey("flac"), std::move(on));
      }
    } else if (ZXMLNode* sample = c.node->FindSubItem(sampleKey)) {
      // Set before the data is decoded: a sample of the wrong length still counts as present and
      // plays as silence.
      CustomSamplePresent = true;
      if (sample->HasAttribute(ZKey("Depth"))) s.Depth = sample->GetCachedAttribute().GetDouble();
      Limit(s.Depth, 0.0, 1.0, 0.0);
      if (sample->HasAttribute(ZKey("flac")) && sample->GetCachedAttribute().GetBool()) {
        ZMemoryStream flac;
        sample->ReadValueToStream(flac, true);
        ZSampleBuffer decoded;
        // Asking for one frame more than N lets a longer stream show up as a wrong length; with a
        // limit of N it could pass as an exact fit.
        decoded.ReadFLAC(flac, N + 1);
        if (decoded.GetLength() == N && decoded.GetChannelCount() >= 1) {
          const float* d = decoded.GetChannel(0);
          for (int32_t i = 0; i < N; ++i) CustomSample[i] = std::isfinite(d[i]) ? d[i] : 0.0f;
        } else {
          std::fill_n(CustomSample, N, 0.0f);
        }
      } else if (!sample->GetValue().IsEmpty()) {
        // The form without the flac mark is 8192 raw floats, 32768 bytes. They go to a local array
        // first, so CustomSample does not change if the read throws.
        float raw[N];
        sample->GetValueBuffer(raw, int32_t(sizeof(raw)), true, ZXMLNode::kStrict);
        for (int32_t i = 0; i < N; ++i) CustomSample[i] = std::isfinite(raw[i]) ? raw[i] : 0.0f;
      }
    } else {
      CustomSamplePresent = false;
      s.Depth = 0.0;
    }
  } catch (...) {
    ZXMLStoreContext::CloseChild(c);
    throw;
  }
  ZXMLStoreContext::CloseChild(c);
  // The copy is made under the lock so that a reader holding it cannot see half of the old and
  // half of the new settings.
  ZScopedLock hold(lock_, true, true);
  Active = Settings;
}

void ZSignalGenerator::StoreHarmonicSpectrum(const ZXMLStoreContext& c) {
  ZHarmonicSettings& h = Harmonics;
  c.Store(ZKey("Count"), Count, Count);
  // Count sizes the loops below and the sample arrays in StoreHarmonicsGenerator, so it is limited
  // before any of them: 999 becomes 256.
  Count = std::clamp(Count, 1, kHarmonics);
  if (c.IsSaving()) {
    StoreFloatArray(c, "Magnitudes", h.Magnitudes, Count);
    StoreFloatArray(c, "Phases", h.Phases, Count);
  } else if (c.node->FindSubItem(ZString("Magnitudes"))) {
    StoreFloatArray(c, "Magnitudes", h.Magnitudes, Count);
    StoreFloatArray(c, "Phases", h.Phases, Count);
    LimitSpectrum(h.Magnitudes, h.Phases, Count);
  } else {
    StoreIndexedFloats(c, h.Magnitudes, Count, "X", 0);
    StoreIndexedFloats(c, h.Phases, Count, "Y", 0);
    LimitSpectrum(h.Magnitudes, h.Phases, Count);
  }
  ZScopedLock hold(lock_, true, true);
  ActiveHarmonics = Harmonics;
}

// Has to run after StoreHarmonicSpectrum, whose Count tells how many sample magnitudes and phases
// there are.
void ZSignalGenerator::StoreHarmonicsGenerator(const ZXMLStoreContext& c) {
  ZHarmonicSettings& h = Harmonics;
  const bool loading = c.IsLoading();
  c.Store(ZKey("Harmonicity"), h.Harmonicity, h.Harmonicity);
  c.Store(ZKey("Slope"), h.Slope, h.Slope);
  c.Store(ZKey("Fullness"), h.Fullness, h.Fullness);
  c.Store(ZKey("FundamentalMinimum"), h.FundamentalMinimum, h.FundamentalMinimum);
  c.Store(ZKey("SampleRatio"), h.SampleRatio, h.SampleRatio);
  // The seed travels as a signed number and is cast back without loss: the largest unsigned value
  // is written as -1.
  int64_t seed = int64_t(Seed);
  c.Store(ZKey("Seed"), seed, seed);
  Seed = uint64_t(seed);
  c.Store(ZKey("SamplePosition"), SamplePosition, SamplePosition);
  c.StoreUnlessDefault(ZKey("SampleAveraging"), SampleAveraging, 1.0);
  if (c.IsSaving()) {
    // Mode 2 is not written. The test also keeps a value outside the names from indexing the
    // array.
    if (DetectionMode == 0 || DetectionMode == 1)
      c.node->SetAttribute(ZKey("DetectionMode"), ZVariant::FromString(ZString(kDetectionNames[DetectionMode])));
  } else {
    DetectionMode = 2;
    if (c.node->HasAttribute(ZKey("DetectionMode"))) {
      const int32_t found = FindNameNoCase(c.node->GetCachedAttribute(), kDetectionNames, 3);
      if (found >= 0) DetectionMode = found;
    }
  }
  c.Store(ZKey("SampleFilePath"), SampleFilePath, SampleFilePath);
  c.Store(ZKey("SampleAvailable"), SampleAvailable, false);
  // The flag has just been stored or read, so the arrays are touched only when they mean
  // something.
  if (SampleAvailable) {
    StoreFloatArray(c, "SampleMagnitudes", SampleMagnitudes, Count);
    StoreFloatArray(c, "SamplePhases", SamplePhases, Count);
    if (loading) LimitSpectrum(SampleMagnitudes, SamplePhases, Count);
  }
  c.StoreUnlessDefault(ZKey("PostProcess.Sharpen"), h.Sharpen, 0.0);
  c.StoreUnlessDefault(ZKey("PostProcess.Noise"), h.Noise, 0.0);
  c.StoreUnlessDefault(ZKey("PostProcess.Clean"), h.Clean, 0.0);
  c.StoreUnlessDefault(ZKey("PostProcess.Compress"), h.Compress, 0.0);
  c.StoreUnlessDefault(ZKey("PostProcess.Harmonize"), h.Harmonize, 0.0);
  if (loading) {
    // The last argument replaces only a value that is not finite. A Slope of 3 becomes 1 and a NaN
    // becomes -0.5, while an absent key has kept its default.
    Limit(h.Harmonicity, -1.0, 1.0, 0.5);
    Limit(h.Slope, -1.0, 1.0, -0.5);
    Limit(h.Fullness, 0.0, 1.0, 0.5);
    Limit(h.FundamentalMinimum, 0.0, 1.0, 0.75);
    Limit(h.SampleRatio, 0.0, 1.0, 1.0);
    Limit(h.Sharpen, -1.0, 1.0, 0.0);
    Limit(h.Noise, 0.0, 1.0, 0.0);
    Limit(h.Clean, 0.0, 1.0, 0.0);
    Limit(h.Compress, 0.0, 1.0, 0.0);
    Limit(h.Harmonize, 0.0, 1.0, 0.0);
    Finite(SamplePosition, 0.2);
    Finite(SampleAveraging, 1.0);
  }
  ZScopedLock hold(lock_, true, true);
  ActiveHarmonics = Harmonics;
}
