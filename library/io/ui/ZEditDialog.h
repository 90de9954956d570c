// ZEditDialog.h
//
// The modal edit dialogs that non-GUI code asks for a text (a preset's name and
// information). The dialogs themselves come with the GUI; until a handler is installed
// every request is refused, as a user pressing Cancel would, so nothing ever blocks a
// host thread waiting for input. Tests install a scripted handler.
//
//   ZString name = "Preset 1", info;
//   if (ShowEditDialogWithInfo(owner, "Enter the name of the new preset", name, "Information", info,
//                              true, nullptr, false)) Use(name, info);
//
// Install is thread-safe; a handler runs on the thread that asks (the GUI thread).
#pragma once

#include "library/core/string/ZString.h"

class ZControl;

class ZEditDialogHandler {
public:
  virtual ~ZEditDialogHandler() = default;
  // Shows the dialog "EditDialogWithInfo": the prompt and an edit field with `text`
  // (typed characters checked by `filter`, null accepting all), and a second field
  // captioned `infoCaption` with `info`. True when the user confirms, with both texts
  // holding the input; false when the user cancels, with both unchanged.
  virtual bool EditWithInfo(ZControl* owner, const ZString& prompt, ZString& text, const ZString& infoCaption,
                            ZString& info, bool withCancel, const ZCharPredicate* filter, bool password) = 0;
  // Asks a yes-or-no question under the caption ("Question" when empty); true for yes.
  // `defaultYes` selects the default button. Handlers without questions answer no.
  virtual bool AskQuestion(ZControl* owner, const ZString& text, const ZString& caption, bool defaultYes);

  // Makes `handler` the current one (null: refuse every request) and returns the
  // previous one. The caller keeps ownership.
  static ZEditDialogHandler* Install(ZEditDialogHandler* handler);
  static ZEditDialogHandler* Current();
};

// Runs the current handler's EditWithInfo; false (texts unchanged) without a handler.
bool ShowEditDialogWithInfo(ZControl* owner, const ZString& prompt, ZString& text, const ZString& infoCaption,
                            ZString& info, bool withCancel, const ZCharPredicate* filter, bool password);
// Runs the current handler's AskQuestion; false (no) without a handler.
bool ShowQuestionDialog(ZControl* owner, const ZString& text, const ZString& caption, bool defaultYes);
