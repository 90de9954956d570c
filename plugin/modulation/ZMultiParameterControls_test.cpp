#include "plugin/modulation/ZMultiParameter.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZControl.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZUndoHistory.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "plugin/modulation/ZMultiParameterOrderLinks.h"
#include "plugin/modulation/ZOrderEditorTarget.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The destructor calls DestroyParameters itself because `target` is a member of this class: it is
// still alive in this destructor's body, but gone by the time the base destructor runs.
class Macros : public ZAudioPlugin {
public:
  explicit Macros(int32_t count = 3) : ZAudioPlugin(ZString("Macros")) { SetMultiparameterCount(count); }
  ~Macros() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    // Registers the target under the id "T0", the same id the randomizing test passes to AddLink.
    target.Init(this, ZString("T0"), ZString(), ZString());
  }
  // Has to be called on the finished object: during the base constructor a virtual call would not
  // yet reach the overrides of this class.
  void Ready() {
    PrepareParameters();
    SetSampleRate(48000.0);
    Setup();
  }
  // Counts requests instead of laying anything out, so a test can tell one relayout per update
  // from one per control.
  void RelayoutEditor() override { ++relayouts; }
  ZMultiParameter& M(int32_t i) { return *GetMultiParameter(i); }
  ZParameterNumber target;
  int relayouts = 0;
};

// `value` points at this object's own `index`, so what the multiparameter writes through it can be
// read here, and a test can play the user by setting `index`. The starting -1 is no valid position
// and therefore marks "never written". A copy would still point at the original's index.
class RecordingSelector : public ZMultiParameterSelector {
public:
  RecordingSelector() { value = &index; }
  void Update() override { ++updates; }
  int32_t index = -1;
  int updates = 0;
};

struct Item : ZMultiParameterSelectorItem {};

struct ChangeCounter : ZEventReceiver {
  void OnEdit(const ZParameterEvent&) { ++edits; }
  int edits = 0;
};

class ZMultiParameterControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    root.SetFlag(kFlagRootPlaceholder, true);
    plugin.Ready();
  }
  // Drains the queue while plug-in, controls and selector still exist, since the fixture's members
  // are destroyed after TearDown.
  void TearDown() override { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
  // `n` controls of multiparameter `m`, shown and enabled.
  void Controls(ZMultiParameter& m, int n) {
    for (int i = 0; i < n; ++i) {
      controls.push_back(std::make_unique<ZControl>(&root, ZString("C")));
      controls.back()->SetVisible(true);
      // The multiparameter is handed a raw pointer; ownership stays with the fixture's `controls`.
      m.EditorControls.Append(controls.back().get());
    }
  }
  void Selector(ZMultiParameter& m, int items) {
    m.SelectorControl = &selector;
    // Unlike the selector itself, the items are owned by the multiparameter. They carry no content
    // here; the tests vary just their number.
    for (int i = 0; i < items; ++i) m.SelectorItems.push_back(std::make_unique<Item>());
  }

  // Declaration order matters: members are destroyed in reverse, so the controls go before the
  // plug-in, and both go before the root that is the controls' parent.
  ZControl root{nullptr, ZString()};
  Macros plugin;
  std::vector<std::unique_ptr<ZControl>> controls;
  RecordingSelector selector;
};

TEST_F(ZMultiParameterControlsTest, APressTriggersOrToggles) {
  ZMultiParameter& m = plugin.M(0);
  m.Mode = ZMultiParameter::kTrigger;
  m.SwitchTime.Value().Set(0.1);
  m.OnButtonPress();
  EXPECT_EQ(m.Value.Value().Get(), 1.0);
  EXPECT_TRUE(m.TransitionRunning.load());
  EXPECT_EQ(m.TransitionDirection.load(), 1.0);
  // A second press in trigger mode leaves the value at 1, where switch mode would toggle it back
  // to 0.
  m.OnButtonPress();
  EXPECT_EQ(m.Value.Value().Get(), 1.0);
  m.Mode = ZMultiParameter::kSwitch;
  // The toggle splits at 0.5, inclusive: 0.5 counts as on and goes to 0 with direction -1, while
  // 0.49 counts as off and goes to 1 with direction 1.
  const struct {
    double before, after, direction;
  } cases[] = {{0.0, 1.0, 1.0}, {1.0, 0.0, -1.0}, {0.5, 0.0, -1.0}, {0.49, 1.0, 1.0}};
  for (const auto& c : cases) {
    // Each case sets its own starting value, because the previous press left its result behind.
    m.Value.Write(c.before);
    m.OnButtonPress();
    EXPECT_EQ(m.Value.Value().Get(), c.after) << c.before;
    EXPECT_EQ(m.TransitionDirection.load(), c.direction) << c.before;
  }
}

TEST_F(ZMultiParameterControlsTest, ARandomizingTriggerWithoutSwitchTimeFiresOneEdgeAtOnce) {
  ZMultiParameter& m = plugin.M(0);
  ZTargetParameter& link = m.AddLink(ZString("T0"));
  // The link spans the full 0 to 1 range, which leaves the random draw room to move the target.
  link.Value.SetNormalizedQuiet(0.0);
  link.MaxValue.SetNormalizedQuiet(1.0);
  m.Mode = ZMultiParameter::kTrigger;
  m.Randomizer = true;
  m.SwitchTime.Value().Set(0.0);
  ChangeCounter counter;
  m.Value.EditEvent().Subscribe(&counter, &ChangeCounter::OnEdit);
  const int32_t stepsBefore = plugin.GetUndoHistory().Count();
  const double before = plugin.target.GetAutomationValue();
  m.OnButtonPress();
  EXPECT_NE(plugin.target.GetAutomationValue(), before) << "the rising edge draws new target values";
  // Value and transition position are back at 0 when the call returns: the whole trigger has run
  // inside OnButtonPress, with no transition left pending.
  EXPECT_EQ(m.Value.Value().Get(), 0.0);
  EXPECT_EQ(m.TransitionPosition.load(), 0.0);
  // The press adds exactly one undo step, and the suppress counter returns to 0; a counter left
  // above that would show an unbalanced suppression.
  EXPECT_EQ(plugin.GetUndoHistory().Count(), stepsBefore + 1);
  EXPECT_EQ(plugin.UndoSuppressCounter().load(), 0);
  // The brief edge is not reported as an edit of Value, although the target did move.
  EXPECT_EQ(counter.edits, 0);
  // With a switch time the same press takes the normal path.
  m.SwitchTime.Value().Set(0.1);
  m.OnButtonPress();
  EXPECT_EQ(m.Value.Value().Get(), 1.0);
  EXPECT_EQ(counter.edits, 1);
}

TEST_F(ZMultiParameterControlsTest, AdvancedControlsAreDisabledAndHiddenOutsideTheAdvancedView) {
  ZMultiParameter& m = plugin.M(0);
  Controls(m, 2);
  m.GUIAdvanced = true;
  m.UpdateControls();
  for (auto& c : controls) {
    EXPECT_FALSE(c->HasFlag(kFlagEnabled));
    EXPECT_FALSE(c->IsVisible());
  }
  // Two controls were hidden, yet one relayout was requested: the request belongs to the update,
  // not to each control.
  EXPECT_EQ(plugin.relayouts, 1);
  plugin.SetAdvancedView(true);
  m.UpdateControls();
  for (auto& c : controls) {
    EXPECT_TRUE(c->HasFlag(kFlagEnabled));
    EXPECT_TRUE(c->IsVisible());
  }
  // A repeated update finds the controls already visible, so the count stays at 2, one for hiding
  // and one for showing.
  m.UpdateControls();
  EXPECT_EQ(plugin.relayouts, 2) << "no visibility change, no relayout";
}

TEST_F(ZMultiParameterControlsTest, AGroupSwitchEnablesFromItsMiddleOnItsSteps) {
  ZMultiParameter& m = plugin.M(0);
  ZMultiParameter& group = plugin.M(1);
  Controls(m, 1);
  m.GroupSwitch = &group;
  // Without steps the limit is 0.5, inclusive. With 3 steps the positions are 0, 0.5 and 1, and
  // the value is judged after snapping: 0.3 * 2 = 0.6 goes to step 1, which is 0.5 and enabled;
  // 0.2 * 2 = 0.4 goes to step 0 and is disabled.
  const struct {
    double value;
    int32_t steps;
    bool enabled;
  } cases[] = {{0.4, 0, false}, {0.5, 0, true}, {0.3, 3, true}, {0.2, 3, false}};
  for (const auto& c : cases) {
    group.StepCount.Value().Set(c.steps);
    group.ResetRuntime();
    group.Value.Write(c.value);
    m.UpdateControls();
    EXPECT_EQ(controls[0]->HasFlag(kFlagEnabled), c.enabled) << c.value << " steps " << c.steps;
  }
}

TEST_F(ZMultiParameterControlsTest, TheBankSelectorFollowsTheValueAndSetsItBack) {
  ZMultiParameter& m = plugin.M(0);
  m.Mode = ZMultiParameter::kBanks;
  m.SetBankCount(4);
  Controls(m, 1);
  Selector(m, 4);
  // With 4 banks the plain span is 3 and the cyclic span is 4. Plain 0.5 gives 1.5 and lands on 2,
  // plain 1.0 gives 3; cyclic 0.5 gives 2, and cyclic 1.0 gives 4, which wraps to 0.
  const struct {
    bool cyclic;
    double value;
    int32_t index;
  } cases[] = {{false, 0.5, 2}, {true, 1.0, 0}, {false, 1.0, 3}, {true, 0.5, 2}};
  for (const auto& c : cases) {
    m.CyclicMode = c.cyclic;
    m.Value.Write(c.value);
    m.UpdateControls();
    EXPECT_EQ(selector.index, c.index) << c.cyclic << " " << c.value;
    EXPECT_TRUE(selector.changed);
  }
  // The way back divides by the same spans: index 2 becomes 2/3 when plain and 2/4 when cyclic.
  const struct {
    bool cyclic;
    double value;
  } back[] = {{false, 2.0 / 3.0}, {true, 0.5}};
  for (const auto& c : back) {
    m.CyclicMode = c.cyclic;
    selector.index = 2;
    m.OnSelectorChange();
    EXPECT_DOUBLE_EQ(m.Value.Value().Get(), c.value) << c.cyclic;
  }
}

TEST_F(ZMultiParameterControlsTest, DegenerateSelectorsHaveOnePositionAtTheMinimum) {
  ZMultiParameter& m = plugin.M(0);
  Controls(m, 1);
  Selector(m, 1);
  m.Mode = ZMultiParameter::kBanks;
  m.BankCount = 0;  // as a damaged state could leave it
  m.Value.Write(0.7);
  m.UpdateControls();
  EXPECT_EQ(selector.index, 0);
  // Writing back position 0 replaces the 0.7, which proves that the value was really set and not
  // just left alone.
  m.OnSelectorChange();
  EXPECT_EQ(m.Value.Value().Get(), 0.0);
  // One bank without wrapping has a span of 1 - 1 = 0, the case in which an index cannot be
  // divided by the span.
  m.BankCount = 1;
  m.CyclicMode = false;
  m.Value.Write(0.7);
  m.UpdateControls();
  EXPECT_EQ(selector.index, 0);
  m.Mode = ZMultiParameter::kNormal;
  // Index 5 lies far beyond the single item; the result must still be the minimum.
  selector.index = 5;
  m.OnSelectorChange();
  EXPECT_EQ(m.Value.Value().Get(), 0.0);
}

TEST_F(ZMultiParameterControlsTest, WithoutControlsNothingChangesNotEvenTheSelector) {
  ZMultiParameter& m = plugin.M(0);
  Selector(m, 4);
  // The selector is attached and the value would select its last item, but with EditorControls
  // empty UpdateControls leaves it untouched: index stays -1 and no Update arrives.
  m.Value.Write(1.0);
  m.UpdateControls();
  EXPECT_EQ(selector.index, -1);
  EXPECT_EQ(selector.updates, 0);
  m.ClearControls();
  EXPECT_EQ(m.SelectorControl, nullptr);
  EXPECT_TRUE(m.SelectorItems.empty());
  // The editor's teardown forgets every multiparameter's controls.
  Controls(plugin.M(0), 1);
  Controls(plugin.M(2), 2);
  Selector(plugin.M(2), 3);
  plugin.M(2).GroupSwitch = &plugin.M(1);
  plugin.DestroyEditorContents();
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(plugin.M(i).EditorControls.IsEmpty());
    EXPECT_EQ(plugin.M(i).GroupSwitch, nullptr);
  }
}

// Notes down what FillOrderEditor passes in. An `itemCount` of -1 means that SetItemCount was
// never called, which an unfilled editor must show.
class RecordingOrderEditor : public ZOrderEditorTarget {
public:
  void SetItemCount(int32_t count) override { itemCount = count; }
  void AddItem(const ZString& name, const ZColor& colour) override { items.push_back({name, colour}); }
  void AddLink(ZParameterBase* value) override { links.push_back(value); }
  void SetHelp(const ZString& text) override { help = text; }
  void UpdateFromValue() override { ++updates; }
  struct Entry {
    ZString name;
    ZColor colour;
  };
  int32_t itemCount = -1;
  std::vector<Entry> items;
  std::vector<ZParameterBase*> links;
  ZString help;
  int updates = 0;
};

TEST_F(ZMultiParameterControlsTest, TheOrderEditorIsFilledFromInfo) {
  ZMultiParameter& m = plugin.M(0);
  // Covers the syntax in one text: ";" separates items, "#" introduces a category name or hex
  // colour, "*" a multiparameter number counted from 1, and the first tag starts the help. Spaces
  // around "Mix" are dropped.
  m.Info = ZString("Dry#Delay*2;Wet#FF0000; Mix <b>Order</b> help");
  RecordingOrderEditor editor;
  ASSERT_TRUE(m.FillOrderEditor(editor));
  EXPECT_EQ(editor.itemCount, 3);
  ASSERT_EQ(editor.items.size(), 3u);
  EXPECT_EQ(editor.items[0].name, ZString("Dry"));
  EXPECT_EQ(editor.items[0].colour, GetCategoryColor(ZString("Delay")));
  EXPECT_EQ(editor.items[1].name, ZString("Wet"));
  EXPECT_EQ(editor.items[1].colour, ZColor(0xFF, 0x00, 0x00));
  EXPECT_EQ(editor.items[2].name, ZString("Mix"));
  EXPECT_EQ(editor.items[2].colour, ColorForIndex(2, 128, 128));
  // "*2" means the second multiparameter, M(1). As the first item has a link, the others get null
  // slots, keeping list index and item index equal.
  EXPECT_EQ(editor.links, (std::vector<ZParameterBase*>{&plugin.M(1).Value, nullptr, nullptr}));
  EXPECT_EQ(editor.help, ZString("<b>Order</b> help"));
  EXPECT_EQ(editor.updates, 1);
}

TEST_F(ZMultiParameterControlsTest, OrderEditorLinksOutsideTheMultiparametersAreEmpty) {
  // With three multiparameters, valid numbers are 1 to 3; 0, 4, -1 and an overflowing number each
  // give a null slot instead of a pointer. In "A;;B;" the empty middle item counts, but the
  // trailing ";" adds none, hence 3.
  const struct {
    const char* info;
    std::vector<int32_t> links;  // multiparameter number + 1, 0 empty
    int32_t items;
  } cases[] = {
      {"A*0;B", {0, 0}, 2},
      {"A*4;B*1", {0, 1}, 2},
      {"A*99999999999999;B", {0, 0}, 2},
      {"A*-1", {0}, 1},
      {"A;B*2", {}, 2},  // no link at the first item: no link list
      {"A;;B;", {}, 3},
  };
  for (const auto& c : cases) {
    ZMultiParameter& m = plugin.M(0);
    m.Info = ZString(c.info);
    RecordingOrderEditor editor;
    ASSERT_TRUE(m.FillOrderEditor(editor)) << c.info;
    EXPECT_EQ(editor.itemCount, c.items) << c.info;
    std::vector<ZParameterBase*> expected;
    for (int32_t n : c.links) expected.push_back(n ? &plugin.M(n - 1).Value : nullptr);
    EXPECT_EQ(editor.links, expected) << c.info;
  }
  ZMultiParameter& m = plugin.M(0);
  m.Info = ZString();
  RecordingOrderEditor editor;
  // An empty text is refused before the editor is touched, so `itemCount` keeps its -1.
  EXPECT_FALSE(m.FillOrderEditor(editor));
  EXPECT_EQ(editor.itemCount, -1);
}

} // namespace

namespace {

// The same filling into the editor's own order editor: items, switches and help.
TEST_F(ZMultiParameterControlsTest, TheRealOrderEditorTakesTheItemsAndSwitchesOnItsLinks) {
  ZMultiParameter& m = plugin.M(0);
  m.Info = ZString("Dry#Delay*2;Wet#FF0000;Mix<b>Order</b> help");
  ZTestValue order(0, 0, 1);
  // Held by a raw pointer because the test deletes it before `links` goes out of scope.
  auto* editor = new ZOrderEditor(&root, ZString("Order"), &order);
  ZMultiParameterOrderLinks links(*editor, &m);
  ASSERT_TRUE(m.FillOrderEditor(links));
  ASSERT_EQ(editor->GetItemCount(), 3);
  EXPECT_EQ(editor->model->GetItemCount(), 3);
  EXPECT_EQ(editor->items[0].content.GetText(), ZString("Dry"));
  EXPECT_EQ(editor->items[0].color, GetCategoryColor(ZString("Delay")));
  EXPECT_EQ(editor->items[1].color, ZColor(0xFF, 0x00, 0x00));
  EXPECT_EQ(editor->items[2].color, ColorForIndex(2, 128, 128));
  EXPECT_EQ(links.GetLinks(), (std::vector<ZParameterBase*>{&plugin.M(1).Value, nullptr, nullptr}));
  EXPECT_EQ(editor->helpText, ZString("<b>Order</b> help"));
  // Item 0 follows multiparameter 2's Value; the others have empty slots (always on).
  ZParameterBase& link = plugin.M(1).Value;
  link.SetValueNormalized(1.0);
  EXPECT_TRUE(editor->IsItemOn(0));
  // Switching the item off writes through to the linked parameter, which then reads below the 0.5
  // limit.
  EXPECT_TRUE(editor->SetItemOn(0, false));
  EXPECT_LT(link.GetAutomationValue(), 0.5);
  EXPECT_FALSE(editor->IsItemOn(0));
  EXPECT_TRUE(editor->IsItemOn(1));
  EXPECT_TRUE(editor->SetItemOn(1, false)); // an empty slot: nothing to set
  EXPECT_TRUE(editor->IsItemOn(1));
  delete editor;
  // The links outlive the editor here: they reach it no more (ASan).
  links.UpdateFromValue();
  // Changing the linked parameter and draining the queue lets a pending notification reach `links`
  // after its editor has gone.
  plugin.M(1).Value.SetValueNormalized(0.0);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

} // namespace
