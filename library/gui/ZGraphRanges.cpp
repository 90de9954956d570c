/*
 * Moves a graph's zoom window to or from one XML child, the context deciding the direction, and
 * limits each axis right after its two keys so that a reversed or not-finite stored window still
 * loads as a drawable one.
 */
#include "library/gui/ZGraphRanges.h"

#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cmath>

namespace {

void LimitAxis(double& low, double& high) {
  if (!std::isfinite(low)) low = 0.0;
  if (!std::isfinite(high)) high = 1.0;
  low = std::min(low, ZGraphRanges::kHighestMin);
  high = std::max(std::min(high, 1.0), low + ZGraphRanges::kMinSpan);
}

void StoreAxis(const ZXMLStoreContext& c, const char* lowKey, const char* highKey, double& low, double& high) {
  c.StoreUnlessDefault(lowKey, low, 0.0);
  c.StoreUnlessDefault(highKey, high, 1.0);
  LimitAxis(low, high);
}

} // namespace

void ZGraphRanges::Limit() {
  LimitAxis(MinX, MaxX);
  LimitAxis(MinY, MaxY);
}

bool ZGraphRanges::IsDefault() const {
  return std::fabs(MinX) < 1e-10 && std::fabs(MaxX - 1.0) < 1e-10 && std::fabs(MinY) < 1e-10 &&
         std::fabs(MaxY - 1.0) < 1e-10 && !LX && !LY;
}

void StoreGraphRanges(ZGraphRanges& ranges, const ZXMLStoreContext& context, const ZString& childName) {
  context.StoreChild(childName, [&ranges](const ZXMLStoreContext& c) {
    StoreAxis(c, "MinX", "MaxX", ranges.MinX, ranges.MaxX);
    StoreAxis(c, "MinY", "MaxY", ranges.MinY, ranges.MaxY);
    for (uint8_t* lock : {&ranges.LX, &ranges.LY}) {
      // The store works on a bool, so a nonzero lock byte comes back as exactly 1.
      bool on = *lock != 0;
      c.Store(lock == &ranges.LX ? "LX" : "LY", on);
      *lock = on ? 1 : 0;
    }
  });
}
