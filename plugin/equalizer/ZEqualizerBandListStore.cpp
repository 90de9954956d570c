// The stored form of a whole band list.
#include "plugin/equalizer/ZEqualizerBandList.h"

#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>

void ZEqualizerBandList::Store(const ZXMLStoreContext& c, bool dynamics) {
  ZXMLNode& node = *c.node;
  const ZString point("point");
  if (c.IsSaving()) {
    for (const std::unique_ptr<ZEqualizerBand>& band : bands_) {
      ZXMLNode* child = ZXMLNode::NewPooled(point);
      node.AppendChild(child);
      band->Store(c.ForChild(child), dynamics);
    }
    return;
  }
  bands_.clear();
  for (ZXMLNode* child = node.GetFirstChild(); child; child = child->GetNext()) {
    // Names compare without regard to case, so "POINT" counts as a point; children of other names
    // are skipped.
    if (!ZXMLNode::SameName(child->GetName(), point)) continue;
    auto band = std::make_unique<ZEqualizerBand>();
    band->Store(c.ForChild(child), dynamics);  // a failure leaves this band out
    bands_.push_back(std::move(band));
  }
  // A point without "X" has loaded as 0, which lies below the range, so it ends at MinX, 20 Hz
  // unless the range was changed.
  ClampPositions();
}
