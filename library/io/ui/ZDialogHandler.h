// ZDialogHandler.h
//
// The one interface through which the framework asks the user anything modal: a text
// (a preset's name and information), a yes-or-no question, a choice among options, a
// file or folder, a colour, or the answer of a dialog built from controls. Until a
// handler is installed every request is refused, as a user pressing Cancel would, so
// nothing ever blocks a host thread waiting for input; the GUI's dialogs implement it,
// and tests install a scripted handler.
//
//   ZString name = "Preset 1", info;
//   if (ShowEditDialogWithInfo(owner, "Enter the name of the new preset", name, "Information", info,
//                              true, nullptr, false)) Use(name, info);
//
// Install is thread-safe; a handler runs on the thread that asks (the GUI thread).
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZControl;
class ZStringArray;

class ZDialogHandler {
public:
  virtual ~ZDialogHandler() = default;
  // Shows the dialog "EditDialogWithInfo": the prompt and an edit field with `text`
  // (typed characters checked by `filter`, null accepting all), and a second field
  // captioned `infoCaption` with `info`. True when the user confirms, with both texts
  // holding the input; false when the user cancels, with both unchanged.
  virtual bool EditWithInfo(ZControl* owner, const ZString& prompt, ZString& text, const ZString& infoCaption,
                            ZString& info, bool withCancel, const ZCharPredicate* filter, bool password);
  // Shows the prompt and one edit field with `text`; true with the input when confirmed,
  // false (text unchanged) on cancel.
  virtual bool Edit(ZControl* owner, const ZString& prompt, ZString& text, bool withCancel);
  // The same with a multi-line field.
  virtual bool EditMultiLine(ZControl* owner, const ZString& prompt, ZString& text, bool withCancel);
  // Shows an error text under the caption until the user closes it. Default: the text
  // goes to the report sink.
  virtual void ShowError(ZControl* owner, const ZString& text, const ZString& caption);
  // Asks a yes-or-no question under the caption ("Question" when empty); true for yes.
  // `defaultYes` selects the default button.
  virtual bool AskQuestion(ZControl* owner, const ZString& text, const ZString& caption, bool defaultYes);
  // Lets the user pick one of the options; true with `index` set, false (unchanged) on
  // cancel.
  virtual bool ChooseOption(ZControl* owner, const ZString& caption, const ZStringArray& options, int32_t& index);
  // A file to open (or to save) or a folder; true with `path` set.
  virtual bool SelectFile(ZControl* owner, const ZString& caption, const ZString& filter, bool save, ZString& path);
  virtual bool SelectFolder(ZControl* owner, const ZString& caption, ZString& path);
  virtual bool ChooseColor(ZControl* owner, ZColor& color);
  // Runs a dialog built from controls (a top-level window) modally; returns its modal
  // result, 2 ("Cancel") when refused.
  virtual int32_t RunDialog(ZControl* dialog);
  // Shows an information text (rich-text mark-up) under the caption until the user closes
  // it. Default: the text goes to the report sink.
  virtual void ShowInformation(ZControl* owner, const ZString& markup, const ZString& caption);

  // Makes `handler` the current one (null: refuse every request) and returns the
  // previous one. The caller keeps ownership.
  static ZDialogHandler* Install(ZDialogHandler* handler);
  static ZDialogHandler* Current();
};

// Run the current handler's requests; without a handler they refuse (false, texts
// unchanged; a dialog's result 2).
bool ShowEditDialogWithInfo(ZControl* owner, const ZString& prompt, ZString& text, const ZString& infoCaption,
                            ZString& info, bool withCancel, const ZCharPredicate* filter, bool password);
bool ShowEditDialog(ZControl* owner, const ZString& prompt, ZString& text, bool withCancel);
bool ShowEditDialogMultiLine(ZControl* owner, const ZString& prompt, ZString& text, bool withCancel);
bool ShowQuestionDialog(ZControl* owner, const ZString& text, const ZString& caption, bool defaultYes);
int32_t RunModalDialog(ZControl* dialog);
// The current handler's information dialog; without a handler the report sink gets the text.
void ShowInformationDialog(ZControl* owner, const ZString& markup, const ZString& caption);
// The current handler's error dialog under `caption` ("Error" when empty); without a
// handler the report sink gets the text.
void ShowErrorDialog(ZControl* owner, const ZString& text, const ZString& caption = ZString());
// The file to open or save through the current handler's SelectFile; `filter` lists
// "description|*.ext" pairs. The empty text when cancelled or refused.
ZString ShowFileDialog(ZControl* owner, bool save, const ZString& title, const ZString& filter);
