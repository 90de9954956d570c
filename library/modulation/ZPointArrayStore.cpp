// The stored form of envelopes: attributes and one "Point" child per point, or the compact
// "ENVPRESET" line code for a plain two-point line.
#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLKeyedSave.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZPointArray.h"

#include <cmath>
#include <memory>
#include <type_traits>

namespace {

// Saving uses this tolerance to drop values at their default, and loading uses it to spot repeated
// points.
constexpr double kEqual = 1e-10;
// Wider than kEqual because a line code reloads as the exact range values: a Y 5e-9 away from the
// minimum still counts as the minimum and comes back exactly on it.
constexpr double kLineTolerance = 1e-8;
// The loading side marks a document's root when stored coordinates may need converting
// from the ranges stored with the envelope (the same root bit as the preset mark).
constexpr uint8_t kRangeConversionMark = ZXMLNode::kPresetTree;

// Owned points read from a document, freed unless taken over.
struct LoadedPoints {
  // A slot whose point has moved elsewhere must be set to null, since the destructor deletes
  // whatever is still listed; deleting null does nothing.
  ZInlineArray<ZShapePoint*, 8> items;
  ~LoadedPoints() {
    for (ZShapePoint* p : items) delete p;
  }
};

// GetCachedAttribute takes no key and relies on the HasAttribute call just before it, so nothing
// may come between the two. When the attribute is missing, out keeps its old value and the callers
// use their fallback.
bool Read(const ZXMLNode* node, const ZHashedString& key, ZVariant& out) {
  ZXMLNode* n = const_cast<ZXMLNode*>(node);
  if (!n->HasAttribute(key)) return false;
  out = n->GetCachedAttribute();
  return true;
}

double ReadDouble(const ZXMLNode* node, const ZHashedString& key, double fallback) {
  ZVariant v;
  return Read(node, key, v) ? v.GetDouble() : fallback;
}

// Writes a double, an int32 or an 8-bit boolean unless it equals its default (a double
// within 1e-10); a stale attribute goes.
template <class T>
void Save(ZXMLNode* node, const ZHashedString& key, T value, T fallback) {
  bool atDefault;
  // The fallback passed here must equal the one used on loading, since a value left out is rebuilt
  // from it. A NaN fails the comparison and is therefore written.
  if constexpr (std::is_floating_point_v<T>) atDefault = std::fabs(value - fallback) < kEqual;
  else atDefault = value == fallback;
  SaveUnlessDefault(*node, key, atDefault, [&](ZVariant& v) {
    if constexpr (std::is_same_v<T, bool>) v.SetBool(value);
    else if constexpr (std::is_same_v<T, double>) v.SetDouble(value);
    else v.SetInt32(value);
  });
}

void SaveText(ZXMLNode* node, const ZHashedString& key, const char* text) {
  node->SetAttribute(key, ZVariant::FromString(ZString(text)));
}

bool ReadBool(const ZXMLNode* node, const ZHashedString& key, bool fallback) {
  ZVariant v;
  return Read(node, key, v) ? v.GetBool() : fallback;
}

int32_t ReadInt(const ZXMLNode* node, const ZHashedString& key, int32_t fallback) {
  ZVariant v;
  return Read(node, key, v) ? v.GetInt32() : fallback;
}

bool IsPointElement(const ZXMLNode* child, const ZString& name) { return ZXMLNode::SameName(child->GetName(), name); }

// The mark counts only on the topmost node, which may be the given node itself when it has no
// parent.
bool RootMarked(const ZXMLNode* node) {
  while (node->GetParent()) node = node->GetParent();
  return (node->GetFlags() & kRangeConversionMark) != 0;
}

// The line code of a Y: 0 the minimum, 2 the maximum, 1 the middle, -1 none of them.
int32_t LineCode(double y, double minY, double maxY) {
  // The order matters for a range of zero width, where the three positions coincide and the code
  // is 0.
  if (std::fabs(y - minY) < kLineTolerance) return 0;
  if (std::fabs(y - maxY) < kLineTolerance) return 2;
  if (std::fabs(y - (minY + maxY) / 2.0) < kLineTolerance) return 1;
  return -1;
}

// Only the low two bits count, so the caller shifts the code right by two for the second point.
// Code 6 gives 6 & 3 = 2, the maximum, and then 6 >> 2 = 1, the middle; an unused 3 also reads as
// the middle.
double LineY(int32_t code, double minY, double maxY) {
  switch (code & 3) {
  case 0: return minY;
  case 2: return maxY;
  default: return (minY + maxY) / 2.0;
  }
}

bool Small(double v) { return std::fabs(v) < kEqual; }

// Maps one axis from the stored range to the envelope's; a stored range of zero width
// (or a broken one) leaves the axis as stored.
void ConvertAxis(double& v, double storedMin, double storedMax, double min, double max) {
  const double width = storedMax - storedMin;
  // Written as a negated comparison so that a NaN width also returns here; an infinite one is
  // caught by the second test.
  if (!(std::fabs(width) > 0.0) || !std::isfinite(width)) return;
  v = (v - storedMin) * (max - min) / width + min;
}

} // namespace

// Handles both directions, chosen by the context. The point is not const even for saving, because
// locked sides are evened out in the object itself.
void StoreShapePoint(ZShapePoint& point, const ZXMLStoreContext& context) {
  ZXMLNode* node = context.node;
  const bool lockSides = (point.Flags & ZShapePoint::kLockSides) != 0;
  if (context.IsSaving()) {
    // Only SmoothX1 is stored for locked sides, so the object takes the value a reload would give
    // it.
    if (lockSides) point.SmoothX2 = point.SmoothX1;
    Save(node, "x", point.X, 0.0);
    Save(node, "y", point.Y, 0.0);
    Save(node, "c", point.Curvature, 0.0);
    Save(node, "cx", point.CurvatureX, 0.0);
    // The same rule fills in a missing Type on loading, so both places must change together. A
    // type 2 point with curvature 0.4 stores no Type, while a type 2 point without curvature does.
    const int32_t defaultType = Small(point.Curvature) ? 1 : 2;
    // The range test also protects the index into kNames; a type outside it is stored as if it
    // were the default.
    if (point.Type != defaultType && point.Type >= 0 && point.Type < ZShapePointTypes::kCount) {
      SaveText(node, "Type", ZShapePointTypes::kNames[point.Type]);
    } else {
      node->RemoveAttribute("Type");
    }
    ZVariant flags;
    // The byte is stored signed, so 0x8D becomes -115, and the mask with 0xFF on loading restores
    // it. It is written even when zero, because a missing FlagsB sends the loader to the older
    // attributes.
    flags.SetInt8(int8_t(point.Flags));
    node->SetAttribute("FlagsB", flags);
    if (point.SmoothingType == 1) SaveText(node, "SmoothingType", ZShapePointTypes::kSmoothingNames[1]);
    else node->RemoveAttribute("SmoothingType");
    Save(node, "SmoothX1", point.SmoothX1, 0.0);
    if (!lockSides) Save(node, "SmoothX2", point.SmoothX2, 0.0);
    else node->RemoveAttribute("SmoothX2");
    return;
  }

  point.X = ReadDouble(node, "x", 0.0);
  point.Y = ReadDouble(node, "y", 0.0);
  point.Curvature = ReadDouble(node, "c", 0.0);
  point.CurvatureX = ReadDouble(node, "cx", 0.0);
  ZVariant v;
  if (Read(node, "Type", v)) {
    ZString name;
    v.GetString(name);
    const int32_t type = name.IsEmpty() ? -1 : ZShapePointTypes::FindType(name);
    // A Type that is present but empty or unknown gives 1 whatever the curvature is; only a
    // missing attribute is derived from the curvature.
    point.Type = type < 0 ? 1 : type;
  } else {
    point.Type = Small(point.Curvature) ? 1 : 2;
  }
  // The three forms are tried from newest to oldest. "Flags" lacks the kIntegralCurvature bit,
  // which is added here, and the oldest form knows only whether the point is fixed, so the other
  // bits are set to constants.
  if (Read(node, "FlagsB", v)) {
    point.Flags = uint8_t(v.GetInt32() & 0xFF);
  } else if (Read(node, "Flags", v)) {
    point.Flags = uint8_t((v.GetInt32() & 0xFF) | ZShapePoint::kIntegralCurvature);
  } else {
    const bool fixed = ReadBool(node, "fixed", false);
    point.Flags = uint8_t((fixed ? ZShapePoint::kFixed : 0) | ZShapePoint::kLockSides | ZShapePoint::kSymmetricSmoothing);
  }
  point.SmoothingType = 0;
  if (Read(node, "SmoothingType", v)) {
    ZString name;
    v.GetString(name);
    const int32_t found = name.IsEmpty() ? -1 : ZShapePointTypes::FindSmoothing(name);
    point.SmoothingType = found < 0 ? 0 : found;
  }
  point.SmoothX1 = ReadDouble(node, "SmoothX1", 0.0);
  // Depends on Flags having been read above.
  point.SmoothX2 = (point.Flags & ZShapePoint::kLockSides) ? point.SmoothX1 : ReadDouble(node, "SmoothX2", 0.0);
}

// Saving only appends, so the caller must remove old point elements first. Loading with clear set
// to false adds the stored points behind the present ones.
void ZPointArray::StorePoints(const ZXMLStoreContext& context, const ZString& elementName, bool clear) {
  ZXMLNode* node = context.node;
  if (context.IsSaving()) {
    for (ZShapePoint* p : points_) {
      ZXMLNode* child = ZXMLNode::NewPooled(elementName);
      node->AppendChild(child);
      StoreShapePoint(*p, context.ForChild(child));
    }
    return;
  }
  // Counted in a pass of its own, so that an oversized document is refused before a single point
  // is allocated.
  int32_t stored = 0;
  for (const ZXMLNode* c = node->GetFirstChild(); c; c = c->GetNext()) stored += IsPointElement(c, elementName) ? 1 : 0;
  if (stored > kMaxStoredPoints) throw ZException("The envelope holds too many points.", ZException::kInvalidData);
  LoadedPoints loaded;
  loaded.items.SetCapacity(stored);
  for (ZXMLNode* c = node->GetFirstChild(); c; c = c->GetNext()) {
    if (!IsPointElement(c, elementName)) continue;
    std::unique_ptr<ZShapePoint> p(new ZShapePoint());
    StoreShapePoint(*p, context.ForChild(c));
    // The unique_ptr lets go only after Append has returned; if Append throws, the point is still
    // freed exactly once.
    loaded.items.Append(p.get());
    p.release();
  }
  // The present points go only now, when every stored point has been read, so an exception above
  // leaves the list as it was.
  if (clear) Clear();
  for (int32_t i = 0; i < loaded.items.Count(); ++i) {
    points_.Append(loaded.items[i]);
    loaded.items[i] = nullptr;
  }
}

void ZPointArray::Store(const ZXMLStoreContext& context, bool refresh) {
  ZXMLNode* node = context.node;
  ZScopedLock hold(Lock, true, context.IsLoading());
  if (context.IsSaving()) {
    Save(node, "Assignable", Assignable, true);
    // StorePoints appends and the line code needs no points, so both forms start from an element
    // without old ones.
    node->RemoveSubItems("Point");
    // The line code has room for two Y positions and nothing else, so each setting it cannot hold
    // must be at its default.
    if (Count() == 2 && !(EnvelopeFlags & kStoreRanges) && !DrawingMode && !SnapToGridX && !SnapToGridY &&
        OverrideUnitsX == 0 && OverrideUnitsY == 0) {
      const ZShapePoint& a = *points_[0];
      const ZShapePoint& b = *points_[1];
      constexpr uint8_t kFirstFlags = ZShapePoint::kIntegralCurvature | ZShapePoint::kSymmetricSmoothing;
      const bool plainFirst = Small(a.CurvatureX) && Small(a.Curvature) && Small(a.SmoothX1) && Small(a.SmoothX2) &&
                              a.Type == 1 && a.SmoothingType == 0 && (a.Flags & kFirstFlags) == kFirstFlags;
      // Curvature and type of the last point are not tested and so do not prevent the short form.
      const bool plainLast = Small(b.SmoothX1) && Small(b.SmoothX2) && b.SmoothingType == 0 &&
                             (b.Flags & ZShapePoint::kSymmetricSmoothing);
      const int32_t first = LineCode(a.Y, MinY, MaxY), last = LineCode(b.Y, MinY, MaxY);
      if (plainFirst && plainLast && std::fabs(a.X - MinX) < kLineTolerance && std::fabs(b.X - MaxX) < kLineTolerance &&
          first >= 0 && last >= 0) {
        // An earlier full save into the same element may have left these behind.
        for (const char* key : {"DrawingMode", "SnapToGridX", "SnapToGridY", "OverrideUnitsX", "OverrideUnitsY", "MinX",
                                "MinY", "MaxX", "MaxY"}) {
          node->RemoveAttribute(key);
        }
        ZVariant code;
        // Two bits per point: minimum to maximum is 0 | (2 << 2) = 8, and a line along the middle
        // is 1 | (1 << 2) = 5.
        code.SetInt32(first | (last << 2));
        node->SetAttribute("ENVPRESET", code);
        return;
      }
    }
    // The loader prefers this attribute to the points, so a leftover code would hide the full form
    // written below.
    node->RemoveAttribute("ENVPRESET");
    Save(node, "DrawingMode", DrawingMode, false);
    Save(node, "SnapToGridX", SnapToGridX, false);
    Save(node, "SnapToGridY", SnapToGridY, false);
    Save(node, "OverrideUnitsX", OverrideUnitsX, 0);
    Save(node, "OverrideUnitsY", OverrideUnitsY, 0);
    if (EnvelopeFlags & kStoreRanges) {
      Save(node, "MinX", MinX, 0.0);
      Save(node, "MinY", MinY, 0.0);
      Save(node, "MaxX", MaxX, 1.0);
      Save(node, "MaxY", MaxY, 1.0);
    }
    StorePoints(context, "Point", true);
    return;
  }

  // Loading: everything that can refuse the document runs before anything changes.
  ZVariant preset;
  const bool compact = Read(node, "ENVPRESET", preset);
  LoadedPoints loaded;
  if (!compact) {
    // Points are read into a separate list, so a refusal cannot touch this envelope; loaded then
    // owns them until the takeover.
    ZPointArray scratch;
    scratch.StorePoints(context, "Point", true);
    loaded.items = std::move(scratch.points_);
  }
  Assignable = ReadBool(node, "Assignable", true);
  if (compact) {
    const int32_t code = preset.GetInt32();
    // The code holds positions rather than values, so the line lands on the ranges this envelope
    // has now.
    SetLine(LineY(code, MinY, MaxY), LineY(code >> 2, MinY, MaxY));
    OverrideUnitsX = OverrideUnitsY = 0;
    SnapToGridX = SnapToGridY = DrawingMode = false;
  } else {
    DrawingMode = ReadBool(node, "DrawingMode", false);
    SnapToGridX = ReadBool(node, "SnapToGridX", false);
    SnapToGridY = ReadBool(node, "SnapToGridY", false);
    OverrideUnitsX = ReadInt(node, "OverrideUnitsX", 0);
    OverrideUnitsY = ReadInt(node, "OverrideUnitsY", 0);
    if (EnvelopeFlags & kStoreRanges) {
      MinX = ReadDouble(node, "MinX", 0.0);
      MinY = ReadDouble(node, "MinY", 0.0);
      MaxX = ReadDouble(node, "MaxX", 1.0);
      MaxY = ReadDouble(node, "MaxY", 1.0);
    }
    Clear();
    points_ = std::move(loaded.items);
    // An envelope that keeps its own ranges has just taken over the stored ones and needs no
    // conversion. For the others, a missing range attribute falls back to the envelope's own
    // limit.
    if (!(EnvelopeFlags & kStoreRanges) && RootMarked(node)) {
      const double sMinX = ReadDouble(node, "MinX", MinX), sMaxX = ReadDouble(node, "MaxX", MaxX);
      const double sMinY = ReadDouble(node, "MinY", MinY), sMaxY = ReadDouble(node, "MaxY", MaxY);
      for (ZShapePoint* p : points_) {
        ConvertAxis(p->X, sMinX, sMaxX, MinX, MaxX);
        ConvertAxis(p->Y, sMinY, sMaxY, MinY, MaxY);
      }
    }
  }
  if (refresh) {
    // Validation comes before the snapshot, so that the snapshot is taken from corrected points.
    Validate();
    RefreshSnapshot();
    StepStamp();
  }
  if (!(EnvelopeFlags & kUseSnapshot)) {
    constexpr uint8_t kCompared = ZShapePoint::kFixed | ZShapePoint::kPermanent;
    for (int32_t i = 0; i < Count(); ++i) {
      const ZShapePoint& p = *points_[i];
      // The index stays on the first of a run until its neighbour differs, so three equal points
      // shrink to one. Differences in flags other than fixed and permanent do not save a point.
      while (i + 1 < Count()) {
        const ZShapePoint& q = *points_[i + 1];
        if (!(std::fabs(q.X - p.X) < kEqual && std::fabs(q.Y - p.Y) < kEqual && (q.Flags & kCompared) == (p.Flags & kCompared))) break;
        DeletePoint(i + 1, false, true);
      }
    }
  }
  // Steps without a refresh too, so each completed load changes the stamp.
  StepStamp();
}
