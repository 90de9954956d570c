/*
 * Turns mouse, wheel and key input into changes of a bound value. ProcessEvent is the entry: a
 * press starts a drag or leaves the choice to the release, moves go to DragTo, which converts
 * distance into value steps, and the release ends the drag, opens an editor or menu, cycles
 * options or ends a tap. The drag fields carry the start point and the unused remainder from one
 * event to the next. Events not taken here go on to the base class.
 */
#include "library/gui/controls/ZValueControl.h"

#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZValueWidgetHelp.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/ui/ZValueBase.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

namespace K = ZInputEventKind;

constexpr int32_t kBackspace = 8, kEscape = 27, kEnd = 35, kDown = 40;
constexpr uint8_t kModifiers = KeyStateCtrl | KeyStateAlt | KeyStateShift;
// Standard cursor types.
constexpr int32_t kCursorLink = 4, kCursorUpDown = 11, kCursorLeftRight = 12, kCursorHidden = 13;

const char* const kHelpItems[7] = {
    "<control>Click and drag using the left mouse button</control> to change the value.",
    "<control>Right mouse button</control> shows a menu with additional options. Hold <control>ctrl/cmd</control> to "
    "select the default value.",
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
    "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
    "precisely.",
    "<control>Home key</control> configures the minimal possible value, conversely <control>end key</control> setups "
    "the maximal one.",
    "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during dragging.",
    "<control>Shift + left mouse button</control> or <control>double-click using left mouse button</control> lets you "
    "edit the value as text. You can use the virtual keyboard or type on your computer keyboard. In some cases this "
    "shows a menu with all possible values instead.",
    "<control>Alt + press then release</control> measures the time between the press and the release and applies it "
    "as time/frequency tap. Usable only for certain values of course.",
};

// Null when there is no GUI, so callers test the result before use.
ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

} // namespace

ZValueControl::ZValueControl(ZControl* parentControl, const ZString& controlId, ZValueBase* boundValue,
                             bool ownsValue)
    : ZValueControlBase(parentControl, controlId, boundValue, ownsValue, nullptr, false),
      dragDivisor(DivisorFor(boundValue)) {
  flags |= kHorizontalBar;
  SetFlag(kFlagTabStop, true);
}

// Pointer units needed for one step of a value with a list of items, so that a short list does not
// race past. Ten items give 1000 / 10 = 100 and 500 items give 2; above 500, or with no value or
// no items, it is 1.
int32_t ZValueControl::DivisorFor(const ZValueBase* v) {
  int32_t c = v ? v->GetItemCount() : 0;
  if (c <= 0 || 1000 / c < 2) return 1;
  return 1000 / c;
}

void ZValueControl::GetHelpText(ZXMLNode& node) {
  ZValueControlBase::GetHelpText(node);
  for (const char* item : kHelpItems) ZValueWidgetHelp::Add(node, "controlitem", item);
}

void ZValueControl::StartDrag(ZPoint point) {
  dragState |= kDragging;
  dragStart = point;
  // A remainder from an earlier drag must not count towards this one. The position saved next is
  // what Esc and Backspace restore.
  dragCarry = 0;
  if (value) dragStartPosition = value->GetNormalized();
}

// The menu is for a single discrete value with a divisor of at least 2, which means 1 to 500
// items, and only if clicks may open it. Otherwise the value is edited as text.
void ZValueControl::EditorDecision() {
  if (dragDivisor >= 2 && value && !maxValue && value->IsDiscrete() && (flags & kClickOpensMenu))
    ShowMenu();
  else
    EditValueAsText(false);
}

void ZValueControl::DragTo(const ZInputEvent& event) {
  // 1.-3.
  const ZPoint at(event.x - windowPos.x, event.y - windowPos.y);
  // Moving right or up counts as positive; screen y grows downwards, hence the swapped operands.
  int64_t d = (dragState & kHorizontalDrag) ? int64_t(at.x) - dragStart.x : int64_t(dragStart.y) - at.y;
  // Each pixel is worth four units, divided by the GUI scale so that the same visible distance
  // gives the same change: 3 pixels at scale 2 make 6 units.
  int64_t u = int64_t(std::nearbyint(double(4 * d) / GuiScale())) + dragCarry;
  int64_t divisor = dragDivisor > 0 ? dragDivisor : 1;
  int64_t n = u / divisor;
  // The remainder waits for the next move, so slow drags still add up. With divisor 100, 250 units
  // give 2 steps and carry 50; -250 gives -2 and carries -50.
  dragCarry = int32_t(u % divisor);
  // 4.
  if (!(event.keyState & KeyStateCtrl) && dragDivisor <= 1 && !HasFlag(kFlagMiddlePressed))
    n *= (dragState & kCoarseDoubles) ? 2 : 4;
  // 5.
  if (n != 0 && value) {
    if (value->IncrementSteps(int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)))) Refresh();
    ExecuteOnChange();
  }
  // 6.
  if (at.x == dragStart.x && at.y == dragStart.y) return;
  // A finger cannot be moved back by the program, so the start point follows it instead.
  if (event.touchPointer > 0 || ZGlobalGUISettings::Get().tabletMode.load()) {
    dragStart = at;
    return;
  }
  ZWindowSystem* service = Service();
  // Putting the pointer back at the start keeps the screen edge from ending a drag. If that is not
  // possible, the start point moves to the pointer, so the next move still measures only new
  // distance.
  if (window && window->HasNativeWindow() && service &&
      service->SetCursorPosition(window, dragStart.x + windowPos.x, dragStart.y + windowPos.y))
    return;
  dragStart = at;
}

int32_t ZValueControl::ProcessEvent(ZInputEvent& event) {
  const uint8_t keys = event.keyState;
  const bool ctrl = keys & KeyStateCtrl, alt = keys & KeyStateAlt, shift = keys & KeyStateShift;
  // Mouse events carry window coordinates; drags measure in the control's own.
  const ZPoint point(event.x - windowPos.x, event.y - windowPos.y);
  switch (event.kind) {
  case K::MouseLeftDown:
    CancelDrag();
    if (alt) {
      if (value) TapTempo(true, false);
      return 1;
    }
    // Menus and cycling act on release, so the press is only taken.
    if (dragState & (kClickShowsMenu | kClickCycles)) return 1;
    if (((flags & kShiftClickEdits) && shift) || IsSpecialArea(point)) return 1;
    StartDrag(point);
    return 1;
  case K::MouseMiddleDown:
    dragState |= kDragging;
    dragStart = point;
    return 1;
  case K::MouseLeftDoubleClick:
    CancelDrag();
    if (alt) {
      if (value) TapTempo(true, false);
      return 1;
    }
    if (dragState & kClickShowsMenu) return 1;
    if (flags & kShiftClickEdits) {
      EditorDecision();
      return 1;
    }
    StartDrag(point);
    return 1;
  case K::MouseLeftUp:
    if (!HasFlag(kFlagLeftPressed)) return 1;
    // This test comes before the click actions, so a release that ends a drag does not also open a
    // menu or editor.
    if (IsDragging()) {
      CancelDrag();
      return 1;
    }
    if (alt) {
      TapTempo(false, false);
      return 1;
    }
    if ((dragState & kClickCycles) && !ctrl) {
      CycleOption(1);
      return 1;
    }
    if (dragState & kClickShowsMenu) {
      if (value && value->IsDiscrete() && !maxValue) ShowMenu();
      return 1;
    }
    if ((flags & kShiftClickEdits) && (shift || IsSpecialArea(point))) EditorDecision();
    return 1;
  case K::MouseRightDown:
  case K::MouseRightDoubleClick:
    CancelDrag();
    // The comparison is exact, so Alt together with Ctrl or Shift does not count. Right-button
    // taps apply to maxValue, left-button taps to value.
    if ((keys & kModifiers) == KeyStateAlt) {
      if (maxValue) TapTempo(true, true);
      return 1;
    }
    if ((keys & kModifiers) == KeyStateCtrl && (dragState & kClickCycles)) {
      CycleOption(-1);
      return 1;
    }
    break;
  case K::MouseRightUp:
    if (alt) {
      if (maxValue) TapTempo(false, true);
      return 1;
    }
    if (value) {
      ResetToDefault(&event);
    } else if (maxValue) {
      if (maxValue->ResetToDefault()) Refresh();
      ExecuteOnChange();
    }
    return 1;
  case K::MouseMiddleUp:
    CancelDrag();
    return 1;
  case K::MouseMove:
    if (IsDragging()) {
      DragTo(event);
      return 1;
    }
    break;
  case K::MouseWheel: {
    if (keys & kModifiers) break;
    int32_t notches = WheelNotches(event.wheelDelta);
    if (notches == 0) return 1;
    if (value) {
      // One notch is four steps. The change handler runs even if the value did not move, while the
      // redraw is skipped.
      if (value->IncrementSteps(4 * notches)) Refresh();
      ExecuteOnChange();
    }
    return 1;
  }
  case K::KeyDown:
    switch (event.key) {
    case kBackspace:
    case kEscape:
      // Outside a drag these keys have no meaning here and go on to the base class.
      if (!IsDragging()) break;
      if (value) {
        value->SetNormalized(dragStartPosition);
        ExecuteOnChange();
        Refresh();
      }
      // The drag goes on from where the pointer is now.
      return 1;
    default:
      if (StepKey(event.key, ctrl, false)) return 1;
      break;
    }
    break;
  case K::KeyUp:
    // The range 35 to 40 covers End, Home and the four arrows, so releases of the stepping keys
    // are taken as well.
    if (event.key >= kEnd && event.key <= kDown) return 1;
    if ((event.key == kBackspace || event.key == kEscape) && IsDragging()) return 1;
    break;
  case K::MouseLeave:
  // The drag ends, but the event still reaches the base class.
  case K::FocusLost: CancelDrag(); break;
  default: break;
  }
  return ZValueControlBase::ProcessEvent(event);
}

int32_t ZValueControl::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*&) {
  if (dragState & (kClickShowsMenu | kClickCycles)) return kCursorLink;
  if (flags & kShiftClickEdits) {
    bool shift = false;
    ZWindowSystem* service = Service();
    // No event is at hand here, so the Shift state is asked from the window system, and only if a
    // native window exists. The link cursor then appears where a click would edit.
    if (service && window && window->HasNativeWindow()) shift = (service->GetMouseKeyState() & KeyStateShift) != 0;
    if (shift || IsSpecialArea(ZPoint(x, y))) return kCursorLink;
  }
  if (IsDragging()) return kCursorHidden;
  return (dragState & kHorizontalDrag) ? kCursorLeftRight : kCursorUpDown;
}
