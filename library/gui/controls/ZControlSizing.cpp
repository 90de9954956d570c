/*
 * Computes and applies sizes and positions of controls and windows. Sizes are stored first, and
 * layout or repaint follows only once the window's layout is ready. Windows are also held against
 * the work area, which comes from the window system service; each use copes with that service
 * being absent. Popups and modal windows share FitInto to stay on screen. For a border drag,
 * BeginResize stores the grab offsets and edges, and ResizeRectAt reads them to turn a pointer
 * position into a rectangle.
 */
#include "library/gui/controls/ZControl.h"

#include "library/gui/layout/ZLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"

#include <algorithm>
#include <cmath>

namespace {

ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

} // namespace

void ZControl::SetSize(int32_t width, int32_t height) {
  if (size.x == width && size.y == height) return;
  size = ZPoint(width, height);
  bool ready = window && window->HasFlag(kFlagLayoutReady);
  if (IsWindow()) {
    if (ready) UpdateWindowLayout();
    ZWindowSystem* service = Service();
    if (HasNativeWindow() && service) {
      ZRect area = service->GetWorkArea(this);
      // An empty work area gives no limit, so the requested size stands.
      if (!area.IsEmpty()) {
        size.x = int32_t(std::min<int64_t>(size.x, area.Width()));
        size.y = int32_t(std::min<int64_t>(size.y, area.Height()));
      }
      if (HasFlag(kFlagLayoutReady)) SyncNativeWindowRect();
    }
    return;
  }
  if (!ready) return;
  // A client control's size affects its parent's geometry, so the parent is updated; any other
  // control just repaints itself.
  if (parent && parent->clientControl == this) {
    parent->UpdateGeometry();
    parent->Invalidate();
  } else {
    Invalidate();
  }
}

// If either value is zero or negative, both fall back to the minimal size. With a minimum of 80 by
// 20, a request for 50 by 30 gives 80 by 30. A collapsed control keeps its size when a positive
// one is asked for.
void ZControl::SetSizeAtLeastMinimum(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    size = minSize;
  } else {
    if (size.x == width && size.y == height) return;
    if (IsCollapsed()) return;
    bool ready = window && window->HasFlag(kFlagLayoutReady);
    if (window) window->SetFlag(kFlagLayoutReady, false);
    size = ZPoint(std::max(width, minSize.x), std::max(height, minSize.y));
    // Puts back the saved value and not simply true, so a window that was not ready stays that
    // way.
    if (window) window->SetFlag(kFlagLayoutReady, ready);
  }
  RefreshAfterChange();
}

void ZControl::Rescale(double oldScale, double newScale) {
  // 1.
  ZControl* child = hoverChild;
  LeaveHover();
  if (child) child->LeaveHover();
  hoverChild = nullptr;
  focusControl = nullptr;
  focusPath = nullptr;
  DetachStyle();
  // 2.
  int32_t oldW = GetWidth(), oldH = GetHeight();
  // An old scale of zero or less leaves the size as it is. Otherwise fractions are cut off: 101
  // pixels going from scale 1.0 to 1.5 give 151.
  double factor = oldScale > 0 ? newScale / oldScale : 1.0;
  int32_t w = int32_t(std::trunc(double(oldW) * factor));
  int32_t h = int32_t(std::trunc(double(oldH) * factor));
  // 3.
  if (HasNativeWindow())
    if (ZWindowSystem* service = Service()) {
      // The native window's present place is taken over before the refresh, so that an outdated
      // pos is not used.
      ZRect r = service->GetWindowRect(this);
      if (!r.IsEmpty()) pos = ZPoint(r.left, r.top);
    }
  size = ZPoint(w, h);
  SetFlag(kFlagMinimalSizeValid, false);
  RefreshAfterChange();
  // 4.
  OnRescaled(oldW, oldH, GetWidth(), GetHeight());
}

void ZControl::UpdateLayoutBorders() {
  // Starts from layoutBorder on each call, so repeated calls do not add up. A border of (4, 4) and
  // a style's (6, 2) give (6, 4).
  effectiveBorder = layoutBorder;
  if (ZStyle* style = GetStyle()) {
    ZPoint b = style->GetWindowStyle(window)->GetLayoutBorder(this);
    effectiveBorder.x = std::max(effectiveBorder.x, b.x);
    effectiveBorder.y = std::max(effectiveBorder.y, b.y);
  }
}

void ZControl::GetResizable(uint8_t& directions) {
  UpdateLayoutBorders();
  directions = 0;
  if (clientControl && clientControl->HasFlag(kFlagVisible)) {
    clientControl->GetResizable(directions);
    // Both bits are set already, so the layouts could add nothing.
    if (directions == 3) return;
  }
  for (int32_t i = 0; i < layouts.Count(); ++i) {
    uint8_t stretch = 0;
    layouts[i]->GetStretch(stretch);
    directions = uint8_t(directions | stretch);
  }
}

// Looks for a size whose width comes close to its height times a target ratio.
// ComputePlasticSize(0, w) gives the height for a width and ComputePlasticSize(1, h) the width for
// a height. The search narrows the range between a low and a high candidate in four steps.
void ZControl::AdaptPlasticSize(int32_t& width, int32_t& height) {
  struct Candidate {
    int32_t w, h;
  };
  SetFlag(kFlagPlastic, true);
  // The destructor clears the flag on every way out, including an exception thrown while
  // measuring.
  struct Clear {
    ZControl* c;
    ~Clear() { c->SetFlag(kFlagPlastic, false); }
  } clear{this};
  // 2.
  Candidate low{width, 0};
  int32_t baseH = 0;
  GetPlasticBase(low.w, baseH);
  low.h = ComputePlasticSize(0, low.w);
  // 3.
  ZWindowSystem* service = Service();
  ZRect area = service ? (HasNativeWindow() || (window && window->HasNativeWindow()) ? service->GetWorkArea(this)
                                                                                      : service->GetWorkAreaAt(nullptr))
                       : ZRect(0, 0, 1279, 1023);
  double scale = service ? service->GetScale(window ? window : this) : 1.0;
  if (scale <= 0) scale = 1.0;
  int32_t screenW = int32_t(std::lround(double(area.Width()) / scale));
  int32_t screenH = std::max<int32_t>(1, int32_t(std::lround(double(area.Height()) / scale)));
  int32_t side = std::min(screenW, screenH);
  // On a 1920 by 1080 screen at scale 1 the short side is 1080 and the target equals plasticRatio.
  // On 1080 by 1920 it is 1080 / 1920 = 0.5625 of it.
  double target = double(side) * plasticRatio / double(screenH);
  // 4.
  ZStyle* style = GetStyle();
  int32_t v = style ? style->GetWindowStyle(window)->ScaleLength(this, 0, side) : side;
  Candidate high;
  high.h = ComputePlasticSize(0, v);
  high.w = ComputePlasticSize(1, high.h);
  // 5.
  auto error = [&](const Candidate& c) {
    // 1.0 is a perfect fit, and misses in both directions are folded above it. With target 1.5 and
    // height 100, width 120 gives 1.25, while width 200 gives 0.75 and so 1.33. A height of zero
    // counts as the worst fit.
    double r = double(c.h) * target / double(std::max(c.w, 1));
    return r < 1.0 ? (r > 0 ? 1.0 / r : 1e300) : r;
  };
  Candidate result = high;
  // 6.
  for (int step = 1; step <= 4; ++step) {
    // The width that suits the mean of both heights: heights 400 and 200 with target 1.5 give 900
    // / 2 = 450.
    int32_t m = int32_t(std::lround(double(int64_t(low.h) + high.h) * target)) / 2;
    Candidate mid;
    mid.h = ComputePlasticSize(0, m);
    mid.w = ComputePlasticSize(1, mid.h);
    // The probe fell on one end of the range and would not narrow it, so the mean of the two
    // widths is tried instead.
    if (mid.w == low.w || mid.w == high.w) {
      m = int32_t((int64_t(low.w) + high.w) / 2);
      mid.h = ComputePlasticSize(0, m);
      mid.w = ComputePlasticSize(1, mid.h);
    }
    bool lowWorse = error(low) > error(high);
    // The first three steps replace the worse end by the middle; the fourth only picks the result.
    if (step < 4) {
      if (lowWorse)
        low = mid;
      else
        high = mid;
    } else {
      result = lowWorse ? high : mid;
    }
  }
  // 7.
  width = std::max(width, result.w);
  height = std::max(height, result.h);
}

void ZControl::SetFixedSize(int32_t width, int32_t height) {
  SetFlag(kFlagAutoMinimalWidth, false);
  SetFlag(kFlagAutoMinimalHeight, false);
  SetFlag(kFlagFixedSize, true);
  SetFlag(kFlagResizableX, false);
  SetFlag(kFlagResizableY, false);
  SetFlag(kFlagAskResizable, false);
  SetSize(width, height);
  // Set even if SetSize returned early for an unchanged size. With both resizable flags off,
  // ResizeRectAt holds the lengths at this value.
  minSize = ZPoint(width, height);
}

namespace {

ZRect WorkAreaOf(const ZControl* c) {
  ZWindowSystem* service = Service();
  if (!service) return ZRect();
  ZControl* w = c ? c->window : nullptr;
  return w && w->HasNativeWindow() ? service->GetWorkArea(w) : service->GetWorkAreaAt(nullptr);
}

// Moves the rectangle (x, y, w, h) inside the area: first back from the right and bottom
// edges, then forward to the left and top ones; with `cut` the size is limited to it.
void FitInto(const ZRect& area, int64_t& x, int64_t& y, int64_t& w, int64_t& h, bool cut) {
  if (area.IsEmpty()) return;
  // With a right edge of 1279, x = 1200 and w = 200 end at 1399, so x moves back by 120 to 1080.
  if (x + w - 1 > area.right) x -= x + w - 1 - area.right;
  if (y + h - 1 > area.bottom) y -= y + h - 1 - area.bottom;
  // Comes last, so a rectangle larger than the area keeps its left and top edges inside and runs
  // over on the right or bottom.
  x = std::max<int64_t>(x, area.left);
  y = std::max<int64_t>(y, area.top);
  if (cut) {
    w = std::min<int64_t>(w, area.Width());
    h = std::min<int64_t>(h, area.Height());
  }
}

} // namespace

ZPoint ZControl::GetWorkAreaSizeUnscaled() const {
  ZRect area = WorkAreaOf(this);
  ZWindowSystem* service = Service();
  double scale = service && window ? service->GetScale(window) : 1.0;
  if (scale <= 0) scale = 1.0;
  // Work area pixels divided by the scale and rounded: 1920 at scale 1.5 gives 1280.
  return ZPoint(int32_t(std::lround(double(area.Width()) / scale)), int32_t(std::lround(double(area.Height()) / scale)));
}

// The work area is chosen by the point, not by where the window is now. Without a service pos
// stays unchanged.
void ZControl::MoveWindowInsideWorkArea(ZPoint point) {
  ZWindowSystem* service = Service();
  if (!service) return;
  int64_t x = point.x, y = point.y, w = GetWidth(), h = GetHeight();
  FitInto(service->GetWorkAreaAt(&point), x, y, w, h, false);
  pos = ZPoint(int32_t(x), int32_t(y));
  if (HasNativeWindow()) service->SetPosition(this, pos);
}

void ZControl::PlaceAsPopup(ZControl* anchor, bool below) {
  if (!anchor) return;
  ZWindowSystem* service = Service();
  // 1.
  SetFlag(kFlagMoveToScreenCenter, false);
  SetFlag(kFlagSaveWindowPos, false);
  ComputeMinimalSize();
  SetFlag(kFlagMinimalSizeValid, true);
  // 2.
  ZPoint origin;
  if (service && anchor->window && anchor->window->HasNativeWindow()) {
    ZPoint screen = service->GetCursorPos();
    ZPoint inWindow = service->GetCursorPosInWindow(anchor->window);
    // The same cursor position in screen and window coordinates differs by the window's origin:
    // (500, 400) and (120, 80) give (380, 320).
    origin = ZPoint(screen.x - inWindow.x, screen.y - inWindow.y);
  }
  // 3.
  int64_t w = GetWidth(), h = GetHeight();
  // Centres the popup on the anchor: origin 380, anchor at 20 with width 60 and a popup of 200
  // give 380 + 20 + 30 - 100 = 330.
  int64_t x = int64_t(origin.x) + anchor->windowPos.x + anchor->GetWidth() / 2 - w / 2;
  int64_t y = int64_t(origin.y) + anchor->windowPos.y + (below ? anchor->GetHeight() : 0);
  // 4.
  FitInto(WorkAreaOf(anchor), x, y, w, h, true);
  // 5.
  pos = ZPoint(int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), int32_t(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
  // May raise a size cut to the work area back up to the minimum. It returns early for an
  // unchanged size, so the native window is synchronized separately afterwards.
  SetSizeAtLeastMinimum(int32_t(w), int32_t(h));
  SyncNativeWindowRect();
}

int32_t ZControl::ShowModalAtCursor() {
  ComputeMinimalSize();
  ZWindowSystem* service = Service();
  if (service && HasNativeWindow()) {
    ZPoint at = service->GetCursorPos();
    int64_t x = at.x, y = at.y, w = GetWidth(), h = GetHeight();
    FitInto(service->GetWorkAreaAt(&at), x, y, w, h, false);
    pos = ZPoint(int32_t(x), int32_t(y));
    service->SetPosition(this, pos);
  }
  return ShowModal();
}

namespace {
// The grab offsets of the border drag in progress (from the grabbed point to the far
// edges); 0 for an edge that is not dragged.
int32_t resizeAnchorX = 0;
int32_t resizeAnchorY = 0;
} // namespace

void ZControl::BeginResize(int32_t x, int32_t y, uint8_t edges) {
  ZWindowSystem* service = Service();
  // 1.
  ReleaseCaptureUp();
  if (hoverChild) {
    ZControl* child = hoverChild;
    // Cleared before the call, so this control no longer names the child as hovered while the
    // child leaves.
    hoverChild = nullptr;
    child->LeaveHover();
  }
  // 2.
  resizeAnchorX = (edges & 3) ? GetWidth() - x : 0;
  resizeAnchorY = (edges & 12) ? GetHeight() - y : 0;
  // 3.
  if (HasNativeWindow() && service && service->IsMaximized(this)) return;
  // 4.
  ZPoint start = pos;
  if (HasNativeWindow() && service) {
    ZRect r = service->GetWindowRect(this);
    if (!r.IsEmpty()) start = pos = ZPoint(r.left, r.top);
  }
  // Must be set before ResizeRectAt, which reads the edges from here.
  resizeEdges = edges;
  resizeRect[0] = start.x;
  resizeRect[1] = start.y;
  // 5.
  ResizeRectAt(x, y, resizeRect);
  // 6. Windows are sized live here: no outline to draw.
  // 7.
  SetFlag(kFlagMovingOrResizing, true);
  CaptureMouse();
  if (HasNativeWindow() && service) service->SetCapture(this, true);
}

void ZControl::ResizeRectAt(int32_t x, int32_t y, int32_t out[4]) const {
  const uint8_t edges = resizeEdges;
  // One axis: the low edge moves the start and keeps the far edge (down to the minimal
  // size), the high edge follows the pointer; not resizable keeps the minimal size.
  auto axis = [](bool low, bool high, int64_t start, int64_t extent, int64_t delta, int64_t anchor, int64_t least,
                 int64_t most, bool resizable, int64_t& origin, int64_t& length) {
    origin = start;
    length = extent;
    if (low) {
      // With start 100 and extent 200, a delta of -30 gives origin 70 and length 230, so the far
      // edge stays at 300. A delta of 180 would leave 20; with a minimum of 50 the origin becomes
      // 250 and the far edge is still 300.
      origin = start + delta;
      length = extent - delta;
      if (length < least) {
        length = least;
        origin = start + extent - least;
      }
    } else if (high) {
      length = delta + anchor;
    }
    // The minimum is applied last and wins if it is larger than the maximum.
    length = std::max<int64_t>(std::min<int64_t>(length, resizable ? most : least), least);
  };
  int64_t left, top, width, height;
  axis(edges & 1, edges & 2, pos.x, GetWidth(), x, resizeAnchorX, minSize.x, maxSize.x, HasFlag(kFlagResizableX),
       left, width);
  axis(edges & 4, edges & 8, pos.y, GetHeight(), y, resizeAnchorY, minSize.y, maxSize.y, HasFlag(kFlagResizableY),
       top, height);
  // The sums are made in 64 bits and limited here, so narrowing cannot wrap around.
  out[0] = int32_t(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
  out[1] = int32_t(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
  out[2] = int32_t(std::clamp<int64_t>(width, 0, INT32_MAX));
  out[3] = int32_t(std::clamp<int64_t>(height, 0, INT32_MAX));
}
