// ZEditDialog.h
//
// The window of the text-entry dialogs: kind 0 one single-line edit ("Editor"), kind 1
// one multi-line edit, kind 2 a single-line name edit and a multi-line information edit;
// "Ok" (result 1, default) and, when asked for, "Cancel" (result 2). Closing it with Ok
// runs its accept event at once with the main edit's text (each subscriber in turn; one
// that throws is reported and the next still runs).
//
//   ZEditDialog dialog(owner, ZString("EditDialog"), ZString("Enter name"), name, true, false,
//                      ZEditDialog::kSingleLine, false);
//   if (RunModalDialog(&dialog) == 1) name = dialog.edit->GetText();
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZButton;
class ZEdit;

// The accept event's payload: the accepted text, valid during the call (the event runs
// at once, never queued).
struct ZEditAcceptInfo {
  ZEventQueue* queue;
  ZControl* dialog;
  const ZString* text;
};

class ZEditDialog : public ZControl {
public:
  enum Kind : int32_t { kSingleLine = 0, kMultiLine = 1, kNameWithInfo = 2 };

  ZEditDialog(ZControl* owner, const ZString& id, const ZString& caption, const ZString& text, bool withCancel,
              bool password, Kind kind, bool viewer);
  ~ZEditDialog() override;

  // Runs the accept event when the window was closed with Ok.
  void OnHide() override;

  ZEdit* edit = nullptr;
  ZEdit* infoEdit = nullptr;
  ZButton* okButton = nullptr;
  ZButton* cancelButton = nullptr;
  ZEventT<ZEditAcceptInfo> acceptEvent;
};
