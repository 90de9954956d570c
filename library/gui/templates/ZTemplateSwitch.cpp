/*
 * Turns the knob into a switch with frameCount states, shown as picture frames or as plain
 * rectangles. LoadTemplate runs the knob's reader first, because the frame height is worked out
 * from the frames it loads. A click passes through ProcessEvent, which works out the new
 * normalized position, and Apply, which stores it and reports it. Up to one frame the switch
 * toggles; with more, item areas come first, then arrows or stepping, then the place of the click.
 * HitTestAlpha serves both the cursor and the clicks.
 */
#include "library/gui/templates/ZTemplateSwitch.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZControlParameter.h"
#include "library/io/ui/ZValueBase.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

using V = ZTemplateValues;
namespace K = ZInputEventKind;

// Masks out the other state bits first, so these do not matter, but Ctrl with Shift or Alt does
// not count.
bool CtrlAlone(const ZInputEvent& e) {
  return (e.keyState & (KeyStateCtrl | KeyStateAlt | KeyStateShift)) == KeyStateCtrl;
}

} // namespace

ZTemplateSwitch::ZTemplateSwitch(ZControl* parent, const ZString& id, ZValueBase* bound)
    : ZTemplateKnob(parent, id, bound) {
  proportionalFrameCount = false;
}

void ZTemplateSwitch::LoadTemplate(ZXMLNode& e, ZPictureMap* pictures) {
  ZTemplateKnob::LoadTemplate(e, pictures);
  if (e.HasAttribute("height"))
    frameHeight = e.GetCachedAttribute().GetInt32();
  else
    frameHeight = frames.Count() > 0 ? V::LargestSize(frames).y / std::max(1, frameCount) : 0;
  size.y = frameHeight;
  if (e.HasAttribute("size")) size = V::GetPair(e, "size", ZPoint());
  if (e.HasAttribute("rectenable") && e.GetCachedAttribute().GetInt32() != 0) {
    rectangleMode = true;
    rectangleColor[0] = ZColor::FromString(V::GetText(e, "rectcolor0"));
    rectangleColor[1] = ZColor::FromString(V::GetText(e, "rectcolor1"));
    rectangleFill[0] = V::GetAlpha(e, "rectfilled0", 255);
    rectangleFill[1] = V::GetAlpha(e, "rectfilled1", 255);
    rectangleRound = V::GetInt(e, "rectround", 0);
  }
  fontTemplate.Load(e);
  // The font has to be loaded before this, since its colour is the fallback.
  pressedColor = V::GetColor(e, "colorpressed", fontTemplate.color);
  spacing = V::GetInt(e, "spacing", 0);
  blend = V::GetFlag(e, "blend", false);
  clickSwitch = V::GetFlag(e, "clickswitch", true);
  arrows = V::GetFlag(e, "arrows", false);
  vertical = V::GetFlag(e, "vertical", false);
  bitmapAlpha = V::GetAlpha(e, "bitmapalpha", 255);
  stateAlpha[0] = V::GetAlpha(e, "alpha0", 255);
  stateAlpha[1] = V::GetAlpha(e, "alpha1", 255);
  minClickAlpha = V::GetAlpha(e, "minclickalpha", 0);
  // Other children are skipped, and reading stops at kMaxListItems. An item without one of its
  // three attributes throws ZException and leaves the earlier items in place.
  for (ZXMLNode* child = e.GetFirstChild(); child && items.Count() < kMaxListItems; child = child->GetNext()) {
    if (!(child->GetName() == ZString("item"))) continue;
    const double v = child->GetRequiredAttribute("value").GetDouble();
    const ZPoint pos = V::GetRequiredPair(*child, "pos");
    const ZPoint extent = V::GetRequiredPair(*child, "size");
    // Edges are inclusive: position 10 with size 20 ends at 29. The sum is made in 64 bits so that
    // it cannot overflow.
    items.Append(ZSwitchItem{v, pos.x, pos.y, int32_t(int64_t(pos.x) + extent.x - 1),
                             int32_t(int64_t(pos.y) + extent.y - 1)});
  }
}

void ZTemplateSwitch::Fire() {
  ZTimer::Fire();
  Invalidate();
}

bool ZTemplateSwitch::PaintBackground(ZControlDrawer& drawer) {
  if (!rectangleMode) return ZTemplateKnob::PaintBackground(drawer);
  PaintRectangles(drawer);
  return false;
}

// Splits the control into one cell for each frame and paints the current one in the second colour.
// A single cell shows on or off instead.
void ZTemplateSwitch::PaintRectangles(ZDrawer& d) {
  const int32_t w = GetWidth(), h = GetHeight();
  const int32_t n = frameCount;
  if (n < 1 || w <= 0 || h <= 0) return;
  const int32_t s = V::Round(spacing * scaleX);
  double v;
  if (value) {
    v = value->GetNormalizedQuantized();
  } else {
    uint8_t state = 0;
    GetDrawState(state);
    // Without a value, one bit of the draw state stands for fully on or off.
    v = (state & 0x08) ? 1.0 : 0.0;
  }
  const int32_t k = V::Round((n - 1) * v);
  // One extra gap is added so that the gap after the last cell falls outside the control. For w =
  // 100, three cells and a gap of 2, length is 102 and the cells are 0 to 31, 34 to 65 and 68 to
  // 99.
  const int64_t length = int64_t(vertical ? h : w) + s;
  const int32_t r = V::Round(rectangleRound * scaleX);
  for (int32_t i = 0; i < n; ++i) {
    ZRect cell(0, 0, w - 1, h - 1);
    if (n >= 2) {
      const int32_t start = int32_t(i * length / n);
      const int32_t end = int32_t((i + 1) * length / n) - s - 1;
      if (vertical) {
        cell.top = start;
        cell.bottom = end;
      } else {
        cell.left = start;
        cell.right = end;
      }
    }
    // With one cell k is always 0, so comparing indexes would show it permanently on. The limit of
    // 0.5 is the one the click toggle uses.
    const bool on = n == 1 ? v >= 0.5 : i == k;
    const int32_t index = on ? 1 : 0;
    const ZColor c = rectangleColor[index];
    const uint32_t a = ((uint32_t(c.alpha) + 1) * stateAlpha[index]) >> 8;
    const uint32_t f = rectangleFill[index];
    ZColor outline = c;
    outline.alpha = uint8_t(a);
    if (f != 0) {
      ZColor fill = c;
      // The fill is weaker than the outline by rectfilled: with a = 128 and f = 128 it gets 128 *
      // 129 >> 8 = 64. A partial fill therefore gets its outline as well, while a full one needs
      // none.
      fill.alpha = uint8_t(((f * (a + 1)) >> 8) & 0xFF);
      d.FillRoundRectangle(cell.left, cell.top, cell.right, cell.bottom, r, fill, 1);
      if (f != 255) d.RoundRectangle(cell.left, cell.top, cell.right, cell.bottom, r, outline, 1);
    } else {
      d.RoundRectangle(cell.left, cell.top, cell.right, cell.bottom, r, outline, 1);
    }
  }
}

// Tells whether a point counts as part of the control. When there is no picture to ask, or it
// cannot be loaded, the answer is yes, so the switch stays clickable.
bool ZTemplateSwitch::HitTestAlpha(int32_t x, int32_t y) {
  if (minClickAlpha == 0 || rectangleMode || frames.Count() == 0) return true;
  const int32_t w = GetWidth(), h = GetHeight();
  if (w <= 0 || h <= 0) return false;
  try {
    ZBitmap* b = frames.GetBitmap(w, false);
    const int32_t bw = b->Width, bh = b->Height;
    if (bw < 1 || bh < 1 || !b->Pixels) return true;
    int32_t fh = bh / std::max(1, frameCount);
    // With two or more frames the second one is tested, whatever state is showing. In a bitmap 100
    // high with five frames, y = 0 reads row 20.
    int32_t y0 = frameCount >= 2 ? fh : 0;
    if (frameCount < 2) fh = bh;
    const int32_t px = std::clamp(V::Round(double(bw - 1) * x / w), 0, bw - 1);
    const int32_t py = std::clamp(V::Round(double(fh - 1) * y / h) + y0, 0, bh - 1);
    const size_t at = size_t(px) + size_t(py) * size_t(bw);
    // An indexed picture keeps its palette where the pixels would be: its alpha is the
    // palette entry's.
    if (b->Indexed) {
      const uint8_t* indexes = b->GetIndexBytes();
      return !indexes || b->GetPalette()[indexes[at]].alpha >= minClickAlpha;
    }
    return (b->Pixels[at] >> 24) >= minClickAlpha;
  } catch (const ZException&) {
    return true;
  }
}

int32_t ZTemplateSwitch::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) {
  if (!HitTestAlpha(x, y)) return -1;
  if (items.Count() == 0) return 4;
  // Items stay in template units, so the point is scaled back: at a scale of 2, x = 58 becomes 29.
  const int32_t px = V::Round(x / scaleX), py = V::Round(y / scaleY);
  for (const ZSwitchItem& item : items)
    if (px >= item.left && px <= item.right && py >= item.top && py <= item.bottom) return 4;
  return ZControl::GetCursorAt(x, y, cursor);
}

// Needs a bound value; ProcessEvent has checked that before. The value is stored before the
// listeners are told, so they read the new state. The click event follows only for a click that
// ends above 0.5.
void ZTemplateSwitch::Apply(double t, bool click) {
  value->SetNormalized(t);
  ExecuteOnChange();
  if (click && t > 0.5) clickEvent.ExecuteImmediately({nullptr, this, 0});
}

// Used for clicks on parts that are too transparent. The event goes to the sibling at that point,
// or to the base class if there is none.
int32_t ZTemplateSwitch::PassToUnderneath(ZInputEvent& event) {
  if (ZControl* below = FindSiblingAt(ZPoint(event.x, event.y), true)) return below->SendEvent(event, false);
  return ZControl::ProcessEvent(event);
}

// Returns 1 for events it has used up. Event coordinates belong to the window, so they are first
// made relative to the control.
int32_t ZTemplateSwitch::ProcessEvent(ZInputEvent& e) {
  const int32_t x = e.x - windowPos.x, y = e.y - windowPos.y;
  if (!value) {
    if (e.kind == K::MouseLeftDown || e.kind == K::MouseRightDown) return 1;
    return ZControl::ProcessEvent(e);
  }
  const int32_t n = frameCount;
  if (n <= 1) {
    switch (e.kind) {
    case K::MouseLeftDown: {
      if (!HitTestAlpha(x, y)) return PassToUnderneath(e);
      const double t = value->GetNormalized() >= 0.5 ? 0.0 : 1.0;
      Apply(t, true);
      return 1;
    }
    case K::MouseRightDown:
      // Right press is used up in either case, but resets only with Ctrl alone.
      if (CtrlAlone(e)) {
        value->ResetToDefault();
        ExecuteOnChange();
      }
      return 1;
    case K::MouseLeftUp:
      return 1;
    default:
      return ZControl::ProcessEvent(e);
    }
  }
  const auto index = [&] { return V::Round((n - 1) * value->GetNormalized()); };
  if (e.kind == K::MouseLeftDown) {
    double t;
    if (items.Count() > 0) {
      const int32_t px = V::Round(x / scaleX), py = V::Round(y / scaleY);
      t = -1.0;
      for (const ZSwitchItem& item : items)
        if (px >= item.left && px <= item.right && py >= item.top && py <= item.bottom) {
          t = item.value / std::max(1, n - 1);
          break;
        }
    } else if (clickSwitch || arrows) {
      int32_t step;
      if (arrows) {
        // Stepping by n - 1 and wrapping is one step back: with five states, index 0 goes to 4.
        // The right half goes forward, and 4 wraps to 0.
        step = x < GetWidth() / 2 ? n - 1 : 1;
      } else {
        if (!HitTestAlpha(x, y)) return PassToUnderneath(e);
        step = 1;
      }
      const int32_t j = (index() + step) % n;
      t = double(j) / std::max(1, n - 1);
    } else {
      // Position mode; a control of no extent along its axis ignores the click.
      const int32_t c = vertical ? y : x, d = vertical ? GetHeight() : GetWidth();
      if (d <= 0) return 1;
      const double r = std::clamp(double(c) / std::max(d, 1), 0.0, 1.0);
      // The far edge gives r = 1 and so index n, which min brings back to the last state. With n =
      // 4 and a width of 100, a click at 60 gives 2.
      const int32_t j = std::min(n - 1, int32_t(n * r));
      t = double(j) / (n - 1);
    }
    Apply(t, true);
    return 1;
  }
  if (e.kind == K::MouseRightUp) {
    // Right release steps back only in click mode; in the other modes it is left for the Ctrl
    // reset.
    if (arrows || !clickSwitch || items.Count() > 0) {
      if (CtrlAlone(e)) {
        value->ResetToDefault();
        ExecuteOnChange();
        return 1;
      }
      return ZControl::ProcessEvent(e);
    }
    // Adding n before subtracting one keeps the dividend from going negative at index 0. Apply
    // gets false, so stepping back raises no click event.
    const int32_t j = (index() + n - 1) % n;
    Apply(double(j) / std::max(1, n - 1), false);
    return 1;
  }
  return ZControl::ProcessEvent(e);
}
