/*
 * Works out how large controls must be and where they go, then brings the native window into line.
 * UpdateWindowLayout drives a pass: minimal sizes are gathered from the children upward, then
 * rectangles are handed from the parent downward, and the pass repeats if the window's style
 * changed meanwhile. Flags on the window coordinate this: one stops nested passes, one tells
 * whether geometry may be computed, and one whether the minimal sizes still hold.
 * SyncNativeWindowRect may adjust the size and so start another pass. Collapsing and style changes
 * clear the minimal-size flag and enter through the same route.
 */
#include "library/gui/controls/ZControl.h"

#include "library/core/string/ZException.h"

#include "library/gui/layout/ZLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"

#include <algorithm>

namespace {

ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

// Gives the style as adapted to the control's window, or null when the control has no style;
// callers then work with unscaled sizes and plain rectangles.
ZStyle* WindowStyle(const ZControl* c) {
  ZStyle* style = c->GetStyle();
  return style ? style->GetWindowStyle(c->window) : nullptr;
}

// Adds in 64 bits and stops at the 32-bit limits, so INT32_MAX plus 10 stays INT32_MAX instead of
// wrapping to a negative coordinate.
int32_t ClampAdd(int64_t a, int64_t b) { return int32_t(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX)); }

} // namespace

// Turns pos into window coordinates by adding the parent's windowPos, which must therefore be
// current: parents are placed before their children. A control without a parent is the origin.
void ZControl::PlaceChildWindowPos() {
  if (!parent) {
    windowPos = ZPoint();
    return;
  }
  // Cells of layouts and the client area are given in the parent's coordinates; other
  // children sit relative to the parent's client area.
  ZPoint at = pos;
  if (!HasFlag(kFlagOverlay)) {
    if (placingLayout) {
      at = ZPoint(at.x + scrollOffset.x, at.y + scrollOffset.y);
    } else if (parent->clientControl == this) {
      if (!HasFlag(kFlagClientWithoutScroll)) at = ZPoint(at.x + scrollOffset.x, at.y + scrollOffset.y);
    } else {
      // With pos (10, 10), scroll offset (0, -30), a parent client area starting at (4, 24) and
      // the parent at (100, 50), the result is (114, 54).
      at = ZPoint(at.x + scrollOffset.x + parent->clientRect.left, at.y + scrollOffset.y + parent->clientRect.top);
    }
  }
  windowPos = ZPoint(ClampAdd(at.x, parent->windowPos.x), ClampAdd(at.y, parent->windowPos.y));
}

// Leaves the result in minSize and, for automatically sized controls, also applies it through
// SetSize. The children are measured first, since the layouts and the client control below rely on
// their minSize.
void ZControl::ComputeMinimalSize() {
  ZStyle* style = WindowStyle(this);
  // 1.
  UpdateLayoutBorders();
  if (style) style->AttachControl(this);
  // 2.
  for (int32_t i = 0; i < children.Count(); ++i) children[i]->ComputeMinimalSize();
  // 3.
  ZLayoutMeasure m;
  if (HasFlag(kFlagHasLayouts))
    for (int32_t i = 0; i < layouts.Count(); ++i) layouts[i]->MeasureMinimal(this, m);
  // 4.
  if (minClientSize.x != 0) {
    int32_t scaled = style ? style->ScaleX(minClientSize.x) : minClientSize.x;
    // The wanted client size counts the space that layouts use, so only the remainder is asked
    // for: 200 wanted with 50 consumed needs 150 more. If the layouts already cover it, nothing is
    // added.
    m.minClientX = std::max(m.minClientX, ClampAdd(scaled, -int64_t(m.consumedX)));
    if (m.minClientX < 1) m.minClientX = 0;
  }
  if (minClientSize.y != 0) {
    int32_t scaled = style ? style->ScaleY(minClientSize.y) : minClientSize.y;
    m.minClientY = std::max(m.minClientY, ClampAdd(scaled, -int64_t(m.consumedY)));
    if (m.minClientY < 1) m.minClientY = 0;
  }
  // 5.
  bool content = false;
  ZControl* client = clientControl;
  if (HasFlag(kFlagHasLayouts) && client && client->HasFlag(kFlagVisible)) {
    ZPoint candidate;
    if (client->HasFlag(kFlagPlastic) && style) {
      // A plastic client trades width against height, so two candidates are tried: width from the
      // smallest height, and height from the smallest width. The one that grows less over the
      // present minimum wins, the second on a tie. From (100, 50), candidates (180, 50) and (100,
      // 90) grow by 80 and 40, so the second is taken.
      int32_t h1 = std::max(client->minSize.y, m.minClientY);
      int32_t w1 = style->ClientToOuterSize(
          client, 0, client->ComputePlasticSize(1, style->OuterToClientSize(client, 1, h1)));
      w1 = std::max(w1, m.minClientX);
      int32_t w2 = std::max(client->minSize.x, m.minClientX);
      int32_t h2 = style->ClientToOuterSize(
          client, 1, client->ComputePlasticSize(0, style->OuterToClientSize(client, 0, w2)));
      h2 = std::max(h2, m.minClientY);
      int64_t growth1 = std::max<int64_t>(0, int64_t(w1) - m.minClientX) + std::max<int64_t>(0, int64_t(h1) - m.minClientY);
      int64_t growth2 = std::max<int64_t>(0, int64_t(w2) - m.minClientX) + std::max<int64_t>(0, int64_t(h2) - m.minClientY);
      candidate = growth1 < growth2 ? ZPoint(w1, h1) : ZPoint(w2, h2);
    } else {
      candidate = client->IsCollapsed() ? client->collapsedSize : client->minSize;
      candidate.x = std::max(candidate.x, m.minClientX);
      candidate.y = std::max(candidate.y, m.minClientY);
    }
    m.minClientX = ClampAdd(candidate.x, 2 * int64_t(client->effectiveBorder.x));
    m.minClientY = ClampAdd(candidate.y, 2 * int64_t(client->effectiveBorder.y));
    content = true;
  }
  // 6.
  ZPoint captionBar;
  for (ZControl* child : children)
    if (child->HasFlag(kFlagVisible) && child->HasFlag(kFlagCaptionBarElement)) captionBar = child->minSize;
  // 7. Ordinary children: the layouts measured theirs already.
  if (HasFlag(kFlagChildrenRaiseMinimal)) {
    // Only visible children placed by pos count here. Each must fit entirely, so its far edge,
    // position plus size, raises the minimum.
    for (ZControl* child : children) {
      if (!child->HasFlag(kFlagVisible) || child->HasFlag(kFlagIsClientControl) || child->HasFlag(kFlagOverlay) ||
          child->placingLayout)
        continue;
      m.minClientX = std::max(m.minClientX, ClampAdd(child->pos.x, child->GetWidth()));
      m.minClientY = std::max(m.minClientY, ClampAdd(child->pos.y, child->GetHeight()));
      content = true;
    }
  }
  // 8.
  ZPoint base;
  if (HasFlag(kFlagPlasticAdaptSize)) {
    int32_t w = m.minClientX, h = m.minClientY;
    AdaptPlasticSize(w, h);
    m.minClientX = std::max(m.minClientX, w);
    m.minClientY = std::max(m.minClientY, h);
  } else {
    GetPlasticBase(base.x, base.y);
    m.minClientX = std::max(m.minClientX, base.x);
    m.minClientY = std::max(m.minClientY, base.y);
  }
  if (!content && (HasFlag(kFlagPlasticAdaptSize) || base.x == 0 || base.y == 0)) {
    // With nothing to show inside, the edge spacing that the layouts counted around the content is
    // taken back.
    m.consumedX -= m.leftEdge + m.rightEdge;
    m.consumedY -= m.topEdge + m.bottomEdge;
  }
  // 9.
  ZPoint result(ClampAdd(m.consumedX, m.minClientX), ClampAdd(m.consumedY, m.minClientY));
  if (style) {
    ZPoint styleMin = style->GetMinimalClientSize(this);
    result.x = std::max(result.x, styleMin.x);
    result.y = std::max(result.y, styleMin.y);
    // The style's minimum is a client size and is compared before this conversion. The collapsed
    // size and the caption bar are compared afterwards, against the full size.
    result = style->ClientToFullSize(this, result);
    if (IsCollapsed()) {
      collapsedSize = style->GetCollapsedSize(this);
      result.x = std::max(result.x, collapsedSize.x);
      result.y = std::max(result.y, collapsedSize.y);
    }
  }
  result.x = std::max(result.x, captionBar.x);
  result.y = std::max(result.y, captionBar.y);
  // 10.
  AdjustMinimalSize(result);
  // Applied after the minimums, so an upper limit wins over what the content asks for. The limits
  // are stored unscaled.
  if (maxSize.x != kNoLimit) result.x = std::min(result.x, style ? style->ScaleX(maxSize.x) : maxSize.x);
  if (maxSize.y != kNoLimit) result.y = std::min(result.y, style ? style->ScaleY(maxSize.y) : maxSize.y);
  // 11.
  if (HasFlag(kFlagAutoMinimalWidth) && !HasFlag(kFlagFixedSize))
    minSize.x = result.x;
  else
    result.x = minSize.x;
  // As with the width above, an axis that is not automatic keeps its stored minimum, and result
  // takes that value over so the ratio and the sizing below use it.
  if (HasFlag(kFlagAutoMinimalHeight) && !HasFlag(kFlagFixedSize))
    minSize.y = result.y;
  else
    result.y = minSize.y;
  if (HasFlag(kFlagRatioFromMinimal)) layoutRatio = result;
  // 12.
  if (HasFlag(kFlagAutomaticSize)) {
    // With the exact flag the control shrinks to its minimum; without it the control only grows. A
    // size of 300 with a minimum of 250 becomes 250 or stays 300.
    int32_t w = HasFlag(kFlagExactMinimalWidth) ? result.x : std::max(size.x, result.x);
    int32_t h = HasFlag(kFlagExactMinimalHeight) ? result.y : std::max(size.y, result.y);
    if (IsWindow() && HasFlag(kFlagAskResizable) && !HasFlag(kFlagResizableNotAsked)) {
      uint8_t directions = 0;
      GetResizable(directions);
      if (!(directions & 1)) w = result.x;
      if (!(directions & 2)) h = result.y;
    }
    SetSize(w, h);
  }
}

void ZControl::UpdateMinimalSize(bool grow) {
  ZPoint old(GetWidth(), size.y);
  // An automatic size never drops below the present one unless the exact flag is set, so it is
  // cleared first to let the control shrink.
  if (HasFlag(kFlagAutomaticSize)) size = ZPoint();
  SetFlag(kFlagMinimalSizeValid, false);
  bool ready = window && window->HasFlag(kFlagLayoutReady);
  // While this is off UpdateGeometry returns at once, so changes made during measuring do not
  // start placing controls. The former value is put back, not simply true.
  if (window) window->SetFlag(kFlagLayoutReady, false);
  ComputeMinimalSize();
  if (window) window->SetFlag(kFlagLayoutReady, ready);
  if (grow) size = ZPoint(std::max({size.x, old.x, minSize.x}), std::max({size.y, old.y, minSize.y}));
}

// Needs the parent's geometry to be finished, as it reads the parent's windowPos, clientLayoutRect
// and visibleRect. The resulting visibleRect is in the control's own coordinates, with inclusive
// right and bottom.
void ZControl::ComputeGeometry() {
  ZStyle* style = WindowStyle(this);
  // 1.
  UpdateLayoutBorders();
  if (style) style->AttachControl(this);
  SetFlag(kFlagAttachedToStyle, true);
  // 2.
  if (HasFlag(kFlagVisible)) ComputeRectangles();
  // 3.
  int32_t w = GetWidth(), h = GetHeight();
  if (!parent) {
    visibleRect = ZRect(0, 0, w - 1, h - 1);
    return;
  }
  ZPoint at(windowPos.x - parent->windowPos.x, windowPos.y - parent->windowPos.y);
  // In the parent's coordinates until the end: a 50 by 30 control at (10, 20) covers (10, 20) to
  // (59, 49). If the parent shows only up to x 39, the visible part becomes (0, 0) to (29, 29).
  ZRect r(at.x, at.y, ClampAdd(at.x, int64_t(w) - 1), ClampAdd(at.y, int64_t(h) - 1));
  if (HasFlag(kFlagOverlay)) {
    // Over the whole parent.
  } else {
    // The parent's client area before its layouts took their parts: a control a layout
    // placed in such a part (a list's scroll bar, a switcher's arrows) lies outside the
    // rest that remains the client rectangle, and would never be seen.
    r = r.Intersected(parent->clientLayoutRect);
  }
  r = r.Intersected(parent->visibleRect);
  if (r.IsEmpty())
    visibleRect = ZRect();
  else
    visibleRect = ZRect(r.left - at.x, r.top - at.y, r.right - at.x, r.bottom - at.y);
}

void ZControl::ComputeRectangles() {
  ZStyle* style = WindowStyle(this);
  ZPoint extent(GetWidth(), GetHeight());
  if (style) {
    style->ComputeRects(this, extent, frameRect, clientRect);
  } else {
    frameRect = ZRect(0, 0, extent.x - 1, extent.y - 1);
    clientRect = frameRect;
  }
  // Kept before the layouts cut clientRect down, because ComputeGeometry clips the children
  // against this larger area.
  clientLayoutRect = clientRect;
  // Must come before the layouts run, since placing a child adds this control's windowPos to its
  // own.
  PlaceChildWindowPos();
  if (style)
    for (ZControl* child : children)
      if (child->IsCollapsed()) child->collapsedSize = style->GetCollapsedSize(child);
  // Each layout takes its part from what the previous one left, so their order decides who gets
  // the outer space. The client control receives the final remainder.
  ZRect rest = clientRect;
  for (int32_t i = 0; i < layouts.Count(); ++i) rest = layouts[i]->Place(this, rest);
  clientRect = rest;
  frameRect = frameRect.Intersected(clientRect);
  if (frameRect.IsEmpty()) frameRect = ZRect();
  if (clientControl) clientControl->PlaceInRect(clientRect);
}

void ZControl::UpdateGeometry() {
  if (!window || !window->HasFlag(kFlagLayoutReady)) return;
  ComputeGeometry();
  // Goes down only after this control is placed. Hidden children are skipped together with
  // everything below them.
  for (int32_t i = 0; i < children.Count(); ++i)
    if (children[i]->HasFlag(kFlagVisible)) children[i]->UpdateGeometry();
  SetFlag(kFlagLaidOut, true);
}

// Fits the control into an inclusive cell in one of three ways: scaled with its proportions kept,
// filling the cell inside the border, or decided separately for each axis.
void ZControl::PlaceInRect(const ZRect& cell) {
  int32_t bx = effectiveBorder.x, by = effectiveBorder.y;
  int64_t cellW = int64_t(cell.right) - cell.left + 1, cellH = int64_t(cell.bottom) - cell.top + 1;
  bool saveX = HasFlag(kFlagSaveRatioX), saveY = HasFlag(kFlagSaveRatioY);
  if (saveX && saveY && minSize.x > 0 && minSize.y > 0) {
    // No size exceeds 32 bits, so the free extents are capped there before the products
    // (a negative border and a huge cell would overflow 64 bits otherwise).
    int64_t freeW = std::clamp<int64_t>(cellW - 2 * int64_t(bx), 0, INT32_MAX);
    int64_t freeH = std::clamp<int64_t>(cellH - 2 * int64_t(by), 0, INT32_MAX);
    // Comparing cross products finds the limiting side without fractions. With 200 by 100 free and
    // a minimum of 40 by 10, the products are 4000 and 2000; the smaller gives a width of 2000 /
    // 10 = 200 and a height of 2000 / 40 = 50.
    int64_t p = std::min(freeH * minSize.x, freeW * minSize.y);
    int32_t w = int32_t(p / minSize.y);
    int32_t h = int32_t(p / minSize.x);
    int32_t x = int32_t(std::clamp<int64_t>((int64_t(cell.left) + cell.right) / 2 - (int64_t(w) + 1) / 2, INT32_MIN, INT32_MAX));
    int32_t y = int32_t(std::clamp<int64_t>((int64_t(cell.top) + cell.bottom) / 2 - (int64_t(h) + 1) / 2, INT32_MIN, INT32_MAX));
    // Rounding in the centring can land one pixel early: a width of 200 in a cell from 0 to 199
    // gives 99 - 100 = -1. The maximum brings it back to the border.
    pos = ZPoint(std::max(x, ClampAdd(cell.left, bx)), std::max(y, ClampAdd(cell.top, by)));
    size = ZPoint(w, h);
  } else if (saveX != saveY || (saveX && saveY) || layoutPlacement == 16) {
    pos = ZPoint(ClampAdd(cell.left, bx), ClampAdd(cell.top, by));
    size = ZPoint(int32_t(std::clamp<int64_t>(cellW - 2 * int64_t(bx), 0, INT32_MAX)),
                  int32_t(std::clamp<int64_t>(cellH - 2 * int64_t(by), 0, INT32_MAX)));
  } else {
    int32_t w = GetWidth();
    int32_t x;
    // A nonzero ratio or a plastic control stretches across the cell. Otherwise bit 1 aligns left,
    // bit 2 right, and neither centres; for the height below, bits 4 and 8 mean top and bottom.
    if (layoutRatio.x != 0 || HasFlag(kFlagPlastic)) {
      x = ClampAdd(cell.left, bx);
      w = int32_t(std::clamp<int64_t>(cellW - 2 * int64_t(bx), 0, INT32_MAX));
    } else if (layoutPlacement & 1) {
      x = ClampAdd(cell.left, bx);
    } else if (layoutPlacement & 2) {
      // The extra 1 is for the inclusive right edge: in a cell from 0 to 99 with border 5, a width
      // of 20 starts at 75 and ends at 94.
      x = int32_t(std::clamp<int64_t>(int64_t(cell.right) + 1 - bx - w, INT32_MIN, INT32_MAX));
    } else {
      x = int32_t(std::clamp<int64_t>(cell.left + (cellW - w) / 2, INT32_MIN, INT32_MAX));
    }
    size.x = w;
    int32_t h = IsCollapsed() ? collapsedSize.y : size.y;
    int32_t y;
    if (layoutRatio.y != 0 || HasFlag(kFlagPlastic)) {
      y = ClampAdd(cell.top, by);
      h = int32_t(std::clamp<int64_t>(cellH - 2 * int64_t(by), 0, INT32_MAX));
    } else if (layoutPlacement & 4) {
      y = ClampAdd(cell.top, by);
    } else if (layoutPlacement & 8) {
      y = int32_t(std::clamp<int64_t>(int64_t(cell.bottom) + 1 - by - h, INT32_MIN, INT32_MAX));
    } else {
      y = int32_t(std::clamp<int64_t>(cell.top + (cellH - h) / 2, INT32_MIN, INT32_MAX));
    }
    // A collapsed control keeps its size.y, which is the height it returns to when opened.
    if (!IsCollapsed()) size.y = h;
    pos = ZPoint(x, y);
  }
  PlaceChildWindowPos();
}

void ZControl::UpdateWindowLayout() {
  ZControl* w = this;
  for (;;) {
    // 1.
    if (w->HasFlag(kFlagLayoutRunning)) return;
    w->SetFlag(kFlagLayoutReady, false);
    w->SetFlag(kFlagLayoutRunning, true);
    ZWindowSystem* service = Service();
    if (w->HasNativeWindow() && service) service->ScaleChanged(w);
    // Read after ScaleChanged and compared at the end: if a later step leads to another style, the
    // sizes measured with this one no longer fit and the loop runs again.
    ZStyle* styleBefore = WindowStyle(w);
    // 2.
    if (w->controlType != 1 && w->controlType != 2 && w->controlType != 23) w->controlType = 2;
    // 3.
    if (w->HasFlag(kFlagAutoSaveState) && !w->HasFlag(kFlagStateLoaded)) {
      ZGuardVoid("ZControl::UpdateWindowLayout", [&] { w->LoadWindowState(); });
      w->SetFlag(kFlagStateLoaded, true);
    }
    bool placementApplied = w->HasFlag(kFlagStoredPlacementApplied);
    // 4.
    if (w->IsCollapsed() && styleBefore) w->collapsedSize = styleBefore->GetCollapsedSize(w);
    // 5.
    w->BuildFocusRing();
    // 6.
    if ((w->HasFlag(kFlagAutoMinimalWidth) || w->HasFlag(kFlagAutoMinimalHeight)) && !w->HasFlag(kFlagMinimalSizeValid)) {
      ZInlineArray<ZControl*, 16> stack;
      stack.Append(w);
      while (!stack.IsEmpty()) {
        ZControl* c = stack[stack.Count() - 1];
        stack.RemoveAt(stack.Count() - 1);
        // A client control's old automatic size would act as a lower limit when measuring, so it
        // is cleared throughout the tree first. The explicit stack avoids recursion.
        if (c->HasFlag(kFlagIsClientControl) && c->HasFlag(kFlagAutomaticSize)) c->size = ZPoint();
        for (ZControl* child : c->children) stack.Append(child);
      }
      w->ComputeMinimalSize();
      w->SetFlag(kFlagMinimalSizeValid, true);
      if (w->HasFlag(kFlagAskResizable)) {
        uint8_t directions = 0;
        w->GetResizable(directions);
        w->SetFlag(kFlagResizableX, directions & 1);
        w->SetFlag(kFlagResizableY, directions & 2);
      }
    }
    // 7.
    w->SetFlag(kFlagLayoutReady, true);
    // 8.
    if (w->HasNativeWindow() && service && service->IsMaximized(w) &&
        (w->HasFlag(kFlagResizableX) || w->HasFlag(kFlagResizableY)) &&
        (w->IsCollapsed() || !w->IsResizable(true) || !(w->captionButtons & 0x02))) {
      // Reached when a maximized window may no longer be so, being collapsed, not resizable or
      // without that caption button. Its capture and drag state go with the restore.
      service->SetCapture(w, false);
      service->Restore(w);
      w->resizeEdges = 0;
      w->SetFlag(kFlagBeingMoved, false);
    }
    // 9.
    if (w->HasFlag(kFlagMoveToScreenCenter)) {
      // A stored placement still in force beats centring, but the request is cleared below either
      // way, so it acts once. In an area from 0 to 1919, a width of 400 gives 959 - 200 = 759;
      // negative results become 0.
      if (!(placementApplied && w->HasFlag(kFlagStoredPlacementApplied)) && service) {
        ZRect area = w->owner ? service->GetWorkArea(w->owner) : service->GetWorkAreaAt(nullptr);
        int32_t x = std::max<int32_t>(0, int32_t((int64_t(area.left) + area.right) / 2 - w->GetWidth() / 2));
        int32_t y = std::max<int32_t>(0, int32_t((int64_t(area.top) + area.bottom) / 2 - w->GetHeight() / 2));
        w->pos = ZPoint(x, y);
        if (w->HasNativeWindow()) service->SetPosition(w, w->pos);
      }
      w->SetFlag(kFlagMoveToScreenCenter, false);
    }
    // 10.
    if (WindowStyle(w) == styleBefore) {
      w->UpdateGeometry();
      // Must be cleared before the native sync, which may call this method again after adjusting
      // the size; with the flag still set that call would return without a layout.
      w->SetFlag(kFlagLayoutRunning, false);
      w->Invalidate();
      if (w->HasNativeWindow()) w->SyncNativeWindowRect();
      w->UpdateCursor();
      return;
    }
    // Cleared for the next round, which would otherwise return at its first check.
    w->SetFlag(kFlagLayoutRunning, false);
  }
}

void ZControl::SyncNativeWindowRect() {
  int32_t expected = 0;
  // Only one sync runs at a time, and a nested call returns immediately. The Reset object frees
  // the flag on each way out.
  if (!busy.compare_exchange_strong(expected, 1)) return;
  struct Reset {
    std::atomic<int32_t>& flag;
    ~Reset() { flag.store(0); }
  } reset{busy};
  ZWindowSystem* service = Service();
  if (!HasNativeWindow() || !service) return;
  ZPoint entry(GetWidth(), GetHeight());
  int32_t x = pos.x, y = pos.y, w = GetWidth(), h = GetHeight();
  ZRect area = service->GetWorkArea(this);
  int64_t areaW = area.Width(), areaH = area.Height();
  // Acts only when the window is larger than the work area in some direction. In an area from 0 to
  // 1919, a width of 2000 becomes 1920 and x can only be 0.
  if (!area.IsEmpty() && (areaW < w || areaH < h)) {
    w = int32_t(std::min<int64_t>(w, areaW));
    h = int32_t(std::min<int64_t>(h, areaH));
    x = std::clamp(x, area.left, int32_t(area.right - w + 1));
    y = std::clamp(y, area.top, int32_t(area.bottom - h + 1));
  }
  ZWindows* gui = ZWindows::Get();
  int32_t step = gui ? gui->windowSizeStep : 0;
  if (step >= 2) {
    // Rounds up to a multiple of the step, so 250 with a step of 16 becomes 256.
    w = int32_t((int64_t(w) + step - 1) / step * step);
    h = int32_t((int64_t(h) + step - 1) / step * step);
  }
  pos = ZPoint(x, y);
  // While collapsed, the adjusted height goes to collapsedSize, so the height for the opened state
  // is not lost.
  if (IsCollapsed())
    collapsedSize.y = h;
  else
    size = ZPoint(w, h);
  service->SetRect(this, ZRect(x, y, x + w - 1, y + h - 1));
  OnRescaled(w, h, w, h);
  if (entry.x != w || entry.y != h) {
    // Released early because UpdateWindowLayout itself ends with a sync, which would otherwise be
    // turned away. That run starts from the adjusted size.
    busy.store(0);
    if (IsWindow()) {
      UpdateWindowLayout();
    } else if (HasFlag(kFlagVisible)) {
      Invalidate();
      UpdateGeometry();
    }
  }
}

void ZControl::RepaintNow() {
  if (!window || !window->HasFlag(kFlagLayoutReady)) return;
  Invalidate();
  if (window->HasNativeWindow())
    if (ZWindowSystem* service = Service())
      if (service->IsVisible(window)) {
        // Flushes the collected invalidation first, so the immediate update has the new area to
        // paint.
        window->FlushInvalidation();
        service->UpdateNow(window);
      }
}

void ZControl::SetStyle(ZStyle* style) {
  if (!window || window->ownStyle == style) return;
  // Detaches while the window still has its former style. Clearing the size and making it
  // automatic then lets the new style's minimum set it.
  DetachStyle();
  window->ownStyle = style;
  size = ZPoint();
  SetFlag(kFlagAutomaticSize, true);
  if (window->HasFlag(kFlagLayoutReady)) {
    window->SetFlag(kFlagMinimalSizeValid, false);
    window->UpdateWindowLayout();
  } else {
    ComputeMinimalSize();
  }
}

// The state is read through a pointer to the control's own value or a shared one. A given shared
// pointer is adopted and value is ignored; an explicit call writes value through the current
// pointer; otherwise the control returns to its own value. Nothing further happens unless
// something changed.
void ZControl::SetCollapsed(uint8_t value, uint8_t* shared, bool explicitly) {
  bool changed = false;
  if (!shared) {
    if (explicitly) {
      collapseLinked = 1;
      if (*collapsed != value) {
        *collapsed = value;
        changed = true;
      }
    } else if (collapsed != &ownCollapsed) {
      collapsed = &ownCollapsed;
      changed = true;
    }
  } else {
    collapseLinked = 1;
    if (collapsed != shared) {
      collapsed = shared;
      changed = true;
    }
  }
  if (!changed) return;
  OnCollapsedChanged();
  // The linked controls form a ring, so the walk stops on coming back to this one, or at a null
  // link.
  for (ZControl* c = collapseRing; c && c != this; c = c->collapseRing) {
    if (shared)
      c->collapsed = shared;
    else if (explicitly)
      *c->collapsed = value;
    c->OnCollapsedChanged();
  }
  ZControl* w = window;
  if (!w || !w->HasFlag(kFlagLayoutReady)) return;
  if (IsWindow()) {
    SetFlag(kFlagMinimalSizeValid, false);
    UpdateWindowLayout();
    if (HasNativeWindow()) SyncNativeWindowRect();
    return;
  }
  ZPoint before(w->GetWidth(), w->GetHeight());
  bool nowCollapsed = IsCollapsed();
  if (nowCollapsed) {
    if (HasFlag(kFlagCollapseTellsStyle)) {
      if (ZStyle* style = WindowStyle(this)) style->ChildCollapsed(w);
      w->SetFlag(kFlagSaveWindowSize, false);
    }
    // The window gives up what the control loses: going from 200 high to 24 takes 176 off it,
    // though only in directions flagged by an earlier opening. The layout below can raise the size
    // again if the rest needs more.
    int32_t shrinkW = std::max(0, size.x - collapsedSize.x);
    int32_t shrinkH = std::max(0, size.y - collapsedSize.y);
    if (HasFlag(kFlagCollapseShrinksWidth)) w->size.x = std::max(0, w->size.x - shrinkW);
    if (HasFlag(kFlagCollapseShrinksHeight)) w->size.y = std::max(0, w->size.y - shrinkH);
  }
  w->SetFlag(kFlagMinimalSizeValid, false);
  w->UpdateWindowLayout();
  if (!nowCollapsed) {
    ZPoint after(w->GetWidth(), w->GetHeight());
    // Remembers in which directions opening enlarged the window, so the next collapse shrinks it
    // only there.
    SetFlag(kFlagCollapseShrinksWidth, after.x > before.x);
    SetFlag(kFlagCollapseShrinksHeight, after.y > before.y);
  }
}

void ZControl::ResetState() {
  // Writes through the collapse pointer, so linked controls open too, and a ready window may be
  // laid out again before the remaining flags are reset.
  SetCollapsed(0, nullptr, true);
  SetEnabled(true);
  SetFlag(kFlagChildrenFollowEnabled, true);
  SetFlag(kFlagDeactivationEndsModal, false);
  SetFlag(kFlagAutoSaveState, false);
  for (int32_t i = 0; i < children.Count(); ++i) children[i]->ResetState();
}
