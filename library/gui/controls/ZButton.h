// ZButton.h
//
// A push button: a text control with a command id (1 "Ok", 2 "Cancel" in dialogs) and the
// default-button mark that Enter presses. Clicking it ends a modal window with its
// command id when it has one, and fires its change event.
//
//   ZButton* ok = dialog->AddDialogButton(ZString("Ok"), 1, true);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZTextControl.h"

class ZButton : public ZTextControl {
public:
  ZButton(ZControl* parent, const ZString& id, const ZContentRef& caption);

  int32_t ProcessEvent(ZInputEvent& event) override;
  // What a click does: ends the window's modal run with the command id (when not 0),
  // then the change event.
  virtual void Press();

  int32_t commandId = 0;
  bool isDefault = false;
};
