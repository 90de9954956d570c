// ZStandardDialogs.h
//
// The toolkit's own standard dialogs: the dialog handler the GUI installs so that every
// question the framework asks (errors, information, yes or no, text entry, a choice of
// three) is a modal window of the program. Each request builds its window, runs it
// through RunDialog (the modal loop, with the normal cursors) and reads the answer; tests
// replace RunDialog with a script that presses buttons.
//
//   ZStandardDialogs dialogs;
//   ZDialogHandler* previous = ZDialogHandler::Install(&dialogs);
//   if (ShowQuestionDialog(owner, ZString("Delete it?"), ZString(), false)) Delete();
//
// GUI thread. Results: 1 Ok, Close or the first choice; 2 Cancel and a window closed
// without a button; 3 Yes; 4 No.
#pragma once

#include "library/gui/editors/ZEditDialog.h"
#include "library/io/ui/ZDialogHandler.h"

class ZFileTypeList;

class ZStandardDialogs : public ZDialogHandler {
public:
  bool EditWithInfo(ZControl* owner, const ZString& prompt, ZString& text, const ZString& infoCaption, ZString& info,
                    bool withCancel, const ZCharPredicate* filter, bool password) override;
  bool Edit(ZControl* owner, const ZString& prompt, ZString& text, bool withCancel) override;
  bool EditMultiLine(ZControl* owner, const ZString& prompt, ZString& text, bool withCancel) override;
  void ShowError(ZControl* owner, const ZString& text, const ZString& caption) override;
  void ShowInformation(ZControl* owner, const ZString& markup, const ZString& caption) override;
  bool AskQuestion(ZControl* owner, const ZString& text, const ZString& caption, bool defaultYes) override;
  // The toolkit's file selection window ("File_SystemFile") over the filter's types.
  bool SelectFile(ZControl* owner, const ZString& caption, const ZString& filter, bool save, ZString& path) override;
  // The toolkit's directory selection window ("Directory_SystemFolder").
  bool SelectFolder(ZControl* owner, const ZString& caption, ZString& path) override;
  // The "Select a color" window with a colour editor; a colour select button asking
  // follows the edited colour live while the window is open.
  bool ChooseColor(ZControl* owner, ZColor& color) override;
  // The modal loop of a built window with the forced cursor cleared for its time.
  int32_t RunDialog(ZControl* dialog) override;

  // Three buttons with the caller's texts and results 1, 2 and 3; 0 when the window was
  // closed without one of them (the close box ends a window with 2, which would read as
  // the second choice).
  int32_t Choose(ZControl* owner, const ZString& message, const ZString buttons[3], int32_t defaultIndex,
                 const ZString& caption);
  // The modal values the choice window's buttons carry (first, second, third).
  static constexpr int32_t kChoiceValues[3] = {101, 102, 103};

private:
  bool RunEdit(ZControl* owner, const char* id, const ZString& prompt, ZString& text, bool withCancel, int32_t kind,
               ZString* info, const ZString& infoCaption, const ZCharPredicate* filter, bool password);
};

// ShowChoiceDialog through the current handler when it is the toolkit's; 0 (cancel) when
// refused.
int32_t ShowChoiceDialog(ZControl* owner, const ZString& message, const ZString buttons[3], int32_t defaultIndex,
                         const ZString& caption);
// The content in a scrollable viewer ("help", 500 x 250 at least, its place not stored)
// with "Ok" and "Cancel" or one "Close"; non-empty button contents replace their texts.
// True when it ends with 1 (Ok or Close).
bool ShowViewerDialog(ZControl* owner, const ZContentRef& content, const ZString& caption, bool twoButtons,
                      const ZContentRef& firstButton, const ZContentRef& secondButton);
// A read-only text with one "Ok" button ("EditDialogMultiLine").
void ShowMultiLineTextDialog(ZControl* owner, const ZString& caption, const ZString& text);
// A non-modal single-line entry ("EditDialog"); `onAccept` receives the text each time it
// is closed with Ok. The caller owns the dialog.
template <class R>
ZEditDialog* OpenEditDialog(ZControl* owner, const ZString& caption, const ZString& text, R* receiver,
                            void (R::*onAccept)(const ZEditAcceptInfo&), bool withCancel);
// The file chooser's filter text of a type list: "description|*.ext1;*.ext2" per type,
// joined by "|"; "All files|*.*" without a list.
ZString FileDialogFilter(const ZFileTypeList* types);
// The types of such a filter text ("*.*" and patterns without an extension accept all).
void ReadFileDialogFilter(const ZString& filter, ZFileTypeList& types);
// The chosen path of the toolkit's file chooser (save: asks before overwriting), or "".
ZString ShowSystemFileDialog(ZControl* owner, bool save, const ZString& title, const ZFileTypeList* types);

ZEditDialog* MakeOpenEditDialog(ZControl* owner, const ZString& caption, const ZString& text, bool withCancel);

template <class R>
ZEditDialog* OpenEditDialog(ZControl* owner, const ZString& caption, const ZString& text, R* receiver,
                            void (R::*onAccept)(const ZEditAcceptInfo&), bool withCancel) {
  ZEditDialog* dialog = MakeOpenEditDialog(owner, caption, text, withCancel);
  dialog->acceptEvent.Subscribe(receiver, onAccept);
  dialog->ShowModalNoLoop();
  return dialog;
}
