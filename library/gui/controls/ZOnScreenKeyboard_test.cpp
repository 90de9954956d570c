/*
 * The first tests click keys by their text and look at the events that reach a recording target,
 * which shows letter case, key codes and the Ctrl state without an edit. Others check which panels
 * and keys a filter leaves and how the rows are placed. The last ones use real edits: typed into
 * directly, copied into a keyboard window that hands its text back on closing, and opening such a
 * window through their own button.
 */
#include "library/gui/controls/ZOnScreenKeyboard.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZControlTreeSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// The edit the keys type into: it records what reaches it.
class RecordingEdit : public ZOnScreenKeyboardTarget {
public:
  ZString GetKeyboardText() const override { return text; }
  // A negative end is resolved against the text at the time of the call, so a case can change the
  // text without working out its length.
  void GetKeyboardSelection(int32_t& a, int32_t& c) const override {
    a = anchor < 0 ? text.GetLength() : anchor;
    c = caret < 0 ? text.GetLength() : caret;
  }
  int32_t ProcessKeyboardEvent(ZInputEvent& e) override {
    events.push_back(e);
    return 1;
  }
  ZString text;
  int32_t anchor = -1, caret = -1; // -1: at the end
  std::vector<ZInputEvent> events;
};

// Only 0x02 is set, which is the combination that leaves out the letter panel.
class Digits : public ZOnScreenKeyboardFilter {
public:
  bool Accepts(char16_t c) const override { return c >= u'0' && c <= u'9'; }
  uint8_t GetCategoryFlags() const override { return 0x02; }
};

class ZOnScreenKeyboardTest : public ZControlPaintTest {
protected:
  // Fires the key's click event directly, so no layout or mouse position is needed. A failed
  // ASSERT here leaves only this helper, and the calling test goes on.
  void Click(ZOnScreenKeyboard& k, const char* text) {
    ZButton* b = FindButton(&k, text);
    ASSERT_NE(b, nullptr) << text;
    b->clickEvent.ExecuteImmediately({nullptr, b, 0, 0, 0});
  }
  RecordingEdit edit;
};

TEST_F(ZOnScreenKeyboardTest, LettersAreCapitalAtTheStartOfASentenceOnly) {
  ZOnScreenKeyboard keys(window.get(), ZString("Keyboard"), nullptr, false);
  keys.target = &edit;
  struct Case {
    const char* text;
    int32_t anchor, caret;
    const char* key;
    char16_t sent;
  };
  // In "No 3 " the search skips the blank and stops at the digit, which gives a small letter. "7",
  // "-" and "." are no letters and go out unchanged whatever the text.
  const Case cases[] = {
      {"", -1, -1, "Q", u'Q'},        {"End. ", -1, -1, "A", u'A'},   {"Hi", -1, -1, "A", u'a'},
      {"Hi.", -1, -1, "A", u'A'},     {"Why? ", -1, -1, "Z", u'Z'},   {"No 3 ", -1, -1, "M", u'm'},
      {"x", -1, -1, "7", u'7'},       {"", -1, -1, "-", u'-'},        {"", -1, -1, ".", u'.'},
      {"abc. def", 5, 8, "K", u'K'},  // the selection "def": the text before it ends a sentence
      {"abc. def", 8, 6, "K", u'k'},  // "ef" selected: "d" comes before
      {"ab", -1, -1, "Spacebar", u' '},
  };
  for (const Case& c : cases) {
    edit.text = ZString(c.text);
    edit.anchor = c.anchor;
    edit.caret = c.caret;
    edit.events.clear();
    Click(keys, c.key);
    ASSERT_EQ(edit.events.size(), 1u) << c.text << " " << c.key;
    EXPECT_EQ(edit.events[0].kind, K::Char);
    EXPECT_EQ(edit.events[0].character, c.sent) << c.text << " " << c.key;
  }
  // Without automatic capitals caps lock decides.
  keys.automaticCapitals = 0;
  // With automatic capitals an empty text would give "Q", so the small letter proves that the text
  // is no longer asked.
  edit.text = ZString("");
  edit.events.clear();
  Click(keys, "Q");
  keys.capsLock = 1;
  Click(keys, "Q");
  EXPECT_EQ(edit.events[0].character, u'q');
  EXPECT_EQ(edit.events[1].character, u'Q');
}

TEST_F(ZOnScreenKeyboardTest, ADigitsFilterShowsOnlyTheNumbersWithBackSpaceAndDelete) {
  Digits digits;
  ZOnScreenKeyboard keys(window.get(), ZString("Keyboard"), &digits, false);
  EXPECT_EQ(FindControlById(&keys, "Letters"), nullptr);
  ZControl* numbers = FindControlById(&keys, "Numbers");
  ASSERT_NE(numbers, nullptr);
  // The minimal width is set only when the numbers stand alone; with both panels it stays 0, as
  // checked at the end.
  EXPECT_GE(numbers->minClientSize.x, 150);
  ZControl* special = FindControlById(&keys, "SpecKeys2");
  ASSERT_NE(special, nullptr);
  EXPECT_NE(FindControlById(special, "BackSpace"), nullptr);
  EXPECT_NE(FindControlById(special, "Delete"), nullptr);
  EXPECT_EQ(FindControlById(special, "Tab"), nullptr);
  EXPECT_EQ(FindControlById(special, "Enter"), nullptr);
  // Keys the filter refuses are shown disabled.
  EXPECT_TRUE(FindButton(numbers, "5")->IsReallyEnabled());
  EXPECT_FALSE(FindButton(numbers, ".")->IsReallyEnabled());
  EXPECT_FALSE(FindButton(numbers, "-")->IsReallyEnabled());
  // Without a filter both panels.
  ZOnScreenKeyboard all(window.get(), ZString("Keyboard"), nullptr, false);
  EXPECT_NE(FindControlById(&all, "Letters"), nullptr);
  EXPECT_NE(FindControlById(&all, "Numbers"), nullptr);
  EXPECT_EQ(FindControlById(&all, "Numbers")->minClientSize.x, 0);
}

TEST_F(ZOnScreenKeyboardTest, MultiLineEditingAddsTabAsCtrlTabAndEnter) {
  ZOnScreenKeyboard keys(window.get(), ZString("Keyboard"), nullptr, true);
  keys.target = &edit;
  Click(keys, "Tab");
  ASSERT_EQ(edit.events.size(), 2u);
  EXPECT_EQ(edit.events[0].kind, K::KeyDown);
  EXPECT_EQ(edit.events[1].kind, K::KeyUp);
  // Both the key down and the key up must carry Ctrl.
  for (const ZInputEvent& e : edit.events) {
    EXPECT_EQ(e.key, 9);
    EXPECT_TRUE(e.keyState & KeyStateCtrl);
  }
  edit.events.clear();
  // Enter shows its text and its arrow picture.
  ZButton* enter = FindButton(FindControlById(&keys, "SpecKeys2"), "Enter");
  ASSERT_NE(enter, nullptr);
  EXPECT_EQ(enter->GetContent().GetText(), ZString("Enter"));
  EXPECT_EQ(enter->GetContent().GetImage(nullptr), &keys.enterPicture);
  EXPECT_EQ(keys.enterPicture.Width, 24);
  Click(keys, "Enter");
  Click(keys, "BackSpace");
  Click(keys, "Delete");
  // Three keys with two events each: the even indexes are the key downs of Enter, BackSpace and
  // Delete.
  ASSERT_EQ(edit.events.size(), 6u);
  EXPECT_EQ(edit.events[0].key, 13);
  EXPECT_EQ(edit.events[2].key, 8);
  EXPECT_EQ(edit.events[4].key, 46);
  EXPECT_FALSE(edit.events[0].keyState & KeyStateCtrl);
  // Without a target the keys reach nothing.
  keys.target = nullptr;
  Click(keys, "Q");
  EXPECT_EQ(edit.events.size(), 6u);
}

TEST_F(ZOnScreenKeyboardTest, TheKeysLayOutInRows) {
  auto* keys = new ZOnScreenKeyboard(window.get(), ZString("Keyboard"), nullptr, false);
  // Automatic sizing is turned off so that the layout keeps the 300 by 160 set below; the window
  // positions compared later come from that layout.
  keys->SetFlag(kFlagAutomaticSize, false);
  keys->pos = ZPoint(0, 0);
  keys->size = ZPoint(300, 160);
  Layout();
  Render("keyboard");
  ZButton* q = FindButton(keys, "Q");
  ZButton* a = FindButton(keys, "A");
  ASSERT_NE(q, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_LT(q->windowPos.y, a->windowPos.y);
  EXPECT_LT(q->windowPos.x, FindButton(keys, "W")->windowPos.x);
  EXPECT_GT(q->GetWidth(), 0);
}

TEST_F(ZOnScreenKeyboardTest, TheKeysTypeIntoARealEdit) {
  auto* edit = new ZEdit(window.get(), ZString("Edit"), ZString(), false);
  ZOnScreenKeyboard keys(window.get(), ZString("Keyboard"), nullptr, false);
  keys.SetTargetEdit(edit);
  // The case follows the text as it grows: "H" starts it, "I" comes after a letter, "O" is the
  // first letter after ". " and "K" follows a letter again.
  for (const char* key : {"H", "I", ".", "Spacebar", "O", "K"}) Click(keys, key);
  EXPECT_EQ(Utf8Of(edit->GetText()), "Hi. Ok");
  Click(keys, "BackSpace");
  EXPECT_EQ(Utf8Of(edit->GetText()), "Hi. O");
  // The edit lives on but is no longer the target, so the next key must leave its text alone.
  keys.SetTargetEdit(nullptr);
  Click(keys, "K");
  EXPECT_EQ(Utf8Of(edit->GetText()), "Hi. O");
}

TEST_F(ZOnScreenKeyboardTest, AsAWindowTheKeysTypeIntoACopyThatTheEditTakesWhenItCloses) {
  auto* source = new ZEdit(window.get(), ZString("Name"), ZString("ab"), false);
  ZOnScreenKeyboard* keys = ZOnScreenKeyboard::OpenWindow(*source, nullptr, false);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(Utf8Of(keys->id), "Keyboard");
  EXPECT_TRUE(keys->IsWindow());
  ZEdit* copy = keys->GetWindowEdit();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Utf8Of(copy->id), "Edit");
  EXPECT_EQ(copy->parent, keys);
  EXPECT_EQ(copy->layoutRatio.y, 0);
  EXPECT_EQ(Utf8Of(copy->GetText()), "ab");
  Click(*keys, "C");  // after a letter: lower case
  EXPECT_EQ(Utf8Of(copy->GetText()), "abc");
  // Until the window closes, typing changes the copy alone.
  EXPECT_EQ(Utf8Of(source->GetText()), "ab");
  // "Close" hides the window: the edit takes the copy's text, once.
  ZButton* close = FindButton(keys, "Close");
  ASSERT_NE(close, nullptr);
  close->Click(ZPoint(1, 1));
  EXPECT_FALSE(keys->IsVisible());
  EXPECT_EQ(Utf8Of(source->GetText()), "abc");
  // The first hide already cleared the keyboard's pointer to the edit, so hiding again has nothing
  // to hand over.
  keys->HideWindow();
  EXPECT_EQ(Utf8Of(source->GetText()), "abc");
  // Closing only hides the window; the object still exists and the test deletes it.
  delete keys;

  // A window whose edit went first closes without it; several lines give the copy the height.
  keys = ZOnScreenKeyboard::OpenWindow(*source, nullptr, true);
  EXPECT_EQ(keys->GetWindowEdit()->layoutRatio.y, 100);
  // Its destroy event makes the keyboard forget the edit, so the close below must not reach the
  // deleted object.
  delete source;
  FindButton(keys, "Close")->Click(ZPoint(1, 1));
  EXPECT_FALSE(keys->IsVisible());
  delete keys;
}

TEST_F(ZOnScreenKeyboardTest, AnEditsKeyboardButtonOpensAWindowLimitedByItsFilterAndReplacesTheLastOne) {
  auto* plain = new ZEdit(window.get(), ZString("Plain"), ZString(), false);
  EXPECT_EQ(plain->GetKeyboardButton(), nullptr);
  EXPECT_EQ(FindControlById(plain, "Key"), nullptr);

  auto* edit = new ZEdit(window.get(), ZString("Amount"), ZString("12"), true);
  ZButton* button = edit->GetKeyboardButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Utf8Of(button->id), "Key");
  EXPECT_EQ(button->parent, edit);
  EXPECT_FALSE(button->HasFlag(kFlagTabStop));
  // The filter is set before the click because the keyboard chooses and disables its keys while it
  // is built.
  edit->SetFilter(&ZEdit::IntegerCharacters());
  button->clickEvent.ExecuteImmediately({nullptr, button, 0, 0, 0});
  ZOnScreenKeyboard* keys = edit->GetKeyboardWindow();
  ASSERT_NE(keys, nullptr);
  ASSERT_NE(keys->GetWindowEdit(), nullptr);
  EXPECT_EQ(Utf8Of(keys->GetWindowEdit()->GetText()), "12");
  // Only the keys the filter takes can be pressed.
  ZButton* seven = FindButton(keys, "7");
  ASSERT_NE(seven, nullptr);
  EXPECT_TRUE(seven->HasFlag(kFlagEnabled));
  // Whether the letter panel exists depends on the filter's category flags, so the test accepts a
  // missing "Q" as well as a disabled one.
  if (ZButton* letter = FindButton(keys, "Q")) {
    EXPECT_FALSE(letter->HasFlag(kFlagEnabled));
  }
  Click(*keys, "7");
  // A second click replaces the first window; closing it confirms the copy's text.
  button->clickEvent.ExecuteImmediately({nullptr, button, 0, 0, 0});
  ZOnScreenKeyboard* again = edit->GetKeyboardWindow();
  ASSERT_NE(again, nullptr);
  // The "7" typed into the first window is gone: being replaced doesn't hand its copy to the edit,
  // so the new copy starts from "12" again.
  EXPECT_EQ(Utf8Of(again->GetWindowEdit()->GetText()), "12");
  Click(*again, "5");
  FindButton(again, "Close")->Click(ZPoint(1, 1));
  // The copy's cursor starts at the end of the text, so "5" is appended to "12".
  EXPECT_EQ(Utf8Of(edit->GetText()), "125");
  // The edit deletes its keyboard with itself.
  delete edit;
}

} // namespace
