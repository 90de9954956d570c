/*
 * Implements the standard dialogs as modal windows, together with free functions that show related
 * dialogs or convert file filters. A request builds its window on the stack, gives the buttons
 * their result values, runs the loop and translates the result for the caller. Output arguments
 * are written only after the accepting result, so a cancelled request leaves the caller's values
 * alone. File types travel as filter text: FileDialogFilter writes it and ReadFileDialogFilter
 * turns it back into a type list for the file window.
 */
#include "library/gui/files/ZStandardDialogs.h"

#include "library/core/string/ZStringArray.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZInformationWindow.h"
#include "library/gui/controls/ZColorSelectButton.h"
#include "library/gui/files/ZColorEditor.h"
#include "library/gui/files/ZDialogWindow.h"
#include "library/gui/files/ZDirectoryDialog.h"
#include "library/gui/files/ZFileDialog.h"
#include "library/gui/files/ZFileSelector.h"
#include "library/gui/editors/ZMessageWindow.h"
#include "library/gui/window/ZCursorOverrideGuard.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/ui/ZContent.h"

namespace {

constexpr uint8_t kButtonText = ZContentRef::kCenter | ZContentRef::kVCenter;

// Passes every change of the editor on to the asking button and its listeners.
struct LiveColor : ZEventReceiver {
  void OnChange(const ZControlEventInfo&) {
    const ZColor c = editor->ComponentColor();
    // Stops here when the value is the one the button already has, so listeners hear only of real
    // changes.
    if (c.GetValue() == button->color->GetValue()) return;
    *button->color = c;
    button->Invalidate();
    button->PostOnChange();
  }
  // Neither pointer has an initial value. ChooseColor fills both before it subscribes OnChange,
  // and that order must be kept.
  ZColorEditor* editor;
  ZColorSelectButton* button;
};

// The result given here is what RunDialog returns when the button ends the window, so callers must
// compare with the same number.
void SetButton(ZButton* button, const ZContentRef& content, int32_t result) {
  button->ReplaceContent(content);
  button->modalValue = result;
}

} // namespace

int32_t ZStandardDialogs::RunDialog(ZControl* dialog) {
  // The guard lives until the function returns, so it covers the whole modal loop.
  ZCursorOverrideGuard normalCursors;
  return dialog->ShowModal();
}

void ZStandardDialogs::ShowError(ZControl* owner, const ZString& text, const ZString& caption) {
  ZMessageWindow window(owner, caption.IsEmpty() ? ZString("Error") : caption, text, 1, 0);
  SetButton(window.buttons[0], ZContentRef("Close", 26, ZContent::kImageLeft), 1);
  RunDialog(&window);
}

void ZStandardDialogs::ShowInformation(ZControl* owner, const ZString& markup, const ZString& caption) {
  ZMessageWindow window(owner, caption.IsEmpty() ? ZString("Information") : caption, markup, 1, 0);
  SetButton(window.buttons[0], ZContentRef(ZString("Close"), kButtonText | ZContentRef::kSingleLine), 1);
  RunDialog(&window);
}

bool ZStandardDialogs::AskQuestion(ZControl* owner, const ZString& text, const ZString& caption, bool defaultYes) {
  // The default index follows the button order set below: Yes is button 0 and No is button 1.
  ZMessageWindow window(owner, caption.IsEmpty() ? ZString("Question") : caption, text, 2, defaultYes ? 0 : 1);
  SetButton(window.buttons[0], ZContentRef(ZString("Yes"), kButtonText), 3);
  SetButton(window.buttons[1], ZContentRef(ZString("No"), kButtonText), 4);
  // Only a button answers: Escape does not close the question.
  window.SetFlag(kFlagCloseOnEscape, false);
  // Everything except 3 counts as No, including a window that was closed without a button.
  return RunDialog(&window) == 3;
}

int32_t ZStandardDialogs::Choose(ZControl* owner, const ZString& message, const ZString buttons[3],
                                 int32_t defaultIndex, const ZString& caption) {
  ZMessageWindow window(owner, caption.IsEmpty() ? ZString("Question") : caption, message, 3, defaultIndex);
  for (int32_t i = 0; i < 3; ++i) SetButton(window.buttons[i], ZContentRef(buttons[i], kButtonText), kChoiceValues[i]);
  const int32_t result = RunDialog(&window);
  // Turns the button values into positions: 102 matches at i = 1 and returns 2. A plain 2 from the
  // close box matches nothing and falls through to 0.
  for (int32_t i = 0; i < 3; ++i)
    if (result == kChoiceValues[i]) return i + 1;
  return 0;
}

// Shared body of the three text requests, which differ in window id, kind of edit and whether an
// info field is used. Both text and info are read back only when the dialog ends with 1.
bool ZStandardDialogs::RunEdit(ZControl* owner, const char* id, const ZString& prompt, ZString& text, bool withCancel,
                               int32_t kind, ZString* info, const ZString& infoCaption, const ZCharPredicate* filter,
                               bool password) {
  ZEditDialog dialog(owner, ZString(id), prompt, text, withCancel, filter, password, kind, false);
  // Both conditions are needed: the caller must want an info text and the dialog must have built a
  // field for it. The same test guards the reading back.
  if (info && dialog.infoEdit) {
    dialog.infoEdit->SetCaption(infoCaption, 1);
    dialog.infoEdit->SetText(*info);
  }
  if (RunDialog(&dialog) != 1) return false;
  text = dialog.edit->GetText();
  if (info && dialog.infoEdit) *info = dialog.infoEdit->GetText();
  return true;
}

bool ZStandardDialogs::Edit(ZControl* owner, const ZString& prompt, ZString& text, bool withCancel) {
  return RunEdit(owner, "EditDialog", prompt, text, withCancel, ZEditDialog::kSingleLine, nullptr, ZString(), nullptr,
                 false);
}

bool ZStandardDialogs::EditMultiLine(ZControl* owner, const ZString& prompt, ZString& text, bool withCancel) {
  return RunEdit(owner, "EditDialogMultiLine", prompt, text, withCancel, ZEditDialog::kMultiLine, nullptr, ZString(),
                 nullptr, false);
}

bool ZStandardDialogs::EditWithInfo(ZControl* owner, const ZString& prompt, ZString& text, const ZString& infoCaption,
                                    ZString& info, bool withCancel, const ZCharPredicate* filter, bool password) {
  return RunEdit(owner, "EditDialogWithInfo", prompt, text, withCancel, ZEditDialog::kNameWithInfo, &info,
                 infoCaption, filter, password);
}

int32_t ShowChoiceDialog(ZControl* owner, const ZString& message, const ZString buttons[3], int32_t defaultIndex,
                         const ZString& caption) {
  ZDialogHandler* handler = ZDialogHandler::Current();
  // Choose belongs to ZStandardDialogs and not to the general handler, so the cast decides whether
  // the three-button window can be used. It also yields null when no handler is installed, which
  // the next check catches.
  if (auto* dialogs = dynamic_cast<ZStandardDialogs*>(handler))
    return dialogs->Choose(owner, message, buttons, defaultIndex, caption);
  if (!handler) return 0;
  // Another handler (a script) answers through its choice of options.
  ZStringArray options;
  for (int32_t i = 0; i < 3; ++i) options.Add(buttons[i]);
  // Starts at the default, so a handler that accepts without changing the index picks the default
  // option.
  int32_t index = defaultIndex;
  // The handler's index counts from 0 while this function's results count from 1, so index 2
  // returns 3. An index outside 0 to 2 is treated as a refusal.
  if (!handler->ChooseOption(owner, message, options, index) || index < 0 || index > 2) return 0;
  return index + 1;
}

bool ShowViewerDialog(ZControl* owner, const ZContentRef& content, const ZString& caption, bool twoButtons,
                      const ZContentRef& firstButton, const ZContentRef& secondButton) {
  ZInformationWindow window(owner, ZString("help"), content, caption, twoButtons);
  window.minClientSize = ZPoint(500, 250);
  window.SetFlag(kFlagAutoSaveState, false);
  // A given content that shows a text or an image replaces the button's own.
  auto replace = [](ZButton* button, const ZContentRef& given) {
    // The null test comes first because the later terms look into the content.
    const bool shows = !given.IsNull() && (!given.GetText().IsEmpty() || (given->Flags & 0x0e) != 0);
    if (button && shows) button->ReplaceContent(given);
  };
  // The accepting button depends on the layout: Ok with two buttons, Close with one. Replace skips
  // a null button, so the following call needs no check of its own.
  replace(twoButtons ? window.okButton : window.closeButton, firstButton);
  replace(window.cancelButton, secondButton);
  return RunModalDialog(&window) == 1;
}

void ShowMultiLineTextDialog(ZControl* owner, const ZString& caption, const ZString& text) {
  ZEditDialog dialog(owner, ZString("EditDialogMultiLine"), caption, text, false, false, ZEditDialog::kMultiLine, true);
  RunModalDialog(&dialog);
}

// Only builds the dialog. OpenEditDialog shows it after subscribing the receiver, so no acceptance
// can come before the listener is in place.
ZEditDialog* MakeOpenEditDialog(ZControl* owner, const ZString& caption, const ZString& text, bool withCancel) {
  return new ZEditDialog(owner, ZString("EditDialog"), caption, text, withCancel, false, ZEditDialog::kSingleLine,
                         false);
}

// A type "Audio" with wav and aiff followed by a type "Other" without extensions gives
// "Audio|*.wav;*.aiff|Other|*.*".
ZString FileDialogFilter(const ZFileTypeList* types) {
  if (!types || types->Count() == 0) return ZString("All files|*.*");
  ZString filter;
  for (int32_t i = 0; i < types->Count(); ++i) {
    const ZFileType* type = (*types)[i];
    if (i > 0) filter.Append("|");
    filter.Append(type->description);
    filter.Append("|");
    // A type without extensions gets the pattern for all files here, and the loop below then adds
    // nothing.
    if (type->extensions.Count() == 0) filter.Append("*.*");
    for (int32_t e = 0; e < type->extensions.Count(); ++e) {
      if (e > 0) filter.Append(";");
      filter.Append("*.");
      filter.Append(type->extensions[e]);
    }
  }
  return filter;
}

void ReadFileDialogFilter(const ZString& filter, ZFileTypeList& types) {
  ZStringArray parts;
  filter.Split(u'|', parts, ZString());
  // Takes the parts in pairs of description and patterns. A last part without a partner is
  // ignored: "Audio|*.wav|Rest" gives one type.
  for (int32_t i = 0; i + 1 < parts.Count(); i += 2) {
    ZStringArray patterns;
    parts[i + 1].Split(u';', patterns, ZString());
    ZString extensions;
    for (int32_t p = 0; p < patterns.Count(); ++p) {
      const ZString& pattern = patterns[p];
      // The length test protects the two character reads and demands something after "*.". The
      // pattern "*.*" would pass the other tests, so it is excluded by name.
      if (pattern.Length() < 3 || pattern.At(0) != u'*' || pattern.At(1) != u'.' || pattern == "*.*") continue;
      if (!extensions.IsEmpty()) extensions.Append(";");
      // Cuts off the leading "*.", so "*.wav;*.aiff" is collected as "wav;aiff".
      extensions.Append(pattern.Mid(2, INT32_MAX));
    }
    // The type is added even when no pattern yielded an extension, so its description is kept with
    // an empty extension list.
    types.Add(parts[i], extensions);
  }
}

bool ZStandardDialogs::SelectFile(ZControl* owner, const ZString& caption, const ZString& filter, bool save,
                                  ZString& path) {
  // Declared before the dialog, which receives its address, so the list outlives the dialog.
  ZFileTypeList types;
  ReadFileDialogFilter(filter, types);
  ZFileDialog dialog(owner, ZString("SystemFile"), save, caption, &types, ZString(), ZFileSelector::kStandardOptions);
  if (RunDialog(&dialog) != 1) return false;
  path = dialog.GetChosenPath();
  return true;
}

bool ZStandardDialogs::SelectFolder(ZControl* owner, const ZString& caption, ZString& path) {
  ZDirectoryDialog dialog(owner, ZString("SystemFolder"), caption, ZString(), true);
  if (RunDialog(&dialog) != 1) return false;
  path = dialog.GetChosenPath();
  return true;
}

bool ZStandardDialogs::ChooseColor(ZControl* owner, ZColor& color) {
  ZColorEditor editor(ZDialogWindow::Parent(owner), ZString("ColorEditor"), {color, nullptr, true});
  editor.AddOkCancelButtons(0, nullptr, nullptr, nullptr);
  editor.CreateAsWindow(ZDialogWindow::OwnerWindow(owner), ZString("Select a color"), false, ZPoint(0, 0), ZPoint(1, 1),
                        false);
  // The starting colour is set before LiveColor is subscribed, so listening begins with the editor
  // already prepared.
  editor.SetColor(color, true, true);
  LiveColor live;
  // The cast gives null for any other kind of owner. Then nothing is subscribed and the unset
  // pointers in LiveColor are never used.
  auto* button = dynamic_cast<ZColorSelectButton*>(owner);
  if (button && button->color) {
    live.editor = &editor;
    live.button = button;
    editor.changeEvent.Subscribe(&live, &LiveColor::OnChange);
  }
  // The caller's colour argument is assigned only after Ok, separately from the live updates that
  // a colour button receives while the window is open.
  if (RunDialog(&editor) != 1) return false;
  color = editor.ComponentColor();
  return true;
}

// Converts the type list to filter text because that is the form the file request takes.
ZString ShowSystemFileDialog(ZControl* owner, bool save, const ZString& title, const ZFileTypeList* types) {
  return ShowFileDialog(owner, save, title, FileDialogFilter(types));
}
