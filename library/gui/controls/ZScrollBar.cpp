/*
 * Turns presses, drags, wheel turns and keys into positions on an integer range, and positions
 * back into a thumb measured in pixels. Most moves end in SetPosition, which limits the value,
 * stores it, repaints and may notify. The thumb span is derived state: UpdateThumb must run with
 * the current arrow length before HandleMouse or HitTest read it, which painting and the button
 * events take care of. Loading a description stores raw numbers, while SetRange brings range, page
 * and position into agreement.
 */
#include "library/gui/controls/ZScrollBar.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZPlainLook.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

// Saturates instead of wrapping, so sums made in 64 bits can be stored in the 32-bit fields.
int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

ZScrollBar::ZScrollBar(ZControl* parent, const ZString& id, int32_t orientation, int32_t minimum, int32_t maximum,
                       int32_t initial, int32_t pageSize)
    : ZControl(parent, id), page(pageSize), min(minimum), max(maximum) {
  SetOrientation(orientation);
  SetFlag(kFlagTabStop, false);
  SetFlag(kFlagUseParentHelp, true);
  SetFlag(kFlagShowsHover, true);
  position = initial < min ? min : Limit(initial);
  if (position != 0) Invalidate();
}

void ZScrollBar::SetOrientation(int32_t orientation) {
  if (orientation == kHorizontal) {
    controlType = 15;
    layoutRatio = ZPoint(100, 0);
  } else {
    controlType = 16;
    layoutRatio = ZPoint(0, 100);
  }
}

// The upper bound is the position at which the last page ends on max: 0 to 999 with a page of 100
// stops at 900. It is not below min once SetRange has cut the page to a range that isn't reversed.
int32_t ZScrollBar::Limit(int64_t p) const {
  if (p < min) return min;
  return Clamp32(std::min<int64_t>(p, int64_t(max) - page + 1));
}

void ZScrollBar::ApplyFit() {
  // Both ends belong to the range, so 0 to 9 with a page of 10 fits exactly and needs no bar: 9 is
  // less than 0 + 10.
  bool needed = int64_t(max) >= int64_t(min) + page;
  if (hideWhenFull)
    SetVisible(needed);
  else
    SetEnabled(needed);
}

void ZScrollBar::Moved(bool notify) {
  Invalidate();
  if (notify) ExecuteOnChange();
}

void ZScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t p, int32_t pageSize, bool notify) {
  min = minimum;
  max = maximum;
  // The page is settled first because the position's upper bound depends on it. SetRange(0, 9, 5,
  // 20) cuts the page to 10, which makes the bound 0 and moves the position from 5 to 0. The outer
  // max wins, so a reversed range ends with a page of 1 and the position at min.
  page = Clamp32(std::max<int64_t>(std::min<int64_t>(pageSize, int64_t(max) - min + 1), 1));
  position = Clamp32(std::max<int64_t>(std::min<int64_t>(p, int64_t(max) - page + 1), min));
  ApplyFit();
  // Unlike SetPosition, this notifies even when the position stays the same.
  Moved(notify);
}

bool ZScrollBar::SetPosition(int64_t p, bool notify) {
  int32_t next = Limit(p);
  // Stopping here keeps a move against either end from repainting or firing the change event.
  if (next == position) return false;
  position = next;
  Moved(notify);
  return true;
}

void ZScrollBar::ScrollIntoView(int32_t first, int32_t last, bool notify) {
  if (first >= position && int64_t(position) + page >= last) return;
  // A span that starts at or after the position and is shorter than the page is brought in from
  // the end; others start at first. With page 100 and position 0, the span 180 to 199 gives 199 -
  // 100 = 99.
  int64_t next = (int64_t(last) - first < page && first >= position) ? int64_t(last) - page : first;
  SetPosition(next, notify);
}

void ZScrollBar::Reset(bool notify) {
  min = 0;
  max = 100;
  page = 100;
  position = 0;
  if (hideWhenFull)
    SetVisible(true);
  else
    SetEnabled(true);
  Moved(notify);
  // The reset range has 101 values against a page of 100, so ApplyFit finds 100 >= 0 + 100 and
  // leaves the bar shown or enabled.
  ApplyFit();
}

void ZScrollBar::PageBack(bool notify) { SetPosition(int64_t(position) - page, notify); }

void ZScrollBar::PageForward(bool notify) { SetPosition(int64_t(position) + page, notify); }

void ZScrollBar::ScrollToStart(bool notify) {
  int64_t target = int64_t(max) < int64_t(min) + page - 1 ? int64_t(max) - page + 1 : min;
  if (target == position) return;
  position = Clamp32(target);
  Moved(notify);
}

void ZScrollBar::ScrollToEnd(bool notify) {
  int64_t target = page <= 1 ? max : int64_t(max) - page + 1;
  // A reversed range has no end to scroll to, so min takes its place.
  if (max < min) target = min;
  if (target == position) return;
  position = Clamp32(target);
  Moved(notify);
}

int32_t ZScrollBar::GetLength() const {
  return int32_t(IsHorizontal() ? clientRect.Width() : clientRect.Height());
}

// Scales position and position + page to fractions of the range, then to pixels between the
// arrows. For a bar 200 long with arrows of 16, usable is 167; range 0 to 999, page 100 and
// position 0 give 0 and 16.7, so the thumb spans 16 to 33.
void ZScrollBar::UpdateThumb(int32_t a, int32_t b) {
  double f = 0, e = 1;
  if (max >= min) {
    double u = 1.0 / (double(max) - min + 1);
    f = (double(position) - min) * u;
    e = (double(position) + page - min) * u;
    f = f >= 0 ? std::min(f, 1.0) : 0;
    e = e >= 0 ? std::min(e, 1.0) : 0;
  }
  double usable = double(GetLength()) - 2.0 * a - 1;
  f *= usable;
  e *= usable;
  // A thumb that is too short grows equally on both sides and is then pushed back inside the
  // track. With usable 167, f = 0, e = 1.67 and b = 10, d is 3.665; f falls to -3.665, and the
  // shift leaves 0 to 9, ten pixels counted inclusively.
  if (e - f + 1 < b) {
    double d = (b - (e - f + 1)) / 2;
    e += d;
    f -= d;
    if (f < 0) {
      e -= f;
      f = 0;
    }
    if (e > usable) {
      f = std::max(f - (e - usable), 0.0);
      e = usable;
    }
  }
  thumbStart = Clamp32(std::llround(a + f));
  thumbEnd = Clamp32(std::llround(a + e));
}

int32_t ZScrollBar::Along(const ZInputEvent& event) const {
  return IsHorizontal() ? event.x - windowPos.x : event.y - windowPos.y;
}

void ZScrollBar::HandleMouse(int32_t a, const ZInputEvent& event) {
  using namespace ZInputEventKind;
  const int32_t length = GetLength();
  // 1.
  int32_t p = std::clamp(Along(event), 0, std::max(length - 1, 0));
  bool down = event.kind == MouseLeftDown || event.kind == MouseLeftDoubleClick;
  // 2.
  if (!thumbDrag) {
    if (p < a) {
      if (down) SetPosition(int64_t(position) - GetLineStep(), true);
      return;
    }
    if (p > length - a) {
      if (down) SetPosition(int64_t(position) + GetLineStep(), true);
      return;
    }
    if (p < thumbStart || p > thumbEnd) {
      grabOffset = -1;
      if (down) {
        if (p < thumbStart)
          PageBack(true);
        else
          PageForward(true);
      }
      return;
    }
  }
  // 3.
  if (down) {
    // The distance from the thumb's start to the pointer is kept so that the thumb doesn't jump to
    // the pointer on the first move.
    grabOffset = p - thumbStart;
    thumbDrag = 1;
  } else if (event.kind == MouseLeftUp) {
    grabOffset = -1;
    thumbDrag = 0;
  } else if (event.kind == MouseMove && grabOffset >= 0) {
    int64_t track = int64_t(length) - 2 * int64_t(a);
    // A track no longer than its arrows has no positions to offer.
    if (track <= 0) return;
    int64_t span = int64_t(max) - min + 1;
    // Pixels map to values by span / track, multiplying first to keep precision. With length 200,
    // arrows of 16, range 0 to 999 and offset 0, p = 100 gives 84 * 1000 / 168 = 500. SetPosition
    // limits what lies beyond the ends.
    SetPosition(int64_t(min) + (int64_t(p) - a - grabOffset) * span / track, true);
  }
}

int32_t ZScrollBar::HitTest(int32_t a, ZPoint point) const {
  if (thumbDrag) return 9;
  int32_t p = IsHorizontal() ? point.x : point.y;
  if (p < a || p > GetLength() - a) return 4;
  if (p >= thumbStart && p <= thumbEnd) return 9;
  return 0;
}

void ZScrollBar::LoadAttributes(ZXMLNode& node) {
  ZControl::LoadAttributes(node);
  // Without the attribute the bar becomes vertical, whatever orientation the constructor was
  // given.
  if (node.HasAttribute("vertical"))
    SetOrientation(node.GetCachedAttribute().GetBool() ? kVertical : kHorizontal);
  else
    SetOrientation(kVertical);
  auto number = [&](const char* name, int32_t& field) {
    if (node.HasAttribute(name)) field = node.GetCachedAttribute().GetInt32();
  };
  // These values are stored unchecked, so a position past the end stays until SetRange or a move
  // limits it.
  number("mmin", min);
  number("mmax", max);
  number("pagesize", page);
  number("position", position);
}

void ZScrollBar::GetPlasticBase(int32_t& width, int32_t& height) {
  int32_t thickness = ZPlainLook::ScrollBarThickness(this);
  width = IsHorizontal() ? 0 : thickness;
  height = IsHorizontal() ? thickness : 0;
}

bool ZScrollBar::PaintBackground(ZControlDrawer& drawer) {
  UpdateThumb(ZPlainLook::ScrollBarArrowLength(this), ZPlainLook::ScrollBarMinimalThumb(this));
  // What a textured style draws the locator from.
  locatorStart = clientRect.left + (IsHorizontal() ? thumbStart : 0);
  // One less than the start marks an empty locator, which stays when the thumb has no length.
  locatorEnd = locatorStart - 1;
  if (thumbEnd >= thumbStart) {
    locatorStart = (IsHorizontal() ? clientRect.left : clientRect.top) + thumbStart;
    locatorEnd = (IsHorizontal() ? clientRect.left : clientRect.top) + thumbEnd;
  }
  if (ZPlainLook::StyleDrawsControls(this))
    ZControl::PaintBackground(drawer);
  else
    ZPlainLook::PaintScrollBar(this, drawer);
  return false;
}

int32_t ZScrollBar::ProcessEvent(ZInputEvent& event) {
  using namespace ZInputEventKind;
  switch (event.kind) {
  case MouseLeftDown:
  case MouseLeftDoubleClick:
  case MouseLeftUp: {
    int32_t a = ZPlainLook::ScrollBarArrowLength(this);
    // The position may have changed since the last paint, so the thumb is measured again before
    // the press is tested against it.
    UpdateThumb(a, ZPlainLook::ScrollBarMinimalThumb(this));
    HandleMouse(a, event);
    return 1;
  }
  case MouseMove:
    if (!HasFlag(kFlagLeftPressed)) break;
    HandleMouse(ZPlainLook::ScrollBarArrowLength(this), event);
    return 1;
  case MouseWheel: {
    // A delta below 120 counts as one whole step in its direction and 0 as none; larger ones
    // scale, so 180 with a line step of 2 moves 3.
    double x = std::abs(event.wheelDelta) >= 120 ? event.wheelDelta / 120.0 : (event.wheelDelta > 0) - (event.wheelDelta < 0);
    int64_t s = std::llround(x * GetLineStep());
    SetPosition(IsHorizontal() ? int64_t(position) + s : int64_t(position) - s, true);
    return 1;
  }
  case KeyDown:
    switch (event.key) {
    case 0x21: PageBack(true); return 1;
    case 0x22: PageForward(true); return 1;
    case 0x23: ScrollToEnd(true); return 1;
    case 0x24: ScrollToStart(true); return 1;
    case 0x25:
    case 0x28: SetPosition(int64_t(position) + GetLineStep(), true); return 1;
    case 0x26:
    case 0x27: SetPosition(int64_t(position) - GetLineStep(), true); return 1;
    default: break;
    }
    break;
  case KeyUp:
    // Releases of the keys handled above are consumed too, so the base class doesn't see half of a
    // key stroke.
    if (event.key >= 0x21 && event.key <= 0x28) return 1;
    break;
  default: break;
  }
  return ZControl::ProcessEvent(event);
}

int32_t ZScrollBar::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*&) {
  return HitTest(ZPlainLook::ScrollBarArrowLength(this), ZPoint(x, y));
}

bool ZScrollBar::SaveState(ZXMLNode& node) {
  ZControl::SaveState(node);
  auto put = [&](const char* name, int32_t v) {
    ZVariant value;
    value.SetInt32(v);
    node.SetAttribute(name, value);
  };
  put("mmin", min);
  put("mmax", max);
  put("pos", position);
  put("pagesize", page);
  return true;
}

void ZScrollBar::LoadState(ZXMLNode& node) {
  ZControl::LoadState(node);
  auto get = [&](const char* name, int32_t current) {
    return node.HasAttribute(name) ? node.GetCachedAttribute().GetInt32() : current;
  };
  // Missing attributes fall back to the current values. All four are read before SetRange, which
  // corrects them together and fires no event.
  int32_t p = get("pagesize", page), pos = get("pos", position), hi = get("mmax", max), lo = get("mmin", min);
  SetRange(lo, hi, pos, p, false);
}
