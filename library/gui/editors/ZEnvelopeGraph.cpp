// The envelope graph's data: the envelope it shows, its mapping and grid scales, the
// geometry of curvature handles and smoothing bars, its view state and notifications.
#include "library/gui/editors/ZEnvelopeGraph.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/documentation/ZDocumentationContext.h"
#include "library/gui/editors/ZEnvelopeGraphMenu.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cmath>

namespace {

// The check for finite values runs after loading alone, so saving leaves the field as it is. A NaN
// or infinite bound would otherwise spread through the divisions by the range, as in PixelToX.
void StoreRange(const ZXMLStoreContext& context, const ZHashedString& key, double& field, double fallback) {
  context.StoreUnlessDefault(key, field, fallback);
  if (context.IsLoading() && !std::isfinite(field)) field = fallback;
}

// A type outside the table gets no capabilities instead of a read past its end. In the result,
// 0x01 lets a handle change CurvatureX, 0x02 lets it change Curvature, and 0x04 puts the handle on
// the curve itself.
uint8_t Capabilities(int32_t type) {
  return type >= 0 && type < ZShapePointTypes::kCount ? ZShapePointTypes::kParameterFlags[type] : 0;
}

} // namespace

void StoreGraphRanges(const ZXMLStoreContext& context, double& minX, double& maxX, double& minY, double& maxY) {
  StoreRange(context, "MinX", minX, 0.0);
  StoreRange(context, "MaxX", maxX, 1.0);
  StoreRange(context, "MinY", minY, 0.0);
  StoreRange(context, "MaxY", maxY, 1.0);
}

ZEnvelopeGraph::ZEnvelopeGraph() : envelope_(&Points) { evaluator_.Build(Points, true, true); }

ZEnvelopeGraph::~ZEnvelopeGraph() {
  // SetEnvelope keeps ownsEnvelope_ false for Points, so the member is not deleted here as well.
  if (ownsEnvelope_) delete envelope_;
}

void ZEnvelopeGraph::SetEnvelope(ZPointArray* envelope, bool owned) {
  // Attaching the same envelope again changes its ownership at most; deleting it first would leave
  // envelope_ dangling. Drags in progress go on.
  if (envelope == envelope_) {
    ownsEnvelope_ = owned && envelope != &Points;
    return;
  }
  if (ownsEnvelope_) delete envelope_;
  envelope_ = envelope;
  ownsEnvelope_ = owned && envelope != &Points;
  // The slots hold indexes into the previous envelope, so a drag that went on would edit unrelated
  // points.
  for (PointerSlot& s : slots_) ResetSlot(s, ZPoint());
}

void ZEnvelopeGraph::GetRange(double& x0, double& x1, double& y0, double& y1) {
  if (!envelope_) return ZGraphItem::GetRange(x0, x1, y0, y1);
  x0 = envelope_->MinX;
  x1 = envelope_->MaxX;
  y0 = envelope_->MinY;
  y1 = envelope_->MaxY;
}

// Everything that converts between data and pixels reads the mapping computed here, so this has to
// run again after the ranges change and before the next hit test or drag.
void ZEnvelopeGraph::UpdateTransform(ZGraphEditor& graph) {
  ZGraphItemMapping::Ranges r;
  GetRange(r.x0, r.x1, r.y0, r.y1);
  limits = r;
  ZComputeGraphMapping(graph, r, flags, mapping);
  UpdateGridScales(graph);
}

void ZEnvelopeGraph::UpdateGridScales(ZGraphEditor& graph) {
  // A graph without a lock for its axes borrows this item's; one that has a lock keeps it.
  if (!graph.AxesLock) graph.AxesLock = &gridLock_;
  ZScopedLock hold(graph.AxesLock);
  const int32_t nx = envelope_ ? envelope_->OverrideUnitsX : 0;
  const int32_t ny = envelope_ ? envelope_->OverrideUnitsY : 0;
  // An override of 12 gives integer ticks from 1 to 12. Back at 0, the scale is removed if it is
  // this item's, while a scale set by someone else stays. Other values outside 3 to 100, such as
  // 2, clear the axis scale whoever set it.
  if (nx >= 3 && nx <= 100) {
    unitsX_.SetIntegerTicks(1, nx, 1);
    graph.XScale = &unitsX_;
  } else if (graph.XScale == &unitsX_ || nx != 0) {
    graph.XScale = nullptr;
  }
  if (ny >= 3 && ny <= 100) {
    unitsY_.SetIntegerTicks(1, ny, 1);
    graph.YScale = &unitsY_;
  } else if (graph.YScale == &unitsY_ || ny != 0) {
    graph.YScale = nullptr;
  }
}

// A segment needs a point at both ends, so the last point has no handle.
bool ZEnvelopeGraph::HasHandle(const ZPointArray& envelope, int32_t i) {
  return i >= 0 && i + 1 < envelope.Count() && (Capabilities(envelope[i].Type) & 0x03) != 0;
}

// Needs i + 1 to be a valid index, and the caller to hold the envelope's lock.
void ZEnvelopeGraph::ComputeCurvatureHandle(const ZPointArray& envelope, ZPointArrayEvaluator& evaluator, int32_t i,
                                            double& x, double& y) {
  const ZShapePoint& p = envelope[i];
  const ZShapePoint& q = envelope[i + 1];
  if (!(Capabilities(p.Type) & 0x04)) {
    // Curvature -1 to 1 runs linearly from p to q. With p.X 0.2, q.X 0.6 and CurvatureX 0.5, x =
    // (1.5 * 0.6 + 0.5 * 0.2) / 2 = 0.5. DragHandle computes the inverse, so both formulas must
    // change together.
    x = ((p.CurvatureX + 1) * q.X + (1 - p.CurvatureX) * p.X) / 2;
    y = ((p.Curvature + 1) * q.Y + (1 - p.Curvature) * p.Y) / 2;
    return;
  }
  // On a nearly vertical segment one X covers the whole height, so the curve's value there says
  // little; the middle of the two ends is used.
  if (std::fabs(p.X - q.X) < 0.00001) {
    x = p.X;
    y = (p.Y + q.Y) / 2;
    return;
  }
  x = (p.X + q.X) / 2;
  y = evaluator.GetValue(x);
}

void ZEnvelopeGraph::GetCurvatureHandle(int32_t i, double& x, double& y) {
  if (!envelope_) return;
  ZScopedLock hold(envelope_->Lock, true, false);
  // Without a handle x and y keep what the caller put there.
  if (!HasHandle(*envelope_, i)) return;
  ComputeCurvatureHandle(*envelope_, evaluator_, i, x, y);
}

void ZEnvelopeGraph::GetSmoothingArea(const ZPointArray& envelope, int32_t i, double& left, double& right) {
  const int32_t n = envelope.Count();
  const double x = envelope[i].X;
  if (!(envelope[i].Flags & ZShapePoint::kSymmetricSmoothing)) {
    left = right = x;
    // Each side reaches halfway to its neighbour: for points at 0, 0.4 and 1.0 the middle one gets
    // 0.2 to 0.7. An end point mirrors its one real side, so the first gets -0.2 to 0.2.
    if (i > 0) left = (envelope[i - 1].X + x) / 2;
    if (i < n - 1) right = (x + envelope[i + 1].X) / 2;
    if (i == 0) left = 2 * x - right;
    if (i == n - 1) right = 2 * x - left;
    return;
  }
  // Stands in for a missing neighbour, so that min() picks the side that exists. With points at 0,
  // 0.4 and 1.0 the middle one has a = 0.2 and b = 0.3, which gives 0.2 to 0.6.
  constexpr double kFar = 1.7e308;
  const double a = i > 0 ? x - (envelope[i - 1].X + x) / 2 : kFar;
  const double b = i < n - 1 ? (envelope[i + 1].X + x) / 2 - x : kFar;
  const double h = std::min(a, b);
  left = x - h;
  right = x + h;
}

void ZEnvelopeGraph::GetSmoothingExtent(const ZPointArray& envelope, int32_t i, double& left, double& right) {
  double l = 0, r = 0;
  GetSmoothingArea(envelope, i, l, r);
  const ZShapePoint& p = envelope[i];
  // With locked sides SmoothX1 counts for both. The values are shares of the way to the area's
  // limits: a point at 0.4 in an area of 0.2 to 0.7 with shares 0.5 and 1 has a bar from 0.3 to
  // 0.7.
  const double s2 = (p.Flags & ZShapePoint::kLockSides) ? p.SmoothX1 : p.SmoothX2;
  left = p.X + (l - p.X) * p.SmoothX1;
  right = p.X + (r - p.X) * s2;
}

double ZEnvelopeGraph::PixelToX(ZGraphEditor& graph, double px, bool snap) const {
  const double v = DataX(px);
  if (!snap || !envelope_) return v;
  const double lo = envelope_->MinX, hi = envelope_->MaxX;
  // The grid works on the share of the full range: in 0 to 2, a value of 1.1 is asked for as 0.55,
  // and an answer of 0.5 becomes 1.0.
  return lo + (hi - lo) * graph.SnapToGridX((v - lo) / (hi - lo));
}

double ZEnvelopeGraph::PixelToY(ZGraphEditor& graph, double py, bool snap) const {
  const double v = DataY(py);
  if (!snap || !envelope_) return v;
  const double lo = envelope_->MinY, hi = envelope_->MaxY;
  return lo + (hi - lo) * graph.SnapToGridY((v - lo) / (hi - lo));
}

void ZEnvelopeGraph::GetVisibleRange(const ZGraphEditor& graph, double& x0, double& y0, double& x1,
                                     double& y1) const {
  double minX = 0, maxX = 1, minY = 0, maxY = 1;
  if (envelope_) {
    minX = envelope_->MinX, maxX = envelope_->MaxX, minY = envelope_->MinY, maxY = envelope_->MaxY;
  }
  x0 = minX, x1 = maxX, y0 = minY, y1 = maxY;
  if (HasFlag(kFollowZoomX)) {
    // A range of 0 to 2 with zoom 0.25 to 0.5 shows 0.5 to 1.0. Fine drags scale their steps by
    // this part.
    x0 = minX + (maxX - minX) * graph.GetZoomXStart();
    x1 = minX + (maxX - minX) * graph.GetZoomXEnd();
  }
  if (HasFlag(kFollowZoomY)) {
    y0 = minY + (maxY - minY) * graph.GetZoomYStart();
    y1 = minY + (maxY - minY) * graph.GetZoomYEnd();
  }
}

bool ZEnvelopeGraph::SaveState(ZXMLNode& node) {
  if (!envelope_) return false;
  envelope_->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, true);
  return true;
}

void ZEnvelopeGraph::LoadState(ZXMLNode& node) {
  if (!envelope_) return;
  envelope_->Store(ZXMLStoreContext{0, &node}, true);
}

void ZEnvelopeGraph::Post(int32_t index) {
  if (!envelope_) return;
  // Stepped before the event, so that a subscriber comparing stamps already sees the new one.
  // Callers release the envelope's lock first.
  envelope_->StepStamp();
  envelope_->PointsChanged.ExecuteImmediately({nullptr, 0, this, 0, index});
}

void ZEnvelopeGraph::NotifyDragEdit(PointerSlot& slot) {
  if (!envelope_) return;
  if (!HasOption(kLiveNotify)) {
    // Without live notification the stamp still moves with each step, and the event waits until
    // the button's release finds slot.changed set.
    envelope_->StepStamp();
    slot.changed = true;
    return;
  }
  const int32_t selected = envelope_->CountSelected();
  if (slot.kind == kDragLine || selected < 2) {
    Post(slot.index);
    if (slot.kind == kDragLine) Post(slot.index + 1);
    return;
  }
  std::vector<int32_t> indexes;
  {
    // The indexes are collected under the lock and posted after its release, since subscribers run
    // inside Post.
    ZScopedLock hold(envelope_->Lock, true, false);
    for (int32_t i = 0; i < envelope_->Count(); ++i)
      if ((*envelope_)[i].Flags & ZShapePoint::kSelected) indexes.push_back(i);
  }
  for (int32_t i : indexes) Post(i);
}

void ZEnvelopeGraph::CollectMenuTargets(std::vector<int32_t>& out) const {
  out.clear();
  if (!envelope_) return;
  for (int32_t i = 0; i < envelope_->Count(); ++i)
    if ((*envelope_)[i].Flags & ZShapePoint::kSelected) out.push_back(i);
  if (!out.empty()) return;
  for (int32_t i = 0; i < envelope_->Count(); ++i) out.push_back(i);
}

void ZEnvelopeGraph::ShowMenu(ZGraphEditor& graph, ZPoint position, const std::vector<int32_t>& targets, bool global) {
  if (!envelope_) return;
  std::vector<ZShapePoint*> points;
  for (int32_t i : targets)
    if (i >= 0 && i < envelope_->Count()) points.push_back(&(*envelope_)[i]);
  ZEnvelopeGraphMenu menu(graph, *this, position, points, global);
  menu.ExecuteMenu();
}

void ZEnvelopeGraph::ExportDocumentation(ZGraphEditor& graph, ZDocumentationContext& context) {
  if (DocumentationMode() == 2 || !envelope_) return;
  std::vector<int32_t> indices;
  CollectMenuTargets(indices);
  std::vector<ZShapePoint*> points;
  for (int32_t i : indices) points.push_back(&(*envelope_)[i]);
  ZEnvelopeGraphMenu menu(graph, *this, ZPoint(0, 0), points, true);
  menu.ExportWindowDocumentation(context, ZString(), 1);
}

void ZEnvelopeGraph::ResetSlot(PointerSlot& slot, ZPoint last) {
  // Index -1 marks the slot as idle; ProcessEvent then treats moves as strokes or hovering, not as
  // a drag.
  slot.index = -1;
  slot.kind = kDragPoint;
  slot.changed = false;
  slot.fine = false;
  slot.last = last;
}

int32_t ZEnvelopeGraph::Radius(int32_t pixels, bool touch) const {
  const ZGraphEditor* graph = GetGraph();
  // Scaling comes before doubling, and without an editor the raw pixel count is used.
  const int32_t r = graph ? graph->Scaled(pixels) : pixels;
  return touch ? 2 * r : r;
}

ZString ZEnvelopeGraph::PointText(ZGraphEditor& graph, const ZShapePoint& p) const {
  // The custom routine gets data units, while the graph's own text is asked for in pixels.
  if (PointLabel) return PointLabel(p.X, p.Y);
  ZString text;
  return graph.GetPointText(text, ToPixelX(p.X), ToPixelY(p.Y));
}
