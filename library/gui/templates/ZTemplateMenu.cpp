/*
 * Shows the current entry of a list value and turns clicks, wheel and keys into changes of it.
 * LoadTemplate stores lengths in unscaled template units; painting, cursor and click code multiply
 * them by the scale at each use, so a new scale needs no reload. ProcessEvent changes the value
 * directly, through Step or through the popup, and painting reads the text back from the value.
 * The arrow zone arithmetic stands in both GetCursorAt and ProcessEvent and must stay alike, or
 * the cursor would disagree with what a click does.
 */
#include "library/gui/templates/ZTemplateMenu.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZControlParameter.h"
#include "library/io/ui/ZValueBase.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZPen.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

using V = ZTemplateValues;
namespace K = ZInputEventKind;

constexpr uint8_t kModifiers = KeyStateCtrl | KeyStateAlt | KeyStateShift;
constexpr int32_t kKeyEnter = 0x0D, kKeyUp = 0x26, kKeyDown = 0x28;

} // namespace

ZTemplateMenu::ZTemplateMenu(ZControl* parent, const ZString& id, ZValueBase* bound)
    : ZValueControlBase(parent, id, bound, false, nullptr, false) {}

void ZTemplateMenu::LoadTemplate(ZXMLNode& e, ZPictureMap* pictures) {
  fontTemplate.Load(e);
  // Loaded before the pictures, which are both given these settings.
  V::LoadColorize(colorize, e);
  V::LoadPictures(picture, e, "image", pictures, &colorize);
  V::LoadPictures(disabledPicture, e, "imagedisabled", pictures, &colorize);
  // "size" is needed only without a picture; with one, the largest picture sets the size and the
  // attribute is not read.
  size = picture.Count() == 0 ? V::GetRequiredPair(e, "size") : V::LargestSize(picture);
  backgroundColor = V::GetColor(e, "colorbg", backgroundColor);
  corner = V::GetPair(e, "corner", corner);
  contentCorner = V::GetPair(e, "contentcorner", contentCorner);
  arrowZoneWidth = V::GetInt(e, "arrowwidth", 0);
  arrowZoneHeight = V::GetInt(e, "arrowheight", 0);
  disabledAlpha = uint8_t(ZFontTemplate::ReadDisabledAlpha(e));
  bitmapAlpha = V::GetAlpha(e, "bitmapalpha", 255);
  showArrows = V::GetFlag(e, "showarrows", false);
  clickSwitch = V::GetFlag(e, "clickswitch", false);
  hideCategory = V::GetFlag(e, "hidecategory", false);
  if (showArrows) {
    // An arrow colour missing from the element becomes fully transparent, so that part of the
    // arrow isn't drawn.
    arrowColor = V::GetColor(e, "arrowcolor", ZColor(0, 0, 0, 0));
    arrowFillColor = V::GetColor(e, "arrowfillcolor", ZColor(0, 0, 0, 0));
    arrowX = V::GetInt(e, "arrowx", 0);
    arrowWidth = V::GetInt(e, "arroww", 0);
    arrowHalfHeight = V::GetInt(e, "arrowh", 0);
  }
  resize = V::GetDouble(e, "resize", 1.0);
}

int32_t ZTemplateMenu::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& /*cursor*/) {
  int32_t z, d, extent;
  if (arrowZoneHeight > 0) {
    z = V::Round(arrowZoneHeight * scaleY);
    // Measured from the bottom edge, so that in ProcessEvent the bottom zone steps back and the
    // top zone forward.
    d = GetHeight() - y;
    extent = GetHeight();
  } else {
    z = V::Round(arrowZoneWidth * scaleX);
    d = x;
    extent = GetWidth();
  }
  // Both comparisons are strict: at width 200 and zone 30, x = 29 and x = 171 are inside, 30 and
  // 170 are not.
  return z >= 1 && (d < z || d > extent - z) ? 4 : 0;
}

bool ZTemplateMenu::PaintBackground(ZControlDrawer& drawer) {
  const int32_t w = GetWidth(), h = GetHeight();
  if (w < 1 || h < 1 || !IsReallyVisible()) return false;
  ZDrawer& d = drawer;
  const bool enabled = IsReallyEnabled();
  const uint32_t A = enabled ? 255 : disabledAlpha;
  // An exception ends the painting here; layers drawn before it stay, and the result is false as
  // on the other paths.
  try {
    if (backgroundColor.alpha != 0) {
      ZColor c = backgroundColor;
      // Adding 1 keeps the alpha exact when enabled: (128 + 1) * 255 >> 8 is 128. Disabled at 30
      // it becomes 129 * 30 >> 8 = 15.
      c.alpha = uint8_t(((c.alpha + 1u) * A) >> 8);
      d.FillRectangle(0, 0, w - 1, h - 1, c, 1);
    }
    if (picture.Count() > 0) {
      const double s = resize * scaleX;
      ZImageSet* set = &picture;
      uint32_t P = A;
      if (!enabled && disabledPicture.Count() > 0) {
        set = &disabledPicture;
        P = 255;
      }
      // Taken from the normal set even when the disabled one is drawn, because "corner" is given
      // in pixels of the largest normal picture.
      const ZPoint L = V::LargestSize(picture);
      ZBitmap* b = corner.x != 0 ? set->GetBitmap(V::Round(L.x * s), false) : set->GetBitmap(w, true);
      // Converts the corner to the chosen bitmap: 10 of 200 pixels becomes 5 in a bitmap 100 wide.
      // The 64-bit product keeps large values from overflowing.
      const int32_t cx = L.x > 0 ? int32_t(int64_t(corner.x) * b->Width / L.x) : 0;
      const int32_t cy = L.y > 0 ? int32_t(int64_t(corner.y) * b->Height / L.y) : 0;
      d.DrawBitmapWithCorners(ZRect(0, 0, w - 1, h - 1), b, ZRect(0, 0, b->Width - 1, b->Height - 1), cx, cy, 0, 0, 0,
                              uint8_t((P * (bitmapAlpha + 1u)) >> 8), 1,
                              s * double(std::max(1, L.x)) / double(std::max(1, b->Width)));
    }
    ZString text = value ? value->GetDisplayText() : ZString();
    // Leaves before the arrows too, so a menu without a value or with an empty name shows
    // background and picture only.
    if (text.IsEmpty()) return false;
    if (hideCategory) {
      const int32_t at = text.FindExact(ZString(" # "));
      // Skips the three separator characters: "Delays # Tape" has it at 6, so 13 - 6 - 3 = 4
      // characters from 9 give "Tape". It runs before TransformText can alter the separator.
      if (at >= 0) text = text.Mid(at + 3, text.GetLength() - at - 3);
    }
    text = fontTemplate.TransformText(text);
    fontTemplate.PrepareFont(scaleX, scaleY);
    ZColor c = fontTemplate.color;
    if (!enabled) c.alpha = V::ScaleAlpha(c.alpha, disabledAlpha);
    // Taken off both sides: at width 70 a corner of 5 leaves 5 to 64.
    const int32_t cc = V::Round(contentCorner.x * scaleX * resize);
    const int32_t sx = V::Round(fontTemplate.shift.x * scaleX), sy = V::Round(fontTemplate.shift.y * scaleY);
    // Drawn whole, as a value text is: a wrapped entry name would show half a choice.
    const ZRect r(V::Clamp32(int64_t(sx) + cc), sy, V::Clamp32(int64_t(w) - 1 + sx - cc), V::Clamp32(int64_t(h) - 1 + sy));
    d.AlignedTextOut(fontTemplate.FitFont(text, r), r.left, r.top, r.right, r.bottom, &text, fontTemplate.layout, c, 1);
    if (showArrows) {
      // Arrow lengths held to the control's scale, so the corners stay in range.
      const int32_t limit = V::Clamp32(4 * int64_t(std::max(w, h)));
      const int32_t m = (h - 1) / 2, ah = std::clamp(V::Round(arrowHalfHeight * scaleY), -limit, limit);
      const int32_t ax = std::clamp(V::Round(arrowX * scaleX), -limit, limit);
      const int32_t aw = std::clamp(V::Round(arrowWidth * scaleX), -limit, limit);
      ZColor fill = arrowFillColor, line = arrowColor;
      fill.alpha = uint8_t(((fill.alpha + 1u) * A) >> 8);
      line.alpha = uint8_t(((line.alpha + 1u) * A) >> 8);
      // Tip first, then the two base corners. At 120 x 20 with width 6 and half height 4, the left
      // arrow is (0,9), (6,5), (6,13) and the right one (119,9), (113,5), (113,13).
      const ZPoint arrows[2][3] = {{{ax, m}, {ax + aw, m - ah}, {ax + aw, m + ah}},
                                   {{w - 1 - ax, m}, {w - 1 - ax - aw, m - ah}, {w - 1 - ax - aw, m + ah}}};
      for (const auto& t : arrows) {
        if (fill.alpha != 0) d.FillTriangle(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y, fill, 1);
        if (line.alpha != 0) {
          const ZPen pen(line, 1, 1);
          d.Line(t[0], t[1], pen);
          d.Line(t[1], t[2], pen);
          d.Line(t[2], t[0], pen);
        }
      }
    }
  } catch (const ZException&) {
  }
  return false;
}

// Needs a value; ProcessEvent has checked for one before calling.
void ZTemplateMenu::Step(int32_t direction, bool wrap) {
  const int32_t n = value->GetItemCount();
  if (wrap) {
    const int32_t c = std::max(1, n);
    const int32_t j = (n < 2 ? 0 : V::Round((n - 1) * value->GetNormalized())) + direction;
    // The remainder of a negative number is negative in C++, hence the second addition: from entry
    // 0 of 4 backwards, -1 + 4 gives 3. An empty list uses c = 1, which avoids dividing by zero.
    value->SetItem(((j % c) + c) % c);
  } else {
    value->Increment(direction, 0);
  }
  // Fires even when the value stayed at an end, unlike the wheel and the keys, which fire only
  // after a change.
  ExecuteOnChange();
}

int32_t ZTemplateMenu::ProcessEvent(ZInputEvent& e) {
  if (!value) return ZControl::ProcessEvent(e);
  const int32_t x = e.x - windowPos.x, y = e.y - windowPos.y;
  switch (e.kind) {
  case K::MouseLeftDown:
  case K::MouseLeftDoubleClick: {
    if (e.keyState & kModifiers) return ZControl::ProcessEvent(e);
    // The whole area advances in this mode; arrow zones and popup are not reached.
    if (clickSwitch) {
      Step(1, true);
      return 1;
    }
    const int32_t z = arrowZoneHeight > 0 ? V::Round(arrowZoneHeight * scaleY) : V::Round(arrowZoneWidth * scaleX);
    const int32_t extent = arrowZoneHeight > 0 ? GetHeight() : GetWidth();
    // A control of no extent has no arrow zones (their positions divide by it).
    if (extent <= 0) return 1;
    const int32_t d = arrowZoneHeight > 0 ? GetHeight() - y : x;
    const int32_t forward = arrowZoneHeight > 0 ? (d < z ? -1 : d > extent - z ? 1 : 0) : (x < z ? -1 : x > extent - z ? 1 : 0);
    if (forward != 0)
      Step(forward, false);
    else
      ShowMenu();
    return 1;
  }
  case K::MouseRightDown:
    if (clickSwitch)
      Step(-1, true);
    else
      ResetToDefault(&e);
    return 1;
  // Consumed because the press was handled here too.
  case K::MouseRightUp:
    return 1;
  case K::MouseWheel: {
    if (e.keyState & kModifiers) return ZControl::ProcessEvent(e);
    const int32_t w = e.wheelDelta;
    // Deltas under 120 still count as one step by their sign: -60 gives -1, 300 gives 2, and 0
    // gives none.
    const int32_t k = std::abs(w) < 120 ? (w > 0) - (w < 0) : w / 120;
    if (value->IncrementSteps(k)) {
      Refresh();
      ExecuteOnChange();
    }
    return 1;
  }
  case K::KeyDown:
    if (e.key == kKeyUp || e.key == kKeyDown) {
      // Up moves to a higher entry and Down to a lower one. The key is consumed even at the end of
      // the list, where nothing changes.
      if (value->Increment(e.key == kKeyUp ? 1 : -1, 0)) {
        Refresh();
        ExecuteOnChange();
      }
      return 1;
    }
    if (e.key == kKeyEnter && !maxValue && value->IsDiscrete()) {
      ShowMenu();
      return 1;
    }
    return ZControl::ProcessEvent(e);
  case K::KeyUp:
    if (e.key == kKeyUp || e.key == kKeyDown) return 1;
    // Repeats the condition of the key press, so that a press handled here has its release handled
    // here as well.
    if (e.key == kKeyEnter && !maxValue && value->IsDiscrete()) return 1;
    return ZControl::ProcessEvent(e);
  default:
    return ZControl::ProcessEvent(e);
  }
}
