/*
 * Turns a control into a native top-level window and runs its life from creation through showing,
 * modal use and activation to hiding and destruction. Calls to the window system are skipped when
 * there is none, while flags and owner lists are still kept up to date. Showing, hiding and
 * closing pass down through ownedWindows, whereas ActivateWindow climbs the owner chain and then
 * looks down for the innermost modal dialog. kFlagShownModally and kFlagModalWithoutLoop together
 * decide how a window is ended: by hiding it directly or by ending its modal loop.
 */
#include "library/gui/controls/ZControl.h"

#include "library/gui/controls/ZWindowPaintService.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/ui/ZDialogHandler.h"

#include <algorithm>

namespace K = ZInputEventKind;

namespace {

ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

// Removes the first match only and does nothing when the control is not in the list.
void RemoveFrom(ZControlArray& list, ZControl* c) {
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list[i] == c) {
      list.RemoveAt(i);
      return;
    }
}

// Window controls take type 2 unless they are empty, without background or a menu.
void CorrectWindowType(ZControl* c) {
  if (c->controlType != 0 && c->controlType != 1 && c->controlType != 23) c->controlType = 2;
}

// Makes the control its own window. Both callers run PropagateWindow afterwards for the controls
// below it.
void MarkAsWindow(ZControl* c) {
  c->window = c;
  c->SetFlag(kFlagMovableByBody, true);
  if (c->HasFlag(kFlagAskResizable)) {
    c->SetFlag(kFlagResizableX, true);
    c->SetFlag(kFlagResizableY, true);
  }
  c->SetFlag(kFlagTabStop, false);
  c->SetFlag(kFlagShownModally, false);
}

} // namespace

void ZControl::CreateAsWindow(ZControl* ownerControl, const ZString& title, bool taskbar, ZPoint position,
                              ZPoint windowSize, bool embedded) {
  // 1.
  ZControl* ownerWindow = nullptr;
  // Only a native window that is not the root placeholder can be the owner; otherwise the new
  // window has none.
  if (ownerControl && ownerControl->window && ownerControl->window->HasNativeWindow() &&
      !ownerControl->window->IsRootPlaceholder())
    ownerWindow = ownerControl->window;
  // The style is taken over first, because the size below is scaled with it.
  if (ownerWindow && ownerWindow->ownStyle) SetStyle(ownerWindow->ownStyle);
  // 2.-3.
  MarkAsWindow(this);
  PropagateWindow();
  CorrectWindowType(this);
  if (captionType == 0) captionType = 3;
  // 4.
  if (position.x > 0 || position.y > 0) {
    pos = position;
    if (windowSize.x >= 2) {
      ZStyle* style = GetStyle();
      size.x = std::max(1, style ? style->ScaleX(windowSize.x) : windowSize.x);
      size.y = std::max(1, style ? style->ScaleY(windowSize.y) : windowSize.y);
    }
  }
  // 5.
  CreateNativeWindow(title, taskbar, pos.x, pos.y, size.x, size.y, ownerWindow, embedded);
}

void ZControl::CreateNativeWindow(const ZString& title, bool taskbar, int32_t x, int32_t y, int32_t width,
                                  int32_t height, ZControl* ownerWindow, bool embedded) {
  caption = title;
  width = std::max(width, 16);
  height = std::max(height, 16);
  if (ZWindowSystem* service = Service()) service->CreateWindow(this, caption, taskbar, ZPoint(x, y), ZPoint(width, height), embedded);
  SetFlag(kFlagCreatedEmbedded, embedded);
  // The software path paints dirty areas only; full repaints are the OpenGL path's
  // (AttachOpenGL switches them on).
  if (!paintDispatcher) paintDispatcher = new ZWindowPaintService;
  // Starts without an owner, so SetOwner below links a given owner window afresh and returns at
  // once when there is none.
  owner = nullptr;
  // Must be on before SetOwner, which tells the window system about the parent only for a native
  // window.
  SetFlag(kFlagNativeWindow, true);
  SetOwner(ownerWindow);
  // The window stays hidden until ShowWindow is called.
  SetFlag(kFlagVisible, false);
  if (ZWindows* gui = ZWindows::Get()) gui->AddWindow(this);
}

// Returns false and changes nothing when the control already is a native window. The recreated
// window starts without an owner.
bool ZControl::RecreateNativeWindow(bool taskbar, bool embedded) {
  if (IsWindow() && HasNativeWindow()) return false;
  CorrectWindowType(this);
  MarkAsWindow(this);
  PropagateWindow();
  size.x = std::max(size.x, 16);
  size.y = std::max(size.y, 16);
  CreateNativeWindow(caption, taskbar, pos.x, pos.y, size.x, size.y, nullptr, embedded);
  return true;
}

void ZControl::DestroyNativeWindow() {
  if (!HasNativeWindow()) return;
  // Cleared first, so a repeated call during the teardown returns at the top.
  SetFlag(kFlagNativeWindow, false);
  if (ZWindows* gui = ZWindows::Get()) gui->RemoveWindow(this);
  if (owner) RemoveFrom(owner->ownedWindows, this);
  if (ZWindowSystem* service = Service()) service->DestroyWindow(this);
}

void ZControl::SetOwner(ZControl* ownerControl) {
  ZControl* newOwner = ownerControl ? ownerControl->window : nullptr;
  if (newOwner == owner) return;
  if (owner) RemoveFrom(owner->ownedWindows, this);
  owner = newOwner;
  ZWindows* gui = ZWindows::Get();
  // The window is entered in the owner's list only when the owner is itself a listed window; the
  // owner pointer is set either way.
  if (newOwner && gui && gui->IsListedWindow(newOwner)) newOwner->ownedWindows.Append(this);
  SetStyleFrom(newOwner);
  if (HasNativeWindow())
    if (ZWindowSystem* service = Service())
      service->SetParentControl(this, newOwner, HasFlag(kFlagNativeParentFollowsOwner));
}

void ZControl::SetParentWindow(uint64_t nativeParent, intptr_t) {
  if (HasNativeWindow())
    if (ZWindowSystem* service = Service()) service->SetParentWindow(this, nativeParent);
  SetFlag(kFlagEmbedded, nativeParent != 0);
}

bool ZControl::IsNativeWindowShown() const {
  ZControl* w = window;
  if (!w || !w->HasNativeWindow()) return false;
  ZWindowSystem* service = Service();
  return service && service->IsVisible(w);
}

void ZControl::ShowWindow() {
  if (!HasNativeWindow()) return;
  ZWindowSystem* service = Service();
  // 1.
  SetFlag(kFlagShown, true);
  SetFlag(kFlagVisible, true);
  // 2.
  bool ready = HasFlag(kFlagLayoutReady);
  SetFlag(kFlagLayoutReady, false);
  if (service) {
    ZRect r = service->GetWindowRect(this);
    // The real place of the native window wins over pos; an empty rectangle is ignored.
    if (!r.IsEmpty()) pos = ZPoint(r.left, r.top);
  }
  SetFlag(kFlagLayoutReady, ready);
  // 3.
  if (!HasFlag(kFlagLayoutReady) || IsWindow()) {
    UpdateWindowLayout();
  } else if (HasFlag(kFlagVisible)) {
    Invalidate();
    UpdateGeometry();
  }
  // 4.
  if (!focusControl && focusPrev) {
    // The search begins behind focusPrev and follows the focus chain until it comes back to that
    // control or the chain ends. If none can take the focus, focusPrev gets it anyway.
    ZControl* start = focusPrev;
    bool found = false;
    for (ZControl* c = start->focusNext; c; c = c->focusNext) {
      if (c->CanTakeFocus()) {
        c->SetFocus();
        found = true;
        break;
      }
      if (c == start) break;
    }
    if (!found) start->SetFocus();
  }
  // 5.
  if (service) service->Show(this);
  // 6.
  for (int32_t i = 0; i < ownedWindows.Count(); ++i)
    if (ownedWindows[i]->HasFlag(kFlagShown)) ownedWindows[i]->ShowWindow();
  // 7.
  ActivateWindow();
}

void ZControl::HideWindow() {
  for (int32_t i = 0; i < ownedWindows.Count(); ++i) ownedWindows[i]->HideWindow();
  // A window already hidden stops here, so its owner is not activated again and OnHidden does not
  // run twice.
  if (!HasFlag(kFlagVisible)) return;
  OnHide();
  SetFlag(kFlagShown, false);
  if (owner) owner->ActivateWindow();
  OnHidden();
}

void ZControl::OnHide() {
  if (!HasNativeWindow()) return;
  SetFlag(kFlagShownModally, false);
  // The state is saved before the window is hidden. With kFlagSaveStateBelowCancel set, only the
  // results 0 and 1 save, so a dialog closed with 2 leaves the stored state as it was.
  if (IsWindow() && HasFlag(kFlagAutoSaveState) && (!HasFlag(kFlagSaveStateBelowCancel) || modalResult == 0 || modalResult == 1))
    SaveWindowState();
  for (int32_t i = 0; i < ownedWindows.Count(); ++i) ownedWindows[i]->OnHide();
  ReleaseCaptureUp();
  if (ZWindowSystem* service = Service()) service->Hide(this);
  SetFlag(kFlagVisible, false);
  NotifyHidden();
}

// A window that is not modal is simply hidden, and a modal one without a loop gets result 2 and is
// hidden. With a running loop only the loop is ended here; ShowModal does the hiding once
// RunModalLoop returns.
void ZControl::CloseWindow() {
  // Runs backwards and checks the index again, because closing one window may shorten the list.
  for (int32_t i = ownedWindows.Count() - 1; i >= 0; --i)
    if (i < ownedWindows.Count()) ownedWindows[i]->CloseWindow();
  ZWindowSystem* service = Service();
  if (!HasFlag(kFlagShownModally)) {
    HideWindow();
  } else if (HasFlag(kFlagModalWithoutLoop)) {
    if (HasNativeWindow()) {
      modalResult = 2;
      HideWindow();
    }
  } else if (HasNativeWindow() && service) {
    service->EndModalLoop(this, 2);
  }
}

// Only answers whether closing is allowed; the caller has to close the window.
bool ZControl::Close() {
  if (!HasFlag(kFlagConfirmClose)) return true;
  return ShowQuestionDialog(this, "Are you sure you want to close the application?", ZString(), true);
}

// With a running loop the result goes to the window system and ShowModal finishes the work. In the
// other cases the result is stored here and the window is hidden at once.
void ZControl::EndModal(int32_t result) {
  if (!HasNativeWindow()) return;
  if (HasFlag(kFlagShownModally) && !HasFlag(kFlagModalWithoutLoop)) {
    if (ZWindowSystem* service = Service()) service->EndModalLoop(this, result);
    return;
  }
  modalResult = result;
  HideWindow();
}

int32_t ZControl::ShowModal() {
  if (!HasNativeWindow()) return 2;
  ZControl* savedModal = module ? module->currentModalWindow : nullptr;
  // Cleared so that ActivateWindow, called from ShowWindow, does not pass the activation back to
  // an outer modal window. The old value is restored at the end, which lets modal windows nest.
  if (module) module->currentModalWindow = nullptr;
  SetFlag(kFlagShownModally, true);
  SetFlag(kFlagModalWithoutLoop, false);
  bool endsOnDeactivation = HasFlag(kFlagDeactivationEndsModal);
  // Switched off while the window is being shown, so that activation changes on the way cannot end
  // the dialog before its loop runs.
  SetFlag(kFlagDeactivationEndsModal, false);
  modalResult = 0;
  ShowWindow();
  if (endsOnDeactivation) SetFlag(kFlagDeactivationEndsModal, true);
  if (ZWindowSystem* service = Service()) service->RunModalLoop(this);
  SetFlag(kFlagShown, false);
  // Cleared before the owner is activated below, otherwise FindOwnedDialog could still pick this
  // dialog and send the activation back to it.
  SetFlag(kFlagShownModally, false);
  OnHide();
  if (owner) {
    owner->modalResult = 0;
    owner->ActivateWindow();
  }
  if (module) module->currentModalWindow = savedModal;
  return modalResult;
}

// Returns as soon as the window is shown. The result arrives later in modalResult, set by EndModal
// or CloseWindow.
void ZControl::ShowModalNoLoop() {
  SetFlag(kFlagShownModally, true);
  SetFlag(kFlagModalWithoutLoop, true);
  bool endsOnDeactivation = HasFlag(kFlagDeactivationEndsModal);
  SetFlag(kFlagDeactivationEndsModal, false);
  modalResult = 0;
  ShowWindow();
  if (endsOnDeactivation) SetFlag(kFlagDeactivationEndsModal, true);
}

// Searches depth first and also looks through owned windows that are not modal themselves. It
// stops at the first modal one, so ActivateWindow calls it repeatedly to get to the innermost.
ZControl* ZControl::FindOwnedDialog() const {
  for (ZControl* w : ownedWindows) {
    if (w->HasFlag(kFlagShownModally) && w->IsShown()) return w;
    if (ZControl* inner = w->FindOwnedDialog()) return inner;
  }
  return nullptr;
}

void ZControl::ActivateWindow() {
  ZControl* w = window;
  if (!w || !w->HasNativeWindow()) return;
  ZWindowSystem* service = Service();
  // 1.
  if (owner) {
    ZInputEvent activation;
    activation.control = owner;
    activation.kind = K::WindowActivation;
    activation.otherWindow = this;
    owner->DispatchEvent(activation);
    owner->LeaveHover();
  }
  // 2.
  LeaveHover();
  // 3.
  ZControl* modal = module ? module->currentModalWindow : nullptr;
  // Another window is the current modal one, so it gets the activation and this window sends no
  // activated event.
  if (modal && modal != w) {
    if (service) service->Activate(modal);
    return;
  }
  if (!modal) {
    // 4.
    ZControl* root = nullptr;
    if (HasFlag(kFlagShownModally)) {
      root = this;
    } else {
      ZControl* top = this;
      // Climbs to the nearest modally shown owner; without one, the topmost owner becomes the root
      // of the search.
      for (ZControl* c = owner; c; c = c->owner) {
        top = c;
        if (c->HasFlag(kFlagShownModally)) {
          root = c;
          break;
        }
      }
      if (!root) root = top;
    }
    ZControl* innermost = nullptr;
    // If a main window owns modal dialog A and A owns modal dialog B, activating the main window
    // finds A, then B, and B is activated instead.
    for (ZControl* d = root->FindOwnedDialog(); d; d = d->FindOwnedDialog()) innermost = d;
    if (innermost && innermost != this) {
      if (service) service->Activate(innermost);
      return;
    }
  }
  // 5.
  if (service) service->Activate(this);
  ZInputEvent activated;
  activated.control = this;
  activated.kind = K::WindowActivated;
  activated.active = 1;
  ProcessEvent(activated);
  SetFlag(kFlagActivated, true);
}

// Climbs from the window through its owners as long as they are shown modally. An embedded window
// on the way gives false; the first window that is neither embedded nor modal ends the climb with
// true.
bool ZControl::IsFreeOfEmbeddedModalChain() const {
  for (const ZControl* w = window; w; w = w->owner) {
    if (w->HasFlag(kFlagEmbedded)) return false;
    if (!w->HasFlag(kFlagShownModally)) return true;
  }
  return true;
}
