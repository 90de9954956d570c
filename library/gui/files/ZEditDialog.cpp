/*
 * Builds a text-entry window from one or two edits and its buttons, and passes the text on when it
 * closes with Ok. The constructor leaves the focus in the main edit; OnHide later reads that same
 * edit and runs the accept event.
 */
#include "library/gui/files/ZEditDialog.h"

#include "library/gui/files/ZDialogWindow.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/layout/ZSideLayout.h"

namespace {


ZEdit* MakeEdit(ZControl* parent, const char* id, const ZString& text, bool multiLine) {
  auto* edit = new ZEdit(parent, ZString(id), text, false);
  if (multiLine) {
    edit->options = uint8_t(edit->options | ZEdit::kMultiLine | ZEdit::kWrapLines);
    edit->minClientSize = ZPoint(200, 200);
  }
  edit->layoutBorder = ZPoint(5, 5);
  return edit;
}

} // namespace

ZEditDialog::ZEditDialog(ZControl* owner, const ZString& dialogId, const ZString& caption, const ZString& text,
                         bool withCancel, bool password, Kind kind, bool viewer)
    : ZControl(ZDialogWindow::Parent(owner), dialogId) {
  ZControl* ownerWindow = ZDialogWindow::OwnerWindow(owner);
  CreateAsWindow(ownerWindow, caption, false, ZPoint(0, 0), ZPoint(1, 1), false);
  if (kind == kNameWithInfo) {
    edit = MakeEdit(this, "Editor", text, false);
    edit->minClientSize = ZPoint(20, 20);
    edit->layoutRatio.y = 0;
    infoEdit = MakeEdit(this, "Information", ZString(), true);
    auto* top = new ZSideLayout(this, ZSideLayout::kTop);
    top->Add(edit);
    SetClientControl(infoEdit);
  } else {
    edit = MakeEdit(this, "Editor", text, kind == kMultiLine);
    SetClientControl(edit);
  }
  // A multi-line edit stays readable even when a password is asked for.
  if (password && kind != kMultiLine) edit->maskChar = u'#';
  if (viewer) {
    edit->SetReadOnly(true);
  } else {
    // Selects the whole text, so typing replaces it at once.
    edit->SetSelection(0, INT32_MAX);
  }
  if (withCancel) {
    cancelButton = AddOkCancelButtons(0, &okButton, nullptr, nullptr);
  } else {
    okButton = AddCloseButton(nullptr);
    okButton->ReplaceContent(ZContentRef(ZString("Ok"), ZContentRef::kCenter | ZContentRef::kVCenter));
  }
  edit->SetFocus();
}

ZEditDialog::~ZEditDialog() { acceptEvent.CancelPending(); }

void ZEditDialog::OnHide() {
  ZControl::OnHide();
  if (modalResult != 1) return;
  // The event carries a pointer to this local string, so its subscribers must finish before OnHide
  // returns; a queued event would read a string that is gone.
  const ZString text = edit->GetText();
  acceptEvent.ExecuteImmediately({nullptr, this, &text});
}
