// The type-in dialog run by a scripted modal loop: Ok, Cancel and the close box, masked
// input, the text event of a dialog shown without a loop, and its caption bar.
#include "library/gui/editors/ZEditDialog.h"

#include "library/gui/controls/ZEdit.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"

#include <gtest/gtest.h>

namespace {

class ZEditDialogTest : public ZScriptedModalTest {
protected:
  // Stores the dialog's text as it is when each event arrives, so the length of texts also counts
  // the firings.
  struct Texts : ZEventReceiver {
    void On(const ZEditDialogEvent& e) { texts.push_back(Utf8Of(e.dialog->GetText())); }
    std::vector<std::string> texts;
  } received;
  // Types characters into the focused edit as the keyboard would.
  static void Type(ZEdit* edit, const char16_t* text) {
    // Stops at the terminating NUL and calls InsertChar directly, so no key events are involved.
    for (const char16_t* c = text; *c; ++c) edit->InsertChar(*c);
  }
};

TEST_F(ZEditDialogTest, OkReturnsTheTypedTextAndAnythingElseLeavesTheCallersText) {
  struct Case {
    // The label of the button to click, except for two special words: "box" closes the window and
    // "nothing" lets the script return with the dialog still open.
    const char* closing;
    bool accepted;
    // What the caller's variable must hold after Run: the typed text if accepted, otherwise its
    // starting "0.5".
    const char* after;
  } cases[] = {{"Ok", true, "12.5"}, {"Cancel", false, "0.5"}, {"box", false, "0.5"}, {"nothing", false, "0.5"}};
  for (const Case& c : cases) {
    // The script stands in for the user while Run is in its modal loop. It captures c by
    // reference, which holds because it is replaced in each round before Run is called again.
    modal->script = [&](ZControl* w) {
      auto* dialog = static_cast<ZEditDialog*>(w);
      // The whole text is selected: typing replaces it.
      Type(dialog->editor, u"12.5");
      if (std::string(c.closing) == "box") w->CloseWindow();
      else if (std::string(c.closing) != "nothing") FindButton(w, c.closing)->Click(ZPoint());
    };
    // Made anew for each case, so the "12.5" accepted in the first round can't carry over into the
    // cases that expect "0.5".
    ZString text("0.5");
    EXPECT_EQ(ZEditDialog::Run(window.get(), ZString("EditDialog"), ZString("Gain"), text, true), c.accepted)
        << c.closing;
    EXPECT_EQ(text, ZString(c.after)) << c.closing;
  }
}

TEST_F(ZEditDialogTest, TheTextEventFiresOnlyForOkAndOncePerShowing) {
  // One dialog object is shown three times below, so the test also covers what is left over from
  // one showing to the next.
  ZEditDialog dialog(window.get(), ZString("ValueByText"), ZString("Enter new value"), ZString("3"), true);
  dialog.textEvent.Subscribe(&received, &Texts::On);
  modal->script = [](ZControl* w) { w->CloseWindow(); };
  // The close box gives 2 and Ok gives 1 in the second run; the event must follow the latter
  // alone.
  EXPECT_EQ(dialog.RunModal(), 2);
  EXPECT_TRUE(received.texts.empty());
  modal->script = [](ZControl* w) {
    static_cast<ZEditDialog*>(w)->SetText(ZString("7"));
    FindButton(w, "Ok")->Click(ZPoint());
  };
  EXPECT_EQ(dialog.RunModal(), 1);
  // A single entry shows both that Ok fired once and that the earlier closed showing added nothing
  // late.
  EXPECT_EQ(received.texts, std::vector<std::string>({"7"}));
  // Without a loop the Ok button hides the window and the event follows.
  dialog.ShowModalNoLoop();
  FindButton(&dialog, "Ok")->Click(ZPoint());
  EXPECT_EQ(received.texts, std::vector<std::string>({"7", "7"}));
}

TEST_F(ZEditDialogTest, WithoutCancelOnlyOkAndAMaskedEditShowsHashes) {
  ZEditDialog plain(window.get(), ZString("EditDialog"), ZString("Name"), ZString(), false);
  EXPECT_NE(FindButton(&plain, "Ok"), nullptr);
  EXPECT_EQ(FindButton(&plain, "Cancel"), nullptr);
  // The member must be null as well as the button missing from the window, since code may test the
  // pointer instead of searching.
  EXPECT_EQ(plain.cancelButton, nullptr);
  EXPECT_EQ(plain.captionType, 2);

  // The empty caption is what removes the caption bar, and the last argument turns on masking.
  ZEditDialog masked(window.get(), ZString("EditDialog"), ZString(), ZString(), true, nullptr, true);
  EXPECT_EQ(masked.captionType, 0);  // no caption bar
  Type(masked.editor, u"s3cret");
  // Masking affects the display only: six characters show as six hashes, while GetText returns
  // what was typed.
  EXPECT_EQ(masked.editor->GetDisplayText(), ZString("######"));
  EXPECT_EQ(masked.GetText(), ZString("s3cret"));
}

TEST_F(ZEditDialogTest, TheModesMakeOneOrTwoEdits) {
  ZEditDialog multi(window.get(), ZString("EditDialogMultiLine"), ZString("Report"), ZString("a\nb"), false, nullptr,
                    false, ZEditDialog::kMultiLine);
  // options is a set of bits, so the flag is tested with & and not compared.
  EXPECT_TRUE(multi.editor->options & ZEdit::kMultiLine);
  EXPECT_EQ(multi.secondEditor, nullptr);
  EXPECT_NE(multi.extra, nullptr);
  ZEditDialog both(window.get(), ZString("EditDialogWithInfo"), ZString("Preset"), ZString("Name"), true, nullptr,
                   false, ZEditDialog::kLineAndMultiLine);
  // ASSERT ends the test here on null, because the lines below dereference secondEditor.
  ASSERT_NE(both.secondEditor, nullptr);
  EXPECT_FALSE(both.editor->options & ZEdit::kMultiLine);
  EXPECT_TRUE(both.secondEditor->options & ZEdit::kMultiLine);
  ZEditDialog single(window.get(), ZString("EditDialog"), ZString("Name"), ZString("abc"), true);
  EXPECT_EQ(single.extra, nullptr);
  int32_t first = 0, last = 0;
  // The selection's last index is inclusive: "abc" selected whole gives 0 and 2, not 3.
  ASSERT_TRUE(single.editor->GetSelection(first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
}

TEST_F(ZEditDialogTest, TheStandardDialogsFormMasksViewsAndReportsTheAcceptedText) {
  // This form takes a bool for masking where the calls above pass nullptr, then the mode, and a
  // final bool that makes the edit read-only.
  ZEditDialog viewer(window.get(), ZString("EditDialogMultiLine"), ZString("Report"), ZString("line"), false, false,
                     ZEditDialog::kMultiLine, true);
  EXPECT_TRUE(viewer.edit->IsReadOnly());
  ZEditDialog name(window.get(), ZString("EditDialogWithInfo"), ZString("Preset"), ZString("Lead"), true, true,
                   ZEditDialog::kNameWithInfo, false);
  ASSERT_NE(name.infoEdit, nullptr);
  EXPECT_EQ(name.edit->GetDisplayText(), ZString("####"));
  struct Accepts : ZEventReceiver {
    // Converts the text during the event, so the record doesn't depend on the pointer staying
    // valid afterwards.
    void On(const ZEditAcceptInfo& e) { texts.push_back(Utf8Of(*e.text)); }
    std::vector<std::string> texts;
  } accepts;
  name.acceptEvent.Subscribe(&accepts, &Accepts::On);
  // Ok is clicked without typing: the unchanged text is still reported, and as "Lead" rather than
  // the hashes on display.
  modal->script = [](ZControl* w) { FindButton(w, "Ok")->Click(ZPoint()); };
  EXPECT_EQ(name.RunModal(), 1);
  EXPECT_EQ(accepts.texts, std::vector<std::string>({"Lead"}));
}

} // namespace
