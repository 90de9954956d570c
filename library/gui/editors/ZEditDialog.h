// ZEditDialog.h
//
// The small window in which the user types or reads a text: a value typed instead of
// dragged, an expression, a name, a report. One single-line edit "Editor" (mode 0), one
// multi-line edit (mode 1), or a single-line edit above a multi-line one (mode 2), an
// "Ok" button and an optional "Cancel" button. Run modally (Run, or ShowModal and the
// modal result) or shown without a loop, in which case the text event tells the
// confirmed text. Values add panels below the edit through ZValueBase::AddEditorPanel.
//
//   ZString text = "0.50";
//   if (ZEditDialog::Run(control, "EditDialog", "Gain", text, true)) Apply(text);
//
//   auto* dialog = new ZEditDialog(graph, "ValueByText", "Enter new value", "0.5", true);
//   dialog->textEvent.Subscribe(&owner, &Owner::OnTyped);
//   dialog->ShowModalNoLoop();
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZButton;
class ZCharPredicate;
class ZEdit;
class ZEditDialog;
class ZPanel;

// The text event's payload: the dialog, whose GetText holds the confirmed text.
struct ZEditDialogEvent {
  ZEventQueue* queue;
  ZEditDialog* dialog;
  intptr_t unused;
};

// The accept event's payload (the standard dialogs' form of the text event): the
// accepted text, valid during the call.
struct ZEditAcceptInfo {
  ZEventQueue* queue;
  ZControl* dialog;
  const ZString* text;
};

class ZEditDialog : public ZControl {
public:
  enum Kind : int32_t { kSingleLine = 0, kMultiLine = 1, kLineAndMultiLine = 2, kNameWithInfo = 2 };

  // `keyboard` filters the characters the edit and its on-screen keyboard take (null: all).
  // An empty caption shows no caption bar. `wide`: at least a quarter of the work area
  // wide, its size kept with its state.
  ZEditDialog(ZControl* parent, const ZString& id, const ZString& caption, const ZString& text, bool showCancel,
              const ZCharPredicate* keyboard = nullptr, bool masked = false, int32_t mode = kSingleLine,
              bool wide = false);
  // The standard dialogs' form: `password` masks the edit; a `viewer` shows the text
  // read-only.
  ZEditDialog(ZControl* parent, const ZString& id, const ZString& caption, const ZString& text, bool withCancel,
              bool password, Kind kind, bool viewer);
  ~ZEditDialog() override;

  // The first edit's text.
  const ZString& GetText() const;
  void SetText(const ZString& text);
  // The control below the edits that panels go into (the dialog's container).
  ZControl* GetContainer() { return this; }
  // After the window hides: the result 1 fires the text event, once per showing.
  void OnHide() override;
  int32_t ShowModal() override;
  void ShowModalNoLoop() override;

  // Shows the dialog modally (the GUI's forced cursor cleared meanwhile); true with the
  // first edit's text in `text` for the result 1, false with `text` unchanged otherwise.
  static bool Run(ZControl* parent, const ZString& id, const ZString& caption, ZString& text, bool showCancel,
                  const ZCharPredicate* keyboard = nullptr, bool masked = false, int32_t mode = kSingleLine,
                  bool wide = false);
  // The dialog's modal run (ShowModal with the cursor guard); tests script it.
  int32_t RunModal();

  ZButton* okButton = nullptr;
  ZButton* cancelButton = nullptr;
  ZPanel* extra = nullptr;
  ZEdit* editor = nullptr;
  ZEdit* secondEditor = nullptr;
  ZEventT<ZEditDialogEvent> textEvent;
  // The same moment as the text event, with the text itself.
  ZEventT<ZEditAcceptInfo> acceptEvent;
  // The standard dialogs' names of the two edits.
  ZEdit*& edit = editor;
  ZEdit*& infoEdit = secondEditor;

private:
  void OnEditChanged(const ZControlEventInfo&);
  bool fired_ = false;
};
