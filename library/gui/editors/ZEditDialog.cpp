/*
 * Builds the text dialog and reports its result. The constructor creates the edits and buttons for
 * the chosen mode, and the second constructor delegates to it. Closing with Ok leads through
 * OnHide, which fires the text event and then the accept event once per showing. Both show methods
 * rearm this before the window appears, and Run wraps the whole course for callers that just want
 * the text.
 */
#include "library/gui/editors/ZEditDialog.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControlFlags.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZToolWindowParents.h"
#include "library/gui/layout/ZOccupyBorderLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/window/ZCursorOverrideGuard.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"

namespace {

// Both edits get the id "Editor". The caller still has to set the character filter, place the edit
// in a layout and subscribe to its changes.
ZEdit* MakeEdit(ZControl* parent, const ZString& text, bool multiLine, ZPoint minimal, bool keyboard) {
  auto* edit = new ZEdit(parent, ZString("Editor"), text, keyboard);
  if (multiLine) edit->options |= ZEdit::kMultiLine;
  edit->minClientSize = minimal;
  edit->layoutBorder = ZPoint(5, 5);
  edit->layoutRatio.x = 100;
  return edit;
}

} // namespace

ZEditDialog::ZEditDialog(ZControl* parent, const ZString& controlId, const ZString& caption, const ZString& text,
                         bool showCancel, const ZCharPredicate* keyboard, bool masked, int32_t mode, bool wide)
    : ZControl(ZToolWindowParent(parent), controlId) {
  // 1.
  CreateAsWindow(ZToolWindowOwner(parent), caption, false, ZPoint(0, 0), ZPoint(1, 1), false);
  // An empty caption selects type 0, which leaves out the caption bar.
  SetCaptionType(caption.IsEmpty() ? 0 : 2);
  if (wide) {
    ZWindows* gui = ZWindows::Get();
    ZWindowSystem* service = gui ? gui->GetWindowSystem() : nullptr;
    const ZRect area = service ? service->GetWorkArea(this) : ZRect();
    // A quarter of the work area: 1920 pixels give a minimum width of 480.
    minClientSize.x = int32_t(area.Width() / 4);
  }
  // Without wide the size is not stored, so each dialog opens at the size its content needs.
  if (!wide) SetFlag(kFlagSaveWindowSize, false);
  SetFlag(kFlagSaveSubControlState, false);
  // 2.
  auto* buttons = new ZSideLayout(this, ZSideLayout::kBottom);
  new ZOccupyBorderLayout(this, 8, 8, 8, 8);
  // 3. to 6.
  if (mode == kMultiLine) {
    // The filter pointer serves as a flag here: the edit's keyboard is requested when a filter is
    // given and the dialog is not wide. The single-line mode requests it regardless.
    editor = MakeEdit(this, text, true, ZPoint(200, 200), !wide && keyboard);
  } else if (mode == kLineAndMultiLine) {
    editor = MakeEdit(this, text, false, ZPoint(20, 20), !wide && keyboard);
    secondEditor = MakeEdit(this, ZString(), true, ZPoint(200, 200), true);
    secondEditor->SetFilter(keyboard);
  } else {
    editor = MakeEdit(this, text, false, ZPoint(200, 0), true);
  }
  editor->SetFilter(keyboard);
  // The edits stack from the top; panels added later stack below them.
  auto* edits = new ZSideLayout(this, ZSideLayout::kTop);
  edits->Add(editor);
  if (secondEditor) edits->Add(secondEditor);
  // Stays null in single-line mode, so users of extra must check it.
  if (mode != kSingleLine) extra = new ZPanel(this, ZString("Extra"), false);
  editor->changeEvent.Subscribe(this, &ZEditDialog::OnEditChanged);
  if (secondEditor) secondEditor->changeEvent.Subscribe(this, &ZEditDialog::OnEditChanged);
  // 7.
  if (masked && mode != kMultiLine) editor->maskChar = u'#';
  // 8.
  okButton = new ZButton(this, ZString("Ok"), ZContentRef(ZString("Ok"), ZContentRef::kSingleLine | ZContentRef::kVCenter));
  // The value 1 is what OnHide and Run take as acceptance. Cancel uses 2, and any result other
  // than 1 leaves the caller's text alone.
  okButton->modalValue = 1;
  okButton->minClientSize.y = 24;
  okButton->optionFlags |= ZButton::kDefaultButton;
  dialogFields.Append(okButton);
  buttons->Add(okButton);
  if (showCancel) {
    cancelButton =
        new ZButton(this, ZString("Cancel"), ZContentRef(ZString("Cancel"), ZContentRef::kSingleLine | ZContentRef::kVCenter));
    cancelButton->modalValue = 2;
    cancelButton->minClientSize.y = 24;
    buttons->Add(cancelButton);
  }
  // 9.
  if (mode == kSingleLine) editor->SetSelection(0, editor->GetText().Length());
  else editor->SetReadOnly(false);
  // By now a single-line text is fully selected, so typing replaces it.
  editor->SetFocus();
  // Next to a parent inside a window (a control asking for its value).
  if (parent && !parent->IsWindow() && !parent->IsRootPlaceholder()) PlaceAsPopup(parent, true);
}

// Passes no filter and never asks for the wide form. The kind goes through as the mode, since its
// values are the same numbers.
ZEditDialog::ZEditDialog(ZControl* parent, const ZString& controlId, const ZString& caption, const ZString& text,
                         bool withCancel, bool password, Kind kind, bool viewer)
    : ZEditDialog(parent, controlId, caption, text, withCancel, nullptr, password, kind, false) {
  if (!viewer) return;
  // Runs after the delegated constructor, which may have selected the whole text or made the edit
  // writable. The viewer has to override both.
  editor->SetSelection(0, -1);
  editor->SetReadOnly(true);
}

// The events carry a pointer to this dialog, so one still waiting in a queue must not run after
// the dialog is gone.
ZEditDialog::~ZEditDialog() {
  textEvent.CancelPending();
  acceptEvent.CancelPending();
}

const ZString& ZEditDialog::GetText() const { return editor->GetText(); }

void ZEditDialog::SetText(const ZString& text) { editor->SetText(text); }

// Serves both edits and passes a change in either on as the dialog's own change.
void ZEditDialog::OnEditChanged(const ZControlEventInfo&) { ExecuteOnChange(); }

void ZEditDialog::OnHide() {
  ZControl::OnHide();
  if (modalResult != 1 || fired_) return;
  // Set before the handlers run, so that a handler which causes another hide does not fire the
  // events a second time.
  fired_ = true;
  textEvent.ExecuteImmediately({nullptr, this, 0});
  // Copied after the text event, so a text that its handler has set is the one accepted. The copy
  // also keeps the pointer valid if an accept handler changes the edit.
  const ZString text = GetText();
  acceptEvent.ExecuteImmediately({nullptr, this, &text});
}

int32_t ZEditDialog::ShowModal() {
  // Allows a dialog that was confirmed before to report again when it is shown anew.
  fired_ = false;
  return ZControl::ShowModal();
}

void ZEditDialog::ShowModalNoLoop() {
  fired_ = false;
  ZControl::ShowModalNoLoop();
}

int32_t ZEditDialog::RunModal() {
  // Lives until the modal loop has returned, so the forced cursor comes back afterwards.
  ZCursorOverrideGuard normalCursors;
  return ShowModal();
}

bool ZEditDialog::Run(ZControl* parent, const ZString& id, const ZString& caption, ZString& text, bool showCancel,
                      const ZCharPredicate* keyboard, bool masked, int32_t mode, bool wide) {
  ZEditDialog dialog(parent, id, caption, text, showCancel, keyboard, masked, mode, wide);
  if (dialog.RunModal() != 1) return false;
  // Read while the dialog still exists, as GetText returns a reference into its edit.
  text = dialog.GetText();
  return true;
}
