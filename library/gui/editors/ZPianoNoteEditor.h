// ZPianoNoteEditor.h
//
// The type-in dialog's panel for note numbers: a piano keyboard that starts at the note
// of the dialog's text and writes "60 (C4)" style texts when a key is pressed.
//
//   auto* panel = new ZPianoNoteEditor(&dialog);
//
// GUI thread. The panel belongs to the dialog's control tree.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZEditDialog;
class ZPianoKeyboard;

class ZPianoNoteEditor : public ZControl {
public:
  explicit ZPianoNoteEditor(ZEditDialog* dialog);
  ~ZPianoNoteEditor() override;

  // The dialog's text as a note (an optional "-" and digits; none gives 0), 0..127, set on
  // the keyboard with scrolling.
  void ReadNote();
  // A key: its number and name as the dialog's text.
  void OnPiano(const ZControlEventInfo&);

  // Adds the panel to a dialog (a ZEditDialog; nothing for another control).
  static void AddTo(ZControl* dialog);

  ZEditDialog* opener;
  ZPianoKeyboard* piano = nullptr;
};

// Puts a panel into a new top-stacked side layout of the dialog and lays the dialog out
// again when it is shown.
void ZAddEditorPanelToDialog(ZEditDialog& dialog, ZControl& panel);
