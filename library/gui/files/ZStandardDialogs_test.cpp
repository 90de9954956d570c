/*
 * Checks the toolkit's standard dialogs without a modal loop: their captions, buttons, focus and
 * answers. A ScriptedRun installs itself as the dialog handler, so a Show call builds its real
 * dialog and lands in RunDialog, where the test's script inspects the controls and returns a modal
 * result. The Show function turns that number into its own answer, which the test compares. Checks
 * on controls sit inside the scripts because the dialog is gone once the call returns. The accept
 * event and the file filter text are tested directly, with no handler installed.
 */
#include "library/gui/files/ZStandardDialogs.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/editors/ZMessageWindow.h"
#include "library/gui/window/ZCursorOverrideGuard.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/file/ZFileTypeList.h"

#include "library/platform/ZPlatformText.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The toolkit's dialogs with the modal loop replaced by a script: it looks at the window
// and answers with the result the user's action would give.
class ScriptedRun : public ZStandardDialogs {
public:
  // Install returns the handler it replaces. Keeping that one and putting it back in the
  // destructor limits the script to one test, also when the test leaves early.
  ScriptedRun() : previous_(Install(this)) {}
  ~ScriptedRun() override { Install(previous_); }
  int32_t RunDialog(ZControl* dialog) override {
    // The dialog lives only for the call: keep what the checks read afterwards.
    ids.push_back(Utf8Of(dialog->id));
    captions.push_back(Utf8Of(dialog->GetCaption()));
    // The guard must exist before the cursor is read, since its effect is what gets recorded. It
    // lasts until the script returns or throws, so its destructor also runs on an exception.
    ZCursorOverrideGuard normalCursors;
    cursorDuringRun = ZWindows::Get()->GetForcedCursor();
    return script(dialog);
  }
  // Returns 2, the result the tests use for a dialog closed without a choice.
  std::function<int32_t(ZControl*)> script = [](ZControl*) { return 2; };
  std::vector<std::string> ids;
  std::vector<std::string> captions;
  // Starts at 0, so a test that expects -1 fails if RunDialog was never reached.
  int32_t cursorDuringRun = 0;

private:
  ZDialogHandler* previous_;
};

// Looks at direct children only and gives null when no button has the id. The viewer test relies
// on that null to show that a button is absent.
ZButton* ButtonOf(ZControl* dialog, const char* id) {
  for (int32_t i = 0; i < dialog->GetChildCount(); ++i)
    if (auto* b = dynamic_cast<ZButton*>(dialog->GetChild(i)))
      if (Utf8Of(b->id) == id) return b;
  return nullptr;
}

// A press of the button: the window ends with the button's result.
std::function<int32_t(ZControl*)> Press(const char* id) {
  // Copies the pointer, not the characters, so the id must outlive the returned function; the
  // string literals passed here do. A missing button gives -1 instead of a null access.
  return [id](ZControl* d) {
    ZButton* b = ButtonOf(d, id);
    return b ? b->modalValue : -1;
  };
}

class ZStandardDialogsTest : public ZControlPaintTest {};

TEST_F(ZStandardDialogsTest, EmptyCaptionsTakeTheDialogsDefaults) {
  ScriptedRun run;
  run.script = Press("Button0");
  ShowErrorDialog(window.get(), ZString("Disk full"), ZString());
  ShowInformationDialog(window.get(), ZString("Done"), ZString());
  ShowQuestionDialog(window.get(), ZString("Sure?"), ZString(), true);
  // A caption from the caller wins over the default, so the last recorded entry is "Delete" and
  // not a second "Question".
  ShowQuestionDialog(window.get(), ZString("Sure?"), ZString("Delete"), true);
  EXPECT_EQ(run.captions, (std::vector<std::string>{"Error", "Information", "Question", "Delete"}));
}

TEST_F(ZStandardDialogsTest, AQuestionIsYesOnlyForYesAndEscapeDoesNotCloseIt) {
  ScriptedRun run;
  struct Case {
    const char* action;
    bool answer;
  };
  for (const Case& c : {Case{"Button0", true}, Case{"Button1", false}, Case{"close box", false}}) {
    // The close box has no button to look up, so its result 2 is returned directly. Both "Button1"
    // and the close box must come back as false.
    run.script = [&](ZControl* d) {
      EXPECT_FALSE(d->HasFlag(kFlagCloseOnEscape));
      return std::string(c.action) == "close box" ? 2 : ButtonOf(d, c.action)->modalValue;
    };
    EXPECT_EQ(ShowQuestionDialog(window.get(), ZString("Sure?"), ZString(), true), c.answer) << c.action;
  }
}

TEST_F(ZStandardDialogsTest, TheFlagChoosesTheDefaultButtonAndItsFocus) {
  ScriptedRun run;
  for (bool yesDefault : {false, true}) {
    // The labels stay in place for both flag values; only the default mark and the focus move. The
    // returned 2 just ends the run, as this test ignores the answer.
    run.script = [&](ZControl* d) {
      ZButton* yes = ButtonOf(d, "Button0");
      ZButton* no = ButtonOf(d, "Button1");
      EXPECT_EQ(Utf8Of(yes->GetContent().GetText()), "Yes");
      EXPECT_EQ(Utf8Of(no->GetContent().GetText()), "No");
      ZButton* expected = yesDefault ? yes : no;
      ZButton* other = yesDefault ? no : yes;
      EXPECT_TRUE(expected->IsDefault());
      EXPECT_FALSE(other->IsDefault());
      EXPECT_TRUE(expected->HasFocus());
      return 2;
    };
    ShowQuestionDialog(window.get(), ZString("Sure?"), ZString(), yesDefault);
  }
}

// Choices count from 1, so "Button0" answers 1 and "Button2" answers 3, which leaves 0 free for a
// closed dialog. A raw modal result of 2 answers 0 while pressing "Button1" answers 2, so a
// button's modalValue is not the same number as the choice it stands for.
TEST_F(ZStandardDialogsTest, AChoiceReturnsItsButtonOrZeroWhenClosed) {
  ScriptedRun run;
  const ZString buttons[3] = {ZString("Add"), ZString("Replace"), ZString("Cancel")};
  struct Case {
    std::function<int32_t(ZControl*)> action;
    int32_t result;
  };
  const Case cases[] = {{Press("Button0"), 1}, {Press("Button1"), 2}, {Press("Button2"), 3},
                        {[](ZControl*) { return 2; }, 0}, {[](ZControl*) { return 0; }, 0}};
  for (const Case& c : cases) {
    run.script = c.action;
    EXPECT_EQ(ShowChoiceDialog(window.get(), ZString("Import"), buttons, 2, ZString()), c.result);
  }
  EXPECT_EQ(run.captions.back(), "Question");
}

TEST_F(ZStandardDialogsTest, EditDialogsChangeTheTextOnlyOnOk) {
  ScriptedRun run;
  ZString text("Preset 1");
  // Types before closing, so the unchanged "Preset 1" afterwards shows that the edit works on its
  // own copy until it is accepted.
  run.script = [](ZControl* d) {
    static_cast<ZEditDialog*>(d)->edit->SetText(ZString("typed"));
    return 2;
  };
  EXPECT_FALSE(ShowEditDialog(window.get(), ZString("Name"), text, true));
  EXPECT_EQ(Utf8Of(text), "Preset 1");
  run.script = [](ZControl* d) {
    static_cast<ZEditDialog*>(d)->edit->SetText(ZString("typed"));
    return 0; // the owner closed it
  };
  EXPECT_FALSE(ShowEditDialog(window.get(), ZString("Name"), text, true));
  EXPECT_EQ(Utf8Of(text), "Preset 1");
  // Nothing is typed this time, so OK answers true and the text stays "Preset 1"; the "typed" of
  // the earlier runs did not carry over. That a typed value is written back is checked with "345"
  // in the filter test below.
  run.script = Press("Ok");
  EXPECT_TRUE(ShowEditDialog(window.get(), ZString("Name"), text, true));
  EXPECT_EQ(Utf8Of(text), "Preset 1");
  EXPECT_EQ(run.captions.back(), "Name");
  EXPECT_EQ(run.ids.back(), "EditDialog");
}

TEST_F(ZStandardDialogsTest, TheInformationEditShowsItsLabelAndText) {
  ScriptedRun run;
  ZString name("Lead"), info("old");
  run.script = [](ZControl* d) {
    auto* dialog = static_cast<ZEditDialog*>(d);
    EXPECT_EQ(Utf8Of(dialog->infoEdit->GetCaption()), "Information");
    EXPECT_EQ(Utf8Of(dialog->infoEdit->GetText()), "old");
    dialog->infoEdit->SetText(ZString("new"));
    // The result 1 means accepted, so "new" must reach the caller's info string.
    return 1;
  };
  EXPECT_TRUE(ShowEditDialogWithInfo(window.get(), ZString("Rename preset"), name, ZString("Information"), info, true,
                                     nullptr, false));
  EXPECT_EQ(Utf8Of(info), "new");
  EXPECT_EQ(run.ids.back(), "EditDialogWithInfo");
}

TEST_F(ZStandardDialogsTest, TheNameEditTakesTheCallersFilterAndPasswordMask) {
  ScriptedRun run;
  ZString name("12"), info("note");
  // The starting values are the opposite of what the first run expects, so a script that never ran
  // would fail the checks. The second run needs letters and mask to change again, from false to
  // true and from '#' to 0.
  bool letters = true, digits = false;
  char16_t mask = 0;
  run.script = [&](ZControl* d) {
    auto* dialog = static_cast<ZEditDialog*>(d);
    letters = dialog->edit->AcceptsTyped(u'x');
    digits = dialog->edit->AcceptsTyped(u'3');
    mask = dialog->edit->maskChar;
    dialog->edit->SetText(ZString("345"));
    return 1;
  };
  EXPECT_TRUE(ShowEditDialogWithInfo(window.get(), ZString("Code"), name, ZString("Information"), info, true,
                                     &ZEdit::IntegerCharacters(), true));
  EXPECT_FALSE(letters);
  EXPECT_TRUE(digits);
  EXPECT_EQ(mask, u'#');
  EXPECT_EQ(Utf8Of(name), "345");
  EXPECT_EQ(Utf8Of(info), "note");
  // Without them every character goes in and nothing is masked.
  EXPECT_TRUE(ShowEditDialogWithInfo(window.get(), ZString("Name"), name, ZString("Information"), info, true,
                                     nullptr, false));
  EXPECT_TRUE(letters);
  EXPECT_EQ(mask, 0);
}

// Logs the order in which subscribers run. Throwing writes its entry before it throws, so the log
// proves that it was called.
struct Accepts : ZEventReceiver {
  void Throwing(const ZEditAcceptInfo&) {
    log.push_back("first");
    throw std::runtime_error("broken");
  }
  void Recording(const ZEditAcceptInfo& info) { log.push_back("second " + Utf8Of(*info.text)); }
  std::vector<std::string> log;
};

TEST_F(ZStandardDialogsTest, AThrowingAcceptSubscriberIsReportedAndTheNextStillRuns) {
  // Declared before the dialog and therefore destroyed after it, so the receiver outlives the
  // dialog it is subscribed to.
  Accepts accepts;
  ZReportRecorder reports;
  std::unique_ptr<ZEditDialog> dialog(OpenEditDialog(window.get(), ZString("Value"), ZString("12"), &accepts,
                                                     &Accepts::Throwing, true));
  dialog->acceptEvent.Subscribe(&accepts, &Accepts::Recording);
  // No modal run takes place here: the test sets the result and calls OnHide itself. With 2 the
  // event stays silent; with 1 both subscribers are called, in the order they were added.
  dialog->modalResult = 2;
  dialog->OnHide();
  EXPECT_TRUE(accepts.log.empty());
  dialog->modalResult = 1;
  dialog->OnHide();
  EXPECT_EQ(accepts.log, (std::vector<std::string>{"first", "second 12"}));
  // (A headless run also reports that no native window could be made.)
  int exceptions = 0;
  // Counts only reports that name the event's exception, so unrelated ones do not disturb the
  // expected single hit.
  for (const std::u16string& r : reports.Reports())
    if (ZPlatformUtf16ToUtf8(r).find("SYSTEM EXCEPTION! ZEvent::ExecuteImmediately") != std::string::npos) ++exceptions;
  EXPECT_EQ(exceptions, 1);
}

TEST_F(ZStandardDialogsTest, TheForcedCursorIsClearedDuringTheRunAndRestoredAfterAThrow) {
  ScriptedRun run;
  // The 5 only has to differ from -1, the value seen inside the run, so that clearing and
  // restoring can be told apart.
  ZWindows::Get()->SetForcedCursor(5);
  // The return type is spelled out because a lambda that only throws would deduce void, which does
  // not fit the script's int32_t.
  run.script = [](ZControl*) -> int32_t { throw ZException(ZString("step failed")); };
  EXPECT_THROW(ShowInformationDialog(window.get(), ZString("x"), ZString()), ZException);
  EXPECT_EQ(run.cursorDuringRun, -1);
  EXPECT_EQ(ZWindows::Get()->GetForcedCursor(), 5);
  // ZWindows is shared beyond this test, so the forced cursor is cleared again for the tests that
  // follow.
  ZWindows::Get()->SetForcedCursor(-1);
}

TEST_F(ZStandardDialogsTest, TheViewerShowsItsButtonsAndAnswersOk) {
  ScriptedRun run;
  const ZContentRef text(ZString("Missing: a.png"), 24);
  run.script = [](ZControl* d) {
    EXPECT_EQ(Utf8Of(d->id), "help");
    EXPECT_FALSE(d->HasFlag(kFlagAutoSaveState));
    EXPECT_GE(d->minClientSize.x, 500);
    EXPECT_EQ(Utf8Of(ButtonOf(d, "Ok")->GetContent().GetText()), "Find");
    EXPECT_EQ(Utf8Of(ButtonOf(d, "Cancel")->GetContent().GetText()), "Cancel");
    return ButtonOf(d, "Ok")->modalValue;
  };
  // With true the viewer has "Ok" and "Cancel". The caller's content labels the first as "Find",
  // while the empty reference leaves the second at its default "Cancel".
  EXPECT_TRUE(ShowViewerDialog(window.get(), text, ZString("Errors"), true, ZContentRef(ZString("Find"), 24), ZContentRef()));
  EXPECT_EQ(run.captions.back(), "Errors");
  run.script = [](ZControl* d) { return ButtonOf(d, "Cancel")->modalValue; };
  EXPECT_FALSE(ShowViewerDialog(window.get(), text, ZString(), true, ZContentRef(), ZContentRef()));
  EXPECT_EQ(run.captions.back(), "Information");
  run.script = [](ZControl* d) {
    EXPECT_EQ(ButtonOf(d, "Cancel"), nullptr);
    return ButtonOf(d, "Close")->modalValue;
  };
  // With false there is a single "Close" button and no "Cancel", and closing through it counts as
  // true.
  EXPECT_TRUE(ShowViewerDialog(window.get(), text, ZString(), false, ZContentRef(), ZContentRef()));
}

TEST_F(ZStandardDialogsTest, TheFileFilterListsEachTypesPatterns) {
  EXPECT_EQ(Utf8Of(FileDialogFilter(nullptr)), "All files|*.*");
  ZFileTypeList types;
  // The extensions come back as "*.aiff;*.wav" although "wav" was given first, so the expected
  // text must not follow the input order. A name and its patterns, and one type and the next, are
  // all separated by '|'.
  types.Add(ZString("Audio"), ZString("wav;aiff"));
  EXPECT_EQ(Utf8Of(FileDialogFilter(&types)), "Audio|*.aiff;*.wav");
  types.Add(ZString("Presets"), ZString("xml"));
  EXPECT_EQ(Utf8Of(FileDialogFilter(&types)), "Audio|*.aiff;*.wav|Presets|*.xml");
}

} // namespace
