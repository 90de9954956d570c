/*
 * Takes a parameter's context menu from the click through the rows and the chosen command to its
 * effect on values, events and the host. MenuPlugin overrides the points where the menu would be
 * run and the help shown, so a test picks a command through choice and reads the outcome from
 * fields. The fixture links the plug-in to a recording host, which shows what automation is sent.
 * Deferred events are counted after the GUI queue has been executed, so the order of set-up, queue
 * run and subscription matters.
 */
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/ui/ZDialogHandler.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps three counts apart, because one reset can raise an edit, a deferred change and a secondary
// change independently.
struct EventCounter : ZEventReceiver {
  void Deferred(const ZParameterEvent&) { ++deferred; }
  void Edit(const ZParameterEvent&) { ++edits; }
  void Secondary(const ZParameterEvent&) { ++secondary; }
  // Call this after the starting values are set, so the counts hold what the menu command did and
  // not the set-up.
  void Watch(ZParameterBase& p) {
    p.DeferredChangeEvent().Subscribe(this, &EventCounter::Deferred);
    p.EditEvent().Subscribe(this, &EventCounter::Edit);
    p.SecondaryChangeEvent().Subscribe(this, &EventCounter::Secondary);
  }
  int deferred = 0, edits = 0, secondary = 0;
};

class MenuPlugin : public ZAudioPlugin {
public:
  MenuPlugin() : ZAudioPlugin(ZString("Echo")) {
    a.Init(this, "Alpha", "", "<name>Alpha</name> sets the first value.");
    b.Init(this, "Beta", "", "");
    c.Init(this, "Gamma", "", "");
  }
  // Plays the user: notes the commands of the rows on offer and returns choice as the picked
  // command. rows is cleared first, so it describes the latest menu.
  int32_t RunParameterMenu(ZMenu& menu) override {
    rows.clear();
    for (int32_t i = 0; i < menu.RowCount(); ++i) rows.push_back(menu.GetRow(i)->command);
    return choice;
  }
  // Records the help by default. With recordHelp off the call goes on to the base class, which the
  // information dialog test needs.
  void ShowParameterHelp(ZControl* owner, const ZString& markup, const ZString& caption) override {
    if (!recordHelp) {
      ZAudioPlugin::ShowParameterHelp(owner, markup, caption);
      return;
    }
    helpOwner = owner;
    helpMarkup = markup;
    helpCaption = caption;
    ++helps;
  }
  int32_t Index(ZParameterBase& p) { return GetParameterIndexOf(&p); }

  ZParameterNumber a, b, c;
  std::vector<int32_t> rows;
  // A choice of -1 stands for a menu closed without a pick.
  int32_t choice = -1;
  bool recordHelp = true;
  int helps = 0;
  ZControl* helpOwner = nullptr;
  ZString helpMarkup, helpCaption;
};

class ZAudioPluginContextMenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    host.LinkPlugin(&plugin);
    plugin.PrepareParameters();
  }
  void TearDown() override {
    // Events left by a test run while plug-in and host still exist; the host is unlinked after
    // that.
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    plugin.SetHostInterface(nullptr);
  }
  ZRecordingHost host;
  MenuPlugin plugin;
};

TEST_F(ZAudioPluginContextMenuTest, HelpIsOfferedOnlyForAParameterWithHelpText) {
  std::vector<ZMenuRowDescription> rows;
  // a was given a help text in its Init call and gets two rows; b has an empty one and gets the
  // reset row alone.
  plugin.AddParameterMenuRows(plugin.Index(plugin.a), rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].title, ZString("Default value"));
  EXPECT_EQ(rows[0].description, ZString("Resets the parameter to its default value."));
  EXPECT_EQ(rows[0].icon, 116);
  EXPECT_EQ(rows[0].command, 1);
  EXPECT_EQ(rows[1].title, ZString("Help"));
  EXPECT_EQ(rows[1].description, ZString("Displays information about the parameter."));
  EXPECT_EQ(rows[1].icon, 30);
  EXPECT_EQ(rows[1].command, 4);
  rows.clear();
  plugin.AddParameterMenuRows(plugin.Index(plugin.b), rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].command, 1);
  // The menu shows the same rows and the click is taken.
  EXPECT_TRUE(plugin.OnParameterContextMenu(plugin.Index(plugin.a), nullptr));
  EXPECT_EQ(plugin.rows, (std::vector<int32_t>{1, 4}));
}

TEST_F(ZAudioPluginContextMenuTest, NoChoiceOtherCommandsAndOutsideIndexesChangeNothing) {
  // Set before the counter subscribes, so an edit count of zero at the end covers the commands
  // alone.
  plugin.a.SetValueNormalized(0.9);
  EventCounter counter;
  counter.Watch(plugin.a);
  const int32_t a = plugin.Index(plugin.a);
  const int32_t count = plugin.ParameterTable().Count();
  // For a valid index: no pick, then three commands the menu does not offer. The outside indexes
  // are one below the first, one past the last (with both real commands) and the largest int32.
  const struct {
    int32_t index, command;
  } cases[] = {{a, -1}, {a, 2}, {a, 3}, {a, 0}, {-1, 1}, {count, 1}, {count, 4}, {INT32_MAX, 1}};
  for (const auto& c : cases) {
    plugin.ExecuteParameterMenuCommand(c.index, c.command);
    plugin.choice = c.command;
    // Outside indexes go to ExecuteParameterMenuCommand alone; valid ones also take the path
    // through the menu.
    if (c.index >= 0 && c.index < count) plugin.OnParameterContextMenu(c.index, nullptr);
  }
  EXPECT_DOUBLE_EQ(plugin.a.GetAutomationValue(), 0.9);
  EXPECT_EQ(counter.edits, 0);
  EXPECT_EQ(plugin.helps, 0);
}

TEST_F(ZAudioPluginContextMenuTest, DefaultValueResetsTheWholeLinkRing) {
  // The links close a circle, a to b to c to a, so following them has to end at the starting
  // parameter. One edit per counter below shows that none is visited twice.
  plugin.a.SetLink(&plugin.b);
  plugin.b.SetLink(&plugin.c);
  plugin.c.SetLink(&plugin.a);
  plugin.a.SetValueNormalized(0.9);
  plugin.b.SetValueNormalized(0.1);
  // The host already heard of a and b's values; c sits at its default.
  plugin.ParameterValueChanged(plugin.Index(plugin.a), 0.9);
  plugin.ParameterValueChanged(plugin.Index(plugin.b), 0.1);
  // Delivers the deferred events of the set-up before the counters subscribe; otherwise they would
  // add to the one expected from the reset.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EventCounter ca, cb, cc;
  ca.Watch(plugin.a);
  cb.Watch(plugin.b);
  cc.Watch(plugin.c);
  host.Forget();
  plugin.choice = 1;
  EXPECT_TRUE(plugin.OnParameterContextMenu(plugin.Index(plugin.b), nullptr));
  for (ZParameterNumber* p : {&plugin.a, &plugin.b, &plugin.c})
    EXPECT_DOUBLE_EQ(p->GetAutomationValue(), p->GetDefaultNormalized());
  // c already had its default value, yet it gets its edit event too; the host count below leaves
  // it out.
  for (EventCounter* counter : {&ca, &cb, &cc}) EXPECT_EQ(counter->edits, 1);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  for (EventCounter* counter : {&ca, &cb, &cc}) EXPECT_EQ(counter->deferred, 1);
  // Only the two that differed from what the host last heard are sent.
  EXPECT_EQ(host.Count("automate"), 2);
}

TEST_F(ZAudioPluginContextMenuTest, ADeferredApplyParameterRunsItsSecondaryEvent) {
  // The secondary event is expected when flag 0x20 is set and 0x02 is clear; setting 0x02 as well
  // suppresses it.
  const struct {
    bool deferredApply, immediate;
    int secondary;
  } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
  for (const auto& c : cases) {
    plugin.a.SetFlag(0x20, c.deferredApply);
    plugin.a.SetFlag(0x02, c.immediate);
    EventCounter counter;
    counter.Watch(plugin.a);
    plugin.ExecuteParameterMenuCommand(plugin.Index(plugin.a), 1);
    EXPECT_EQ(counter.secondary, c.secondary) << c.deferredApply << c.immediate;
    // a is never moved in this test, so a reset counts as an edit even when the value stays the
    // same.
    EXPECT_EQ(counter.edits, 1);
  }
}

TEST_F(ZAudioPluginContextMenuTest, HelpShowsTheTagSetsBeforeTheText) {
  plugin.ExecuteParameterMenuCommand(plugin.Index(plugin.a), 4);
  ASSERT_EQ(plugin.helps, 1);
  EXPECT_EQ(plugin.helpCaption, ZString("Help"));
  ZString expected = ZAudioPlugin::ParameterHelpTagSets();
  expected.Append(ZString("<name>Alpha</name> sets the first value."));
  EXPECT_EQ(plugin.helpMarkup, expected);
  // Asked after the Append above: had the 40 characters of help text entered the shared tag sets,
  // this would be 440.
  EXPECT_EQ(ZAudioPlugin::ParameterHelpTagSets().GetLength(), 400);
  EXPECT_EQ(plugin.helpOwner, nullptr);
}

} // namespace

namespace {

// Replaces the dialog handler for its own lifetime. Install returns the former handler, which the
// destructor puts back, so nested recorders have to end in reverse order.
class InformationRecorder final : public ZDialogHandler {
public:
  InformationRecorder() : previous_(Install(this)) {}
  ~InformationRecorder() override { Install(previous_); }
  void ShowInformation(ZControl*, const ZString& text, const ZString& title) override {
    markup = text;
    caption = title;
  }
  ZString markup, caption;

private:
  ZDialogHandler* previous_;
};

TEST_F(ZAudioPluginContextMenuTest, HelpGoesToTheInformationDialog) {
  InformationRecorder dialogs;
  plugin.recordHelp = false;
  plugin.ExecuteParameterMenuCommand(plugin.Index(plugin.a), 4);
  EXPECT_EQ(dialogs.caption, ZString("Help"));
  ZString expected = ZWindowsModule::HelpTagSets();
  expected.Append(ZString("<name>Alpha</name> sets the first value."));
  EXPECT_EQ(dialogs.markup, expected);
}

TEST_F(ZAudioPluginContextMenuTest, AContextClickOnABoundControlResetsThroughTheMenu) {
  plugin.a.SetValueNormalized(0.9);
  plugin.choice = 1;
  ZParameterTouchEvent click{nullptr, ZParameterTouchEvent::kContextClick, 0};
  plugin.TouchAutomation(plugin.Index(plugin.a), click);
  // TouchAutomation changes the event it was given; this kind tells the caller that the click is
  // used up.
  EXPECT_EQ(click.kind, ZParameterTouchEvent::kHandled);
  // The recorded rows show that the reset came through the menu.
  EXPECT_EQ(plugin.rows, (std::vector<int32_t>{1, 4}));
  EXPECT_DOUBLE_EQ(plugin.a.GetAutomationValue(), plugin.a.GetDefaultNormalized());
}

} // namespace
