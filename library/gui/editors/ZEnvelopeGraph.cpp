#include "library/gui/editors/ZEnvelopeGraph.h"

#include "library/io/xml/ZXMLStoreContext.h"

#include <cmath>

namespace {

void StoreRange(const ZXMLStoreContext& context, const ZHashedString& key, double& field, double fallback) {
  context.StoreUnlessDefault(key, field, fallback);
  if (context.IsLoading() && !std::isfinite(field)) field = fallback;
}

} // namespace

void StoreGraphRanges(const ZXMLStoreContext& context, double& minX, double& maxX, double& minY, double& maxY) {
  StoreRange(context, "MinX", minX, 0.0);
  StoreRange(context, "MaxX", maxX, 1.0);
  StoreRange(context, "MinY", minY, 0.0);
  StoreRange(context, "MaxY", maxY, 1.0);
}
