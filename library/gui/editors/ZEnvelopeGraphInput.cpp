// The envelope graph's editing by mouse, touch and keys: hit tests, selection by click and
// rubber band, the drags, freehand drawing and erasing, double clicks, the wheel on
// smoothing bars, Ctrl+A and Delete, the cursor and the help text.
#include "library/gui/editors/ZEnvelopeGraph.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZValueWidgetHelp.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace K = ZInputEventKind;

namespace {

// In the drags kFixed holds a point's X and kPermanent its Y; both together leave nothing to drag.
constexpr uint8_t kFixedBoth = ZShapePoint::kFixed | ZShapePoint::kPermanent;

bool BothFixed(const ZShapePoint& p) { return (p.Flags & kFixedBoth) == kFixedBoth; }
bool Locked(const ZShapePoint& p) { return (p.Flags & ZShapePoint::kLocked) != 0; }
// One of the three flags is enough to keep a point, whereas BothFixed needs both of its two.
bool Deletable(const ZShapePoint& p) { return (p.Flags & (kFixedBoth | ZShapePoint::kLocked)) == 0; }

// Bits 0x01 and 0x02 say which curvature fields a handle drag may change; 0x04 selects relative
// dragging. Unknown types get none.
uint8_t Capabilities(int32_t type) {
  return type >= 0 && type < ZShapePointTypes::kCount ? ZShapePointTypes::kParameterFlags[type] : 0;
}

// Truncated toward zero, held to int32.
int32_t Trunc(double v) {
  // Converting NaN or a value beyond int32 is undefined, so both are dealt with before the cast.
  // Callers widen the result to 64 bits before subtracting, since 2e9 minus a negative coordinate
  // can leave int32.
  if (std::isnan(v)) return 0;
  return int32_t(std::clamp(v, -2e9, 2e9));
}

// A curvature limited to -1..1: infinities to their end, an undefined result to 1.
double LimitCurvature(double v) {
  if (std::isnan(v)) return 1.0;
  return std::clamp(v, -1.0, 1.0);
}

// A notch is 120 units: 240 gives 2 steps and 180 gives 1. Smaller deltas from fine wheels still
// count as one step in their direction, and 0 as none.
int32_t WheelSteps(int32_t delta) {
  if (delta >= 120 || delta <= -120) return delta / 120;
  return (delta > 0) - (delta < 0);
}

// The pixel columns a stroke step sweeps: past the previous column up to r beyond the
// current one in the direction of the move; from `still` to x + r without a move.
void SweptColumns(int32_t x, int32_t previousX, int32_t r, int64_t still, int64_t& lo, int64_t& hi) {
  // With r = 3, a move from 10 to 15 sweeps 11 to 18, and one from 15 to 10 sweeps 7 to 14. The
  // previous column is left out so that the point drawn there survives the next step.
  if (x > previousX) {
    lo = int64_t(previousX) + 1;
    hi = int64_t(x) + r;
  } else if (x < previousX) {
    lo = int64_t(x) - r;
    hi = int64_t(previousX) - 1;
  } else {
    lo = still;
    hi = int64_t(x) + r;
  }
}

// Distance in pixels of point m from the line through a and b at m's x.
double OffLine(ZPointF a, ZPointF b, ZPointF m) {
  // A vertical pair has no single Y at m's X, and the division below would be by zero.
  if (b.x == a.x) return std::fabs(m.y - a.y);
  const double y = a.y + (b.y - a.y) * (m.x - a.x) / (b.x - a.x);
  return std::fabs(m.y - y);
}

} // namespace

void ZEnvelopeGraph::Repaint(ZGraphEditor& graph) { graph.Invalidate(); }

// ---- Hit tests ---------------------------------------------------------------------------

int32_t ZEnvelopeGraph::HitTestPoint(int32_t x, int32_t y, bool touch) {
  if (!envelope_) return -1;
  const int32_t r = Radius(6, touch);
  // ProcessEvent, DeletePointAt and AddPoint call hit tests while they hold this lock themselves,
  // so the code relies on one thread being able to take it again.
  ZScopedLock hold(envelope_->Lock, true, false);
  for (int32_t i = 0; i < envelope_->Count(); ++i) {
    const ZShapePoint& p = (*envelope_)[i];
    // The area is a square around the marker, 13 pixels wide for r = 6. Where markers overlap, the
    // lowest index wins.
    if (std::abs(int64_t(Trunc(ToPixelX(p.X))) - x) <= r && std::abs(int64_t(Trunc(ToPixelY(p.Y))) - y) <= r) return i;
  }
  return -1;
}

int32_t ZEnvelopeGraph::HitTestCurvatureHandle(int32_t x, int32_t y, bool touch) {
  if (!envelope_) return -1;
  const int32_t r = Radius(4, touch);
  ZScopedLock hold(envelope_->Lock, true, false);
  for (int32_t i = 0; i + 1 < envelope_->Count(); ++i) {
    if (!HasHandle(*envelope_, i)) continue;
    double hx = 0, hy = 0;
    // Uses the same geometry as GetCurvatureHandle, so the position tested is the one that method
    // reports.
    ComputeCurvatureHandle(*envelope_, evaluator_, i, hx, hy);
    if (std::abs(int64_t(Trunc(ToPixelX(hx))) - x) <= r && std::abs(int64_t(Trunc(ToPixelY(hy))) - y) <= r) return i;
  }
  return -1;
}

int32_t ZEnvelopeGraph::HitTestSmoothingBar(int32_t x, int32_t y, bool touch, bool& rightSide) {
  rightSide = false;
  if (!envelope_) return -1;
  const int32_t ry = Radius(6, touch), rx = Radius(8, touch);
  ZScopedLock hold(envelope_->Lock, true, false);
  // A single point has no neighbour to limit its area, so it has no bar to hit.
  if (envelope_->Count() < 2) return -1;
  for (int32_t i = 0; i < envelope_->Count(); ++i) {
    const ZShapePoint& p = (*envelope_)[i];
    const int64_t px = Trunc(ToPixelX(p.X)), py = Trunc(ToPixelY(p.Y));
    if (std::abs(py - y) > ry) continue;
    double l = 0, r = 0;
    GetSmoothingExtent(*envelope_, i, l, r);
    const int64_t lx = Trunc(ToPixelX(l)), rxp = Trunc(ToPixelX(r));
    // The zone around the point itself keeps a bar of zero length reachable, so that smoothing can
    // be pulled out from nothing. Taking min and max makes the test independent of which end has
    // the smaller pixel.
    if (std::abs(px - x) <= rx || (x >= std::min(lx, rxp) && x <= std::max(lx, rxp))) {
      // A press exactly on the point's column counts as the right side.
      rightSide = x >= px;
      return i;
    }
  }
  return -1;
}

int32_t ZEnvelopeGraph::HitTestLine(int32_t x, int32_t y, bool touch) {
  if (!envelope_) return -1;
  const int32_t r = Radius(2, touch);
  ZScopedLock hold(envelope_->Lock, true, false);
  const double vx = DataX(x);
  const double v = evaluator_.GetValue(vx);
  // The distance is measured vertically in the pointer's column, not at right angles to the curve,
  // so steep segments have a narrow area.
  if (std::abs(int64_t(Trunc(ToPixelY(v))) - y) > r) return -1;
  const int32_t segment = envelope_->FindSegment(vx);
  // The result stands for the segment from that point to the next, and callers read the point at
  // the result plus one, so the last point must not be returned.
  if (segment < 0 || segment >= envelope_->Count() - 1) return -1;
  return segment;
}

// ---- Events ------------------------------------------------------------------------------

bool ZEnvelopeGraph::ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) {
  if (!envelope_) return false;
  // The pointer id indexes slots_, so ids outside 0 to 15 are turned away before the slot is
  // touched.
  if (event.touchPointer < 0 || event.touchPointer >= kSlotCount) return false;
  const int32_t id = event.touchPointer;
  PointerSlot& s = slots_[id];
  const bool touch = id > 0;
  const int32_t x = event.x - graph.windowPos.x, y = event.y - graph.windowPos.y;
  const uint8_t keys = event.keyState;
  const bool ctrl = (keys & KeyStateCtrl) != 0, shift = (keys & KeyStateShift) != 0, alt = (keys & KeyStateAlt) != 0;
  const bool inClient = graph.clientRect.Contains(x, y);
  ZPointArray& e = *envelope_;

  switch (event.kind) {
  case K::MouseLeftDown: {
    // Comes before the test for the client area, so a press outside still ends whatever the slot
    // was doing.
    ResetSlot(s, ZPoint(x, y));
    if (!inClient) return false;
    // The slot's index stays -1 after a stroke, which is how MouseMove knows to go on drawing.
    if (ctrl || e.DrawingMode) {
      DrawStroke(graph, id, x, y, x);
      return true;
    }
    bool taken = false;
    {
      ZScopedLock hold(e.Lock, true, false);
      const int32_t point = HitTestPoint(x, y, touch);
      if (point >= 0) {
        s.index = point;
        const ZShapePoint& p = e[point];
        // A point that cannot move does not take the press; the handle, smoothing bar, line and
        // finally the rubber band are tried in that order.
        if (!BothFixed(p) && !Locked(p)) {
          taken = true;
          // Pressing one of several selected points moves them all. In other cases the selection
          // is dropped and the pressed point moves alone.
          if ((p.Flags & ZShapePoint::kSelected) && e.CountSelected() > 1) {
            s.kind = kDragSelection;
          } else {
            s.kind = kDragPoint;
            e.DeselectAll();
          }
        }
      }
      if (!taken) {
        const int32_t h = HitTestCurvatureHandle(x, y, touch);
        if (h >= 0) {
          s.index = h;
          if (!Locked(e[h])) taken = true, s.kind = kDragHandle;
        }
      }
      if (!taken) {
        bool right = false;
        const int32_t b = HitTestSmoothingBar(x, y, touch, right);
        if (b >= 0) {
          s.index = b;
          if (!Locked(e[b])) taken = true, s.kind = right ? kDragSmoothRight : kDragSmoothLeft;
        }
      }
      if (!taken) {
        const int32_t l = HitTestLine(x, y, touch);
        // A line drag moves both ends, so one locked end is enough to refuse it.
        if (l >= 0 && !Locked(e[l]) && !Locked(e[l + 1])) {
          taken = true;
          s.kind = kDragLine;
          s.index = l;
        }
      }
      if (!taken) {
        // The band has no point; 0 merely marks the slot as busy, since a negative index would
        // make MouseMove ignore the band.
        s.index = 0;
        s.kind = kDragBand;
        Band[0] = Band[2] = DataX(x);
        Band[1] = Band[3] = DataY(y);
        // Shift keeps the earlier selection, both here and on release, so the band adds to it.
        if (!shift) e.DeselectAll();
      }
    }
    if (!taken) Repaint(graph);
    return true;
  }
  case K::MouseRightDown:
    ResetSlot(s, ZPoint());
    // A plain right press is not consumed; the menu opens on release.
    if (!ctrl) return false;
    s.last = ZPoint(x, y);
    EraseStroke(graph, id, x, x);
    return true;
  case K::MouseMiddleDown:
    s.last = ZPoint(x, y);
    DrawStroke(graph, id, x, y, x);
    return true;
  case K::MouseLeftUp: {
    if (s.index < 0) {
      // Strokes leave the index at -1, so their delayed notification is sent here and covers the
      // whole envelope.
      if (!s.changed) return false;
      s.changed = false;
      Post(s.index);
      return true;
    }
    const int32_t kind = s.kind;
    // Cleared before the delayed notification below, which therefore reports -1 and not the
    // dragged point.
    s.index = -1;
    if (kind != kDragBand) Repaint(graph);
    if (kind == kDragBand) {
      {
        ZScopedLock hold(e.Lock, true, true);
        if (!shift) e.DeselectAll();
        // The band may have been dragged in any direction, so its corners are put in order first.
        const double x1 = std::min(Band[0], Band[2]), x2 = std::max(Band[0], Band[2]);
        const double y1 = std::min(Band[1], Band[3]), y2 = std::max(Band[1], Band[3]);
        for (int32_t i = 0; i < e.Count(); ++i) {
          ZShapePoint& p = e[i];
          // The tolerance of 1e-10 keeps points that lie on the band's edge from being missed
          // through rounding.
          if (x1 <= p.X + 1e-10 && p.X <= x2 + 1e-10 && y1 <= p.Y + 1e-10 && p.Y <= y2 + 1e-10)
            p.Flags |= ZShapePoint::kSelected;
        }
      }
      Repaint(graph);
    }
    if (s.changed) {
      s.changed = false;
      Post(s.index);
    }
    return true;
  }
  case K::MouseRightUp: {
    // With Ctrl or Shift the release does not open the menu; it sends the notification still owed,
    // if there is one.
    if (ctrl || shift) {
      if (!s.changed) return false;
      s.changed = false;
      Post(s.index);
      return true;
    }
    std::vector<int32_t> targets;
    bool global = true;
    const ZPoint at(x, y);
    if (e.DrawingMode) {
      CollectMenuTargets(targets);
    } else if (const int32_t p = HitTestPoint(x, y, touch); p >= 0) {
      global = false;
      // A point inside a selection of several opens the menu for the whole selection, another
      // point for itself alone.
      if ((e[p].Flags & ZShapePoint::kSelected) && e.CountSelected() > 1)
        CollectMenuTargets(targets);
      else
        targets.push_back(p);
    } else if (const int32_t h = HitTestCurvatureHandle(x, y, touch); h >= 0) {
      targets.push_back(h);
    } else if (bool right = false; HitTestSmoothingBar(x, y, touch, right) >= 0) {
      targets.push_back(HitTestSmoothingBar(x, y, touch, right));
    } else if (const int32_t l = HitTestLine(x, y, touch); l >= 0) {
      // A line stands for its two end points, so the menu gets both.
      targets.push_back(l);
      targets.push_back(l + 1);
    } else {
      CollectMenuTargets(targets);
    }
    ShowMenu(graph, at, targets, global);
    return true;
  }
  case K::MouseMiddleUp:
    if (!s.changed) return false;
    s.changed = false;
    Post(s.index);
    return true;
  case K::MouseLeftDoubleClick: {
    if (!inClient) return false;
    // Deleting a point comes first; after that an unlocked handle or smoothing bar is reset, and
    // if nothing was hit a point is added.
    if (DeletePointAt(graph, id, x, y)) {
      Post(-1);
      return true;
    }
    int32_t changed = -1;
    bool add = false;
    {
      ZScopedLock hold(e.Lock, true, true);
      bool right = false;
      const int32_t h = HitTestCurvatureHandle(x, y, touch);
      // The bar is tested only when no unlocked handle was hit, so a handle wins where the two
      // overlap.
      const int32_t b = h >= 0 && !Locked(e[h]) ? -1 : HitTestSmoothingBar(x, y, touch, right);
      if (h >= 0 && !Locked(e[h])) {
        e[h].CurvatureX = 0;
        e[h].Curvature = 0;
        changed = h;
      } else if (b >= 0 && !Locked(e[b])) {
        e[b].SmoothX1 = 0;
        e[b].SmoothX2 = 0;
        changed = b;
      } else {
        e.DeselectAll();
        add = true;
      }
    }
    if (add) {
      // Called after the lock's block has ended, because AddPoint notifies on its own. It also
      // leaves the new point in the slot, so it can be dragged until the button is released.
      AddPoint(graph, id, x, y, 0, true);
    } else {
      Repaint(graph);
      NotifyPointChanged(changed);
    }
    return true;
  }
  case K::MouseMove: {
    Repaint(graph);
    const uint8_t captured = uint8_t(graph.stateFlags[kFlagLeftPressed.byte] &
                                     (kFlagLeftPressed.bit | kFlagMiddlePressed.bit | kFlagRightPressed.bit));
    if (s.index < 0) {
      // No item is being dragged, so a held button means a stroke. It sweeps from the slot's last
      // column, which is then moved on so that the next step starts where this one ended.
      if ((captured & kFlagMiddlePressed.bit) || ((captured & kFlagLeftPressed.bit) && (e.DrawingMode || ctrl))) {
        DrawStroke(graph, id, x, y, s.last.x);
        s.last = ZPoint(x, y);
        return true;
      }
      if ((captured & kFlagRightPressed.bit) && ctrl) {
        EraseStroke(graph, id, x, s.last.x);
        s.last = ZPoint(x, y);
        return true;
      }
      return false;
    }
    // Decided anew on each move: the drag methods set it while a precision key is held, so the key
    // can be pressed and released in the middle of a drag.
    s.fine = false;
    switch (s.kind) {
    case kDragBand:
      Band[2] = DataX(x);
      Band[3] = DataY(y);
      break;
    case kDragPoint:
    case kDragSelection: DragPoints(graph, s, x, y, keys); break;
    case kDragHandle: DragHandle(graph, s, x, y, keys); break;
    case kDragLine: DragLine(graph, s, x, y, keys); break;
    case kDragSmoothLeft:
    case kDragSmoothRight: DragSmoothing(graph, s, x); break;
    default: break;
    }
    // The band changes no points while it is drawn, so it sends nothing.
    if (s.kind >= kDragPoint && s.kind <= kDragSmoothRight) NotifyDragEdit(s);
    // In fine mode the mouse is put back to where it was, so the distance is measured from the
    // same place each time and the screen's edge does not stop the drag. Otherwise the reference
    // follows the pointer.
    if (s.fine && (x != s.last.x || y != s.last.y))
      s.last = graph.SetMousePosition(s.last.x, s.last.y, s.last, touch);
    else
      s.last = ZPoint(x, y);
    return true;
  }
  case K::MouseWheel:
    // Wheel events with a modifier, and those in drawing mode, are left unconsumed.
    if (ctrl || alt || shift || e.DrawingMode) return false;
    return Wheel(graph, x, y, event.wheelDelta, touch);
  case K::KeyUp:
    if (event.key == 0x41) {
      if (!ctrl) return false;
      {
        ZScopedLock hold(e.Lock, true, true);
        e.SelectAll();
      }
      Repaint(graph);
      return true;
    }
    if (event.key == 0x2E) {
      // With nothing selected the key is not consumed, so others can use it.
      if (e.CountSelected() == 0) return false;
      {
        ZScopedLock hold(e.Lock, true, true);
        // Selected deletable points go in index order while the count stays above the
        // minimum; X- or Y-fixed points stay, locked ones go.
        for (int32_t i = 0; i < e.Count() && e.Count() > MinimumPointCount;) {
          const ZShapePoint& p = e[i];
          if ((p.Flags & ZShapePoint::kSelected) && !(p.Flags & kFixedBoth))
            e.DeletePoint(i, false, true);
          else
            ++i;
        }
      }
      NotifyChanged();
      Repaint(graph);
      return true;
    }
    return false;
  case K::FocusLost:
    // Covers the touch slots as well: after the loss of focus a release may not arrive, and a
    // later move would continue an old drag.
    for (PointerSlot& slot : slots_) ResetSlot(slot, ZPoint());
    Repaint(graph);
    return false;
  default: return false;
  }
}

bool ZEnvelopeGraph::Wheel(ZGraphEditor& graph, int32_t x, int32_t y, int32_t delta, bool touch) {
  ZPointArray& e = *envelope_;
  bool right = false;
  const int32_t hit = HitTestSmoothingBar(x, y, touch, right);
  if (hit < 0) return false;
  int32_t selected = 0;
  {
    ZScopedLock hold(e.Lock, true, true);
    selected = e.CountSelected();
    // The wheel changes all selected points if the one under the pointer is among them; otherwise
    // it changes that point alone.
    const bool all = selected > 0 && (e[hit].Flags & ZShapePoint::kSelected);
    // A step is a twentieth of the full size: a delta of 240 gives 2 steps and so 0.1.
    const double d = WheelSteps(delta) * 0.05;
    for (int32_t i = 0; i < e.Count(); ++i) {
      if (all ? !(e[i].Flags & ZShapePoint::kSelected) : i != hit) continue;
      ZShapePoint& p = e[i];
      p.SmoothX1 = std::clamp(p.SmoothX1 + d, 0.0, 1.0);
      // With locked sides the second value is copied, not stepped, so two values that differed
      // become equal.
      p.SmoothX2 = (p.Flags & ZShapePoint::kLockSides) ? p.SmoothX1 : std::clamp(p.SmoothX2 + d, 0.0, 1.0);
    }
  }
  // With two or more points selected the index is -1, even when the point under the pointer was
  // not one of them.
  NotifyPointChanged(selected < 2 ? hit : -1);
  Repaint(graph);
  return true;
}

// ---- Drags -------------------------------------------------------------------------------

void ZEnvelopeGraph::DragPoints(ZGraphEditor& graph, PointerSlot& slot, int32_t x, int32_t y, uint8_t keys) {
  ZPointArray& e = *envelope_;
  ZScopedLock hold(e.Lock, true, true);
  // Other edits may have shortened the envelope since the press, so the index is checked on each
  // step.
  if (slot.index < 0 || slot.index >= e.Count()) return;
  // Kept as a pointer because sorting can change the index; the loop at the end finds the point
  // again by its address.
  ZShapePoint* m = &e[slot.index];
  if (BothFixed(*m) || Locked(*m)) return;
  const bool selection = slot.kind == kDragSelection;
  auto moves = [&](const ZShapePoint& p) { return selection ? (p.Flags & ZShapePoint::kSelected) != 0 : &p == m; };
  if (keys & (KeyStateCtrl | KeyStateShift)) {
    slot.fine = true;
    double vx0 = 0, vy0 = 0, vx1 = 1, vy1 = 1;
    GetVisibleRange(graph, vx0, vy0, vx1, vy1);
    if (!(m->Flags & ZShapePoint::kFixed)) {
      // One pixel is a ten-thousandth of the visible range, so zooming in makes the drag finer
      // still: 10 pixels in a view of 0 to 2 move a point by 0.002.
      double dx = (x - slot.last.x) * 0.0001 * (vx1 - vx0);
      // Clamping the grabbed point first and then taking the difference gives the step it can
      // really make. Using that step for the others keeps their distances when the grabbed point
      // reaches the limit.
      dx = std::clamp(m->X + dx, e.MinX, e.MaxX) - m->X;
      for (int32_t i = 0; i < e.Count(); ++i)
        if (moves(e[i]) && !(e[i].Flags & (ZShapePoint::kFixed | ZShapePoint::kLocked))) e[i].X += dx;
    }
    if (!(m->Flags & ZShapePoint::kPermanent)) {
      // Pixels grow downwards and values upwards, hence last minus current.
      double dy = (slot.last.y - y) * 0.0001 * (vy1 - vy0);
      dy = std::clamp(m->Y + dy, e.MinY, e.MaxY) - m->Y;
      for (int32_t i = 0; i < e.Count(); ++i)
        if (moves(e[i]) && !(e[i].Flags & (ZShapePoint::kPermanent | ZShapePoint::kLocked))) e[i].Y += dy;
    }
  } else {
    // Alt turns snapping on for both axes; it does not turn off snapping that the envelope already
    // has.
    const bool alt = (keys & KeyStateAlt) != 0;
    const bool snapX = alt || e.SnapToGridX, snapY = alt || e.SnapToGridY;
    if (!(m->Flags & ZShapePoint::kFixed)) {
      const double nx = PixelToX(graph, x, snapX);
      if (!selection) {
        m->X = nx;
      } else {
        // The selection moves by the grabbed point's offset, so just that point lands on the grid
        // and the others keep their relation to it.
        const double d = std::clamp(nx, e.MinX, e.MaxX) - m->X;
        for (int32_t i = 0; i < e.Count(); ++i)
          if (moves(e[i]) && !(e[i].Flags & (ZShapePoint::kFixed | ZShapePoint::kLocked))) e[i].X += d;
      }
    }
    if (!(m->Flags & ZShapePoint::kPermanent)) {
      const double ny = PixelToY(graph, y, snapY);
      if (!selection) {
        m->Y = ny;
      } else {
        const double d = std::clamp(ny, e.MinY, e.MaxY) - m->Y;
        for (int32_t i = 0; i < e.Count(); ++i)
          if (moves(e[i]) && !(e[i].Flags & (ZShapePoint::kPermanent | ZShapePoint::kLocked))) e[i].Y += d;
      }
    }
  }
  // A point moved past its neighbour changes places with it, instead of pushing it along.
  e.SortPoints();
  e.Validate();
  // Stays -1 if the grabbed point is no longer found, which ends the drag.
  slot.index = -1;
  for (int32_t i = 0; i < e.Count(); ++i)
    if (&e[i] == m) slot.index = i;
}

void ZEnvelopeGraph::DragHandle(ZGraphEditor&, PointerSlot& slot, int32_t x, int32_t y, uint8_t keys) {
  ZPointArray& e = *envelope_;
  ZScopedLock hold(e.Lock, true, true);
  if (slot.index < 0 || slot.index + 1 >= e.Count()) return;
  ZShapePoint& p = e[slot.index];
  const ZShapePoint& q = e[slot.index + 1];
  const uint8_t k = Capabilities(p.Type);
  const double dx = slot.last.x - x, dy = slot.last.y - y;
  // The sign turns with the slope, so that the same pointer movement bends rising and falling
  // segments to the matching side.
  const double sy = p.Y >= q.Y ? dy : -dy;
  if (keys & (KeyStateCtrl | KeyStateShift)) {
    slot.fine = true;
    // A fine step is a tenth of the relative one below: 20 pixels change the curvature by 0.01
    // here and by 0.1 there.
    if (k & 0x01) p.CurvatureX += dx * 0.0005;
    if (k & 0x02) p.Curvature += sy * 0.0005;
  } else if (k & 0x04) {
    if (k & 0x01) p.CurvatureX += dx * 0.005;
    if (k & 0x02) p.Curvature += sy * 0.005;
  } else {
    // The inverse of ComputeCurvatureHandle, which puts the handle under the pointer: between 0
    // and 1, a pointer at 0.75 gives 2 * 0.75 - 1 = 0.5. If both ends have the same value the
    // division yields an infinity or NaN, which LimitCurvature turns into a value in range.
    if (k & 0x01) p.CurvatureX = 2 * (DataX(x) - p.X) / (q.X - p.X) - 1;
    if (k & 0x02) p.Curvature = 2 * (DataY(y) - p.Y) / (q.Y - p.Y) - 1;
  }
  // Limited before the copy below, so the other points receive values in range too.
  p.CurvatureX = LimitCurvature(p.CurvatureX);
  p.Curvature = LimitCurvature(p.Curvature);
  // Other selected points take over the resulting curvature itself, not the change, so they all
  // end up alike. Locked ones are passed over.
  if ((p.Flags & ZShapePoint::kSelected) && e.CountSelected() >= 2)
    for (int32_t i = 0; i < e.Count(); ++i)
      if (i != slot.index && (e[i].Flags & ZShapePoint::kSelected) && !Locked(e[i])) {
        e[i].CurvatureX = p.CurvatureX;
        e[i].Curvature = p.Curvature;
      }
}

void ZEnvelopeGraph::DragLine(ZGraphEditor& graph, PointerSlot& slot, int32_t x, int32_t y, uint8_t keys) {
  ZPointArray& e = *envelope_;
  ZScopedLock hold(e.Lock, true, true);
  if (slot.index < 0 || slot.index + 1 >= e.Count()) return;
  double dY = 0;
  // Here Ctrl alone gives the fine mode; with Shift the line still follows the pointer.
  if (keys & KeyStateCtrl) {
    slot.fine = true;
    double span = e.MaxY - e.MinY;
    if (HasFlag(kFollowZoomY)) span *= graph.GetZoomYEnd() - graph.GetZoomYStart();
    dY = (slot.last.y - y) * 0.0001 * span;
  } else {
    // Earlier steps have moved the points, so the evaluator is rebuilt first. Measured against an
    // old curve, the same offset would be added again on each move.
    evaluator_.Build(e, true, true);
    const double vx = PixelToX(graph, x, e.SnapToGridX);
    // The offset from the curve to the pointer in the pointer's column: with the curve at 0.4 and
    // the pointer at 0.55, both ends rise by 0.15.
    dY = PixelToY(graph, y, e.SnapToGridY) - evaluator_.GetValue(vx);
  }
  // An end that is locked or fixed in Y stays, so the segment then tilts instead of shifting.
  for (int32_t i : {slot.index, slot.index + 1})
    if (!(e[i].Flags & (ZShapePoint::kPermanent | ZShapePoint::kLocked))) e[i].Y += dY;
  e.Validate();
}

void ZEnvelopeGraph::DragSmoothing(ZGraphEditor&, PointerSlot& slot, int32_t x) {
  ZPointArray& e = *envelope_;
  ZScopedLock hold(e.Lock, true, true);
  if (slot.index < 0 || slot.index >= e.Count() || e.Count() < 2) return;
  ZShapePoint& p = e[slot.index];
  double left = 0, right = 0;
  GetSmoothingArea(e, slot.index, left, right);
  const bool lock = (p.Flags & ZShapePoint::kLockSides) != 0;
  // If the neighbour has the same X, the area has no width and 0 / 0 gives NaN, which counts as no
  // smoothing.
  auto limit = [](double f) { return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0); };
  if (slot.kind == kDragSmoothLeft) {
    // The pointer's share of the way from the point to the area's limit: with the point at 0.4,
    // the limit at 0.2 and the pointer at 0.35 it is 0.25. A pointer on the other side of the
    // point gives a negative share, held at 0.
    p.SmoothX1 = limit((DataX(x) - p.X) / (left - p.X));
    if (lock) p.SmoothX2 = p.SmoothX1;
  } else {
    p.SmoothX2 = limit((DataX(x) - p.X) / (right - p.X));
    if (lock) p.SmoothX1 = p.SmoothX2;
  }
  // Smoothing is copied as shares, so each point's bar still depends on the distance to its own
  // neighbours.
  if ((p.Flags & ZShapePoint::kSelected) && e.CountSelected() >= 2)
    for (int32_t i = 0; i < e.Count(); ++i)
      if (i != slot.index && (e[i].Flags & ZShapePoint::kSelected) && !Locked(e[i])) {
        e[i].SmoothX1 = p.SmoothX1;
        e[i].SmoothX2 = p.SmoothX2;
      }
}

// ---- Point edits -------------------------------------------------------------------------

bool ZEnvelopeGraph::DeletePointAt(ZGraphEditor& graph, int32_t pointer, int32_t x, int32_t y) {
  ZPointArray& e = *envelope_;
  // At the minimum count the double click falls through to the handle, the bar or adding a point.
  if (e.Count() <= MinimumPointCount) return false;
  bool deleted = false;
  {
    ZScopedLock hold(e.Lock, true, true);
    // The hit test runs inside the exclusive lock, so the index still names the same point when it
    // is deleted.
    const int32_t hit = HitTestPoint(x, y, pointer > 0);
    if (hit >= 0 && Deletable(e[hit])) {
      e.DeletePoint(hit, false, true);
      e.Refresh();
      deleted = true;
    }
  }
  if (!deleted) return false;
  NotifyDragEdit(slots_[pointer]);
  Repaint(graph);
  return true;
}

void ZEnvelopeGraph::AddPoint(ZGraphEditor& graph, int32_t pointer, int32_t x, int32_t y, int32_t direction,
                              bool onCurve) {
  ZPointArray& e = *envelope_;
  PointerSlot& s = slots_[pointer];
  // At the maximum nothing is added and nothing is notified.
  if (e.Count() >= MaximumPointCount) return;
  {
    ZScopedLock hold(e.Lock, true, true);
    const double vx = PixelToX(graph, x, e.SnapToGridX);
    // Counts the points up to and including vx, so i - 1 is the left neighbour. The new point
    // takes its flags from there, or from the first point when it lies before all of them.
    int32_t i = 0;
    while (i < e.Count() && e[i].X <= vx) ++i;
    double vy = 0;
    // A point added on the curve takes the curve's own value at vx instead of the pointer's, so a
    // click slightly off the line does not bend it. Snapping in Y takes precedence.
    if (onCurve && !e.SnapToGridY && HitTestLine(x, y, pointer > 0) >= 0)
      vy = evaluator_.GetValue(vx);
    else
      vy = PixelToY(graph, y, e.SnapToGridY);
    auto* point = new ZShapePoint(vx, vy, 0.0);
    if (e.Count() > 0) point->CopyFlags(e[i > 0 ? i - 1 : 0]);
    e.Insert(point);
    e.Refresh();
    s.kind = kDragPoint;
    // The envelope decides where the point goes, so its index is looked up by address afterwards.
    s.index = -1;
    for (int32_t k = 0; k < e.Count(); ++k)
      if (&e[k] == point) s.index = k;
    if (s.index >= 0) {
      const int32_t nIndex = s.index;
      const ZPointF m{ToPixelX(point->X), ToPixelY(point->Y)};
      auto pixel = [&](int32_t k) { return ZPointF{ToPixelX(e[k].X), ToPixelY(e[k].Y)}; };
      // The direction is the previous column minus the current one, negative for a stroke to the
      // right. The left neighbour is then dropped if it lies within half a pixel of the line from
      // the point before it to the new one: of (10, 100), (12, 102) and (14, 104) the middle one
      // goes. This keeps straight strokes from leaving a point per step.
      if (direction < 0 && nIndex > 1) {
        if (OffLine(pixel(nIndex - 2), m, pixel(nIndex - 1)) < 0.5 && Deletable(e[nIndex - 1])) {
          e.DeletePoint(nIndex - 1, false, true);
          // The new point moved down by one when its left neighbour went.
          s.index = nIndex - 1;
        }
      } else if (direction > 0 && nIndex < e.Count() - 2) {
        // The mirror case for a stroke to the left; the deleted point comes after the new one, so
        // the index stays valid.
        if (OffLine(m, pixel(nIndex + 2), pixel(nIndex + 1)) < 0.5 && Deletable(e[nIndex + 1]))
          e.DeletePoint(nIndex + 1, false, true);
      }
    }
  }
  Repaint(graph);
  if (s.index >= 0) NotifyDragEdit(s);
}

void ZEnvelopeGraph::DrawStroke(ZGraphEditor& graph, int32_t pointer, int32_t x, int32_t y, int32_t previousX) {
  ZPointArray& e = *envelope_;
  PointerSlot& s = slots_[pointer];
  const int32_t r = Radius(3, false);
  bool kept = false;
  {
    ZScopedLock hold(e.Lock, true, true);
    int64_t lo = 0, hi = 0;
    SweptColumns(x, previousX, r, int64_t(x) - r, lo, hi);
    if (e.SnapToGridX) {
      const double span = e.MaxX - e.MinX;
      auto snapped = [&](int64_t px) {
        const double f = graph.SnapToGridX((DataX(double(px)) - e.MinX) / span);
        return Trunc(ToPixelX(e.MinX + span * f));
      };
      const int64_t a = snapped(lo), b = snapped(hi);
      // One column is added at each side because snapping and truncating to pixels can place a
      // grid point just beside the computed edge.
      lo = std::min(a, b) - 1;
      hi = std::max(a, b) + 1;
    }
    const int64_t first = std::llround(ToPixelX(e.MinX)), last = std::llround(ToPixelX(e.MaxX));
    // Keeps the sweep within the envelope's range, whichever end has the smaller pixel.
    lo = std::clamp(lo, std::min(first, last), std::max(first, last));
    hi = std::clamp(hi, std::min(first, last), std::max(first, last));
    for (int32_t i = 0; i < e.Count();) {
      ZShapePoint& p = e[i];
      const int64_t column = Trunc(ToPixelX(p.X));
      if (column < lo || column > hi) {
        ++i;
        continue;
      }
      // With X snapping a point already on the swept grid column is given a new height instead of
      // being deleted and created again.
      if (Deletable(p) && !e.SnapToGridX) {
        e.DeletePoint(i, false, true);
        // The index is not advanced, since the next point has moved into this place.
        continue;
      }
      // A point that stays in the swept columns takes the role of the new one, so none is added
      // below.
      kept = true;
      if (!(p.Flags & ZShapePoint::kPermanent)) p.Y = PixelToY(graph, y, e.SnapToGridY);
      ++i;
    }
    e.Refresh();
    e.RemoveDuplicatePoints();
  }
  if (!kept && e.Count() < MaximumPointCount) {
    // The last argument is false because a stroke follows the pointer's height, not the existing
    // curve.
    AddPoint(graph, pointer, x, y, previousX - x, false);
    // AddPoint leaves the new point in the slot; without this reset the next move would drag it
    // instead of drawing on.
    s.index = -1;
  }
  NotifyDragEdit(s);
  Repaint(graph);
}

void ZEnvelopeGraph::EraseStroke(ZGraphEditor& graph, int32_t pointer, int32_t x, int32_t previousX) {
  ZPointArray& e = *envelope_;
  const int32_t r = Radius(3, false);
  bool deleted = false;
  {
    ZScopedLock hold(e.Lock, true, true);
    int64_t lo = 0, hi = 0;
    // Without a move the sweep starts at x itself, not r columns before it as in DrawStroke.
    SweptColumns(x, previousX, r, x, lo, hi);
    for (int32_t i = 0; i < e.Count();) {
      const int64_t column = Trunc(ToPixelX(e[i].X));
      if (column >= lo && column <= hi && Deletable(e[i])) {
        e.DeletePoint(i, false, true);
        deleted = true;
      } else {
        ++i;
      }
    }
    e.Refresh();
  }
  // A sweep that removed nothing sends no notification and leaves the stamp alone.
  if (deleted) NotifyDragEdit(slots_[pointer]);
  Repaint(graph);
}

// ---- Cursor and help ---------------------------------------------------------------------

int32_t ZEnvelopeGraph::GetCursor(ZGraphEditor& graph, int32_t x, int32_t y, ZStyleCursor*&) {
  if (!envelope_) return -1;
  // Touch contacts have no cursor, so the mouse's slot is the one that counts.
  const PointerSlot& s = slots_[0];
  if (s.index >= 0) {
    // Tested before the kind, so a fine drag shows the same cursor whatever is being dragged.
    if (s.fine) return 13;
    switch (s.kind) {
    case kDragBand: return 0;
    case kDragPoint:
    case kDragSelection: return 9;
    case kDragHandle: return 4;
    case kDragLine: return 11;
    default: return 12;
    }
  }
  const uint8_t keys = graph.GetMouseKeyState();
  if (keys & KeyStateAlt) return -1;
  if (envelope_->DrawingMode) return 6;
  ZPointArray& e = *envelope_;
  // Held from the hit tests to the flag checks, so the indexes found stay valid. The tests run in
  // the same order as a press, which lets the cursor announce what the press would take.
  ZScopedLock hold(e.Lock, true, false);
  if (const int32_t p = HitTestPoint(x, y, false); p >= 0 && !BothFixed(e[p]) && !Locked(e[p])) return 9;
  if (const int32_t h = HitTestCurvatureHandle(x, y, false); h >= 0 && !Locked(e[h])) return 4;
  bool right = false;
  if (const int32_t b = HitTestSmoothingBar(x, y, false, right); b >= 0 && !Locked(e[b])) return 12;
  if (const int32_t l = HitTestLine(x, y, false); l >= 0 && !Locked(e[l]) && !Locked(e[l + 1])) return 11;
  return (keys & KeyStateCtrl) ? 6 : 0;
}

void ZEnvelopeGraph::GetHelpText(ZXMLNode& node) {
  // A graph that cannot be edited adds nothing, since the texts describe editing.
  if (!IsEditable()) return;
  node.SetAttribute("controlname", ZVariant::FromString(ZString("Envelope graph")));
  node.SetAttribute(
      "control",
      ZVariant::FromString(ZString(
          "Envelope graph provides an extremely advanced way to edit any kind of shape that you can imagine. An "
          "envelope has a potentially unlimited number of points, connected by several types of curves with "
          "adjustable curvature (drag the dot in the middle of each arc) and the surroundings of each point can also "
          "be automatically smoothed using the smoothness (horizontal pull rod) control. You can also literally draw "
          "the shape in drawing mode (available via the main context menu).")));
  // Each entry becomes one "controlitem" in this order; adjacent literals without a comma between
  // them join into one entry.
  static const char* const kItems[] = {
      "<control>Left mouse button</control> can be used to select points. If there is a <i>point</i>, you can move it "
      "(or the entire selection) by dragging it. If there is a <i>curvature circle</i>, you can set up its tension by "
      "dragging it. If there is a <i>line</i>, you can drag both edge points of it. If there is a <i>smoothing "
      "controller</i>, you can drag its size. Hold <control>Shift</control> to drag more precisely. Hold "
      "<control>Ctrl</control> to create a new point and to remove any points above or below.",
      "<control>Left mouse button double click</control> can be used to create a new point. If there is a "
      "<i>point</i>, it will be removed instead. If there is a <i>curvature circle</i>, zero tension will be set. If "
      "there is a <i>smoothing controller</i>, zero size will be set.",
      "<control>Right mouse button</control> shows a context menu relevant to the object under the cursor or to the "
      "entire selection. Hold <control>Ctrl</control> to create or remove any points above or below.",
      "<control>Middle mouse button</control> drag creates a new point and removes any points above or below. It is "
      "the same as holding Ctrl and dragging using left mouse button.",
      "<control>Mouse wheel</control> over a point modifies its smoothing controller. If no point is selected, then "
      "all points are modified.",
      "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points.",
  };
  for (const char* text : kItems) ZValueWidgetHelp::Add(node, "controlitem", text);
}
