#include "library/gui/controls/ZEdit.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// Every character 10 pixels wide ('*' 5), a clipboard in memory.
class TestEdit : public ZEdit {
public:
  using ZEdit::ZEdit;
  int32_t CharAdvance(char16_t c) override { return c == 10 ? 0 : c == u'*' ? 5 : 10; }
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

class Errors final : public ZDialogHandler {
public:
  Errors() : previous_(Install(this)) {}
  ~Errors() override { Install(previous_); }
  void ShowError(ZControl*, const ZString& message, const ZString&) override { shown.push_back(Utf8Of(message)); }
  std::vector<std::string> shown;

private:
  ZDialogHandler* previous_;
};

class Edit : public ZHeadlessWindowTest {
protected:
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
  int32_t Mouse(int32_t kind, int32_t x, int32_t y = 5) {
    ZInputEvent e;
    e.kind = kind;
    e.x = x + edit->windowPos.x;
    e.y = y + edit->windowPos.y;
    return edit->ProcessEvent(e);
  }
  std::string Text() const { return Utf8Of(edit->GetText()); }
  int32_t Changes() {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    return counter.changes;
  }
  std::vector<std::pair<int32_t, int32_t>> Lines() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const ZEdit::Line& l : edit->lines) out.push_back({l.start, l.length});
    return out;
  }
  struct Counter : ZEventReceiver {
    void OnChange(const ZControlEventInfo&) { ++changes; }
    int changes = 0;
  } counter;
  TestEdit* edit = nullptr;
};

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
  for (const auto& [key, to] : {std::pair{0x25, 2}, std::pair{0x27, 5}}) {
    edit->SetCursorPos(5);
    edit->SetSelection(2, 5);
    Key(key);
    EXPECT_EQ(edit->GetCursorPos(), to);
    EXPECT_FALSE(edit->HasSelection());
  }
  edit->SetCursorPos(1);
  Key(0x27, KeyStateShift);
  Key(0x27, KeyStateShift);
  int32_t first = 0, last = 0;
  ASSERT_TRUE(edit->GetSelection(first, last));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
}

TEST_F(Edit, ADoubleClickSelectsTheWordWithAccentedLetters) {
  Make("café-2");
  Mouse(K::MouseLeftDoubleClick, 15);
  int32_t first = 0, last = 0;
  ASSERT_TRUE(edit->GetSelection(first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3) << "the hyphen ends the word";
  EXPECT_EQ(edit->GetCursorPos(), 1) << "the caret stays where the click was";
}

TEST_F(Edit, BackspaceAtTheStartStillPostsAChange) {
  Make("abc");
  EXPECT_EQ(Key(8), 1);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Changes(), 1);
}

TEST_F(Edit, AReadOnlyEditPassesEditingKeysOnAndSwallowsCharacters) {
  Make("abc");
  edit->SetReadOnly(true);
  ZControl plain(window.get(), ZString("Plain"));
  for (int32_t key : {13, 9, 8}) {
    ZInputEvent e;
    e.kind = K::KeyDown;
    e.key = key;
    EXPECT_EQ(Key(key), plain.ProcessEvent(e)) << key << " goes to the base handler";
  }
  EXPECT_EQ(Type(u'x'), 1);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Changes(), 0);
  edit->SetSelection(0, 3);
  Key('C', KeyStateCtrl);
  EXPECT_EQ(Utf8Of(edit->clipboard), "abc") << "copy still works";
}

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
  edit->SetSelection(1, 3);
  edit->SetCursorPos(3);
  Key('V', KeyStateCtrl);
  EXPECT_EQ(Text(), "aXYd") << "the freed length and no more";
  EXPECT_EQ(Changes(), 1);
}

TEST_F(Edit, FiltersApplyToEveryInsertion) {
  Make("12");
  ZXMLNode node;
  ParseXML(node, "<edit filter=\"INT\"/>");
  edit->LoadAttributes(node);
  EXPECT_EQ(edit->GetFilter(), &ZEdit::IntegerCharacters());
  edit->SetCursorPos(1);
  Type(u'a');
  Type(u'-');
  EXPECT_EQ(Text(), "1-2") << "'-' anywhere";
  Key(9, KeyStateCtrl);
  EXPECT_EQ(Text(), "1-2") << "no tab in an integer field";
  edit->clipboard = ZString("4x5");
  Key('V', KeyStateCtrl);
  EXPECT_EQ(Text(), "1-452");
  ZXMLNode other;
  ParseXML(other, "<edit filter=\"integer\"/>");
  edit->LoadAttributes(other);
  EXPECT_EQ(edit->GetFilter(), &ZEdit::AllCharacters());
}

TEST_F(Edit, PastedLineBreaksBecomeBlanksOnASingleLine) {
  for (bool multi : {false, true}) {
    Make("", multi);
    edit->clipboard = ZString("a\r\nb");
    Key('V', KeyStateCtrl);
    EXPECT_EQ(Text(), multi ? "a\r\nb" : "a  b");
    delete edit;
  }
}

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
    if (!c.wrap) edit->options &= uint8_t(~ZEdit::kWrapLines);
    edit->RebuildLines();
    EXPECT_EQ(Lines(), c.lines) << c.text << " at " << c.width;
    delete edit;
  }
}

TEST_F(Edit, ClicksLandBeforeTheCharacterTheyHit) {
  Make("abcdef");
  const struct {
    int32_t x, index;
  } cases[] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {59, 5}, {300, 6}};
  for (const auto& c : cases) EXPECT_EQ(edit->HitTest(c.x, 5), c.index) << c.x;
  edit->maskChar = u'*';
  EXPECT_EQ(Utf8Of(edit->GetDisplayText()), "******");
  EXPECT_EQ(edit->HitTest(12, 5), 2) << "the masked characters are measured";
  edit->options |= ZEdit::kCenterText;
  edit->SetCursorPos(4);
  EXPECT_EQ(edit->HitTest(0, 5), 4) << "centred text keeps the cursor";
}

TEST_F(Edit, SetTextTakesATextThatDiffersOnlyInAccents) {
  Make("cafe");
  edit->SetCursorPos(4);
  edit->SetText(ZStringOfUtf8("café"));
  EXPECT_EQ(Text(), "café");
  edit->SetText(ZString("ca"));
  EXPECT_EQ(edit->GetCursorPos(), 2);
  EXPECT_EQ(Changes(), 0) << "not a user edit";
}

TEST_F(Edit, SelectAllThenBackspaceClearsTheText) {
  Make("hello");
  Key('A', KeyStateCtrl);
  Key(8);
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Changes(), 1);
  ZXMLNode state;
  edit->SetText(ZString("kept"));
  edit->SaveState(state);
  edit->SetText(ZString("other"));
  edit->LoadState(state);
  EXPECT_EQ(Text(), "kept");
}

} // namespace
