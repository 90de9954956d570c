// ZADSR's settings storage.
#include "library/modulation/ZADSR.h"

#include "library/core/string/ZKey.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/variant/ZVariantName.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZSignalGenerator.h"

#include <algorithm>
#include <cmath>

const char* const ZADSR::kTempoSyncNames[kTempoSyncCount] = {
    "Off", "32",  "32 T",  "16",  "16 T",  "8",    "8 T",    "4",    "4 T",    "2",    "2 T",    "1",     "1 T",
    "1/2", "1/2 T", "1/4", "1/4 T", "1/8", "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64", "1/64 T"};
const char* const ZADSR::kADSRTempoSyncNames[kADSRTempoSyncCount] = {
    "Off",  "Straight", "Straight & Triplets (4)", "Straight & Triplets (8)", "Straight & Triplets (16)",
    "1/16", "1/8",      "1/4"};

namespace {

// A name switch: saving writes the name unless the index is 0; loading gives 0 for a
// missing, empty or unknown text.
void StoreNameIndex(const ZXMLStoreContext& c, const ZHashedString& hashed, int32_t& index, const char* const* names,
                    int32_t count) {
  if (c.IsSaving()) {
    if (index <= 0 || index >= count) return;
    c.node->SetAttribute(hashed, ZVariant::FromString(ZString(names[index])));
    return;
  }
  index = 0;
  if (c.node->HasAttribute(hashed)) index = std::max(FindNameNoCase(c.node->GetCachedAttribute(), names, count), 0);
}

bool SamePoint(const ZShapePoint& a, const ZShapePoint& b) {
  return a.X == b.X && a.Y == b.Y && a.Flags == b.Flags && a.CurvatureX == b.CurvatureX &&
         a.Curvature == b.Curvature && a.SmoothX1 == b.SmoothX1 && a.SmoothX2 == b.SmoothX2 && a.Type == b.Type &&
         a.SmoothingType == b.SmoothingType;
}

ZShapePoint LinePoint(double x, double y) {
  ZShapePoint p(x, y, 0.0);
  p.Flags = ZShapePoint::kDefaultFlags | ZShapePoint::kFixed;
  return p;
}

// True when `shape` holds exactly what SetLine(yStart, yEnd) followed by inserting
// `inner` (when given) leaves: the line's two points in its snapshot, the points in order.
bool HoldsLine(const ZPointArray& shape, double yStart, double yEnd, const ZShapePoint* inner) {
  const ZShapePoint first = LinePoint(shape.MinX, yStart), last = LinePoint(shape.MaxX, yEnd);
  if (!SamePoint(shape.Snapshot[0], first) || !SamePoint(shape.Snapshot[1], last)) return false;
  const ZShapePoint* expected[3] = {&first, &last, nullptr};
  int32_t count = 2;
  if (inner) {
    // Insert puts it before the first point with a larger X.
    const int32_t at = first.X <= inner->X ? (last.X <= inner->X ? 2 : 1) : 0;
    for (int32_t i = 2; i > at; --i) expected[i] = expected[i - 1];
    expected[at] = inner;
    count = 3;
  }
  if (shape.Count() != count) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!SamePoint(shape[i], *expected[i])) return false;
  return true;
}

} // namespace

bool ZADSR::CustomShapesAtReset() const {
  const ZShapePoint peak(0.5, 1.0, 0.0);
  return CustomRelease.MinX == 0.0 && CustomRelease.MaxX == 1.0 && HoldsLine(CustomAttack, 0.0, 0.5, &peak) &&
         HoldsLine(CustomRelease, 1.0, 0.0, nullptr);
}

void ZADSR::ResetCustomShapes() {
  CustomAttack.Clear();
  CustomAttack.StepStamp();
  CustomAttack.SetLine(0.0, 0.5);
  CustomAttack.Insert(new ZShapePoint(0.5, 1.0, 0.0));
  CustomRelease.Clear();
  CustomRelease.StepStamp();
  CustomRelease.MinX = 0.0;
  CustomRelease.MaxX = 1.0;
  CustomRelease.SetLine(1.0, 0.0);
}

void ZADSR::Store(const ZXMLStoreContext& c) {
  ZADSRSettings& s = Stored;
  c.StoreUnlessDefault(ZKey("Attack"), s[ZADSRSettings::kAttack], 0.01);
  c.StoreUnlessDefault(ZKey("Release"), s[ZADSRSettings::kRelease], 0.05);
  c.Store(ZKey("CustomShape"), CustomShape, false);
  c.Store(ZKey("ImmediateRelease"), ImmediateRelease, true);
  if (CustomShape) {
    c.StoreChild(ZString("EnvelopeAttack"), [&](const ZXMLStoreContext& sub) { CustomAttack.Store(sub, true); });
    c.StoreChild(ZString("EnvelopeRelease"), [&](const ZXMLStoreContext& sub) { CustomRelease.Store(sub, true); });
  } else {
    c.StoreUnlessDefault(ZKey("Delay"), s[ZADSRSettings::kDelay], 0.0);
    c.StoreUnlessDefault(ZKey("Hold"), s[ZADSRSettings::kHold], 0.0);
    c.StoreUnlessDefault(ZKey("HoldLevel"), s[ZADSRSettings::kHoldLevel], 1.0);
    c.StoreUnlessDefault(ZKey("Decay"), s[ZADSRSettings::kDecay], 0.01);
    c.StoreUnlessDefault(ZKey("AttackShape"), s[ZADSRSettings::kAttackShape], 0.0);
    c.StoreUnlessDefault(ZKey("DecayShape"), s[ZADSRSettings::kDecayShape], 0.0);
    c.StoreUnlessDefault(ZKey("ReleaseShape"), s[ZADSRSettings::kReleaseShape], 0.0);
    c.StoreUnlessDefault(ZKey("Sustain"), s[ZADSRSettings::kSustain], 0.5);
    c.StoreUnlessDefault(ZKey("Smoothing"), s[ZADSRSettings::kSmoothing], 0.0);
    // Loads mostly find the shapes as the last reset left them: nothing to redo then.
    if (c.IsLoading() && !CustomShapesAtReset()) ResetCustomShapes();
  }
  c.StoreUnlessDefault(ZKey("Tremolo"), s[ZADSRSettings::kTremolo], 0.0);
  c.StoreUnlessDefault(ZKey("TremoloRate"), s[ZADSRSettings::kTremoloRate], 0.7781512503836436);
  c.StoreUnlessDefault(ZKey("TremoloFadeIn"), s[ZADSRSettings::kTremoloFadeIn], 0.0);
  c.Store(ZKey("TremoloInDecayStage"), TremoloInDecayStage, false);
  c.Store(ZKey("TremoloInReleaseStage"), TremoloInReleaseStage, false);
  c.Store(ZKey("TremoloRandomPhase"), TremoloRandomPhase, false);
  c.Store(ZKey("TremoloBySustain"), TremoloBySustain, false);
  StoreNameIndex(c, ZKey("TempoSync"), TempoSync, kTempoSyncNames, kTempoSyncCount);
  StoreNameIndex(c, ZKey("ADSRTempoSync"), ADSRTempoSync, kADSRTempoSyncNames, kADSRTempoSyncCount);
  // The tremolo shape: the generator's own element, left out while it says nothing more
  // than "steps at their defaults" (a load without the element gives the same).
  EnsureTremolo();
  const ZXMLStoreContext shape = c.OpenChild(ZString("TremoloShape"));
  try {
    tremolo_->Store(shape);
  } catch (...) {
    ZXMLStoreContext::CloseChild(shape);
    throw;
  }
  if (c.IsSaving() && shape.node->GetChildCount() == 0 && shape.node->GetAttributeCount() == 1 &&
      shape.node->HasAttribute(ZKey("STEPPRESET"))) {
    shape.node->RemoveAttribute(ZKey("STEPPRESET"));
  }
  ZXMLStoreContext::CloseChild(shape);
  if (c.IsLoading()) {
    // The settings feed sample counts and curvatures: a damaged number becomes the
    // setting's default rather than reaching the shape builder.
    const ZADSRSettings defaults;
    for (int32_t i = 0; i < ZADSRSettings::kCount; ++i)
      if (!std::isfinite(s[i])) s[i] = defaults[i];
  }
  Active = Stored;
  Presets.StoreCurrentPreset(c);
  if (c.IsLoading()) {
    RebuildFlag = true;
    UpdateIfChanged();
  }
}
