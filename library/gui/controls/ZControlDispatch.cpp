/*
 * Routes input events through the control tree and supplies the default reaction to them.
 * DispatchEvent sends mouse events down the capture chain or to the child under the pointer, and
 * keys down the focus path, one level per call. The control that finally takes an event runs
 * BeforeProcessEvent, ProcessEvent and AfterProcessEvent in that order, which keeps the pressed
 * flags, capture and focus in step with the buttons. As the nested calls return, CommonTail gives
 * the levels passed on the way a chance at shortcuts, window-level handling and help. A result
 * other than 0 means handled. Clicks and presses are not delivered on the spot but queued on the
 * GUI queue.
 */
#include "library/gui/controls/ZControl.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"

namespace K = ZInputEventKind;

namespace {

ZWindows* Gui() { return ZWindows::Get(); }

bool InFrame(const ZControl* c, const ZInputEvent& e) {
  // Event coordinates are relative to the window and frameRect to the control: a release at (55,
  // 45) on a control placed at (40, 30) is tested as (15, 15).
  return c->frameRect.Contains(e.x - c->windowPos.x, e.y - c->windowPos.y);
}

} // namespace

int32_t ZControl::DispatchEvent(ZInputEvent& event) {
  const int32_t kind = event.kind;
  int32_t result = 0;
  ZStyle* style = GetStyle();
  ZStyle* windowStyle = style ? style->GetWindowStyle(window) : nullptr;

  if (K::IsMouse(kind)) {
    ZPoint point(event.x, event.y);
    // 1.
    ZControl* target = FindChildAt(point, true);
    // 2.
    if (kind <= K::MouseWheel && event.touchPointer <= 0) TrackMouseHover(point, target);
    // 3.
    if (windowStyle)
      if (int32_t preview = windowStyle->PreviewEvent(this, event)) return preview;
    // 4.
    if (kind != K::MouseLeftUp) {
      // Subscribers get a copy, so of their changes only the kind Consumed has an effect. A left
      // release is offered at the end instead, once it has been through the controls.
      ZInputEvent copy = event;
      inputEvent.ExecuteImmediately({&copy, this});
      if (copy.kind == K::Consumed) return 1;
    }
    bool childTried = false;
    // PreProcessEvent can take the event, for example for a window being moved or resized. It then
    // reaches no child and not this control, but still passes through the tail with result 0.
    if (PreProcessEvent(target, event) != 0) {
      // 5.
      result = 0;
    } else if (captureChild) {
      // 6.
      result = captureChild->DispatchEvent(event);
    } else {
      // 7.
      bool forwarded = false;
      // A control at the end of its parent's capture chain keeps the event for itself, even with a
      // child of its own under the pointer.
      if (target && target->IsShown() && target->HasFlag(kFlagHitTestable) &&
          (!parent || parent->captureChild != this || captureChild)) {
        result = target->DispatchEvent(event);
        // A child that returns 0 leaves the event to this control, which then processes it too.
        if (result != 0)
          forwarded = true;
        else
          childTried = true;
      }
      if (!forwarded) {
        // 8.
        bool skip = false;
        ZWindows* gui = Gui();
        switch (kind) {
        case K::MouseLeftUp:
          // During a drag the left release ends the drag and is not processed as an ordinary
          // release.
          if (gui && gui->dragSource) {
            FinishDragDrop(event);
            skip = true;
          } else if (!HasFlag(kFlagLeftPressed)) {
            // A release without a press recorded on this control belongs to a press made elsewhere
            // and is dropped, so it cannot turn into a click here.
            skip = true;
          }
          break;
        case K::MouseRightUp: skip = !HasFlag(kFlagRightPressed); break;
        case K::MouseMiddleUp: skip = !HasFlag(kFlagMiddlePressed); break;
        case K::MouseMove:
          if (gui && gui->dragSource) {
            ZString data = gui->dragData;
            DragOver(gui->dragSource, data, ZPoint(event.x - windowPos.x, event.y - windowPos.y));
          }
          break;
        default: break;
        }
        if (skip)
          result = 0;
        else if (!HasFlag(kFlagMouseTransparent))
          result = SendEvent(event, false);
        // A child that was tried has had its own turn at the cursor; applying this control's
        // cursor as well would replace that choice.
        if (!childTried && !HasFlag(kFlagMouseTransparent)) ApplyCursorAt(ZPoint(event.x - windowPos.x, event.y - windowPos.y));
      }
    }
    // 9.
    if (kind == K::MouseLeftUp) {
      ZInputEvent copy = event;
      inputEvent.ExecuteImmediately({&copy, this});
      // Consuming the release skips the tail, but the controls have already seen it.
      if (copy.kind == K::Consumed) return 1;
    }
    return CommonTail(event, result);
  }

  if (windowStyle)
    if (int32_t preview = windowStyle->PreviewEvent(this, event)) return preview;
  if (kind == K::KeyDown || kind == K::KeyUp || kind == K::Char) {
    // Early shortcuts are tried level by level on the way down, so an outer control's entry wins
    // over the focused control.
    if (int32_t pre = PreProcessEvent(focusPath, event)) return pre;
    if (window && window->focusControl && focusPath) {
      // If the focused branch returns 0, this control's own ProcessEvent is not called; the key
      // goes on to the tail.
      result = focusPath->DispatchEvent(event);
    } else {
      BeforeProcessEvent(event);
      result = AfterProcessEvent(event, ProcessEvent(event));
    }
    return CommonTail(event, result);
  }
  BeforeProcessEvent(event);
  result = AfterProcessEvent(event, ProcessEvent(event));
  return CommonTail(event, result);
}

// Runs at each level while the nested dispatch returns, so the late shortcuts of inner controls
// come before those of outer ones. A handled event skips the shortcuts and the window-level offer.
int32_t ZControl::CommonTail(ZInputEvent& event, int32_t result) {
  const int32_t kind = event.kind;
  // 1. Shortcuts.
  if (result == 0) {
    // The false selects the entries tried after the controls; PreProcessEvent passes true for
    // those tried before. A key release is just matched, so the shortcut is posted once, on the
    // press.
    if (kind == K::KeyUp)
      result = shortcutEvent.Matches(false, event.key, event.keyState) ? 1 : 0;
    else if (kind == K::KeyDown)
      result = shortcutEvent.Post(&ZEventQueue::GUIQueue(), this, false, event.key, event.keyState, event.x, event.y)
                   ? 1
                   : 0;
  }
  // 2. What nobody handled is offered at window level.
  if (result == 0 && IsWindow()) {
    // The first field that handles the event ends the loop, and the window's own turn comes after
    // all the fields.
    for (int32_t i = 0; i < dialogFields.Count() && result == 0; ++i) result = dialogFields[i]->ProcessWindowEvent(event);
    if (result == 0) result = ProcessWindowEvent(event);
  }
  // 3. Help keys, whatever the result.
  if (IsWindow() && HasFlag(kFlagHelpKeys) && kind == K::KeyDown &&
      (event.key == 0x70 || (event.key == 0x48 && (event.keyState & KeyStateCtrl)))) {
    // Walks from the window down to the innermost visible child under the event's point. Among
    // overlapping siblings the first in the list wins, and mouse-transparent ones are passed over
    // together with their children.
    ZControl* c = this;
    ZPoint point(event.x, event.y);
    for (;;) {
      ZControl* next = nullptr;
      for (ZControl* child : c->children) {
        if (!child->HasFlag(kFlagVisible) || child->HasFlag(kFlagMouseTransparent)) continue;
        if (child->visibleRect.Contains(point.x - child->windowPos.x, point.y - child->windowPos.y)) {
          next = child;
          break;
        }
      }
      if (!next) break;
      c = next;
    }
    ShowHelp(c);
  }
  // 4. Presses count as handled.
  if (result == 0 && !HasFlag(kFlagCaptionBarElement)) {
    // A left press needs the window's flag to count as handled. A caption bar element reports 0
    // here, yet an ancestor without that flag may still answer 1.
    if (kind == K::MouseRightDown || kind == K::MouseMiddleDown) return 1;
    if (kind == K::MouseLeftDown && window && window->HasFlag(kFlagLeftPressHandled)) return 1;
  }
  return result;
}

// Processes the event on this control without routing it to children. DispatchEvent passes false
// for the fallback, because the window already stands further up the same call chain.
int32_t ZControl::SendEvent(ZInputEvent& event, bool fallBackToWindow) {
  BeforeProcessEvent(event);
  int32_t result = AfterProcessEvent(event, ProcessEvent(event));
  if (result == 0 && fallBackToWindow && window) return window->DispatchEvent(event);
  return result;
}

// Takes the event by value, so the shifted coordinates do not leak back to the caller. A null
// target counts as not handled.
int32_t ZControl::ForwardEventTo(ZControl* target, ZInputEvent event) {
  if (!target) return 0;
  if (K::IsMouse(event.kind)) {
    ZPoint from = window ? window->pos : ZPoint();
    ZPoint to = target->window ? target->window->pos : ZPoint();
    event.x += windowPos.x + from.x - target->windowPos.x - to.x;
    event.y += windowPos.y + from.y - target->windowPos.y - to.y;
  }
  return target->DispatchEvent(event);
}

void ZControl::PostMouseEvent(int32_t which, const ZInputEvent& event) {
  // Subscribers run when the GUI queue is executed, not during the dispatch, and receive the
  // coordinates as they stand in the event.
  mouseEvents[which].AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, event.x, event.y, 0});
}

void ZControl::BeforeProcessEvent(ZInputEvent& event) {
  const int32_t kind = event.kind;
  // Touch pointer 0 is the mouse. A left press by touch sets the pressed flag but takes neither
  // focus nor capture.
  bool mouse = event.touchPointer == 0;
  switch (kind) {
  case K::MouseLeftDown:
    if (mouse) SetFocus();
    if (HasFlag(kFlagClickable) && InFrame(this, event)) PostMouseEvent(kLeftPress, event);
    if (mouse && !HasFlag(kFlagNoCaptureOnPress)) CaptureMouse();
    // DispatchEvent later accepts the release because of this flag; without it no click would
    // follow.
    SetFlag(kFlagLeftPressed, true);
    break;
  case K::MouseRightDown:
    SetFocus();
    CaptureMouse();
    SetFlag(kFlagRightPressed, true);
    break;
  case K::MouseMiddleDown:
    SetFocus();
    CaptureMouse();
    SetFlag(kFlagMiddlePressed, true);
    break;
  case K::MouseLeftDoubleClick:
    if (mouse) CaptureMouse();
    // The double click stands in for a second press, so it has to set the flag for the release
    // that comes after it.
    SetFlag(kFlagLeftPressed, true);
    break;
  case K::MouseRightDoubleClick:
    CaptureMouse();
    SetFlag(kFlagRightPressed, true);
    break;
  case K::MouseMiddleDoubleClick:
    CaptureMouse();
    SetFlag(kFlagMiddlePressed, true);
    break;
  case K::FocusGained:
  case K::FocusLost:
    if (!HasFlag(kFlagPassiveContainer)) Invalidate();
    break;
  case K::WindowActivation:
    if (event.active) {
      SetFlag(kFlagActivated, true);
      UpdateCursor();
    } else {
      // The focused control is told directly through ProcessEvent, and focusControl is left in
      // place while the window is inactive.
      if (focusControl) {
        ZInputEvent lost;
        lost.control = this;
        lost.kind = K::FocusLost;
        focusControl->ProcessEvent(lost);
      }
      SetFlag(kFlagActivated, false);
    }
    Invalidate();
    break;
  default: break;
  }
  bool press = kind == K::MouseLeftDown || kind == K::MouseRightDown || kind == K::MouseMiddleDown ||
               kind == K::MouseLeftDoubleClick || kind == K::MouseRightDoubleClick || kind == K::MouseMiddleDoubleClick;
  // Covers the start of the hover and pressed looks; AfterProcessEvent repaints when they end.
  if ((press || kind == K::MouseEnter) && HasFlag(kFlagShowsHover) && !HasFlag(kFlagPassiveContainer)) Invalidate();
}

// Does its work whether or not the event was handled, and passes the result through unchanged.
int32_t ZControl::AfterProcessEvent(ZInputEvent& event, int32_t result) {
  const int32_t kind = event.kind;
  bool hoverRepaint = HasFlag(kFlagShowsHover) && !HasFlag(kFlagPassiveContainer);
  switch (kind) {
  case K::MouseLeftUp:
  case K::MouseRightUp:
  case K::MouseMiddleUp: {
    ZControlFlag pressed = kind == K::MouseLeftUp ? kFlagLeftPressed : kind == K::MouseRightUp ? kFlagRightPressed : kFlagMiddlePressed;
    // The pressed state and the capture end even when the release lies outside the frame; just the
    // click depends on the position.
    SetFlag(pressed, false);
    ReleaseCaptureUp();
    if (hoverRepaint) Invalidate();
    if (InFrame(this, event))
      PostMouseEvent(kind == K::MouseLeftUp ? kLeftClick : kind == K::MouseRightUp ? kRightClick : kMiddleClick, event);
    break;
  }
  case K::MouseLeftDoubleClick:
  case K::MouseRightDoubleClick:
  case K::MouseMiddleDoubleClick:
    if (InFrame(this, event))
      PostMouseEvent(kind == K::MouseLeftDoubleClick    ? kLeftDoubleClick
                     : kind == K::MouseRightDoubleClick ? kRightDoubleClick
                                                        : kMiddleDoubleClick,
                     event);
    break;
  case K::MouseLeave:
    // Once the pointer has left, a later release finds no flag and is skipped by DispatchEvent.
    SetFlag(kFlagLeftPressed, false);
    SetFlag(kFlagMiddlePressed, false);
    SetFlag(kFlagRightPressed, false);
    if (hoverRepaint) Invalidate();
    break;
  default: break;
  }
  return result;
}

int32_t ZControl::PreProcessEvent(ZControl*, ZInputEvent& event) {
  ZWindows* gui = Gui();
  switch (event.kind) {
  case K::MouseLeftDown:
  case K::MouseRightDown:
  case K::MouseMiddleDown:
    // A new press drops a running drag without a call to DragFinished.
    if (gui) gui->dragSource = nullptr;
    return 0;
  // Moving and resizing concern windows alone; a 1 here keeps the event from the controls.
  case K::MouseLeftUp: return IsWindow() && EndMoveResize(event.x, event.y) ? 1 : 0;
  case K::MouseMove: return IsWindow() && ContinueMoveResize(event.x, event.y) ? 1 : 0;
  case K::KeyDown:
    if (window) window->UpdateCursor();
    return shortcutEvent.Post(&ZEventQueue::GUIQueue(), this, true, event.key, event.keyState, event.x, event.y) ? 1 : 0;
  case K::KeyUp:
    if (window) window->UpdateCursor();
    return shortcutEvent.Matches(true, event.key, event.keyState) ? 1 : 0;
  default: return 0;
  }
}


int32_t ZControl::ProcessEvent(ZInputEvent& event) {
  switch (event.kind) {
  case K::MouseRightUp:
    // The built-in help menu steps back when the control may have right-click subscribers, since
    // both would answer the same release.
    if (!IsWindow() && !helpText.IsEmpty() && !mouseEvents[kRightClick].MayHaveSubscribers()) {
      ZMenu menu(this, ZString());
      menu.AddRow(new ZPopupRow(ZString("Help"), ZString("Displays information about the control."), 30, 2));
      if (menu.ShowModal() == 1 && menu.chosenValue == 2) ShowHelp(this);
      return 1;
    }
    return 0;
  case K::KeyDown:
    switch (event.key) {
    case 0x09:
      if (event.keyState & KeyStateShift)
        FocusPrevious();
      else
        FocusNext();
      return 1;
    case 0x1B: {
      ZWindows* gui = Gui();
      if (gui && gui->dragSource) {
        ZString data = gui->dragData;
        // Cleared before the callback, so DragFinished already sees no drag in progress. The
        // control handling the key is told, with dropped set to false.
        gui->dragSource = nullptr;
        DragFinished(this, data, ZPoint(0, 0), false);
        return 1;
      }
      if (window && window->HasFlag(kFlagCloseOnEscape)) {
        // Close decides whether CloseWindow follows; the key counts as handled either way.
        if (window->Close()) window->CloseWindow();
        return 1;
      }
      return 0;
    }
    case 0x25:
    case 0x26:
      // The arrows walk the tab ring as Tab does.
      FocusPrevious();
      return 1;
    case 0x27:
    case 0x28:
      FocusNext();
      return 1;
    default: return 0;
    }
  case K::KeyUp:
    switch (event.key) {
    case 0x09:
    case 0x25:
    case 0x26:
    case 0x27:
    // Releases of the navigation keys are reported as handled, to match their presses.
    case 0x28: return 1;
    case 0x1B: return window && window->HasFlag(kFlagCloseOnEscape) ? 1 : 0;
    default: return 0;
    }
  case K::WindowActivation:
    // Losing activation ends a modal window with 2, the value AddOkCancelButtons gives Cancel,
    // unless an owned dialog is found.
    if (!event.active && IsWindow() && HasFlag(kFlagDeactivationEndsModal) && HasFlag(kFlagShownModally) &&
        !FindOwnedDialog())
      EndModal(2);
    // Children get the event through ProcessEvent alone, so their BeforeProcessEvent does not run,
    // and their results are ignored.
    for (int32_t i = 0; i < children.Count(); ++i) children[i]->ProcessEvent(event);
    return 0;
  default: return 0;
  }
}
