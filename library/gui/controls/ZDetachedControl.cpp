/*
 * Moves a control out of its parent into a native window and later back again. Detach records the
 * control's place before changing anything, and Reattach restores it from that record. A non-null
 * control field marks a detach in progress: a second Detach is then ignored, and Reattach without
 * one does nothing.
 */
#include "library/gui/controls/ZDetachedControl.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/layout/ZLayout.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"

void ZDetachedControl::Detach(ZControl* c, ZControl* ownerControl, const ZString& caption) {
  if (!c || control) return;
  ZControl* parent = c->parent;
  // 1.
  formerParent = parent;
  savedControlType = c->controlType;
  savedCaptionType = c->captionType;
  formerLayout = c->placingLayout;
  // Read before SetParent below, which takes the control out of its layout; afterwards the index
  // would be lost.
  formerIndex = formerLayout ? formerLayout->IndexOf(c) : -1;
  wasVisible = c->IsVisible();
  wasClient = parent && parent->clientControl == c;
  if (wasClient) parent->SetClientControl(nullptr);
  try {
    // 2.
    c->SetParent(nullptr);
    // A control that was hidden in its parent must still show as a window; wasVisible brings the
    // old state back.
    c->SetFlag(kFlagVisible, true);
    // 3.
    ZControl* ownerWindow = ownerControl ? ownerControl->window : nullptr;
    if (ownerWindow && ownerWindow->IsRootPlaceholder()) ownerWindow = nullptr;
    c->CreateAsWindow(ownerWindow, caption.IsEmpty() ? c->GetCaption() : caption, true, ZPoint(0, 0), ZPoint(1, 1),
                      false);
    // 4.
    if (parent && parent->window) parent->window->LeaveHoverAndFocus();
    c->LeaveHoverAndFocus();
    // 5.
    if (hasRect) {
      c->pos = ZPoint(savedRect.left, savedRect.top);
      c->size = ZPoint(int32_t(savedRect.Width()), int32_t(savedRect.Height()));
      c->SyncNativeWindowRect();
    }
    // 6.
    c->Refresh();
    c->SetFlag(kFlagHelpRoot, true);
    c->SetFlag(kFlagSaveSubControlState, false);
    c->ShowWindow();
  } catch (const ZException&) {
  }
  // 7.
  control = c;
  if (parent && parent->window) parent->window->Refresh();
}

void ZDetachedControl::Reattach() {
  ZControl* c = control;
  if (!c) return;
  try {
    // 1.
    savedRect = ZRect(c->pos.x, c->pos.y, c->pos.x + c->size.x - 1, c->pos.y + c->size.y - 1);
    hasRect = 1;
    // 2.
    c->OnHide();
    c->DestroyNativeWindow();
    // 3.
    if (formerParent && formerParent->window) formerParent->window->LeaveHoverAndFocus();
    c->LeaveHoverAndFocus();
    c->SetParent(formerParent);
    c->controlType = savedControlType;
    c->captionType = savedCaptionType;
    c->PropagateWindow();
    // 4.
    if (formerLayout) {
      formerLayout->Add(c);
      // Add appends, so a control from index 1 of 3 sits at 2 and is moved from 2 to 1.
      int32_t last = formerLayout->Count() - 1;
      if (formerIndex >= 0 && formerIndex < last) formerLayout->Move(last, formerIndex);
    } else if (wasClient && formerParent) {
      formerParent->SetClientControl(c);
    }
    // 5.
    c->SetFlag(kFlagVisible, wasVisible != 0);
    if (ZControl* w = c->window) {
      w->SetFlag(kFlagMinimalSizeValid, false);
      w->UpdateWindowLayout();
    }
  } catch (const ZException&) {
  }
  control = nullptr;
  formerParent = nullptr;
}
