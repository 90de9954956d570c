/*
 * Drives the value control base through a Probe that answers menus and modal windows itself, then
 * reads back the values, the shown text and the number of change events. The fixture gives each
 * control a fixed size of 100 by 20, which makes the expected bar edges plain arithmetic. Editor
 * tests install a dialog handler that types a scripted text. The Probe doesn't own its values, so
 * where a test deletes both, the control goes first.
 */
#include "library/gui/controls/ZValueControlBase.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEditorWindow.h"
#include "library/gui/controls/ZLabel.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZOrderEditor.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZSelector.h"
#include "library/gui/controls/ZSwitcher.h"
#include "library/gui/controls/ZValueEditor.h"
#include "library/gui/controls/ZXYPad.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "library/gui/templates/ZImageButton.h"
#include "library/gui/templates/ZOrderControl.h"
#include "library/gui/templates/ZTemplateKnob.h"
#include "library/gui/templates/ZTemplateMenu.h"
#include "library/gui/templates/ZTemplateSlider.h"
#include "library/gui/templates/ZTemplateSwitch.h"
#include "library/gui/templates/ZTemplateXYPad.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// A value control whose menus and modal windows are answered by the test.
class Probe : public ZValueControlBase {
public:
  // The counter is subscribed after the base constructor has run, so an event fired during
  // construction isn't counted.
  Probe(ZControl* parent, ZValueBase* v, ZValueBase* m = nullptr)
      : ZValueControlBase(parent, ZString("Probe"), v, false, m, false) {
    changeEvent.Subscribe(&counter, &Counter::OnChange);
  }
  struct Counter : ZEventReceiver {
    void OnChange(const ZControlEventInfo&) { ++changes; }
    int changes = 0;
  };
  // Answers in place of a user: a negative menuChoice acts as a dismissed menu, any other value
  // becomes the chosen row. The titles are recorded in both cases.
  int32_t RunMenu(ZMenu& menu) override {
    ++menus;
    rows.clear();
    // Each row's title: the bold part of its mark-up.
    for (int32_t i = 0; i < menu.RowCount(); ++i) {
      std::string markup = Utf8Of(menu.GetRow(i)->GetMarkup());
      size_t from = markup.find("<b>"), to = markup.find("</b>");
      // A row without both bold marks is recorded as it is; otherwise the 3 skips the opening
      // mark.
      rows.push_back(from == std::string::npos || to == std::string::npos ? markup : markup.substr(from + 3, to - from - 3));
    }
    if (menuChoice < 0) return 2;
    menu.chosenValue = menuChoice;
    return 1;
  }
  int32_t RunModalWindow(ZControl* w) override {
    // The window is destroyed before ShowMenu returns, so afterwards this pointer serves only as a
    // sign that one was shown. A test that wants its contents must look inside onModal.
    shownWindow = w;
    return onModal ? onModal(w) : 2;
  }
  void ShowMenuNonModal(ZMenu&) override { ++nonModal; }
  int Changes() const { return counter.changes; }

  Counter counter;
  int menus = 0;
  int nonModal = 0;
  int32_t menuChoice = -1;
  std::vector<std::string> rows;
  ZControl* shownWindow = nullptr;
  std::function<int32_t(ZControl*)> onModal;
};

class ZValueControlBaseTest : public ZControlPaintTest {
protected:
  Probe* Make(ZValueBase* v, ZValueBase* m = nullptr) {
    auto* p = new Probe(window.get(), v, m);
    // Automatic size is switched off so that the size given here holds when Layout runs.
    p->SetFlag(kFlagAutomaticSize, false);
    p->pos = ZPoint(0, 0);
    p->size = ZPoint(100, 20);
    Layout();
    return p;
  }
  static std::string Text(ZValueControlBase* c) { return Utf8Of(c->GetContent().GetText()); }
};

TEST_F(ZValueControlBaseTest, ValueControlsWithATextDisplayOfferAFreshEmptyTextAsTheirLabelContent) {
  ZTestValue v(0.5, 0, 1), w(0.5, 0, 1);
  ZControl* parent = window.get();
  const ZString id("Control");
  struct Case {
    const char* name;
    ZValueControlBase* control;
  };
  const Case cases[] = {
      {"selector", new ZSelector(parent, id, &v, false, false)},
      {"switcher", new ZSwitcher(parent, id, &v, false, true)},
      {"order editor", new ZOrderEditor(parent, id, &v)},
      {"XY pad", new ZXYPad(parent, id, ZString("X"), &v, ZString("Y"), &w, false, false, 4)},
      {"slider template", new ZTemplateSlider(parent, id, &v)},
      {"knob template", new ZTemplateKnob(parent, id, &v)},
      {"switch template", new ZTemplateSwitch(parent, id, &v)},
      {"menu template", new ZTemplateMenu(parent, id, &v)},
      {"image button", new ZImageButton(parent, id, nullptr, &v)},
      {"order template", new ZOrderControl(parent, id, &v)},
      {"XY pad template", new ZTemplateXYPad(parent, id, &v, &w)},
  };
  for (const Case& c : cases) {
    // Both contents are alive at once, so different addresses prove that they are two objects;
    // comparing with one already freed would prove nothing.
    ZContentRef a = c.control->GetDefaultLabelContent(), b = c.control->GetDefaultLabelContent();
    ASSERT_FALSE(a.IsNull()) << c.name;
    EXPECT_TRUE(a.GetText().IsEmpty()) << c.name;
    EXPECT_EQ(a.GetTextFlags(), 24) << c.name;
    EXPECT_NE(a.Get(), b.Get()) << c.name << ": a new content each time";
    // Changing the first content must not show in the next one, as it would if the control handed
    // out a stored one.
    a.MakePrivate()->SetText(ZString("changed"));
    EXPECT_TRUE(c.control->GetDefaultLabelContent().GetText().IsEmpty()) << c.name;
  }
}

TEST_F(ZValueControlBaseTest, ARangeBelowItsValueIsSwappedOnceUnlessTheOrderIsKept) {
  ZTestValue low(0.2, 0, 1), high(0.8, 0, 1);
  Probe* c = Make(&low, &high);
  int before = c->Changes();
  // Written behind the control's back, so the swap has to come from the next UpdateText: 0.2 and
  // 0.1 change places and one event is fired.
  high.Write(0.1);
  c->UpdateText();
  EXPECT_EQ(c->Changes(), before + 1);
  EXPECT_EQ(Text(c), "0.10 .. 0.20");
  EXPECT_DOUBLE_EQ(low.x, 0.1);
  EXPECT_DOUBLE_EQ(high.x, 0.2);
  c->UpdateText();  // in order now: no second event
  EXPECT_EQ(c->Changes(), before + 1);
  // With this flag the pair stays as written, 0.10 above 0.05, and no event is fired.
  c->flags |= ZValueControlBase::kKeepRangeOrder;
  high.Write(0.05);
  c->UpdateText();
  EXPECT_EQ(Text(c), "0.10 .. 0.05");
  EXPECT_EQ(c->Changes(), before + 1);
}

TEST_F(ZValueControlBaseTest, TheBarSpansFromTheOriginToThePosition) {
  ZTestValue v(0.75, 0, 1);
  v.origin = 0.25;
  Probe* c = Make(&v);
  ASSERT_EQ(c->clientRect.left, 0);
  ASSERT_EQ(c->clientRect.right, 99);
  // The right edge 99 is inclusive, so the width is 100: 0.25 and 0.75 give 25 and 75.
  ZRect bar = c->GetBarRect();
  EXPECT_EQ(bar.left, 25);
  EXPECT_EQ(bar.right, 75);
  // Below the origin the two ends are ordered.
  v.Write(0.1);
  bar = c->GetBarRect();
  EXPECT_EQ(bar.left, 10);
  EXPECT_EQ(bar.right, 25);
  // Vertical: from the bottom up.
  c->flags = uint8_t(c->flags & ~ZValueControlBase::kHorizontalBar);
  v.origin = 0;
  v.Write(0.5);
  bar = c->GetBarRect();
  EXPECT_EQ(bar.bottom, 20);
  EXPECT_EQ(bar.top, 10);
  // Minimum equal to maximum: position 0 and an empty bar.
  ZTestValue flat(3, 3, 3);
  Probe* f = Make(&flat);
  EXPECT_EQ(flat.GetNormalized(), 0);
  ZRect none = f->GetBarRect();
  EXPECT_EQ(none.right, none.left);
}

TEST_F(ZValueControlBaseTest, ThePaintedBarFillsOnlyItsSpan) {
  ZTestValue v(0.5, 0, 1);
  Probe* c = Make(&v);
  c->barVisible = 1;
  ZBitmap& shot = Render("value_bar");
  // The bar fills columns 0 to 49, so x = 20 lies in it and x = 80 doesn't. The mask drops the top
  // byte and leaves the lower three to compare.
  uint32_t inside = *shot.PixelAt(20, 2) & 0xFFFFFFu, outside = *shot.PixelAt(80, 2) & 0xFFFFFFu;
  EXPECT_NE(inside, outside);
}

TEST_F(ZValueControlBaseTest, TheRightReleaseResetsOrOpensTheResetMenu) {
  struct Case {
    uint8_t keys;
    bool menu;
  };
  // Only Ctrl on its own skips the menu; Ctrl with Shift is there to show that the modifiers are
  // compared exactly.
  const Case cases[] = {{0, true}, {KeyStateCtrl, false}, {KeyStateCtrl | KeyStateShift, true}, {KeyStateAlt, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.keys));
    ZTestValue v(0.9, 0, 1);
    v.def = 0.3;
    Probe* c = Make(&v);
    ZInputEvent e;
    e.kind = K::MouseRightUp;
    e.keyState = k.keys;
    // menuChoice is still -1, so an opened menu counts as dismissed: the result is false and the
    // value stays at 0.9.
    bool changed = c->ResetToDefault(&e);
    EXPECT_EQ(c->menus, k.menu ? 1 : 0);
    EXPECT_EQ(changed, !k.menu);
    EXPECT_DOUBLE_EQ(v.x, k.menu ? 0.9 : 0.3);
    // v ends with this round of the loop, so the control that points to it has to go first.
    delete c;
  }
}

TEST_F(ZValueControlBaseTest, TheResetMenuHasHelpOnlyWithHelpText) {
  ZTestValue v(0.9, 0, 1);
  v.def = 0.3;
  Probe* c = Make(&v);
  c->ShowResetMenu();
  EXPECT_EQ(c->rows, (std::vector<std::string>{"Default value"}));
  c->helpText = ZString("Gain of the left channel.");
  // The call before was dismissed and only recorded its rows; this choice takes the default row
  // and brings the value to 0.3.
  c->menuChoice = 1;
  EXPECT_TRUE(c->ShowResetMenu());
  EXPECT_EQ(c->rows, (std::vector<std::string>{"Default value", "Help"}));
  EXPECT_DOUBLE_EQ(v.x, 0.3);
}

TEST_F(ZValueControlBaseTest, ATapHandsTheElapsedSecondsToTheValueOnce) {
  ZTestValue v(0.0, 0, 10);
  Probe* c = Make(&v);
  // Ending without a tap running changes nothing.
  c->TapTempo(false, false);
  EXPECT_TRUE(v.tapSeconds.empty());
  EXPECT_EQ(c->Changes(), 0);
  c->TapTempo(true, false);
  // The clock counts milliseconds, so 500 must reach the value as 0.5 seconds.
  clock->Advance(500);
  c->TapTempo(false, false);
  EXPECT_EQ(v.tapSeconds, std::vector<double>{0.5});
  EXPECT_EQ(c->Changes(), 1);
  // The first end has used up the start, so this second one must neither reach the value nor fire
  // an event.
  c->TapTempo(false, false);
  EXPECT_EQ(v.tapSeconds.size(), 1u);
  EXPECT_EQ(c->Changes(), 1);
  // The start is shared by the whole process, so one left running would leak into later tests.
  EXPECT_EQ(ZValueControlBase::TapStart(), 0);
}

TEST_F(ZValueControlBaseTest, CyclingWrapsAtBothEndsAndSkipsValuesWithoutOptions) {
  ZTestValue mode({"A", "B", "C", "D"}, 3);
  Probe* c = Make(&mode);
  // From the last index, 3, one step forward wraps to 0, and one step back returns to 3.
  c->CycleOption(1);
  EXPECT_EQ(mode.x, 0);
  c->CycleOption(-1);
  EXPECT_EQ(mode.x, 3);
  EXPECT_EQ(c->Changes(), 2);
  // Marked as having options but holding none: nothing, no event.
  ZTestValue* empty = ZTestValue::Discrete(0);
  Probe* e = Make(empty);
  // With no options the wrapping would divide by zero, so CycleOption must return before it gets
  // there.
  e->CycleOption(1);
  EXPECT_EQ(e->Changes(), 0);
  // A plain value does not cycle.
  ZTestValue plain(0.5, 0, 1);
  Probe* p = Make(&plain);
  p->CycleOption(1);
  EXPECT_EQ(plain.x, 0.5);
  delete e;
  delete empty;
}

TEST_F(ZValueControlBaseTest, StepsAndPositionsFireEvenWithoutAChange) {
  ZTestValue flat(1, 1, 1);
  Probe* c = Make(&flat);
  // The range is a single point, so neither call can move the value, yet each fires; the zero step
  // below doesn't.
  c->SetNormalizedClamped(1, false);
  c->SetNormalizedClamped(0, false);
  EXPECT_EQ(c->Changes(), 2);
  c->StepBy(0, false);
  EXPECT_EQ(c->Changes(), 2);
  ZTestValue v(0.5, 0, 1);
  Probe* d = Make(&v);
  d->SetNormalizedClamped(7.0, false);
  EXPECT_DOUBLE_EQ(v.x, 1.0);
  // NaN needs its own case, since clamping alone would let it through.
  d->SetNormalizedClamped(std::nan(""), false);
  EXPECT_DOUBLE_EQ(v.x, 0.0);
}

TEST_F(ZValueControlBaseTest, SavedStatesKeepValuesAndASelectedIndexWins) {
  ZTestValue v(0.25, 0, 1), m(0.75, 0, 1);
  Probe* c = Make(&v, &m);
  ZXMLNode state("state");
  EXPECT_TRUE(c->SaveState(state));
  v.Write(0.5);
  m.Write(0.9);
  c->LoadState(state);
  EXPECT_DOUBLE_EQ(v.x, 0.25);
  EXPECT_DOUBLE_EQ(m.x, 0.75);
  // "selected" sets the option and ignores "Value"; out of range it keeps the value.
  ZTestValue mode({"A", "B", "C"}, 0);
  Probe* o = Make(&mode);
  struct Case {
    const char* xml;
    double expected;
  };
  // The cases share one value, so their order counts: the first sets 2, and the next two keep it
  // because 9 and -1 are outside three options. The text x reads as 0, and the last case has no
  // "selected", so its Value child is used.
  const Case cases[] = {{"<s selected=\"2\"><Value value=\"1\"/></s>", 2},
                        {"<s selected=\"9\"/>", 2},
                        {"<s selected=\"-1\"/>", 2},
                        {"<s selected=\"x\"/>", 0},
                        {"<s><Value value=\"1\"/></s>", 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.xml);
    ZXMLNode node("s");
    ZParseXML(node, k.xml);
    o->LoadState(node);
    EXPECT_EQ(mode.x, k.expected);
  }
  // Without the node's values the defaults come back.
  mode.def = 1;
  o->LoadDefaultState();
  EXPECT_EQ(mode.x, 1);
}

// --- Option menu ---

ZTestValue* Options(const std::vector<std::string>& texts, int32_t index = 0) { return new ZTestValue(texts, index); }

// Numbered("Saw", 3) gives "Saw 0", "Saw 1" and "Saw 2", which share one first word.
std::vector<std::string> Numbered(const char* word, int n, int from = 0) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back(std::string(word) + " " + std::to_string(from + i));
  return v;
}

TEST_F(ZValueControlBaseTest, TheOptionMenuIsAPopupUnlessGroupingIsAllowedAndFound) {
  struct Case {
    std::vector<std::string> texts;
    bool groupingFlag;
    bool grouped;
  };
  std::vector<std::string> alike = Numbered("Saw", 5);
  std::vector<std::string> twenty = Numbered("Type", 15);
  for (size_t i = 0; i < 15; ++i) twenty[i] = "T" + std::to_string(i);  // all first words differ
  std::vector<std::string> withRun = twenty;
  withRun.insert(withRun.begin() + 3, alike.begin(), alike.end());  // 20 with a run of five
  // Cuts one option off the end: the run of five is still there, but 19 options are too few for
  // grouping.
  std::vector<std::string> nineteen(withRun.begin(), withRun.begin() + 19);
  std::vector<std::string> shortRun = twenty;
  std::vector<std::string> four = Numbered("Saw", 4);
  shortRun.insert(shortRun.begin() + 3, four.begin(), four.end());
  // 15 + 4 + 1 again makes 20 options, but the longest run is four, so only the run length keeps
  // this case from grouping.
  shortRun.push_back("Pulse");
  // The last two cases use the separator: it groups even two options, but not while the flag is
  // off.
  const Case cases[] = {
      {nineteen, true, false}, {withRun, true, true},      {withRun, false, false},
      {shortRun, true, false}, {{"Osc # Saw", "Osc # Square"}, true, true}, {{"Osc # Saw"}, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.texts.size() << " options, flag " << k.groupingFlag);
    ZTestValue* v = Options(k.texts);
    Probe* c = Make(v);
    c->flags = uint8_t(k.groupingFlag ? c->flags | ZValueControlBase::kGroupedMenu : c->flags & ~ZValueControlBase::kGroupedMenu);
    c->ShowMenu();
    EXPECT_EQ(c->nonModal, k.grouped ? 0 : 1);
    EXPECT_EQ(c->shownWindow != nullptr, k.grouped);
    delete c;
    delete v;
  }
}

TEST_F(ZValueControlBaseTest, GroupedWindowsShowOneColumnPerGroupAndApplyTheResult) {
  ZTestValue* v = Options({"Osc # Saw", "Osc # Square", "Noise # White"});
  Probe* c = Make(v);
  std::vector<std::string> captions, buttons;
  c->onModal = [&](ZControl* w) {
    // The window's name is the control's id with Menu added.
    EXPECT_TRUE(w->id == "ProbeMenu");
    for (ZControl* column : w->children) {
      for (ZControl* item : column->children) {
        // The button is tested first, as it may also pass as a text control and would then be
        // taken for a caption.
        if (auto* b = dynamic_cast<ZButton*>(item))
          buttons.push_back(Utf8Of(b->GetContent().GetText()) + "=" + std::to_string(b->modalValue));
        else if (auto* t = dynamic_cast<ZTextControl*>(item))
          captions.push_back(Utf8Of(t->GetContent().GetText()));
      }
    }
    // 100 plus index 2. The numbers run through all groups, so White is 102 although it is the
    // first in its column.
    return 102;
  };
  c->ShowMenu();
  EXPECT_EQ(captions, (std::vector<std::string>{"Osc", "Noise"}));
  EXPECT_EQ(buttons, (std::vector<std::string>{"Saw=100", "Square=101", "White=102"}));
  EXPECT_EQ(v->x, 2);
  EXPECT_EQ(c->Changes(), 1);
  delete c;
  delete v;
}

TEST_F(ZValueControlBaseTest, LongPopupMenusGetColumnsAndTheCurrentRowIsHighlighted) {
  struct Case {
    int rows;
    int32_t columns;
  };
  for (const Case& k : {Case{32, 1}, Case{64, 2}, Case{100, 3}}) {
    ZTestValue* v = Options(Numbered("Row", k.rows), 1);
    Probe* c = Make(v);
    c->flags = uint8_t(c->flags & ~ZValueControlBase::kGroupedMenu);  // every first word is "Row"
    c->ShowMenu();
    ASSERT_NE(c->optionsMenu, nullptr);
    EXPECT_EQ(c->optionsMenu->RowCount(), k.rows);
    EXPECT_EQ(c->optionsMenu->columnCount, k.columns) << k.rows;
    EXPECT_EQ(c->optionsMenu->GetRow(1)->content->FontIndex, 1);
    EXPECT_EQ(c->optionsMenu->GetRow(1)->content->TextColorIndex, 2);
    EXPECT_NE(c->optionsMenu->GetRow(0)->content->FontIndex, 1);
    delete c;
    delete v;
  }
}

TEST_F(ZValueControlBaseTest, ChoosingTheCurrentOptionAgainStillFires) {
  ZTestValue* v = Options({"A", "B", "C"}, 1);
  Probe* c = Make(v);
  c->ShowMenu();
  ASSERT_NE(c->optionsMenu, nullptr);
  // Marked, as the allocator may give the replacement the first menu's address.
  c->optionsMenu->id = ZString("first");
  c->ShowMenu();  // a second menu replaces the first
  ASSERT_NE(c->optionsMenu, nullptr);
  EXPECT_FALSE(c->optionsMenu->id == ZString("first"));
  // Row 1 is already the current option. The row's event may still be queued after the choice, so
  // the queue has to run before the checks.
  c->optionsMenu->Select(1, false);
  c->optionsMenu->ChooseCurrentRow();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(v->x, 1);
  EXPECT_EQ(c->Changes(), 1);
  delete c;
  delete v;
}

TEST_F(ZValueControlBaseTest, GridMenusBreakRowsEveryColumnsOptions) {
  ZTestValue* v = Options({"1", "2", "3", "4", "", "6", "7"});
  v->columns = 3;
  Probe* c = Make(v);
  std::vector<int> perRow;
  c->onModal = [&](ZControl* w) {
    for (ZControl* row : w->children) perRow.push_back(int(row->children.Count()));
    // 106 picks index 6, which stays the right number although the empty option before it has no
    // button.
    return 106;
  };
  c->ShowMenu();
  // Option 5 is empty: no button, but it still counts towards the breaks.
  EXPECT_EQ(perRow, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(v->x, 6);
  ZTestValue* seven = Options({"1", "2", "3", "4", "5", "6", "7"});
  seven->columns = 3;
  Probe* d = Make(seven);
  perRow.clear();
  d->onModal = [&](ZControl* w) {
    for (ZControl* row : w->children) perRow.push_back(int(row->children.Count()));
    return 2;  // dismissed
  };
  d->ShowMenu();
  EXPECT_EQ(perRow, (std::vector<int>{3, 3, 1}));
  EXPECT_EQ(seven->x, 0);
  EXPECT_EQ(d->Changes(), 0);
  for (Probe* p : {c, d}) delete p;
  delete v;
  delete seven;
}

// --- Type-in editor ---

// Answers every edit window with a scripted text, recording its name and prompt.
class TypeIn : public ZDialogHandler {
public:
  // A result of 1 accepts the editor's text and 2 cancels. The name, prompt and first text are
  // recorded before the answer is looked at, so cancelled editors leave their traces too.
  int32_t RunDialog(ZControl* dialog) override {
    auto* editor = dynamic_cast<ZValueEditor*>(dialog);
    if (!editor) return 2;
    names.push_back(Utf8Of(editor->id));
    prompts.push_back(Utf8Of(editor->prompt));
    initial.push_back(Utf8Of(editor->text));
    if (editor->GetText() != editor->text) return 2;  // the edit shows the initial text
    if (!answer) return 2;
    editor->SetText(ZStringOfUtf8(answer));  // typed into the edit
    return 1;
  }
  const char* answer = nullptr;
  std::vector<std::string> names, prompts, initial;
};

class ZValueEditorTest : public ZValueControlBaseTest {
protected:
  void SetUp() override {
    ZValueControlBaseTest::SetUp();
    // Installed after the base is ready and put back before the base is taken down. The handler is
    // a member of the fixture and mustn't stay installed beyond it.
    previous = ZDialogHandler::Install(&handler);
  }
  void TearDown() override {
    ZDialogHandler::Install(previous);
    ZValueControlBaseTest::TearDown();
  }
  TypeIn handler;
  ZDialogHandler* previous = nullptr;
};

TEST_F(ZValueEditorTest, ThePromptNamesTheLabelAndTheWindowIsTheValueEditor) {
  ZTestValue v(0.5, 0, 1);
  Probe* c = Make(&v);
  // No answer is set, so each editor is cancelled and only its prompt, name and first text count.
  // There is no label yet, so this prompt has no prefix.
  c->EditValueAsText(false);
  auto* label = new ZLabel(window.get(), "GainLabel", ZString("Gain"));
  c->attachedLabel = label;
  c->EditValueAsText(false);
  ZTestValue m(0.8, 0, 1);
  Probe* r = Make(&v, &m);
  r->EditValueAsText(true);
  EXPECT_EQ(handler.prompts,
            (std::vector<std::string>{"Enter new value", "Gain : Enter new value", "Enter new maximum value"}));
  EXPECT_EQ(handler.names, (std::vector<std::string>{"ValueByText", "ValueByText", "EditDialog"}));
  EXPECT_EQ(handler.initial, (std::vector<std::string>{"0.50", "0.50", "0.80"}));
  // attachedLabel is a plain pointer set by hand, so it is taken back before the window's children
  // are destroyed.
  c->attachedLabel = nullptr;
}

TEST_F(ZValueEditorTest, ASecondEditorReplacesTheFirst) {
  ZTestValue v(0.5, 0, 1);
  Probe* c = Make(&v);
  c->EditValueAsText(false);
  ZValueEditor* first = c->typeInDialog;
  ASSERT_NE(first, nullptr);
  bool firstDestroyed = false;
  struct Watch : ZEventReceiver {
    void OnDestroy(const ZControlEventInfo&) { *flag = true; }
    bool* flag;
  } watch;
  watch.flag = &firstDestroyed;
  // The destroy event proves the deletion; comparing addresses couldn't, as the new editor may get
  // the old one's memory.
  first->destroyEvent.Subscribe(&watch, &Watch::OnDestroy);
  c->EditValueAsText(false);
  EXPECT_TRUE(firstDestroyed);
  EXPECT_NE(c->typeInDialog, nullptr);
}

TEST_F(ZValueEditorTest, TypedTextsAreClampedOrLeaveTheValue) {
  struct Case {
    const char* typed;
    double expected;
    int changes;
  };
  std::string huge(10000, '7');
  // An empty or unreadable text keeps 0.5 but still fires once. 1e400 is beyond what a double
  // holds and ends at the maximum, as do the 10000 digits, while nan ends at 0.
  const Case cases[] = {{"0.25", 0.25, 1}, {"7", 1.0, 1},        {"-3", 0.0, 1}, {"", 0.5, 1},
                        {"abc", 0.5, 1},   {"1e400", 1.0, 1},    {"nan", 0.0, 1}, {huge.c_str(), 1.0, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.typed).substr(0, 12));
    ZTestValue v(0.5, 0, 1);
    Probe* c = Make(&v);
    handler.answer = k.typed;
    c->EditValueAsText(false);
    EXPECT_DOUBLE_EQ(v.x, k.expected);
    EXPECT_EQ(c->Changes(), k.changes);
    delete c;
  }
  // Cancelled: nothing applied, no event.
  ZTestValue v(0.5, 0, 1);
  Probe* c = Make(&v);
  // Null cancels the editor, unlike the empty text above, which is accepted and fires.
  handler.answer = nullptr;
  c->EditValueAsText(false);
  EXPECT_DOUBLE_EQ(v.x, 0.5);
  EXPECT_EQ(c->Changes(), 0);
}

} // namespace
