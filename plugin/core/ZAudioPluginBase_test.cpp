/*
 * Tests how a plug-in base class builds, orders, names and empties its parameter table, and how it
 * passes value and name changes to its host. Small plug-in classes register parameters on
 * themselves during construction; PrepareParameters then turns those registrations into table
 * entries, which listen for edits until the table is cleared. Fake hosts linked to a plug-in
 * record what reaches them. Clear and rebuild requests are sent either at once or through the GUI
 * queue, which runs only when a test pumps it. Two closing tests work the table from several
 * threads while it is emptied and refilled.
 */
#include "plugin/core/ZAudioPluginBase.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/testing/ZFrameworkRunningScope.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/core/ZParameterProvider.h"
#include "plugin/core/testing/ZCountingLock.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

ZString Text(const char* s) { return ZString(s); }

// Keeps the automated values in arrival order and counts name notifications, so a test can check
// both what was sent and that nothing more was. The plain vector has no locking, so this host
// suits single-threaded tests.
struct FakeHost : ZAudioPluginInterface {
  std::vector<std::pair<int32_t, double>> sent;
  int nameUpdates = 0;
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t index, double value) override { sent.push_back({index, value}); }
  void EndEdit(int32_t) override {}
  void UpdateParameterNames() override { ++nameUpdates; }
};

// Gains registered in order, all host-exposed (the parameters' default).
class GainsPlugin : public ZAudioPluginBase {
public:
  // The vector gets its full size before the loop, and the parameters are then initialized in
  // place with this plug-in as owner. It must not be resized afterwards: the table hands back
  // pointers to these elements, and moving them would leave those pointers dangling.
  explicit GainsPlugin(int count) : ZAudioPluginBase("Gains"), gains(size_t(count)) {
    for (int i = 0; i < count; ++i) gains[size_t(i)].Init(this, Name(i), ZString(), ZString());
  }
  static ZString Name(int i) {
    ZString name("Gain ");
    name.Append(ZString::Int(i));
    return name;
  }
  std::vector<ZParameterNumber> gains;
};

// Reads the names through the public index range, so the result shows table order, which can
// differ from the order of registration.
std::vector<std::string> Names(ZAudioPluginBase& plugin) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < plugin.GetParameterCount(); ++i) names.push_back(Utf8Of(plugin.GetParameterName(i)));
  return names;
}

// With five gains and the first three hidden, position 0 swaps Gain 0 with Gain 3, and position 1
// swaps Gain 1 with Gain 4, giving 3, 4, 2, 0, 1. Hidden entries therefore don't keep a stable
// order. An internal plug-in skips the exchange and keeps registration order.
TEST(ZAudioPluginBase, HostExposedEntriesComeFirstUnlessInternal) {
  struct Case {
    bool internal;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      // Exchanges at positions 0 and 1 move the third entry behind the exposed ones.
      {false, {"Gain 3", "Gain 4", "Gain 2", "Gain 0", "Gain 1"}},
      {true, {"Gain 0", "Gain 1", "Gain 2", "Gain 3", "Gain 4"}},
  };
  for (const Case& c : cases) {
    GainsPlugin plugin(5);
    plugin.SetInternal(c.internal);
    // The flags are cleared before PrepareParameters because the build decides the order from
    // them.
    for (int i = 0; i < 3; ++i) plugin.gains[size_t(i)].SetFlag(ZParameterBase::kHostExposed, false);
    plugin.PrepareParameters();
    EXPECT_EQ(Names(plugin), c.order) << c.internal;
    // Holds for both cases: the host count is the number of exposed entries, even when an internal
    // plug-in leaves them at positions 3 and 4.
    EXPECT_EQ(plugin.GetHostParameterCount(), 2);
    // After an exchange, the index stored in the parameter and the lookup by pointer must both
    // agree with the new position.
    for (int32_t i = 0; i < 5; ++i) {
      const ZParameterBase* parameter = plugin.ParameterTable().ParameterAt(i);
      EXPECT_EQ(parameter->GetTableIndex(), i);
      EXPECT_EQ(plugin.GetParameterIndexOf(parameter), i);
      EXPECT_TRUE(parameter->HasFlag(ZParameterBase::kRegistered));
    }
  }
}

// A parameter list that mixes panels of every kind with parameters.
class PanelPlugin : public ZAudioPluginBase {
public:
  // The order of these calls, not the order of the member declarations, decides which panel a
  // parameter follows. Delay opens a group; Feedback, not being top level, nests under it; Filter
  // then replaces Feedback at the same depth. End is top level without a group, so it closes the
  // path and Mix stands alone. Layout adds no group either, which leaves Out bare.
  PanelPlugin() : ZAudioPluginBase("Panels") {
    Panel(delay, "Delay", true, false);
    Number(time, "Time");
    Panel(feedback, "Feedback", false, false);
    Number(gain, "Gain");
    Panel(filter, "Filter", false, false);
    Number(cutoff, "Cutoff");
    Panel(end, "End", true, true);
    Number(mix, "Mix");
    Panel(layout, "Layout", false, true);
    Number(out, "Out");
  }
  void Panel(ZParameterPanel& panel, const char* name, bool topLevel, bool noGroup) {
    panel.Init(this, Text(name), ZString(), ZString(), false);
    panel.SetTopLevel(topLevel);
    panel.SetNoGroup(noGroup);
  }
  void Number(ZParameterNumber& number, const char* name) { number.Init(this, Text(name), ZString(), ZString()); }

  ZParameterPanel delay, feedback, filter, end, layout;
  ZParameterNumber time, gain, cutoff, mix, out;
};

// Ten controls are registered but only five names result: panels shape the names of what follows
// them and take no table index themselves.
TEST(ZAudioPluginBase, PanelsNameTheGroupsOfTheParametersAfterThem) {
  PanelPlugin plugin;
  plugin.SetInternal(true);
  plugin.PrepareParameters();
  EXPECT_EQ(Names(plugin), (std::vector<std::string>{"Delay - Time", "Delay - Feedback - Gain", "Delay - Filter - Cutoff",
                                                     "Mix", "Out"}));
  struct Case {
    int32_t index;
    bool pathForm;
    const char* shown;
  };
  // The path form puts the groups in front, while the other form puts the name first and the
  // groups in parentheses. Without a group both give the bare name. The table holds indexes 0 to
  // 4, so 5 and -1 lie just outside it and yield an empty string.
  const Case cases[] = {
      {1, false, "Gain (Delay - Feedback)"},
      {1, true, "Delay - Feedback - Gain"},
      {0, false, "Time (Delay)"},
      {3, false, "Mix"},
      {3, true, "Mix"},
      {5, false, ""},
      {-1, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plugin.GetParameterDisplayName(c.index, c.pathForm), Text(c.shown)) << c.index << c.pathForm;
  }
}

// Sending and recording are separate outcomes: a parameter hidden from the host still has its new
// value stored in the entry, though nothing is sent.
struct ChangeCase {
  const char* what;
  int32_t index;
  double value;
  int32_t suspend;
  bool host;
  bool sent;
  bool recorded;
};

TEST(ZAudioPluginBase, ValueChangesReachTheHostOnlyWhenTheyMatter) {
  const ChangeCase cases[] = {
      {"exposed", 0, 0.75, 0, true, true, true},
      {"not exposed", 1, 0.75, 0, true, false, true},
      {"below 1e-8", 0, 0.5 + 5e-9, 0, true, false, false},
      {"suspended", 0, 0.75, 1, true, false, false},
      {"no host", 0, 0.75, 0, false, false, false},
      {"bad index", 7, 0.75, 0, true, false, false},
  };
  for (const ChangeCase& c : cases) {
    GainsPlugin plugin(2);
    // Hiding the second gain leaves the table order alone, since the exposed one already comes
    // first. Index 0 is thus the exposed case and index 1 the hidden one.
    plugin.gains[1].SetFlag(ZParameterBase::kHostExposed, false);
    FakeHost host;
    if (c.host) host.LinkPlugin(&plugin);
    plugin.PrepareParameters();
    // The accessor returns a reference to the counter itself; a nonzero count stops both the
    // sending and the recording of changes. It is set after the build, so only the change below is
    // affected.
    plugin.AutomationSuspendCounter() = c.suspend;
    ASSERT_EQ(plugin.ParameterTable().EntryAt(0)->GetLastValue(), 0.5);  // 0 dB of -24..24

    plugin.ParameterValueChanged(c.index, c.value);
    EXPECT_EQ(host.sent.size(), c.sent ? 1u : 0u) << c.what;
    if (c.sent) {
      EXPECT_EQ(host.sent[0], std::make_pair(c.index, c.value)) << c.what;
    }
    // Index 7 has no entry to inspect; for that case the check is just that the host heard
    // nothing.
    if (c.index < 2) {
      EXPECT_EQ(plugin.ParameterTable().EntryAt(c.index)->GetLastValue(), c.recorded ? c.value : 0.5) << c.what;
    }
  }
}

TEST(ZAudioPluginBase, EditorChangesTravelThroughTheParametersEvents) {
  GainsPlugin plugin(2);
  FakeHost host;
  host.LinkPlugin(&plugin);
  plugin.PrepareParameters();
  ZParameterNumber& gain = plugin.gains[1];

  // An edit reports the value; the secondary change event makes it the processing number.
  gain.Value().Set(12.0);
  // On the -24 to 24 range, 12 dB becomes (12 + 24) / 48 = 0.75, the normalized value the host
  // receives, while the processing number stays in dB.
  gain.Changed(true, false, false);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0], std::make_pair(1, 0.75));
  EXPECT_EQ(gain.GetProcessing(), 12.0);

  // The fifth event reports directly; an unchanged value is not sent again.
  gain.FifthEvent().ExecuteImmediately({nullptr, &gain, 0});
  // A real change makes the same event report again: (-12 + 24) / 48 = 0.25. With the repeat of 12
  // dB suppressed, the host has two values in all.
  gain.Value().Set(-12.0);
  gain.FifthEvent().ExecuteImmediately({nullptr, &gain, 0});
  EXPECT_EQ(host.sent.size(), 2u);
  EXPECT_EQ(host.sent[1], std::make_pair(1, 0.25));
}

TEST(ZAudioPluginBase, ClearAndRebuildRequests) {
  GainsPlugin plugin(3);
  FakeHost host;
  host.LinkPlugin(&plugin);
  plugin.PrepareParameters();

  plugin.ClearRequest().ExecuteImmediately({nullptr, &plugin, 0});
  EXPECT_EQ(plugin.GetParameterCount(), 0);
  EXPECT_EQ(plugin.GetHostParameterCount(), 0);
  EXPECT_EQ(plugin.GetParameterIndexOf(&plugin.gains[0]), -1);
  // 6 dB would be 0.625, well away from the default 0.5, so the host's silence comes from the
  // emptied table and not from the check for unchanged values.
  plugin.gains[0].Value().Set(6.0);
  plugin.gains[0].Changed(true, false, false);
  EXPECT_TRUE(host.sent.empty());  // entries no longer listen

  // Held rebuilds are ignored; a deferred one runs when the GUI queue is pumped.
  plugin.SetRebuildHold(true);
  plugin.RebuildRequest().ExecuteImmediately({nullptr, &plugin, 0});
  EXPECT_EQ(plugin.GetParameterCount(), 0);
  // Releasing the hold does not itself bring the table back; a new request has to be made.
  plugin.SetRebuildHold(false);
  plugin.RebuildRequest().ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, &plugin, 0});
  EXPECT_EQ(plugin.GetParameterCount(), 0);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(plugin.GetParameterCount(), 3);
  // Shows that the rebuilt entries listen again: -6 dB is 0.375, a change from the 6 dB set while
  // the table was empty.
  plugin.gains[0].Value().Set(-6.0);
  plugin.gains[0].Changed(true, false, false);
  EXPECT_EQ(host.sent.size(), 1u);
}

// The message thread pumps the GUI queue whenever it likes: a deferred request must not
// build the table of a plug-in still being made, nor of one being taken down; requests
// posted while it was made are answered by its own build.
TEST(ZAudioPluginBase, DeferredRequestsReachOnlyAPreparedPlugin) {
  GainsPlugin plugin(3);
  ZEventQueue& queue = ZEventQueue::GUIQueue();
  // Nothing has been prepared yet, so pumping this request must leave the table empty although
  // three gains are already registered.
  plugin.RebuildRequest().AppendPendingEvent(&queue, {nullptr, &plugin, 0});
  queue.ExecutePendingEvents();
  EXPECT_EQ(plugin.GetParameterCount(), 0);

  plugin.ClearRequest().AppendPendingEvent(&queue, {nullptr, &plugin, 0});
  plugin.RebuildRequest().AppendPendingEvent(&queue, {nullptr, &plugin, 0});
  plugin.PrepareParameters();
  // The zero count is checked before the queue is pumped, which shows that the build itself took
  // the requests back. Otherwise the queued clear would empty the table just built.
  EXPECT_EQ(plugin.ClearRequest().PendingCount() + plugin.RebuildRequest().PendingCount(), 0);
  queue.ExecutePendingEvents();
  EXPECT_EQ(plugin.GetParameterCount(), 3);

  // Prepared, it answers them.
  plugin.ClearRequest().AppendPendingEvent(&queue, {nullptr, &plugin, 0});
  queue.ExecutePendingEvents();
  EXPECT_EQ(plugin.GetParameterCount(), 0);
  plugin.RebuildRequest().AppendPendingEvent(&queue, {nullptr, &plugin, 0});
  queue.ExecutePendingEvents();
  EXPECT_EQ(plugin.GetParameterCount(), 3);

  // Torn down: pending requests are dropped, later ones ignored.
  plugin.RebuildRequest().AppendPendingEvent(&queue, {nullptr, &plugin, 0});
  plugin.DestroyParameters();
  EXPECT_EQ(plugin.RebuildRequest().PendingCount(), 0);
  plugin.RebuildRequest().AppendPendingEvent(&queue, {nullptr, &plugin, 0});
  queue.ExecutePendingEvents();
  EXPECT_EQ(plugin.GetParameterCount(), 0);
}

// Every module's load asks its host for a rebuild on the GUI queue, which finds the table
// standing: it takes no set-up lock for it (a block meeting one taken passes dry). An
// emptied table is built again under both locks.
TEST(ZAudioPluginBase, ARebuildRequestTakesTheSetUpLocksOnlyForAnEmptyTable) {
  GainsPlugin plugin(3);
  // The raw pointers stay usable for reading the counts after ownership passes to the plug-in, but
  // only as long as it keeps these locks.
  auto* parameters = new ZCountingLock;
  auto* processing = new ZCountingLock;
  plugin.ReplaceLocks(std::unique_ptr<ZLockable>(parameters), std::unique_ptr<ZLockable>(processing));
  plugin.PrepareParameters();
  // The counts are taken after PrepareParameters so that holds made during the first build don't
  // enter the comparison.
  const int32_t before[2] = {parameters->Holds(), processing->Holds()};
  plugin.RebuildRequest().ExecuteImmediately({nullptr, &plugin, 0});
  EXPECT_EQ(parameters->Holds(), before[0]);
  EXPECT_EQ(processing->Holds(), before[1]);
  EXPECT_EQ(plugin.GetParameterCount(), 3);

  plugin.ClearRequest().ExecuteImmediately({nullptr, &plugin, 0});
  ASSERT_EQ(plugin.GetParameterCount(), 0);
  // A fresh baseline, because the clear request may have taken the processing lock as well; only
  // holds made by the rebuild should count below.
  const int32_t cleared = processing->Holds();
  plugin.RebuildRequest().ExecuteImmediately({nullptr, &plugin, 0});
  EXPECT_EQ(plugin.GetParameterCount(), 3);
  EXPECT_GT(processing->Holds(), cleared);
}

TEST(ZAudioPluginBase, InitializeChangesNothingOnAFilledTable) {
  GainsPlugin plugin(2);
  plugin.PrepareParameters();
  // Registered with the plug-in after its table was filled. Initializing again does not pick it
  // up; the table must be cleared first for a late registration to be listed.
  ZParameterNumber late;
  late.Init(&plugin, Text("Late"), ZString(), ZString());
  plugin.InitializeParameters(true);
  EXPECT_EQ(Names(plugin), (std::vector<std::string>{"Gain 0", "Gain 1"}));

  // With table building barred, even PrepareParameters lists nothing, although two gains are
  // registered.
  GainsPlugin barred(2);
  barred.SetTableBuildingAllowed(false);
  barred.PrepareParameters();
  EXPECT_EQ(barred.GetParameterCount(), 0);
}

// Space is reserved before the characters are written, and the length is set last, once all n of
// them are in place.
ZString Repeated(char16_t c, int32_t n) {
  ZString text;
  text.Reserve(n);
  for (int32_t i = 0; i < n; ++i) text.WritableText()[i] = c;
  text.SetLength(n);
  return text;
}

TEST(ZAudioPluginBase, FullNamesOfABlockOrMoreFail) {
  GainsPlugin plugin(1);
  ZParameterNumber extra;
  extra.Init(nullptr, Text("X"), ZString(), ZString());
  // 8,191 characters and the terminator fill a block exactly.
  EXPECT_EQ(plugin.AddParameter(&extra, Repeated(u'g', 8187)).GetName(), std::string(8187, 'g') + " - X");
  // One character more: 8,188 plus the four of \" - X\" makes 8,192, which leaves no room for the
  // terminator.
  EXPECT_EQ(ZThrownMessage([&] { plugin.AddParameter(&extra, Repeated(u'g', 8188)); }), "ZStringSet failure");
  // PrepareParameters was never called here, so the single entry is the successful addition; the
  // failed one left nothing behind.
  EXPECT_EQ(plugin.GetParameterCount(), 1);

  // Failing while the table is listed leaves it empty, so that it can be built again.
  GainsPlugin failing(3);
  // The long name sits on the second of three gains, so the failure comes partway through the
  // list. The count of 0 below shows that no partly filled table remains.
  failing.gains[1].SetDisplayName(Repeated(u'n', 8192));
  EXPECT_EQ(ZThrownMessage([&] { failing.PrepareParameters(); }), "ZStringSet failure");
  EXPECT_EQ(failing.GetParameterCount(), 0);
  failing.gains[1].SetDisplayName(Text("Gain 1"));
  failing.PrepareParameters();
  EXPECT_EQ(failing.GetParameterCount(), 3);
}

TEST(ZAudioPluginBase, IndexesFollowTheTable) {
  // The gains take indexes 0 to 39, so the two parameters added later land at 40 and 41, and 42 is
  // the first index past the end.
  GainsPlugin plugin(40);
  plugin.PrepareParameters();
  EXPECT_EQ(plugin.GetParameterIndexOf(&plugin.gains[17]), 17);
  EXPECT_EQ(plugin.LookupParameterName(Text("Gain 17")), 17);

  // Entries added after the indexes were built are found too.
  ZParameterNumber accented, wide, stranger;
  accented.Init(nullptr, ZString(u"R\u00e9verb"), ZString(), ZString());
  wide.Init(nullptr, ZString(u"\u0154oom"), ZString(), ZString());
  plugin.AddParameter(&accented, Text("FX"));
  plugin.AddParameter(&wide, ZString());
  EXPECT_EQ(plugin.GetParameterIndexOf(&accented), 40);
  EXPECT_EQ(accented.GetOwner(), &plugin);
  EXPECT_EQ(plugin.LookupParameterName(ZString(u"FX - R\u00e9verb")), 40);
  EXPECT_EQ(plugin.LookupParameterName(ZString(u"\u0154oom")), 41);  // stored as "Room"
  EXPECT_EQ(plugin.LookupParameterName(Text("Room")), 41);

  EXPECT_EQ(plugin.GetParameterIndexOf(&stranger), -1);
  EXPECT_EQ(plugin.LookupParameterName(Text("gain 17")), -1);  // case counts
  // Names must match in full: \"Gain 1\" finds index 1 although \"Gain 10\" to \"Gain 19\" begin
  // the same way, and \"Gain\" alone finds nothing.
  EXPECT_EQ(plugin.LookupParameterName(Text("Gain 1")), 1);
  EXPECT_EQ(plugin.LookupParameterName(Text("Gain")), -1);

  char buffer[6];
  // Six bytes hold five characters and the terminator. The result is the number of characters
  // copied, not the full length of \"Gain 17\", and -1 means there is no such entry.
  EXPECT_EQ(plugin.CopyParameterName(17, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "Gain ");
  EXPECT_EQ(plugin.CopyParameterName(42, buffer, sizeof buffer), -1);
  EXPECT_EQ(plugin.GetParameterName(42), ZString());
}

// A module whose parameters an engine lists under the module's name.
class EnginePlugin : public ZAudioPluginBase {
public:
  explicit EnginePlugin(GainsPlugin& module) : ZAudioPluginBase("Engine"), module_(module) {
    level.Init(this, Text("Level"), ZString(), ZString());
  }
  // The base version runs first, so the engine's own Level takes index 0 and the module's entries
  // follow. The module must be prepared before the engine, since an empty module table would give
  // this loop nothing to list.
  void CreateParameters() override {
    ZAudioPluginBase::CreateParameters();
    for (int32_t i = 0; i < module_.GetParameterCount(); ++i) {
      AddForeignParameter(*module_.ParameterTable().EntryAt(i), Text("Delay"));
    }
  }
  ZParameterNumber level;

private:
  // Held by reference, so the module has to outlive the engine; the tests declare it first for
  // that reason to hold.
  GainsPlugin& module_;
};

TEST(ZAudioPluginBase, ForeignEntriesListAHostedPluginsParameters) {
  GainsPlugin module(2);
  module.PrepareParameters();
  EnginePlugin engine(module);
  engine.PrepareParameters();

  EXPECT_EQ(Names(engine), (std::vector<std::string>{"Level", "Delay - Gain 0", "Delay - Gain 1"}));
  const ZPluginParameterTable::Entry& alias = *engine.ParameterTable().EntryAt(2);
  EXPECT_TRUE(alias.IsForeign());
  EXPECT_EQ(alias.GetParameter(), &module.gains[1]);
  EXPECT_EQ(module.gains[1].GetOwner(), &module);
  EXPECT_EQ(module.gains[1].GetTableIndex(), 1);  // the owner's table only
  // Only the owner's entry schedules secondary changes.
  EXPECT_EQ(module.gains[1].SecondaryChangeEvent().SubscriberCount(), 1);
  // Both entries listen for edits, the module's own and the engine's alias, so one edit reaches
  // both plug-ins.
  EXPECT_EQ(module.gains[1].EditEvent().SubscriberCount(), 2);

  ZParameterNumber borrowed;
  borrowed.Init(&module, Text("Borrowed"), ZString(), ZString());
  // Takes a bare parameter instead of another table's entry. Unlike AddParameter, which makes the
  // plug-in the owner, it leaves the module as owner.
  EXPECT_TRUE(engine.RegisterForeignParameter(&borrowed, Text("Delay")).IsForeign());
  EXPECT_EQ(borrowed.GetOwner(), &module);
}

// A parameter that names itself at run time.
class NamedAtRunTime : public ZParameterNumber {
public:
  bool HasDynamicName() const override { return true; }
  ZString GetDynamicName(bool pathForm) const override { return Text(pathForm ? "Tap 1 - Level" : "Tap 1 level"); }
};

TEST(ZAudioPluginBase, DynamicNamesJoinAForeignEntrysGroupWords) {
  // With no gains, the tap is the module's only parameter and gets index 0. In the engine it
  // follows Level, at index 1.
  GainsPlugin module(0);
  NamedAtRunTime tap;
  tap.Init(&module, Text("Level"), ZString(), ZString());
  module.PrepareParameters();
  EnginePlugin engine(module);
  engine.PrepareParameters();

  EXPECT_EQ(module.GetParameterDisplayName(0, false), Text("Tap 1 level"));
  // The path form uses the run-time name as it is, without the entry's \"Delay\"; only the other
  // form puts the group word in front.
  EXPECT_EQ(engine.GetParameterDisplayName(1, true), Text("Tap 1 - Level"));
  EXPECT_EQ(engine.GetParameterDisplayName(1, false), Text("Delay Tap 1 level"));
}

class ShapeProvider : public ZParameterProvider {
public:
  // The parameters start without an owner. The plug-in that adds them becomes the owner, so one
  // provider object serves one plug-in at a time.
  ShapeProvider() {
    amount.Init(nullptr, Text("Amount"), ZString(), ZString());
    curve.Init(nullptr, Text("Curve"), ZString(), ZString());
  }
  void AddParameters(ZAudioPluginBase& plugin) override {
    plugin.AddParameter(&amount, ZString());
    plugin.AddParameter(&curve, ZString());
  }
  ZParameterNumber amount, curve;
};

class ShapedPlugin : public GainsPlugin {
public:
  // The shape member is already constructed when this body runs, so its address can be handed to
  // the provider list.
  ShapedPlugin() : GainsPlugin(1) { ParameterProviders(1).Append(&shape); }
  // Replaces the base listing instead of extending it: the plug-in's own parameters come first
  // without a prefix, then the providers of group 1 under \"Shape\".
  void CreateParameters() override {
    AddParameterList(*this, ZString());
    AddProviderParameters(ParameterProviders(1), Text("Shape"));
  }
  ShapeProvider shape;
};

TEST(ZAudioPluginBase, ProvidersAddParametersUnderTheirPrefix) {
  GainsPlugin plain(1);
  ShapeProvider shape;
  // Providers in group 0 are listed by the base class's own CreateParameters, after the plug-in's
  // parameters and without a prefix.
  plain.ParameterProviders(0).Append(&shape);
  plain.PrepareParameters();
  EXPECT_EQ(Names(plain), (std::vector<std::string>{"Gain 0", "Amount", "Curve"}));

  ShapedPlugin shaped;
  shaped.PrepareParameters();
  EXPECT_EQ(Names(shaped), (std::vector<std::string>{"Gain 0", "Shape - Amount", "Shape - Curve"}));
  EXPECT_EQ(shaped.LookupParameterName(Text("Shape - Curve")), 2);
  EXPECT_EQ(shaped.shape.amount.GetOwner(), &shaped);
}

TEST(ZAudioPluginBase, HostLearnsOfChangedNames) {
  GainsPlugin plugin(2);
  FakeHost host;
  host.LinkPlugin(&plugin);
  plugin.PrepareParameters();
  // The signature is the names run together in table order, with no separator between them.
  EXPECT_EQ(plugin.GetParameterNamesSignature(), Text("Gain 0Gain 1"));

  struct Step {
    const char* rename;  // null: none
    bool force;
    int updates;
  };
  // The update counts are running totals. Renaming to \"Drive\" notifies the host once; \"DRIVE\"
  // differs only in case and adds nothing; forcing notifies it even though no name changed.
  const Step steps[] = {{nullptr, false, 0}, {"Drive", false, 1}, {"DRIVE", false, 1}, {nullptr, true, 2}};
  for (const Step& s : steps) {
    if (s.rename) {
      plugin.gains[1].SetDisplayName(Text(s.rename));
      // A filled table ignores InitializeParameters, so it must be emptied before the new name can
      // enter it.
      plugin.ClearParameters();
      plugin.InitializeParameters(true);
    }
    plugin.CheckParameterNamesChanged(s.force);
    EXPECT_EQ(host.nameUpdates, s.updates) << (s.rename ? s.rename : "-") << s.force;
  }

  plugin.SetInternal(true);
  EXPECT_EQ(plugin.GetParameterNamesSignature(), ZString());
}

// Registering, renaming and removing on one thread while another reads names and indexes.
TEST(ZAudioPluginBaseThreads, ReadsWhileTheTableIsRebuilt) {
  ZFrameworkRunningScope running;
  // Declared before the plug-in and so destroyed after it, because the plug-in's table lists this
  // module's parameters as foreign entries.
  GainsPlugin module(4);
  module.PrepareParameters();
  ShapedPlugin plugin;
  plugin.PrepareParameters();  // first registration before the threads start
  std::atomic<bool> done{false};

  std::thread reader([&] {
    char buffer[64];
    while (!done.load()) {
      // At most four entries exist, so indexes 4 and 5 are past the end throughout, and lower ones
      // may be missing while the table is being rebuilt.
      for (int32_t i = 0; i < 6; ++i) {
        const ZString name = plugin.GetParameterName(i);
        // An empty name means the entry was absent at that moment. Otherwise the first letter must
        // be that of Gain, Shape or Module; the empty test comes first so that At(0) isn't asked
        // of an empty string.
        EXPECT_TRUE(name.IsEmpty() || name.At(0) == u'G' || name.At(0) == u'S' || name.At(0) == u'M') << Utf8Of(name);
        plugin.GetParameterDisplayName(i, i % 2 == 0);
        plugin.CopyParameterName(i, buffer, sizeof buffer);
        const int32_t at = plugin.GetParameterIndexOf(&plugin.shape.curve);
        // The curve is either absent or at its one place, index 2; any other answer would mean the
        // reader saw a half-updated index.
        EXPECT_TRUE(at == -1 || at == 2);
        const int32_t named = plugin.LookupParameterName(Text("Shape - Amount"));
        EXPECT_TRUE(named == -1 || named == 1);
        plugin.GetHostParameterCount();
        plugin.ParameterTable().ParameterAt(i);
      }
    }
  });
  for (int round = 0; round < 300; ++round) {
    plugin.ClearParameters();
    plugin.InitializeParameters(round % 2 == 0);
    // Adds a fourth entry after the three rebuilt ones, cycling through the module's four gains so
    // that the name at index 3 keeps changing.
    plugin.AddForeignParameter(*module.ParameterTable().EntryAt(round % 4), Text("Module"));
  }
  done = true;
  reader.join();
}

// Uses an atomic counter in place of a list, since reports can arrive on the editor thread while
// other threads are working on the same plug-in.
struct CountingHost : ZAudioPluginInterface {
  std::atomic<int> sent{0};
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override { ++sent; }
  void EndEdit(int32_t) override {}
  void UpdateParameterNames() override {}
};

// Deferred clear and rebuild requests, a state load taking the three locks itself, editor
// edits and an audio thread trying the processing lock: one lock order, no deadlock.
TEST(ZAudioPluginBaseThreads, RequestsLoadsEditsAndBlocksShareOneLockOrder) {
  ZFrameworkRunningScope running;
  GainsPlugin plugin(8);
  CountingHost host;
  host.LinkPlugin(&plugin);
  plugin.PrepareParameters();
  std::atomic<bool> done{false};
  constexpr int kRounds = 200;

  std::thread requests([&] {
    for (int i = 0; i < kRounds; ++i) {
      plugin.ClearRequest().ExecuteImmediately({nullptr, &plugin, 0});
      plugin.RebuildRequest().ExecuteImmediately({nullptr, &plugin, 0});
    }
  });
  std::thread load([&] {
    for (int i = 0; i < kRounds; ++i) {
      // The order is table, processing, parameters, and the scoped locks release in reverse at the
      // end of each round. Taking them in another order here could deadlock against the request
      // thread. Holding all three keeps the clear and the refill together as one step.
      ZScopedLock table(plugin.TableLock());
      ZScopedLock processing(plugin.ProcessingLock());
      ZScopedLock parameters(plugin.ParameterLock());
      plugin.ClearParameters();
      plugin.InitializeParameters(false);
    }
  });
  std::thread editor([&] {
    for (int i = 0; !done.load(); ++i) plugin.gains[size_t(i % 8)].Changed(true, false, false);
  });
  std::thread audio([&] {
    while (!done.load()) {
      // A failed attempt goes straight to the next try without unlocking, so only a lock actually
      // obtained is released below.
      if (!plugin.ProcessingLock().Lock(false, true, false)) continue;
      plugin.ParameterTable().ParameterAt(3);
      plugin.ProcessingLock().Unlock(true);
    }
  });
  // The two threads with a fixed number of rounds are joined first; only then is the flag set, so
  // edits and audio attempts continue for as long as the table is being rebuilt.
  requests.join();
  load.join();
  done = true;
  editor.join();
  audio.join();
  // Whichever thread clears last also refills afterwards, so the table must end up full with all
  // eight gains.
  EXPECT_EQ(plugin.GetParameterCount(), 8);
}

} // namespace
