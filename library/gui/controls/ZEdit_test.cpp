/*
 * Checks the text entry control at three levels. Most tests feed key, character and mouse events
 * straight into ProcessEvent on an edit with fixed character widths and a clipboard in memory,
 * then compare text, cursor, selection and display lines with numbers worked out by hand. Paint
 * tests count the pixels that differ from the window's ground, and the last group uses real X11
 * windows and the system clipboard. Change and enter events travel through the GUI queue, so a
 * test has to run the pending events before it reads a counter.
 */
#include "library/gui/controls/ZEdit.h"

#include "library/gui/controls/ZComboEdit.h"
#include "library/gui/controls/ZComboEditMenu.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZOnScreenKeyboard.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZScrollBar.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZControlTreeSearch.h"
#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// Every character 10 pixels wide ('*' 5), a clipboard in memory.
class TestEdit : public ZEdit {
public:
  using ZEdit::ZEdit;
  // Round widths make positions easy to work out: character i starts at x = 10 * i. The mask
  // character is narrower, so a test can tell whether the masked or the real text was measured. A
  // line feed takes no width.
  int32_t CharAdvance(char16_t c) override { return c == 10 ? 0 : c == u'*' ? 5 : 10; }
  // With `failing` set, reading and writing throw different messages, so a test can tell which of
  // the two operations reported the error.
  ZString ReadClipboard() override {
    if (failing) throw ZException(ZString(), ZString("Error accessing system clipboard. "), 0);
    return clipboard;
  }
  void WriteClipboard(const ZString& text) override {
    if (failing) throw ZException(ZString(), ZString("Error opening system clipboard. "), 0);
    clipboard = text;
  }
  ZString clipboard;
  bool failing = false;
};

// Collects error messages instead of showing them. Install returns the handler it replaces, and
// the destructor puts that one back, so an instance must live on the stack around the code whose
// errors it catches.
class Errors final : public ZDialogHandler {
public:
  Errors() : previous_(Install(this)) {}
  ~Errors() override { Install(previous_); }
  void ShowError(ZControl*, const ZString& message, const ZString&) override { shown.push_back(Utf8Of(message)); }
  std::vector<std::string> shown;

private:
  ZDialogHandler* previous_;
};

// Holds one edit in a headless window and the helpers that send it events. The edit is a child of
// the window; a test that needs several in turn deletes the old one before calling Make again.
class Edit : public ZHeadlessWindowTest {
protected:
  // The client rectangle is set after Layout to replace the one computed there, and the lines are
  // rebuilt because they depend on its width. The counter subscribes last, so nothing done here is
  // counted. It belongs to the fixture, so its total carries on when a test calls Make again.
  TestEdit& Make(const char* text, bool multiLine = false, int32_t width = 200) {
    edit = new TestEdit(window.get(), ZString("Edit"), ZStringOfUtf8(text), false);
    if (multiLine) edit->options |= ZEdit::kMultiLine;
    edit->SetFlag(kFlagAutomaticSize, false);
    edit->size = ZPoint(width, multiLine ? 100 : 24);
    window->Layout();
    edit->clientRect = ZRect(0, 0, width - 1, multiLine ? 99 : 23);
    edit->RebuildLines();
    edit->changeEvent.Subscribe(&counter, &Counter::OnChange);
    return *edit;
  }
  // Returns ProcessEvent's answer: 1 when the edit used the key, 0 when it passes the key on.
  int32_t Key(int32_t key, uint8_t keys = 0, int32_t kind = K::KeyDown) {
    ZInputEvent e;
    e.kind = kind;
    e.key = key;
    e.keyState = keys;
    return edit->ProcessEvent(e);
  }
  int32_t Type(char16_t c) {
    ZInputEvent e;
    e.kind = K::Char;
    e.character = c;
    return edit->ProcessEvent(e);
  }
  // Takes a point relative to the edit and adds the edit's window position, because mouse events
  // carry window coordinates.
  int32_t Mouse(int32_t kind, int32_t x, int32_t y = 5) {
    ZInputEvent e;
    e.kind = kind;
    e.x = x + edit->windowPos.x;
    e.y = y + edit->windowPos.y;
    return edit->ProcessEvent(e);
  }
  std::string Text() const { return Utf8Of(edit->GetText()); }
  // Runs the queue first, since change events arrive only through it. The result is the total so
  // far, not the number since the last call.
  int32_t Changes() {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    return counter.changes;
  }
  // Plain pairs can be compared with a braced list and are printed when an expectation fails.
  std::vector<std::pair<int32_t, int32_t>> Lines() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const ZEdit::Line& l : edit->lines) out.push_back({l.start, l.length});
    return out;
  }
  // Change and enter events carry the same info type, so one counter class serves for both.
  struct Counter : ZEventReceiver {
    void OnChange(const ZControlEventInfo&) { ++changes; }
    int changes = 0;
  } counter;
  TestEdit* edit = nullptr;
};

// Key 0x25 is Left and 0x27 is Right. Ctrl+Right from 0 stops at the blank (2); from 2 it passes
// the blank and the word behind it to 5. Ctrl+Left from 5 goes to the start of "cd" (3), and from
// 3 over the blank to 0.
TEST_F(Edit, WordKeysStopAtBlanksAndNeverPassTheEnd) {
  Make("ab cd");
  const struct {
    int32_t from, key, to;
  } cases[] = {{0, 0x27, 2}, {2, 0x27, 5}, {5, 0x27, 5}, {4, 0x27, 5}, {5, 0x25, 3}, {3, 0x25, 0}, {1, 0x25, 0}};
  for (const auto& c : cases) {
    edit->SetCursorPos(c.from);
    EXPECT_EQ(Key(c.key, KeyStateCtrl), 1);
    EXPECT_EQ(edit->GetCursorPos(), c.to) << c.from << (c.key == 0x27 ? " Ctrl+Right" : " Ctrl+Left");
  }
}

TEST_F(Edit, ArrowsCollapseASelectionToItsEnds) {
  Make("ab cd");
  // The caret stands at 5 both times, yet Left lands on 2: an arrow without Shift goes to the
  // selection's edge on its side instead of moving one character from the caret.
  for (const auto& [key, to] : {std::pair{0x25, 2}, std::pair{0x27, 5}}) {
    edit->SetCursorPos(5);
    edit->SetSelection(2, 5);
    Key(key);
    EXPECT_EQ(edit->GetCursorPos(), to);
    EXPECT_FALSE(edit->HasSelection());
  }
  // Two Shift+Right from 1 put the caret at 3. The selection covers the indices 1 and 2, and
  // GetSelection reports the last selected index, not the one after it.
  edit->SetCursorPos(1);
  Key(0x27, KeyStateShift);
  Key(0x27, KeyStateShift);
  int32_t first = 0, last = 0;
  ASSERT_TRUE(edit->GetSelection(first, last));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
}

// With 10 pixel characters x = 15 hits index 1. The word runs from 0 to 3, the accented letter
// being index 3 and the hyphen index 4, so a test for ASCII letters alone would end it too early.
TEST_F(Edit, ADoubleClickSelectsTheWordWithAccentedLetters) {
  Make("café-2");
  Mouse(K::MouseLeftDoubleClick, 15);
  int32_t first = 0, last = 0;
  ASSERT_TRUE(edit->GetSelection(first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3) << "the hyphen ends the word";
  EXPECT_EQ(edit->GetCursorPos(), 1) << "the caret stays where the click was";
}

// The cursor is at 0, so there is nothing to delete. A subscriber must therefore not take a change
// event as proof that the text is different.
TEST_F(Edit, BackspaceAtTheStartStillPostsAChange) {
  Make("abc");
  EXPECT_EQ(Key(8), 1);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Changes(), 1);
}

TEST_F(Edit, AReadOnlyEditPassesEditingKeysOnAndSwallowsCharacters) {
  Make("abc");
  edit->SetReadOnly(true);
  // An ordinary control supplies the expected answers, so the test states that Enter, Tab and
  // Backspace reach the base handler without fixing what that handler returns.
  ZControl plain(window.get(), ZString("Plain"));
  for (int32_t key : {13, 9, 8}) {
    ZInputEvent e;
    e.kind = K::KeyDown;
    e.key = key;
    EXPECT_EQ(Key(key), plain.ProcessEvent(e)) << key << " goes to the base handler";
  }
  // A character is reported as used although nothing is inserted, so it does not travel on to
  // another control.
  EXPECT_EQ(Type(u'x'), 1);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Changes(), 0);
  edit->SetSelection(0, 3);
  Key('C', KeyStateCtrl);
  EXPECT_EQ(Utf8Of(edit->clipboard), "abc") << "copy still works";
}

// Enter's result depends on whether enterEvent has a subscriber: without one the key is left for
// others, with one the edit takes it and posts the event.
TEST_F(Edit, EnterInASingleLineEditGoesToItsSubscribersOrOn) {
  Make("abc");
  EXPECT_EQ(Key(13), 0) << "no subscriber: the dialog's default button may take it";
  Counter entered;
  edit->enterEvent.Subscribe(&entered, &Counter::OnChange);
  EXPECT_EQ(Key(13), 1);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(entered.changes, 1);
}

TEST_F(Edit, TheMaximumLengthHoldsForTypingAndPasting) {
  Make("abcd");
  edit->SetMaxLength(4);
  edit->SetCursorPos(4);
  Type(u'e');
  EXPECT_EQ(Text(), "abcd");
  edit->clipboard = ZString("XYZ");
  Key('V', KeyStateCtrl);
  EXPECT_EQ(Text(), "abcd");
  EXPECT_EQ(Changes(), 0) << "a paste that inserts nothing posts nothing";
  // The selection is removed before the free room is counted: "abcd" without "bc" is "ad", which
  // leaves 4 - 2 = 2 places, so "XYZ" is cut to "XY" and goes in at 1.
  edit->SetSelection(1, 3);
  edit->SetCursorPos(3);
  Key('V', KeyStateCtrl);
  EXPECT_EQ(Text(), "aXYd") << "the freed length and no more";
  EXPECT_EQ(Changes(), 1);
}

TEST_F(Edit, FiltersApplyToEveryInsertion) {
  Make("12");
  ZXMLNode node;
  // The filter name is accepted in capitals as well. Filters are compared by address, so
  // IntegerCharacters() has to return the same object at each call.
  ParseXML(node, "<edit filter=\"INT\"/>");
  edit->LoadAttributes(node);
  EXPECT_EQ(edit->GetFilter(), &ZEdit::IntegerCharacters());
  edit->SetCursorPos(1);
  Type(u'a');
  Type(u'-');
  EXPECT_EQ(Text(), "1-2") << "'-' anywhere";
  Key(9, KeyStateCtrl);
  EXPECT_EQ(Text(), "1-2") << "no tab in an integer field";
  // The filter works on single characters: the 'x' is left out and the rest of the paste still
  // goes in. The cursor is at 2 after the typed '-', so "45" lands between "1-" and "2".
  edit->clipboard = ZString("4x5");
  Key('V', KeyStateCtrl);
  EXPECT_EQ(Text(), "1-452");
  ZXMLNode other;
  // A name that is not known selects the filter for everything; it neither throws nor keeps the
  // integer filter set before.
  ParseXML(other, "<edit filter=\"integer\"/>");
  edit->LoadAttributes(other);
  EXPECT_EQ(edit->GetFilter(), &ZEdit::AllCharacters());
}

// Carriage return and line feed are replaced one for one, which is why the single-line result has
// two blanks and the same length as the pasted text.
TEST_F(Edit, PastedLineBreaksBecomeBlanksOnASingleLine) {
  for (bool multi : {false, true}) {
    Make("", multi);
    edit->clipboard = ZString("a\r\nb");
    Key('V', KeyStateCtrl);
    EXPECT_EQ(Text(), multi ? "a\r\nb" : "a  b");
    delete edit;
  }
}

// Paste has to read the clipboard before it removes the selection; in the other order the failure
// would leave only "c". The messages come in the order of the two keys.
TEST_F(Edit, AFailingClipboardShowsTheErrorAndKeepsTheText) {
  Errors errors;
  Make("abc");
  edit->failing = true;
  edit->SetSelection(0, 2);
  Key('V', KeyStateCtrl);
  Key('C', KeyStateCtrl);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(errors.shown,
            (std::vector<std::string>{"Error accessing system clipboard. ", "Error opening system clipboard. "}));
}

TEST_F(Edit, LinesEndAtLineFeedsAndWrapAtBlanks) {
  // A line is given as start and length, without its line feed: in "ab\n" the feed is index 2, so
  // the next line starts at 3 and is empty, which gives the caret a place after a final feed. A
  // blank at a wrap stays with the line before it: at width 61 "ab cdef" would need 70 pixels, so
  // the first line is "ab " with length 3.
  const struct {
    const char* text;
    bool wrap;
    int32_t width;
    std::vector<std::pair<int32_t, int32_t>> lines;
  } cases[] = {
      {"ab\n", true, 200, {{0, 2}, {3, 0}}},
      {"ab\n", false, 200, {{0, 2}, {3, 0}}},
      {"", true, 200, {{0, 0}}},
      {"", false, 200, {{0, 0}}},
      {"abcdefgh", true, 51, {{0, 5}, {5, 3}}},      // cut at the last whole character
      {"ab cdef gh", true, 61, {{0, 3}, {3, 5}, {8, 2}}},
      {"abc", true, 5, {{0, 1}, {1, 1}, {2, 1}}},    // no character fits: one per line
      {"a\nb\n\nc", false, 200, {{0, 1}, {2, 1}, {4, 0}, {5, 1}}},
  };
  for (const auto& c : cases) {
    Make(c.text, true, c.width);
    // Make has already laid the text out with wrapping, so the lines must be built again once the
    // option is cleared.
    if (!c.wrap) edit->options &= uint8_t(~ZEdit::kWrapLines);
    edit->RebuildLines();
    EXPECT_EQ(Lines(), c.lines) << c.text << " at " << c.width;
    delete edit;
  }
}

TEST_F(Edit, TheCaretLineStaysInView) {
  Make("", true, 200);
  // The number of lines that fit depends on the line height, so the test takes it from the edit
  // and expresses the other numbers through it.
  const int32_t shown = edit->visibleLines;
  ASSERT_GT(shown, 0);
  for (int32_t i = 0; i < shown + 3; ++i) Key(13);  // Enter adds lines
  EXPECT_EQ(edit->GetCursorLine(), shown + 3);
  // The new lines make the caret's line shown + 3. For it to be the last of `shown` visible lines,
  // the first must be (shown + 3) - shown + 1 = 4.
  EXPECT_EQ(edit->firstVisibleLine, 4) << "the last line shows at the bottom";
  Key(0x24, KeyStateCtrl);
  for (int32_t i = 0; i < shown + 3; ++i) Key(0x26);  // Up to the first line
  EXPECT_EQ(edit->firstVisibleLine, 0);
}

TEST_F(Edit, TheBarsFollowTheLinesAndMoveTheView) {
  // More lines than the field shows: the vertical bar scrolls them.
  Make("", true, 200);
  const int32_t shown = edit->visibleLines, n = shown + 20;
  std::string text;
  // The line feed goes before each line but the first. A feed at the end would add an empty line
  // and make the count n + 1.
  for (int32_t i = 0; i < n; ++i) text += i ? "\nline" : "line";
  edit->SetText(ZStringOfUtf8(text));
  ASSERT_EQ(edit->lines.Count(), n);
  EXPECT_TRUE(edit->vbar->IsVisible());
  EXPECT_TRUE(edit->vbar->HasFlag(kFlagEnabled));
  EXPECT_FALSE(edit->hbar->IsVisible()) << "wrapped lines need no horizontal bar";
  // The bar's maximum is the last line's index, while its position is the first visible line. If 5
  // lines are shown there are 25, the maximum is 24 and the furthest position is 25 - 5 = 20.
  EXPECT_EQ(edit->vbar->max, n - 1);
  EXPECT_EQ(edit->vbar->page, shown);
  // The caret at the end scrolls the bar along; a moved bar moves the view.
  edit->SetCursorPos(edit->GetText().Length());
  edit->EnsureCaretVisible();
  EXPECT_EQ(edit->firstVisibleLine, n - shown);
  EXPECT_EQ(edit->vbar->position, n - shown);
  // The view follows through the bar's event, so the queue must run before the first visible line
  // is read.
  edit->vbar->SetPosition(3, true);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(edit->firstVisibleLine, 3);
  // Without wrapping a long line gets the horizontal bar.
  edit->options &= uint8_t(~ZEdit::kWrapLines);
  // Setting the new text also lays it out again with the cleared wrap option. One line of 60
  // characters at 10 pixels gives the 600 expected as the horizontal maximum, far more than the
  // 200 pixel edit can show.
  edit->SetText(ZStringOfUtf8(std::string(60, 'x')));
  EXPECT_TRUE(edit->hbar->IsVisible());
  EXPECT_EQ(edit->hbar->max, 600);
  EXPECT_TRUE(edit->hbar->HasFlag(kFlagEnabled));
  // Everything fits: the bar stays but is disabled, or hides when it should.
  edit->SetText(ZString("short"));
  EXPECT_TRUE(edit->vbar->IsVisible());
  EXPECT_FALSE(edit->vbar->HasFlag(kFlagEnabled));
  // Setting the member alone changes nothing on the screen; UpdateScrollBars applies it.
  edit->vbar->hideWhenFull = true;
  edit->UpdateScrollBars();
  EXPECT_FALSE(edit->vbar->IsVisible());
  // A single-line edit has none.
  delete edit;
  Make("one line");
  EXPECT_FALSE(edit->vbar->IsVisible());
  EXPECT_FALSE(edit->hbar->IsVisible());
}

// The timer is fired by hand, so the test waits for no real time. The caret is shown as soon as
// the focus arrives, which is why the first tick hides it.
TEST_F(Edit, TheCaretBlinksFromAFocusGainToTheFocusLoss) {
  Make("abc");
  ZInputEvent e;
  e.kind = K::FocusGained;
  edit->ProcessEvent(e);
  EXPECT_TRUE(edit->caretShown);
  EXPECT_TRUE(edit->caretTimer.IsRunning());
  for (bool shown : {false, true, false}) {
    edit->caretTimer.Fire();
    EXPECT_EQ(edit->caretShown, shown);
  }
  e.kind = K::FocusLost;
  edit->ProcessEvent(e);
  EXPECT_FALSE(edit->caretShown);
  EXPECT_FALSE(edit->caretTimer.IsRunning());
  // A press shows the caret again and restarts the blinking.
  e.kind = K::MouseLeftDown;
  e.x = e.y = 5;
  edit->ProcessEvent(e);
  EXPECT_TRUE(edit->caretShown);
  EXPECT_TRUE(edit->caretTimer.IsRunning());
}

// Renders a window into memory and judges the edit by its pixels, for what cannot be read from its
// members.
class EditPaint : public ZControlPaintTest {
protected:
  // The pixels of the edit's area that differ from the window's ground.
  int32_t Lit(ZEdit* e) {
    // Each count renders again, so it shows the state at the time of the call. Pixels in the
    // ground colour 0x303030 count as empty.
    Render();
    int32_t lit = 0;
    for (int32_t y = e->pos.y; y < e->pos.y + e->size.y; ++y)
      for (int32_t x = e->pos.x; x < e->pos.x + e->size.x; ++x) lit += Pixel(x, y) != 0x303030u;
    return lit;
  }
};

TEST_F(EditPaint, AnEmptyFieldWithoutTheFocusShowsItsHint) {
  auto* e = ZPlaceFixed(new ZEdit(window.get(), ZString("Search"), ZString(), false), 10, 10, 150, 24);
  e->controlType = 1;  // no frame of its own: only the text shows
  Layout();
  EXPECT_EQ(Lit(e), 0) << "no hint, no text";
  e->hintText = ZString("Search presets");
  EXPECT_GT(Lit(e), 20);
  // Setting the window's focus member directly sends no focus event, so no caret is started that
  // would light pixels of its own.
  window->focusControl = e;
  EXPECT_EQ(Lit(e), 0) << "focused: the hint goes";
  window->focusControl = nullptr;
  e->SetText(ZString("x"));
  // The hint is still set here. The same count after it is cleared shows that it added nothing to
  // the drawn text.
  const int32_t text = Lit(e);
  EXPECT_GT(text, 0);
  e->hintText = ZString();
  EXPECT_EQ(Lit(e), text) << "with a text the hint is not drawn";
}

TEST_F(EditPaint, AMultiLineEditKeepsItsTextLeftOfItsBar) {
  std::string text;
  // The feed after the last line makes 31 display lines, more than a field 120 pixels high can
  // show, so the vertical bar is needed.
  for (int32_t i = 0; i < 30; ++i) text += "Line " + std::to_string(i) + "\n";
  auto* e = ZPlaceFixed(new ZEdit(window.get(), ZString("Notes"), ZStringOfUtf8(text), false), 10, 10, 200, 120);
  // The option must be set before Layout, which gives the bar its place and narrows the text
  // rectangle.
  e->options |= ZEdit::kMultiLine;
  Layout();
  Render("edit_multiline_bar");
  ASSERT_TRUE(e->vbar->IsVisible());
  EXPECT_GT(e->vbar->GetWidth(), 0);
  EXPECT_EQ(e->vbar->pos.y + e->vbar->GetHeight(), e->GetHeight());
  EXPECT_LT(e->GetTextRect().right, e->vbar->pos.x) << "the text stops before the bar";
  EXPECT_LT(e->vbar->page, e->lines.Count());
}

TEST_F(Edit, ClicksLandBeforeTheCharacterTheyHit) {
  Make("abcdef");
  // Index i covers x from 10 * i to 10 * i + 9, so 9 still hits index 0 and 59 hits index 5. A
  // point behind the text gives the length, 6, which is a valid cursor position.
  const struct {
    int32_t x, index;
  } cases[] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {59, 5}, {300, 6}};
  for (const auto& c : cases) EXPECT_EQ(edit->HitTest(c.x, 5), c.index) << c.x;
  edit->maskChar = u'*';
  EXPECT_EQ(Utf8Of(edit->GetDisplayText()), "******");
  // A mask character is 5 wide, so x = 12 falls on index 2. Measured with the real letters it
  // would be index 1.
  EXPECT_EQ(edit->HitTest(12, 5), 2) << "the masked characters are measured";
  edit->options |= ZEdit::kCenterText;
  edit->SetCursorPos(4);
  // With centred text the x position is not used: a click at 0 returns the cursor's 4.
  EXPECT_EQ(edit->HitTest(0, 5), 4) << "centred text keeps the cursor";
}

TEST_F(Edit, SetTextTakesATextThatDiffersOnlyInAccents) {
  Make("cafe");
  edit->SetCursorPos(4);
  // The two words differ only in the accent. A comparison that ignores accents would take them as
  // equal and drop the new text.
  edit->SetText(ZStringOfUtf8("café"));
  EXPECT_EQ(Text(), "café");
  // The cursor was at 4 and the new text has two characters, so it is moved back to the new end.
  edit->SetText(ZString("ca"));
  EXPECT_EQ(edit->GetCursorPos(), 2);
  EXPECT_EQ(Changes(), 0) << "not a user edit";
}

TEST_F(Edit, SelectAllThenBackspaceClearsTheText) {
  Make("hello");
  Key('A', KeyStateCtrl);
  // Removing the whole selection is one edit and posts one change, however many characters go.
  Key(8);
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Changes(), 1);
  ZXMLNode state;
  edit->SetText(ZString("kept"));
  // The text is changed between saving and loading, so "kept" can only come back from the saved
  // node.
  edit->SaveState(state);
  edit->SetText(ZString("other"));
  edit->LoadState(state);
  EXPECT_EQ(Text(), "kept");
}

// The context menu's rows as built, and commands run as the menu would.
std::vector<std::string> MenuRows(ZEdit& edit, ZControl* parent, std::vector<bool>* enabled = nullptr) {
  // The menu is built here but not shown, so the rows can be read without opening a window.
  ZMenu menu(parent, ZString());
  edit.BuildContextMenu(menu);
  std::vector<std::string> out;
  for (int32_t i = 0; i < menu.RowCount(); ++i) {
    // One-line text rows: the text beside the icon cell, centred in the row's height.
    const std::string markup = Utf8Of(menu.GetRow(i)->GetMarkup());
    // The row's text lies between the "<left>" tag, which is 6 characters long, and the end of the
    // table cell; hence b + 6 and the 6 taken off the length.
    const size_t b = markup.find("<left>"), e = markup.find("</td></tr>");
    EXPECT_EQ(markup.find("<b>"), std::string::npos) << markup;
    out.push_back(markup.substr(b + 6, e - b - 6));
    if (enabled) enabled->push_back(menu.GetRow(i)->IsEnabled());
  }
  return out;
}

TEST_F(Edit, TheContextMenuOffersWhatTheEditAllows) {
  Make("abc");
  std::vector<bool> enabled;
  EXPECT_EQ(MenuRows(*edit, window.get(), &enabled),
            (std::vector<std::string>{"Copy", "Paste", "Cut", "Clear", "Select all"}));
  // The flags follow the order of the rows. Copy and Cut need a selection; Paste, Clear and Select
  // all stay enabled without one.
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true, true})) << "no selection: no Copy, no Cut";
  edit->SetReadOnly(true);
  EXPECT_EQ(MenuRows(*edit, window.get()), (std::vector<std::string>{"Copy", "Select all"}));
}

// A right click shows the menu without a modal loop; the chosen row's command runs from
// the GUI queue, and the next menu replaces the kept one.
TEST_F(Edit, TheContextMenuRunsWithoutALoopAndItsChoiceRunsFromTheQueue) {
  Make("hello");
  ZInputEvent up;
  up.control = edit;
  up.kind = K::MouseRightUp;
  // ProcessEvent returns while the menu is still open. A modal loop would block the test here,
  // because nobody is there to choose a row.
  EXPECT_EQ(edit->ProcessEvent(up), 1);
  ZMenu* menu = edit->GetContextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->HasFlag(kFlagModalWithoutLoop));
  ASSERT_EQ(menu->RowCount(), 5);
  menu->Select(4, false); // Select all
  menu->ChooseCurrentRow();
  // The chosen command waits in the queue. Without this call nothing would be selected yet, and
  // the Backspace that follows could not clear the text.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  Key(8);
  EXPECT_EQ(Text(), "");
  // The mark tells the old menu from the new one. Comparing pointers would not do, since the new
  // menu may get the address of the deleted one.
  menu->id = ZString("first");
  EXPECT_EQ(edit->ProcessEvent(up), 1);
  ASSERT_NE(edit->GetContextMenu(), nullptr);
  EXPECT_FALSE(edit->GetContextMenu()->id == ZString("first"));
  // Dismissed without a choice: nothing runs.
  edit->SetText(ZString("kept"));
  edit->GetContextMenu()->CloseWindow();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(Text(), "kept");
}

TEST_F(Edit, MenuCommandsEditAndPostAsTheirKeysDo) {
  Make("hello");
  // Selecting changes no text and so posts nothing. The end of the selection may lie behind the
  // text, so deleting has to limit it to the length.
  edit->OnMenuCommand(4);  // Select all
  EXPECT_EQ(Changes(), 0);
  Key(8);
  EXPECT_EQ(Text(), "") << "the selection beyond the text is limited to it";
  EXPECT_EQ(Changes(), 1);
  edit->SetText(ZString("abc"));
  edit->OnMenuCommand(3);  // Clear
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Changes(), 2) << "Clear posts a change, SetText alone does not";
  edit->SetText(ZString("abcd"));
  // The selection covers the indices 1 and 2. Cut writes "bc" to the clipboard and leaves the
  // cursor at 1 in "ad", so the paste restores "abcd".
  edit->SetSelection(1, 3);
  edit->OnMenuCommand(2);  // Cut
  EXPECT_EQ(Text(), "ad");
  EXPECT_EQ(Utf8Of(edit->clipboard), "bc");
  edit->OnMenuCommand(1);  // Paste
  EXPECT_EQ(Text(), "abcd");
}

TEST_F(Edit, ClosingTheKeyboardWritesTheTextBackAndConfirmsIt) {
  Make("abc");
  edit->SetMaxLength(9);
  // A second edit plays the keyboard's copy, so the way there and back is tested without a
  // keyboard window.
  TestEdit keyboard(window.get(), ZString("Keyboard"), ZString(), false);
  edit->CopyStateTo(keyboard);
  EXPECT_EQ(Utf8Of(keyboard.GetText()), "abc");
  EXPECT_EQ(keyboard.maxLength, 9);
  Counter entered;
  edit->enterEvent.Subscribe(&entered, &Counter::OnChange);
  // Closing counts as a confirmation even with the text unchanged, so both events are posted.
  // Changes() runs the queue, which also delivers the enter event read after it.
  edit->OnKeyboardClosed(keyboard);  // nothing typed
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(entered.changes, 1);
}

// The tests read the count right after a deletion without running the queue, so they rely on the
// destroy event being delivered at once.
struct DestroyCounter : ZEventReceiver {
  void OnDestroy(const ZControlEventInfo&) { ++count; }
  int count = 0;
};

TEST_F(Edit, TheKeyboardButtonTypesIntoACopyThatComesBackOnClosing) {
  // Built directly, because Make passes false for the keyboard button.
  edit = new TestEdit(window.get(), ZString("Edit"), ZString("ab"), true);
  edit->changeEvent.Subscribe(&counter, &Counter::OnChange);
  Counter entered;
  edit->enterEvent.Subscribe(&entered, &Counter::OnChange);
  ZButton* button = edit->GetKeyboardButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Utf8Of(button->id), "Key");
  EXPECT_EQ(button->parent, edit);
  EXPECT_EQ(button->controlType, 1);
  EXPECT_FALSE(button->HasFlag(kFlagTabStop));
  // Its icon is a 19 x 11 keyboard: a closed outline with keys inside.
  const auto* icon = static_cast<const ZAlphaMask*>(button->GetContent().GetImage(nullptr));
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(icon->Width, 19);
  ASSERT_EQ(icon->Height, 11);
  EXPECT_EQ(*icon->MaskAt(0, 0), 255);
  EXPECT_EQ(*icon->MaskAt(18, 10), 255);
  EXPECT_EQ(*icon->MaskAt(9, 7), 255);
  EXPECT_EQ(*icon->MaskAt(1, 1), 0);

  button->Click(ZPoint(1, 1));
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ZOnScreenKeyboard* keys = edit->GetKeyboardWindow();
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(Utf8Of(keys->id), "Keyboard");
  EXPECT_TRUE(keys->IsWindow());
  EXPECT_EQ(keys->controlType, 2);
  EXPECT_GT(keys->GetWidth(), 0) << "sized to its minimal size";
  ZEdit* copy = keys->GetWindowEdit();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(FindButton(keys, "C"), nullptr);
  // The key labelled "C" types a small c. It has to go in after "ab", so the copy's cursor stands
  // at the end of the text.
  FindButton(keys, "C")->Click(ZPoint(1, 1));
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(Utf8Of(copy->GetText()), "abc");
  EXPECT_EQ(Text(), "ab") << "the edit waits for the closing";
  // The text is back in the edit as soon as the click returns; the change and enter events follow
  // when Changes() runs the queue.
  static_cast<ZButton*>(FindControlById(keys, "Close"))->Click(ZPoint(1, 1));
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(entered.changes, 1);

  // A second opening replaces the first window; the edit's end takes the open one along.
  DestroyCounter first, second;
  // The counter must be attached before ShowKeyboard, which deletes this window; `keys` must not
  // be used after that call.
  keys->destroyEvent.Subscribe(&first, &DestroyCounter::OnDestroy);
  edit->ShowKeyboard();
  EXPECT_EQ(first.count, 1);
  ASSERT_NE(edit->GetKeyboardWindow(), nullptr);
  edit->GetKeyboardWindow()->destroyEvent.Subscribe(&second, &DestroyCounter::OnDestroy);
  delete edit;
  edit = nullptr;
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(entered.changes, 1) << "no confirmation from a window closed with its edit";
}

TEST_F(Edit, TheKeyboardShowsThePanelsOfTheFilterAndKeepsItsTest) {
  const struct {
    const ZCharPredicate* filter;
    bool letters, numbers;
  } cases[] = {
      {&ZEdit::AllCharacters(), true, true},
      {&ZEdit::IntegerCharacters(), false, true},
      {&ZEdit::FloatCharacters(), false, true},
  };
  for (const auto& c : cases) {
    auto* e = new TestEdit(window.get(), ZString("Edit"), ZString(), true);
    // The filter is set before the keyboard opens, because the window is built with the panels
    // that the filter asks for.
    e->SetFilter(c.filter);
    e->ShowKeyboard();
    ZOnScreenKeyboard* keys = e->GetKeyboardWindow();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(FindControlById(keys, "Letters") != nullptr, c.letters);
    EXPECT_EQ(FindControlById(keys, "Numbers") != nullptr, c.numbers);
    // The minus is a key everywhere; the point only where the filter takes it.
    EXPECT_EQ(FindButton(keys, ".")->IsReallyEnabled(), c.filter->Accept(u'.'));
    delete e;
  }
  // A multi-line edit's copy takes the height; a closed window forgets itself in the edit.
  auto* e = new TestEdit(window.get(), ZString("Edit"), ZString(), true);
  e->options |= ZEdit::kMultiLine;
  e->ShowKeyboard();
  EXPECT_EQ(e->GetKeyboardWindow()->GetWindowEdit()->layoutRatio.y, 100);
  // The window can be deleted on its own. Its destroy event clears the edit's pointer, so deleting
  // the edit afterwards does not touch the window again.
  delete e->GetKeyboardWindow();
  EXPECT_EQ(e->GetKeyboardWindow(), nullptr);
  delete e;
}

TEST_F(Edit, OnlyAWritableEditShowsItsKeyboardButton) {
  auto* e = new TestEdit(window.get(), ZString("Edit"), ZString(), true);
  e->SetReadOnly(true);
  EXPECT_FALSE(e->GetKeyboardButton()->IsVisible());
  e->SetReadOnly(false);
  EXPECT_TRUE(e->GetKeyboardButton()->IsVisible());
  delete e;
  // A window that takes its tree down children first leaves the edit without its button.
  e = new TestEdit(window.get(), ZString("Edit"), ZString(), true);
  // The button's destroy event clears the edit's pointer to it. SetReadOnly, which otherwise shows
  // or hides the button, then has to cope with having none, as does the destructor.
  e->DestroyChildren(0);
  EXPECT_EQ(e->GetKeyboardButton(), nullptr);
  e->SetReadOnly(true);
  delete e;
  Make("x");
  EXPECT_EQ(edit->GetKeyboardButton(), nullptr);
  EXPECT_EQ(FindControlById(edit, "Key"), nullptr);
}

TEST_F(Edit, APanelDestroyingItsChildrenTakesTheKeyboardButtonOnce) {
  // DestroyChildren deletes an edit's own children before the edit (ASan: no second delete
  // of the button by the edit's destructor).
  auto* panel = new ZControl(window.get(), ZString("Panel"));
  // The panel owns the edit and deletes it below, so no pointer to it is kept.
  new TestEdit(panel, ZString("Edit"), ZString("x"), true);
  panel->DestroyChildren(0);
  EXPECT_EQ(panel->GetChildCount(), 0);
  delete panel;
}

// A combo whose menu the test answers: the row `choice` chosen (-1: closed without one).
class TestCombo : public ZComboEdit {
public:
  using ZComboEdit::ZComboEdit;
  // Answers in place of the user: it writes the chosen row, or null and -1 for a menu closed
  // without a choice, and then calls OnMenuClosed itself. ProcessEvent thus returns with the
  // choice already applied.
  void OpenMenu(ZComboEditMenu& shown) override {
    ++this->shown;
    rows = shown.RowCount();
    shown.chosenRow = choice >= 0 ? shown.GetRow(choice) : nullptr;
    shown.chosenValue = choice >= 0 ? 0 : -1;
    OnMenuClosed();
  }
  int shown = 0, rows = -1, choice = -1;
};

TEST_F(Edit, AComboTakesItsItemsFromTheDescription) {
  auto* combo = new TestCombo(window.get(), ZString("Rate"), ZString());
  ZXMLNode bare;
  ParseXML(bare, "<comboedit/>");
  combo->LoadAttributes(bare);
  EXPECT_EQ(combo->GetItems().Count(), 0);
  EXPECT_NE(bare.FindSubItem(ZString("items")), nullptr) << "an empty items element is added";
  ZXMLNode full;
  ParseXML(full, "<comboedit readonly=\"1\"><items><item text=\"44100\"/><item text=\"48000\"/></items></comboedit>");
  combo->LoadAttributes(full);
  ASSERT_EQ(combo->GetItems().Count(), 2);
  ZXMLNode broken;
  // The second item has no text. Reading it throws after the first was accepted, and the two rates
  // loaded before must survive, so the new list has to replace the old one only when it is
  // complete.
  ParseXML(broken, "<comboedit><items><item text=\"a\"/><item/></items></comboedit>");
  std::string message;
  try {
    combo->LoadAttributes(broken);
  } catch (const ZException& e) {
    message = Utf8Of(e.GetMessage());
  }
  EXPECT_EQ(message, "Could not find required attribute (text).");
  EXPECT_EQ(combo->GetItems().Count(), 2) << "the rows read before are not applied";

  // Up and Down open the menu; a choice replaces a read-only field's text without a change.
  combo->changeEvent.Subscribe(&counter, &Counter::OnChange);
  // Rows count from 0, so 1 picks "48000". Key 0x28 is Down and 0x26, used below, is Up.
  combo->choice = 1;
  ZInputEvent down;
  down.kind = K::KeyDown;
  down.key = 0x28;
  EXPECT_EQ(combo->ProcessEvent(down), 1);
  EXPECT_EQ(combo->shown, 1);
  EXPECT_EQ(combo->rows, 2);
  EXPECT_EQ(Utf8Of(combo->GetText()), "48000");
  combo->choice = -1;  // Esc
  down.key = 0x26;
  combo->ProcessEvent(down);
  EXPECT_EQ(Utf8Of(combo->GetText()), "48000");
  // Characters go into a writable field only, so the read-only state from the description is
  // lifted before typing.
  combo->SetReadOnly(false);
  ZInputEvent space;
  space.kind = K::Char;
  space.character = u' ';
  combo->ProcessEvent(space);
  // The count of 2 comes from the Down and Up keys before. The blank goes in at cursor 0, since
  // taking over "48000" did not move the cursor.
  EXPECT_EQ(combo->shown, 2) << "Space types, it does not open the menu";
  EXPECT_EQ(Utf8Of(combo->GetText()), " 48000") << "a choice leaves the cursor where it was";
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(counter.changes, 1) << "only the typed space";
}

// Real windows: keys injected as X11 events, the clipboard through the CLIPBOARD selection.
class EditWindow : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    // Leaves the members empty when there is no display; the tests then stop at their own display
    // check before they use them.
    if (ZDisplayRequiredButMissing()) return;
    // The product's style with its fonts, so that typed text shows.
    roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"});
    std::filesystem::create_directories(roots.GlobalRoot() + "/ZStyles");
    std::filesystem::copy_file(SORVELIN_NEON_STYLE, roots.GlobalRoot() + "/ZStyles/Neon.zstyle",
                               std::filesystem::copy_options::overwrite_existing);
    // The fonts, the style file and the factory have to be in place before InitGUI.
    previousFactory_ = ZStyle::SetFactory(&MakeTextured);
    InitGUI();
    ASSERT_TRUE(client.Open());
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 240, 120);
    for (int i = 0; i < 2; ++i) {
      edits[i] = new ZEdit(window.get(), ZString(i == 0 ? "First" : "Second"), ZString(), false);
      edits[i]->SetFlag(kFlagAutomaticSize, false);
      // The edits take y from 10 to 36 and from 44 to 70, so they do not overlap and a test can
      // put another control in the second place.
      edits[i]->pos = ZPoint(10, 10 + 34 * i);
      edits[i]->size = ZPoint(220, 26);
    }
    window->Create();
    window->ShowWindow();
    window->SetFlag(kFlagActivated, true);
    // Waits for the server to map the window before keys are sent to it or pixels are read from
    // it.
    ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Native()); }));
  }
  void TearDown() override {
    // The window goes before the base class takes down the GUI it was created in.
    window.reset();
    ZGUITest::TearDown();
    ZStyle::SetFactory(previousFactory_);
  }
  static ZStyle* MakeTextured() { return new ZTexturedStyle; }
  ZStyle::Factory previousFactory_ = nullptr;
  uint64_t Native() { return Service()->GetNativeHandle(window.get()); }
  // X11 key events carry key codes, so the symbol is first mapped to one; 0 means there is none.
  // Press and release are both sent, as a real key would do.
  void Press(uint32_t keysym, uint32_t state = 0) {
    const uint32_t code = client.MapKeysym(keysym);
    ASSERT_NE(code, 0u) << keysym;
    client.SendKey(Native(), true, code, state);
    client.SendKey(Native(), false, code, state);
  }
  ZX11TestClient client;
  std::unique_ptr<ZTestWindow> window;
  ZEdit* edits[2] = {};
};

TEST_F(EditWindow, TypedKeysReachTheTextAndTheScreen) {
  Z_REQUIRE_DISPLAY();
  edits[0]->SetFocus();
  window->SetFlag(kFlagFullRepaint, true);
  window->PaintTree();
  // The condition is never true, so this handles events until its time is up.
  PumpUntil([] { return false; }, 5);
  for (uint32_t keysym : {0x68u /* h */, 0x69u /* i */, 0xE9u /* eacute */}) Press(keysym);
  // The keys arrive through the X server, so the text fills some time after they are sent. The
  // accented letter is one character of the text but two bytes in the UTF-8 comparison.
  ASSERT_TRUE(PumpUntil([&] { return edits[0]->GetText().Length() == 3; }));
  EXPECT_EQ(Utf8Of(edits[0]->GetText()), "hi\xC3\xA9");
  // Light text pixels where the first edit's text lies.
  const ZPoint at = edits[0]->windowPos;
  // The scan starts 4 pixels in and 2 down, inside the edit's edge. A pixel counts as text when
  // its red, green and blue are all above 200.
  auto lit = [&] {
    for (int32_t x = at.x + 4; x < at.x + 60; ++x)
      for (int32_t y = at.y + 2; y < at.y + 24; ++y) {
        const uint32_t p = client.Pixel(Native(), x, y);
        if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) return true;
      }
    return false;
  };
  // The caret blinks off first, so only the text can light the area.
  edits[0]->caretShown = false;
  edits[0]->Invalidate();
  // Painting and reading are repeated, because drawn pixels may reach the server later than the
  // call returns.
  ASSERT_TRUE(PumpUntil([&] {
    window->UpdateWindowNow();
    return lit();
  }));
  client.SaveScreenshot(Native(), "edit_typed");
}

TEST_F(EditWindow, TheKeyboardButtonShowsItsIconAndOpensTheKeyboardWindow) {
  Z_REQUIRE_DISPLAY();
  // In the second edit's place.
  edits[1]->SetVisible(false);
  auto* edit = new ZEdit(window.get(), ZString("Third"), ZString("Hi"), true);
  edit->SetFlag(kFlagAutomaticSize, false);
  edit->pos = ZPoint(10, 44);
  edit->size = ZPoint(220, 26);
  // The edit was added after the window had been laid out, so the stored minimal size is marked
  // invalid before the new layout.
  window->SetFlag(kFlagMinimalSizeValid, false);
  window->Layout();
  window->SetFlag(kFlagFullRepaint, true);
  window->PaintTree();
  ZButton* button = edit->GetKeyboardButton();
  ASSERT_GT(button->GetWidth(), 10);
  EXPECT_LE(button->windowPos.x + button->GetWidth(), edit->windowPos.x + edit->GetWidth()) << "at the right side";
  // Colours along a row of the window's pixels (one server round trip a pixel).
  auto distinct = [&](uint64_t native, int32_t y, int32_t x0, int32_t x1) {
    std::vector<uint32_t> seen;
    for (int32_t x = x0; x < x1; ++x) {
      const uint32_t p = client.Pixel(native, x, y) & 0xFFFFFF;
      if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
    }
    return seen.size();
  };
  // The icon's light outline on the dark field: bright pixels inside the button, none in
  // the field left of it.
  auto bright = [&](int32_t x0, int32_t x1) {
    // Every second column is read to save round trips. A pixel is bright when its three channels
    // add up to more than 450, an average above 150.
    int32_t count = 0;
    for (int32_t y = button->windowPos.y; y < button->windowPos.y + button->GetHeight(); ++y)
      for (int32_t x = x0; x < x1; x += 2) {
        const uint32_t p = client.Pixel(Native(), x, y);
        count += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 450;
      }
    return count;
  };
  const int32_t bx = button->windowPos.x;
  ASSERT_TRUE(PumpUntil([&] {
    window->UpdateWindowNow();
    return bright(bx, bx + button->GetWidth()) >= 10;
  }));
  // This strip lies in the field between the short text at the left and the button, so brightness
  // here would mean that the icon is drawn outside its button.
  EXPECT_EQ(bright(bx - 60, bx - 30), 0);
  client.SaveScreenshot(Native(), "edit_keyboard_button");

  button->Click(ZPoint(1, 1));
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ZOnScreenKeyboard* keys = edit->GetKeyboardWindow();
  ASSERT_NE(keys, nullptr);
  const uint64_t native = Service()->GetNativeHandle(keys);
  ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(native); }));
  // The first row of letter keys shows key faces, frames and letters.
  ZControl* q = FindButton(keys, "Q");
  ZControl* p = FindButton(keys, "P");
  ASSERT_NE(q, nullptr);
  ASSERT_NE(p, nullptr);
  // A row through the middle of the keys, from the left edge of Q to the right edge of P, crosses
  // faces, frames and letters; hence at least four colours.
  const int32_t row = q->windowPos.y + q->GetHeight() / 2;
  ASSERT_TRUE(PumpUntil([&] {
    keys->UpdateWindowNow();
    return distinct(native, row, q->windowPos.x, p->windowPos.x + p->GetWidth()) >= 4;
  }));
  client.SaveScreenshot(native, "edit_keyboard_window");
  // Deleting the edit also closes its keyboard window while the parent window still exists.
  delete edit;
}

TEST_F(EditWindow, CopyAndPasteGoThroughTheSystemClipboard) {
  Z_REQUIRE_DISPLAY();
  edits[0]->SetText(ZStringOfUtf8("Delay \xC3\xA9 1"));
  edits[0]->SetFocus();
  // Ctrl+A and Ctrl+C as the keys arrive (the modifier read from the event), then Ctrl+V
  // in the other edit: the text travels through the CLIPBOARD selection.
  ZInputEvent key;
  key.kind = ZInputEventKind::KeyDown;
  key.keyState = KeyStateCtrl;
  // Ctrl+A must come first, since there is nothing to copy without a selection.
  for (int32_t code : {'A', 'C'}) {
    key.key = code;
    edits[0]->ProcessEvent(key);
  }
  ASSERT_TRUE(edits[0]->HasSelection());
  key.key = 'V';
  edits[1]->ProcessEvent(key);
  // The accented letter shows that the clipboard carries more than ASCII in both directions.
  EXPECT_EQ(Utf8Of(edits[1]->GetText()), "Delay \xC3\xA9 1");
}


} // namespace
