// Point sets over envelopes loaded from random elements (text XML and ZBX: unordered,
// huge and NaN coordinates, empty ranges, more points than the cache), driven through
// every item with positions from the input, NaN and values outside 0..1 included. Reads
// stay in 0..1, no write ever stores NaN, and a point moved in X stays between
// neighbours that are themselves in order.
#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZPointArray.h"
#include "plugin/modulation/ZShapeAutomation.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

double PositionOf(uint8_t byte) {
  switch (byte) {
  case 0xFF: return std::numeric_limits<double>::quiet_NaN();
  case 0xFE: return 1e300;
  case 0xFD: return -4.0;
  default: return byte / 250.0;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const uint8_t* ops = data;
  ZXMLNode node(ZString("Shape"));
  ZMemoryStream stream;
  stream.Attach(data + 8, int32_t(size - 8 > 1 << 20 ? 1 << 20 : size - 8));
  try {
    node.Load(stream);
  } catch (...) {
    return 0;
  }
  ZPointArray curve;
  curve.EnvelopeFlags = uint8_t(ops[0] & (ZPointArray::kStoreRanges | ZShapeAutomation::kCacheSuspendedFlag));
  curve.SetLine(0.0, 1.0);
  try {
    curve.Store(ZXMLStoreContext{0, &node}, (ops[0] & 0x80) != 0);
  } catch (const ZException&) {
    return 0;
  }
  ZShapeAutomation points;
  points.Published = true;
  points.Setup(nullptr, &curve, ZString("Curve"), false);
  for (int32_t round = 0; round < 7; ++round) {
    const uint8_t op = ops[1 + round];
    const int32_t index = op % points.GetItemCount();
    const double n = PositionOf(uint8_t(op * 37 + round));
    ZShapeAutomationItem& item = *points.GetItem(index);
    const int32_t p = index / 4;
    const bool exists = p < curve.Count();
    const ZShapePoint before = exists ? curve[p] : ZShapePoint();
    if (op & 0x80) item.SetNormalized(n);
    else item.SetValueNormalized(n);
    const bool finiteRanges = std::isfinite(curve.MaxX - curve.MinX) && std::isfinite(curve.MaxY - curve.MinY);
    if (exists && finiteRanges) {
      const ZShapePoint& after = curve[p];
      const auto kept = [](double was, double is) { return std::isnan(was) || !std::isnan(is); };
      Check(kept(before.X, after.X) && kept(before.Y, after.Y) && kept(before.Curvature, after.Curvature) &&
            kept(before.SmoothX1, after.SmoothX1));
      if (index % 4 == 0 && !std::isnan(n) && !(after.Flags & 0x41) && (op & 0x80) == 0 && p > 0 &&
          p + 1 < curve.Count() && curve[p - 1].X + 2e-10 < curve[p + 1].X) {
        Check(after.X > curve[p - 1].X && after.X < curve[p + 1].X);
      }
    }
    for (int32_t i = 0; i < points.GetItemCount(); i += 3) {
      const double cached = points.GetItem(i)->GetNormalized();
      const double stored = points.GetItem(i)->GetAutomationValue();
      const int32_t property = i % 4;
      // X and Y are limited to 0..1; curvature and smoothness are read as stored.
      if (property < 2) Check((cached >= 0.0 && cached <= 1.0) || std::isnan(cached));
      if (property < 2) Check((stored >= 0.0 && stored <= 1.0) || std::isnan(stored));
      (void)points.GetItem(i)->GetText();
      (void)points.GetItem(i)->NormalizedToText(n);
    }
    ZPointsChangedInfo changed;
    changed.index = (op & 1) ? -1 : op % 40;
    curve.PointsChanged.ExecuteImmediately(changed);
  }
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  return 0;
}
