/*
 * Resolves item colours, manages attachment ownership and detaches a dying item from its editor,
 * while ranged items rebuild their value-to-pixel mapping from the editor's plot and zoom windows
 * in UpdateTransform.
 */
#include "library/gui/ZGraphItem.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/graphics/ZDrawer.h"

#include <algorithm>
#include <cmath>

namespace {

// alpha × factor limited to 0..255 and truncated (NaN counts as 0).
uint32_t ScaledAlpha(double alpha, double factor) {
  const double a = alpha * factor;
  return uint32_t(std::trunc(std::max(0.0, std::min(255.0, std::isnan(a) ? 0.0 : a))));
}

} // namespace

ZGraphItem::~ZGraphItem() {
  if (graph_) graph_->DetachItem(*this);
  SetAttachment(nullptr, 0);
}

void ZGraphItem::SetAttachment(ZGraphItemAttachment* object, int32_t kind) {
  // The pointer comparison keeps an owned object alive when it is set again, for example to change
  // only its kind.
  if (attachmentKind == kOwnedAttachment && attachment != object) delete attachment;
  attachment = object;
  attachmentKind = kind;
}

ZColor ZGraphItem::GetColor(ZDrawer& drawer) {
  const ZColor style = drawer.GetStdColor(colorIndex);
  ZColor out = style;
  if (ownColor.alpha != 0) {
    const uint32_t t = ScaledAlpha(ownColor.alpha, opacity);
    // With own alpha 200, opacity 0.5 and style alpha 255, t is 100 and (101 × 255) >> 8 gives
    // 100; the + 1 lets an opaque style leave t unchanged.
    out = ZColor(ownColor.red, ownColor.green, ownColor.blue, uint8_t(((t + 1) * style.alpha) >> 8));
  } else {
    out.alpha = uint8_t(ScaledAlpha(style.alpha, opacity));
  }
  if (out.alpha <= 1) out.alpha = 1;
  return out;
}

void ZGraphItem::GetRange(double& x0, double& x1, double& y0, double& y1) {
  x0 = 0;
  x1 = 1;
  y0 = 0;
  y1 = 1;
}

void ZComputeGraphMapping(const ZGraphEditor& graph, const ZGraphItemMapping::Ranges& ranges, uint8_t flags,
                          ZGraphItemMapping& mapping) {
  const ZGraphItemMapping::Zoom zoom{graph.GetZoomXStart(), graph.GetZoomXEnd(), graph.GetZoomYStart(),
                                     graph.GetZoomYEnd()};
  mapping.Update(ranges, zoom, graph.PlotRect, flags);
}

void ZRangedGraphItem::UpdateTransform(ZGraphEditor& graph) {
  limits = ranges;
  ZComputeGraphMapping(graph, ranges, flags, mapping);
}
