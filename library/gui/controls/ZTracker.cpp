/*
 * Turns mouse, wheel and key events into changes of one bound value, or of two limits when a
 * maximum is bound too. A press picks the mode and keeps it in trackState: kHandle sets the value
 * from the pointer's x, kPrecise steps it by vertical travel, and with neither bit the release
 * opens the text edit or ends a tap. Moves and releases rely on those bits, so they mean nothing
 * without the press. Painting hands the current positions to the style through the facet's fields.
 */
#include "library/gui/controls/ZTracker.h"

#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZValueWidgetHelp.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/ui/ZValueBase.h"

#include <cmath>
#include <cstdlib>

namespace {

namespace K = ZInputEventKind;

// The codes 35 to 40 run End, Home, Left, Up, Right, Down, so the key release below can test them
// as one range.
constexpr int32_t kBackspace = 8, kEscape = 27, kEnd = 35, kDown = 40;
constexpr uint8_t kModifiers = KeyStateCtrl | KeyStateAlt | KeyStateShift;

// Null when there is no GUI or it has no window system, so callers must test the result.
ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

// The array sizes must match the number of entries: a size too large would leave null pointers at
// the end, and the loops in GetHelpText pass every element on. Adjacent literals without a comma
// form one entry.
const char* const kIntervalItems[8] = {
    "<control>Click and drag using the left mouse button</control> to change the bottom limit.",
    "<control>Shift + left mouse button or double-click</control> lets you edit the bottom value as text. You can use "
    "the virtual keyboard or type on your computer keyboard.",
    "<control>Click and drag using the right mouse button</control> to change the top limit.",
    "<control>Shift + right mouse button or double-click</control> lets you edit the top value as text. You can use "
    "the virtual keyboard or type on your computer keyboard.",
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
    "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the bottom limit "
    "more precisely.",
    "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during dragging.",
    "<control>Home key</control> configures the minimal possible value, conversely <control>End key</control> sets "
    "the maximal one to the bottom limit. Hold <control>Alt key</control> to apply remarked tasks to the top limit.",
    "<control>Alt + press then release</control> measures the time between the press and the release and applies it "
    "as time/frequency tap. Usable only for certain values of course.",
};

const char* const kTrackerItems[7] = {
    "<control>Click and drag using the left mouse button</control> to change the value.",
    "<control>Right mouse button</control> shows a menu with additional options. Hold <control>ctrl/cmd</control> to "
    "select the default value.",
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
    "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
    "precisely.",
    "<control>Home key</control> configures the minimal possible value, conversely <control>end key</control> setups "
    "the maximal one.",
    "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during dragging.",
    "<control>Shift + left mouse button or double-click</control> lets you edit the value as text. You can use the "
    "virtual keyboard or type on your computer keyboard.",
    "<control>Alt + press then release</control> measures the time between the press and the release and applies it "
    "as a time/frequency tap. Usable only for certain values of course.",
};

} // namespace

ZTracker::ZTracker(ZControl* parentControl, const ZString& controlId, ZValueBase* boundValue, bool ownsValue,
                   ZValueBase* maximum, bool ownsMaximum)
    : ZValueControlBase(parentControl, controlId, boundValue, ownsValue, maximum, ownsMaximum) {
  controlType = 11;
  layoutRatio.y = 0;
  alphaIndex = 45;
  textColourIndex = 49;
  SetFlag(kFlagShowsHover, true);
  SetFlag(kFlagTabStop, true);
  Refresh();
}

// Expects a point relative to the control, so event positions need windowPos taken off first.
// Without a style there is no box and the answer is false.
bool ZTracker::InTextBox(ZPoint p) {
  ZStyle* style = GetStyle();
  if (!style) return false;
  ZRect box;
  style->GetTrackerThumb(box, this);
  // An all-zero rectangle: the style shows no value-text box.
  return !(box == ZRect()) && box.Contains(p.x, p.y);
}

// Only x matters, as the track is horizontal. Callers pass the result to SetNormalizedClamped, so
// a pointer beyond the track gives an end of the range.
double ZTracker::TrackPosition(int32_t x) {
  ZStyle* style = GetStyle();
  return style ? style->GetTrackerPosition(this, x) : 0.0;
}

void ZTracker::GetHelpText(ZXMLNode& node) {
  ZValueControlBase::GetHelpText(node);
  ZValueWidgetHelp::Add(node, "control",
                        "Slider is an alternative to knob control, which is used by dragging the handle horizontally. "
                        "This way it is quicker to set the value roughly, but fine tuning is needed to get higher "
                        "accuracy.");
  if (maxValue) {
    ZValueWidgetHelp::Add(node, "controlname", "Interval tracker");
    for (const char* item : kIntervalItems) ZValueWidgetHelp::Add(node, "controlitem", item);
  } else {
    ZValueWidgetHelp::Add(node, "controlname", "Tracker");
    for (const char* item : kTrackerItems) ZValueWidgetHelp::Add(node, "controlitem", item);
  }
}

// Returns 1 for an event used up here; whatever breaks out of the switch goes to the base class.
int32_t ZTracker::ProcessEvent(ZInputEvent& event) {
  const uint8_t keys = event.keyState;
  const bool ctrl = keys & KeyStateCtrl, alt = keys & KeyStateAlt, shift = keys & KeyStateShift;
  // Exactly Alt, with neither Ctrl nor Shift. The right button asks for this, while the left
  // button takes Alt in any combination as a tap.
  const bool altAlone = (keys & kModifiers) == KeyStateAlt;
  const ZPoint point(event.x - windowPos.x, event.y - windowPos.y);
  // The Alt target: the top limit when Alt is held and one is bound.
  const bool altTop = alt && maxValue;
  switch (event.kind) {
  case K::MouseLeftDown:
    trackState = uint8_t(trackState & ~kPrecise);
    if (alt) {
      if (value) TapTempo(true, false);
      return 1;
    }
    // Taken before the press moves the handle, so Esc can bring back the value from before the
    // drag and not the one under the pointer.
    if (value) savedPosition = value->GetNormalized();
    if (ctrl) {
      // A precise press changes nothing yet; it only sets the anchor from which the next move
      // measures its travel.
      trackState |= kPrecise;
      savedPoint = point;
      return 1;
    }
    // No mode bit is set here, which is how the release knows to open the text edit. The value
    // must not jump to the pointer in the meantime.
    if (shift || InTextBox(point)) return 1;
    trackState |= kHandle;
    SetNormalizedClamped(TrackPosition(point.x), false);
    return 1;
  case K::MouseLeftDoubleClick:
    trackState = uint8_t(trackState & ~kPrecise);
    if (alt) {
      if (value) TapTempo(true, false);
      return 1;
    }
    EditValueAsText(false);
    return 1;
  case K::MouseLeftUp:
    // A release without the pressed flag does not belong to a press on this control; it is used up
    // without effect.
    if (!HasFlag(kFlagLeftPressed)) return 1;
    // The mode is tested before Shift and the text box, so a handle drag that ends over the box,
    // or with Shift held, just ends and does not open the edit.
    if (trackState & kHandle) {
      trackState = 0;
    } else if (trackState & kPrecise) {
      if (alt) TapTempo(false, false);
      trackState = uint8_t(trackState & ~kPrecise);
    } else if (shift || InTextBox(point)) {
      EditValueAsText(false);
    } else {
      if (alt) TapTempo(false, false);
      trackState = uint8_t(trackState & ~kPrecise);
    }
    return 1;
  case K::MouseRightDown:
    trackState = uint8_t(trackState & ~kPrecise);
    if (altAlone) {
      if (maxValue) TapTempo(true, true);
      return 1;
    }
    if (shift || InTextBox(point)) return 1;
    if (maxValue) {
      // The same bit serves both buttons; a later move looks at the pressed flags to decide which
      // limit to drag.
      trackState = uint8_t((trackState & ~kPrecise) | kHandle);
      SetNormalizedClamped(TrackPosition(point.x), true);
      return 1;
    }
    ResetToDefault(&event);
    return 1;
  case K::MouseRightDoubleClick:
    trackState = uint8_t(trackState & ~kPrecise);
    if (altAlone) {
      if (maxValue) TapTempo(true, true);
      return 1;
    }
    EditValueAsText(true);
    return 1;
  case K::MouseRightUp:
    // A plain tracker did its work for the right button at the press (menu or default), so its
    // release has nothing left to do.
    if (!HasFlag(kFlagRightPressed) || !maxValue) return 1;
    trackState = uint8_t(trackState & ~kPrecise);
    if (trackState & kHandle)
      trackState = 0;
    else if (altAlone)
      TapTempo(false, true);
    else if (shift || InTextBox(point))
      EditValueAsText(true);
    return 1;
  case K::MouseMiddleDown:
    trackState |= kPrecise;
    savedPoint = point;
    return 1;
  case K::MouseMiddleUp:
    trackState = uint8_t(trackState & ~kPrecise);
    return 1;
  case K::MouseMove:
    if (trackState & kPrecise) {
      // Four steps per unscaled pixel, upwards positive because y grows downwards: 3 pixels up at
      // scale 1.5 give 4 * 3 / 1.5 = 8 steps. The 64-bit difference cannot overflow.
      int64_t n = int64_t(std::nearbyint(double(4 * (int64_t(savedPoint.y) - point.y)) / GuiScale()));
      if (n != 0) StepBy(int32_t(n), altTop);
      // The pointer is put back on the anchor after each move, so a long drag cannot run into the
      // screen edge. A move reported at the anchor itself gives no steps and no further
      // repositioning.
      if (point.x != savedPoint.x || point.y != savedPoint.y) {
        ZWindowSystem* service = Service();
        bool warped = false;
        // A touch or tablet mode has no pointer to put back, and without a native window there is
        // nothing to place it in.
        if (event.touchPointer <= 0 && !ZGlobalGUISettings::Get().tabletMode.load() && window &&
            window->HasNativeWindow() && service)
          warped = service->SetCursorPosition(window, savedPoint.x + windowPos.x, savedPoint.y + windowPos.y);
        // The pointer stayed where it is, so the anchor follows it; otherwise the next move would
        // count the same travel again.
        if (!warped) savedPoint = point;
      }
      return 1;
    }
    if (trackState & kHandle) {
      if (HasFlag(kFlagLeftPressed)) {
        SetNormalizedClamped(TrackPosition(point.x), false);
        return 1;
      }
      if (HasFlag(kFlagRightPressed) && maxValue) {
        SetNormalizedClamped(TrackPosition(point.x), true);
        return 1;
      }
    }
    break;
  case K::MouseWheel: {
    // A wheel turn with Ctrl, Alt or Shift held is left to the base class.
    if (keys & kModifiers) break;
    StepBy(4 * WheelNotches(event.wheelDelta), false);
    return 1;
  }
  case K::KeyDown:
    switch (event.key) {
    case kBackspace:
    case kEscape:
      // Outside a drag there is nothing to restore, and the key goes on to the base class.
      if (!(trackState & (kPrecise | kHandle))) break;
      if (ZValueBase* target = altTop ? maxValue : value) {
        // The value is written directly here, so the change notice and the repaint have to follow
        // by hand. The mode bits stay set, and moving on with the button held drags again.
        target->SetNormalized(savedPosition);
        ExecuteOnChange();
        Refresh();
      }
      return 1;
    default:
      if (StepKey(event.key, ctrl, altTop)) return 1;
      break;
    }
    break;
  case K::KeyUp:
    // Uses up the releases of End, Home and the arrows, whose presses are offered to StepKey
    // above.
    if (event.key >= kEnd && event.key <= kDown) return 1;
    if ((event.key == kBackspace || event.key == kEscape) && (trackState & kPrecise)) return 1;
    break;
  default: break;
  }
  return ZValueControlBase::ProcessEvent(event);
}

bool ZTracker::PaintBackground(ZControlDrawer& drawer) {
  // These fields must be filled before the base call, which lets the style paint from them. An
  // interval puts the bottom limit in first and the top in second; a single value goes in second.
  valueCount = maxValue ? 2 : value ? 1 : 0;
  valueButton = true;
  if (maxValue) {
    first = value ? value->GetNormalizedQuantized() : 0.0;
    second = maxValue->GetNormalizedQuantized();
  } else if (value) {
    second = value->GetNormalizedQuantized();
  }
  return ZValueControlBase::PaintBackground(drawer);
}

int32_t ZTracker::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) {
  ZWindowSystem* service = Service();
  // No event comes with a cursor query, so the Shift state is read from the window system. Shift
  // and the text box come first because a click there edits the value as text; after them the
  // running drag decides.
  if (service && window && window->HasNativeWindow() && (service->GetMouseKeyState() & KeyStateShift)) return 4;
  if (InTextBox(ZPoint(x, y))) return 4;
  if (trackState & kPrecise) return 13;
  if (trackState & kHandle) return 0;
  return ZValueControlBase::GetCursorAt(x, y, cursor);
}
