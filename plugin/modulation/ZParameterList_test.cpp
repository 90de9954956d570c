/*
 * Runs parameter lists against a small plug-in of four number parameters and checks the exposed
 * proxies, the controller walk, and saving and loading. Most tests share one path: AddLink binds a
 * link by name, a setting or an XML tree changes it, and ApplyValue or StoreTargets runs with the
 * outcome read from the plug-in's targets or the links. GetLink and ApplyValue need the list lock
 * held once another thread can touch the list. Two tests add threads, and the load tests compare
 * link addresses to tell a load in place from a replacement.
 */
#include "plugin/modulation/ZParameterList.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/core/ZPluginParameterTable.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include "library/core/sync/ZEventQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Gives the lists something to drive. The tests rely on "Target i" standing at table position i
// and on the address of targets[i] staying the same, so the vector gets its full size before Init
// and must not grow afterwards.
class Targets : public ZAudioPluginBase {
public:
  Targets() : ZAudioPluginBase("Targets"), targets(4) {
    for (int i = 0; i < 4; ++i) {
      ZString name("Target ");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
    // Runs after every Init, because the lists find their targets by name through the parameter
    // table.
    PrepareParameters();
  }
  std::vector<ZParameterNumber> targets{};
};

std::string Attribute(const ZXMLNode& node, const char* key) {
  ZString text;
  if (!node.GetAttributes().Find(key)) return "<none>";
  node.GetAttributeString(text, key, ZString());
  return Utf8Of(text);
}

// Returns the child after it has joined the parent, so callers can go on adding attributes or a
// "Shape" to it in place.
ZXMLNode* AddLinkElement(ZXMLNode& parent, const char* element, const char* name) {
  ZXMLNode* child = ZXMLNode::NewPooled(ZString(element));
  parent.AppendChild(child);
  child->SetAttribute("ParameterName", ZVariant::FromString(name));
  return child;
}

// Copies the names out under the list lock, as GetLink requires, so the caller can compare them
// after the lock is released.
std::vector<std::string> LinkNames(ZParameterList& list) {
  ZScopedLock hold(list.GetListLock());
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.GetLinkCount(); ++i) names.push_back(Utf8Of(list.GetLink(i)->ParameterName));
  return names;
}

// A "Parameter" element whose shape the envelope store refuses: loading it throws.
void AddRefusedLink(ZXMLNode& parent) {
  ZXMLNode* bad = AddLinkElement(parent, "Parameter", "Target 0");
  bad->SetAttribute("ShapeEnabled", ZVariant::FromString("1"));
  ZXMLNode* shape = bad->GetOrAddSubItem(ZString("Shape"));
  // The <= appends kMaxStoredPoints + 1 points, one more than the store accepts. ShapeEnabled is
  // set as well, so the load really goes into the shape.
  for (int32_t i = 0; i <= ZPointArray::kMaxStoredPoints; ++i) shape->AppendChild(ZXMLNode::NewPooled(ZString("Point")));
}

// Counts deliveries and ignores the payload. The count is a plain int, so it suits only events
// delivered on the thread that reads it.
struct Counter : ZEventReceiver {
  void On(const ZParameterEvent&) { ++count; }
  int count = 0;
};

TEST(ZParameterList, RebuildLinksCreatesTheExposedBlockOnRequest) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kMultiParameterList);
  // False here means that nothing was created or deleted. The block is neither wanted nor present.
  EXPECT_FALSE(list.RebuildLinks()) << "ranges off";
  EXPECT_FALSE(list.HasExposedParameters());

  list.ParameterRangesEnabled = true;
  ASSERT_TRUE(list.RebuildLinks());
  std::vector<std::string> names;
  for (int32_t i = 0; i < ZParameterList::kExposedLinks; ++i) {
    for (int32_t j = 0; j < ZParameterLink::kParts; ++j) {
      ZParameterLinkTarget* p = list.GetExposedParameter(i, j);
      ASSERT_NE(p, nullptr);
      names.push_back(Utf8Of(p->GetDisplayName(false)));
      // Index 4 is link 5, where the late order number starts. Links 1 to 4 keep order 0 and are
      // host exposed, links 5 to 8 are not.
      EXPECT_EQ(p->GetOrderNumber(), i >= 4 ? 120000 : 0) << names.back();
      EXPECT_EQ(p->HasFlag(ZParameterBase::kHostExposed), i < 4) << names.back();
    }
  }
  ASSERT_EQ(names.size(), 24u);
  EXPECT_EQ(names[0], "Parameter 1 Value");
  EXPECT_EQ(names[1], "Parameter 1 MaxValue");
  EXPECT_EQ(names[2], "Parameter 1 Range");
  EXPECT_EQ(names[3], "Parameter 2 Value");
  // The names run link by link with three parts each, so link 8 (index 7) with part 2 is entry 7 *
  // 3 + 2 = 23.
  EXPECT_EQ(names[23], "Parameter 8 Range");
  EXPECT_FALSE(list.RebuildLinks()) << "a second rebuild changes nothing";

  list.ParameterRangesEnabled = false;
  EXPECT_TRUE(list.RebuildLinks());
  EXPECT_FALSE(list.HasExposedParameters());
}

TEST(ZParameterList, TheConfigurationSwitchKeepsTheBlock) {
  Targets plugin;
  // The option belongs to the whole process and the constructor reads it, so it is set before the
  // list exists. Both results are kept in locals and the option is reset before the checks, so
  // that a failed check cannot leave it on for later tests.
  ZPluginProcessFlags::Get().acm = 1;
  ZParameterList list(&plugin, ZParameterList::kModulatorList);
  const bool created = list.HasExposedParameters();
  const bool rebuilt = list.RebuildLinks();
  ZPluginProcessFlags::Get().ResetConfiguration();
  EXPECT_TRUE(created) << "the constructor follows the option";
  EXPECT_FALSE(rebuilt) << "ranges off, the table stays";
}

TEST(ZParameterList, ProxiesForwardToTheLinksParameters) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kMultiParameterList);
  for (const char* name : {"Target 0", "Target 1", "Target 2"}) list.AddLink(name);
  list.ParameterRangesEnabled = true;
  list.RebuildLinks();

  // The list has three links, so index 4 has a proxy but no link behind it. It reads 0, while its
  // default stays 0.5.
  ZParameterLinkTarget& missing = *list.GetExposedParameter(4, ZParameterLink::kValue);
  EXPECT_EQ(missing.GetAutomationValue(), 0.0);
  EXPECT_EQ(missing.GetDefaultNormalized(), 0.5);
  EXPECT_FALSE(missing.SetValueNormalized(0.7)) << "writes without a link go nowhere";
  EXPECT_EQ(missing.GetAutomationValue(), 0.0);

  ZParameterLinkTarget& range = *list.GetExposedParameter(0, ZParameterLink::kRange);
  Counter counter;
  // The subscription is to the proxy and not to the link's Range, so the count shows that the
  // proxy raises an event of its own. The two setter calls together must raise it once.
  range.ImmediateChangeEvent().Subscribe(&counter, &Counter::On);
  // As the host applies a change: the value, then the processing number.
  EXPECT_TRUE(range.SetValueNormalized(0.3));
  range.SetNormalized(range.GetAutomationValue());
  EXPECT_DOUBLE_EQ(list.GetLink(0)->Range.Value().Get(), 0.3);
  EXPECT_DOUBLE_EQ(range.GetAutomationValue(), 0.3);
  EXPECT_EQ(counter.count, 1) << "the proxy's own change event fires";
  EXPECT_DOUBLE_EQ(list.GetExposedParameter(2, ZParameterLink::kMaxValue)->GetAutomationValue(), 1.0);
}

// A quiet write through a proxy that changes its link's parameter runs the proxy's own
// quiet change handling: its deferred change event, for the editor, and nothing else.
TEST(ZParameterList, AQuietChangeThroughAProxyPostsItsOwnChange) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kMultiParameterList);
  list.AddLink("Target 0");
  list.ParameterRangesEnabled = true;
  list.RebuildLinks();
  ZParameterLinkTarget& value = *list.GetExposedParameter(0, ZParameterLink::kValue);
  Counter deferred, immediate;
  value.DeferredChangeEvent().Subscribe(&deferred, &Counter::On);
  value.ImmediateChangeEvent().Subscribe(&immediate, &Counter::On);
  // The GUI queue is shared, so whatever the setup posted is delivered before the write. A later
  // count of 1 can then come only from the quiet write.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_TRUE(value.SetNormalizedQuiet(0.25));
  EXPECT_DOUBLE_EQ(list.GetLink(0)->Value.Value().Get(), 0.25);
  // A deferred event reaches its receiver only when the queue is run, hence the drain before each
  // look at the count.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(deferred.count, 1);
  EXPECT_EQ(immediate.count, 0) << "quiet: no immediate notification";
  EXPECT_FALSE(value.SetNormalizedQuiet(0.25)) << "no change";
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(deferred.count, 1);
}

// Re-enters the proxy from the target's notification on the same thread, and reads it
// from a second thread while the forwarded call is still running.
struct Reentry : ZEventReceiver {
  // Runs inside the forwarded write, on the writer's thread. The second thread must not be joined
  // here: it waits for that write to end, so a join would deadlock. The handler may also run only
  // once, since assigning to a std::thread that is still joinable ends the process.
  void On(const ZParameterEvent&) {
    sameThread = proxy->GetAutomationValue();
    other = std::thread([this] { otherThread = proxy->GetAutomationValue(); });
  }
  ZParameterLink* proxy = nullptr;
  // Both start at -1, outside the 0..1 range of a parameter, so a read that never took place
  // cannot pass for the default 0.
  double sameThread = -1, otherThread = -1;
  std::thread other;
};

TEST(ZParameterListThreads, ReentryGetsTheDefaultOnlyOnItsOwnThread) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kMultiParameterList);
  list.AddLink("Target 0");
  list.ParameterRangesEnabled = true;
  list.RebuildLinks();
  ZParameterLink& value = *list.GetExposedParameter(0, ZParameterLink::kValue);
  Reentry reentry;
  reentry.proxy = &value;
  // Listens to the link's own Value, which changes while the proxy is still forwarding, so the
  // handler comes back into a proxy that is in use.
  list.GetLink(0)->Value.ImmediateChangeEvent().Subscribe(&reentry, &Reentry::On);
  value.SetValueNormalized(0.6);
  value.SetNormalized(0.6);
  // The join comes after both setters have returned, when the proxy is free again, and before
  // otherThread is read.
  reentry.other.join();
  EXPECT_EQ(reentry.sameThread, 0.0) << "a cycle on one thread is broken with the default";
  EXPECT_DOUBLE_EQ(reentry.otherThread, 0.6) << "another thread waits and reads the real value";
}

TEST(ZParameterList, ApplyValueUsesTheFirstRangeAndReferences) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kMultiParameterList);
  ZTargetParameter& first = list.AddLink("Target 0");
  first.Value.SetNormalizedQuiet(0.2);
  first.MaxValue.SetNormalizedQuiet(0.6);
  ZTargetParameter& second = list.AddLink("Target 1");
  second.UseFirstRange = true;
  second.Invert = true;
  second.Value.SetNormalizedQuiet(0.9);  // not used: the first link's range applies
  ZTargetParameter& third = list.AddLink("Target 2");
  third.ParameterExpressionEnabled = true;
  third.ParameterExpression = ZString("p1");  // the first link's target as it stood before the update
  third.CompileExpression(false);
  third.Value.SetNormalizedQuiet(0.0);
  plugin.targets[0].SetNormalizedQuiet(0.75);

  ZScopedLock hold(list.GetListLock());
  // At v = 0 the first link gives its start, 0.2. The second takes the same 0.2 to 0.6 reversed
  // and starts at 0.6, its own Value of 0.9 having no part in it. The third reads p1 as 0.75,
  // because the references are filled before the first link writes 0.2 to that target.
  ASSERT_TRUE(list.ApplyValue(0.0));
  EXPECT_NEAR(plugin.targets[0].GetAutomationValue(), 0.2, 1e-12);
  EXPECT_NEAR(plugin.targets[1].GetAutomationValue(), 0.6, 1e-12) << "the first range, reversed";
  EXPECT_NEAR(plugin.targets[2].GetAutomationValue(), 0.75, 1e-12) << "references are read before any write";
  // Counting starts after AddLink and CompileExpression, so only the walks are measured, including
  // the one that evaluates an expression.
  ZAllocationCounter counter;
  for (int i = 0; i < 10; ++i) list.ApplyValue(i * 0.1);
  EXPECT_EQ(counter.Count(), 0);
}

// The walk keeps each link's target between walks: a new index, a rebuilt table or an
// emptied one must still reach the parameter the position names now.
TEST(ZParameterList, ApplyValueFollowsTheIndexAndTheTable) {
  Targets plugin;
  ZPluginParameterTable& table = plugin.ParameterTable();
  ZParameterList list(&plugin, ZParameterList::kMultiParameterList);
  ZTargetParameter& link = list.AddLink("Target 1");
  ZScopedLock hold(list.GetListLock());
  list.ApplyValue(1.0);
  EXPECT_DOUBLE_EQ(plugin.targets[1].GetAutomationValue(), 1.0);

  // Written directly, without ResolveTargets. The walk has to notice the new index by itself,
  // although the parameter table has not changed.
  link.TargetIndex = table.IndexOf(&plugin.targets[3]);
  list.ApplyValue(0.5);
  EXPECT_DOUBLE_EQ(plugin.targets[3].GetAutomationValue(), 0.5);
  EXPECT_DOUBLE_EQ(plugin.targets[1].GetAutomationValue(), 1.0) << "the old target is left alone";

  // The same position now lists another parameter.
  const int32_t position = link.TargetIndex;
  // From here on the link stays untouched and only the table changes, so the kept target can be
  // dropped only because the table's stamp moved.
  table.Clear();
  list.ApplyValue(0.75);
  EXPECT_DOUBLE_EQ(plugin.targets[3].GetAutomationValue(), 0.5) << "an empty table reaches nothing";
  // Refills the table up to the link's old position, with targets[0] at that position and
  // targets[2] before it. For position 3 the table becomes 2, 2, 2, 0, so an index off by one
  // would write to targets[2] and leave targets[0] unchanged.
  for (int32_t i = 0; i <= position; ++i) table.Append(&plugin.targets[size_t(i == position ? 0 : 2)], ZString("T"), false);
  list.ApplyValue(0.25);
  EXPECT_DOUBLE_EQ(plugin.targets[0].GetAutomationValue(), 0.25);
  EXPECT_DOUBLE_EQ(plugin.targets[3].GetAutomationValue(), 0.5);
}

// The walk works each link's mapping out ahead and keeps it. Every way a link's settings,
// range numbers or the list itself can change must reach the next walk: after each
// change, a walk at the same controller value must set what the links' own mapping gives.
TEST(ZParameterList, ApplyValueFollowsEveryChangeOfALink) {
  // One way to change a list, applied between two walks at the same controller value v. The change
  // is a plain function pointer, so its lambda cannot capture and gets the list and plug-in as
  // arguments.
  struct Case {
    const char* name;
    double v;
    void (*change)(ZParameterList& list, Targets& plugin);
  };
  const Case cases[] = {
      {"Value through its parameter", 0.7, [](ZParameterList& l, Targets&) { l.GetLink(0)->Value.SetNormalizedQuiet(0.5); }},
      {"MaxValue through its number", 0.7, [](ZParameterList& l, Targets&) { l.GetLink(0)->MaxValue.Value().Set(0.1); }},
      {"Range through a host write", 0.7, [](ZParameterList& l, Targets&) { l.GetLink(1)->Range.SetValueNormalized(0.9); }},
      {"Range through the exposed parameter", 0.7,
       [](ZParameterList& l, Targets&) {
         // The proxies exist only after RebuildLinks, so the case creates the block first and then
         // writes the second link's Range through it.
         l.ParameterRangesEnabled = true;
         l.RebuildLinks();
         l.GetExposedParameter(1, ZParameterLink::kRange)->SetValueNormalized(0.1);
       }},
      {"range mode", 0.7, [](ZParameterList& l, Targets&) { l.GetLink(1)->RangeMode = ZTargetParameter::kUpwards; }},
      {"Invert", 0.7, [](ZParameterList& l, Targets&) { l.GetLink(0)->Invert = true; }},
      {"UseFirstRange off", 0.7, [](ZParameterList& l, Targets&) { l.GetLink(2)->UseFirstRange = false; }},
      {"disabled", 0.7, [](ZParameterList& l, Targets&) { l.GetLink(1)->ParameterEnabled = false; }},
      {"target index", 0.7,
       [](ZParameterList& l, Targets& p) { l.GetLink(1)->TargetIndex = p.ParameterTable().IndexOf(&p.targets[3]); }},
      {"shape", 0.7,
       [](ZParameterList& l, Targets&) {
         ZTargetParameter& link = *l.GetLink(0);
         link.Shape.SetLine(0.0, 0.5);
         // The evaluator is built from the new line before ShapeEnabled goes on, so the link is
         // never switched to a shape whose evaluator is out of date.
         link.Evaluator.Build(link.Shape, false, true);
         link.ShapeEnabled = true;
       }},
      {"expression", 0.7,
       [](ZParameterList& l, Targets&) {
         ZTargetParameter& link = *l.GetLink(0);
         link.ParameterExpression = ZString("x*0.5");
         link.CompileExpression(false);
         link.ParameterExpressionEnabled = true;
       }},
      {"post-processing (an unlimited value)", 1.4,
       [](ZParameterList& l, Targets&) { l.GetLink(0)->ParameterExpressionPostProcess = true; }},
      {"a link added", 0.7, [](ZParameterList& l, Targets&) { l.AddLink("Target 3"); }},
      {"a link removed", 0.7, [](ZParameterList& l, Targets&) { l.RemoveLink(0); }},
      {"a number written after a load replaced the links", 0.7,
       [](ZParameterList& l, Targets&) {
         ZXMLNode tree("List");
         AddLinkElement(tree, "Parameter", "Target 3")->SetAttribute("Value", ZVariant::FromString("0.25"));
         AddLinkElement(tree, "Parameter", "Target 2");
         // Two children for three links cannot be loaded in place, so this load brings in new link
         // objects.
         l.StoreTargets(ZXMLStoreContext{0, &tree});
         {
           // This walk makes the list keep a mapping of the new links before their numbers change.
           // Without it the final walk would build the mapping for the first time, and a number
           // that is not watched after a load would go unnoticed.
           ZScopedLock hold(l.GetListLock());
           l.ApplyValue(0.7);
         }
         l.GetLink(0)->Value.SetNormalizedQuiet(0.6);
         l.GetLink(1)->MaxValue.Value().Set(0.3);
       }},
      {"a load in place", 0.7,
       [](ZParameterList& l, Targets&) {
         // Three children for three links, no "Shape" and plain shapes: the links are loaded where
         // they stand. The reversed names move the first and third links to other targets, so a
         // mapping kept from before would write to the wrong ones.
         ZXMLNode tree("List");
         for (const char* name : {"Target 2", "Target 1", "Target 0"}) {
           AddLinkElement(tree, "Parameter", name)->SetAttribute("Value", ZVariant::FromString("0.25"));
         }
         l.StoreTargets(ZXMLStoreContext{0, &tree});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new plug-in and list, so no change carries over into the next case.
    Targets plugin;
    ZParameterList list(&plugin, ZParameterList::kMultiParameterList);
    ZTargetParameter& first = list.AddLink("Target 0");
    first.Value.SetNormalizedQuiet(0.2);
    first.MaxValue.SetNormalizedQuiet(0.8);
    ZTargetParameter& second = list.AddLink("Target 1");
    second.Value.SetNormalizedQuiet(0.3);
    second.Range.SetNormalizedQuiet(0.4);
    // kSymmetric brings the Range number into the mapping, so the cases that write Range alter
    // this link's result.
    second.RangeMode = ZTargetParameter::kSymmetric;
    list.AddLink("Target 2").UseFirstRange = true;
    {
      ZScopedLock hold(list.GetListLock());
      // Builds the mapping from the old settings, so that the change has something to make stale.
      // The first link gives 0.2 + 0.6 * 0.7 = 0.62 here. With Value moved to 0.5 it must give 0.5
      // + 0.3 * 0.7 = 0.71, and a stale mapping would still give 0.62.
      list.ApplyValue(c.v);
    }
    c.change(list, plugin);
    // Wipes out what the first walk wrote. A target that still holds 0.125 afterwards was not
    // reached, as must be so for a disabled or removed link.
    for (ZParameterNumber& target : plugin.targets) target.SetNormalizedQuiet(0.125);

    ZScopedLock hold(list.GetListLock());
    list.ApplyValue(c.v);
    // What each link's own mapping gives, in list order; the rest keep 0.125.
    double expected[4] = {0.125, 0.125, 0.125, 0.125};
    for (int32_t i = 0; i < list.GetLinkCount(); ++i) {
      ZTargetParameter& link = *list.GetLink(i);
      if (!link.ParameterEnabled) continue;
      double t = 0.0;
      // The first range is taken from whichever link is first now. After RemoveLink(0) that is the
      // link to "Target 1", and the link to "Target 2" must follow its range.
      ASSERT_TRUE(link.Map(c.v, link.UseFirstRange ? *list.GetLink(0) : link, t));
      for (int32_t k = 0; k < 4; ++k) {
        // A later link overwrites an earlier one with the same target, just as the walk writes in
        // list order.
        if (link.GetTarget() == &plugin.targets[size_t(k)]) expected[k] = t;
      }
    }
    for (int32_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(plugin.targets[size_t(k)].GetAutomationValue(), expected[k]) << k;
  }
}

// The walk keeps its worked-out mapping while no link number moved: numbers written from
// other threads (an editor without the list lock, a host through the exposed parameters)
// while blocks walk the list must all reach the walk that follows them.
TEST(ZParameterListThreads, NumbersWrittenWhileBlocksWalkReachTheNextWalk) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kMultiParameterList);
  ZTargetParameter& edited = list.AddLink("Target 0");
  ZTargetParameter& centred = list.AddLink("Target 1");
  centred.RangeMode = ZTargetParameter::kSymmetric;
  centred.Value.SetNormalizedQuiet(0.5);
  // Follows the first link's range, so every number the editor writes has to reach two targets.
  list.AddLink("Target 2").UseFirstRange = true;
  list.ParameterRangesEnabled = true;
  list.RebuildLinks();
  ZParameterLink& range = *list.GetExposedParameter(1, ZParameterLink::kRange);
  constexpr int kRounds = 500;
  std::atomic<bool> done{false};
  std::atomic<int> walks{0};
  std::thread audio([&] {
    while (!done.load()) {
      {
        // The lock is held for one walk at a time and released before the count goes up, as
        // between two audio blocks.
        ZScopedLock hold(list.GetListLock());
        list.ApplyValue(0.7);
      }
      ++walks;
    }
  });
  // Each write waits for a walk after the previous one, so writes and walks interleave.
  auto afterAWalk = [&walks](int& seen) {
    while (walks.load() == seen) std::this_thread::yield();
    // The count may have moved on by several walks, so the current value is stored instead of
    // adding one. Each writer has its own seen, and both may go on after the same walk, so their
    // writes can also overlap.
    seen = walks.load();
  };
  std::thread editor([&] {
    int seen = 0;
    for (int i = 0; i <= kRounds; ++i) {
      afterAWalk(seen);
      // Sets the number directly and without the list lock, cycling through 0.05 to 0.5. The loop
      // runs to kRounds inclusive, so the last write is at i = 500, where 500 % 10 = 0 gives 0.05.
      edited.Value.Value().Set(0.05 + 0.05 * (i % 10));
    }
  });
  std::thread host([&] {
    int seen = 0;
    for (int i = 0; i <= kRounds; ++i) {
      afterAWalk(seen);
      // Goes through the proxy as a host would, cycling through 0.1 to 0.9. At i = 500 the
      // remainder of 9 is 5, so the last write is 0.1 + 0.5 = 0.6.
      range.SetValueNormalized(0.1 + 0.1 * (i % 9));
    }
  });
  // The writers are joined before done is set. They wait for further walks, so stopping the audio
  // thread first would leave them spinning for ever.
  editor.join();
  host.join();
  done = true;
  audio.join();

  ZScopedLock hold(list.GetListLock());
  // One more walk after every thread has ended. If a write had slipped past the change check, this
  // walk would still use the older mapping and differ from the links' own result below.
  list.ApplyValue(0.7);
  for (int32_t i = 0; i < list.GetLinkCount(); ++i) {
    ZTargetParameter& link = *list.GetLink(i);
    double t = 0.0;
    ASSERT_TRUE(link.Map(0.7, link.UseFirstRange ? *list.GetLink(0) : link, t));
    EXPECT_DOUBLE_EQ(plugin.targets[size_t(i)].GetAutomationValue(), t) << i;
  }
  EXPECT_DOUBLE_EQ(edited.Value.Value().Get(), 0.05) << "the editor's last write";
  EXPECT_DOUBLE_EQ(centred.Range.Value().Get(), 0.6) << "the host's last write";
}

TEST(ZParameterList, SavingWritesOneChildPerLinkInOrder) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kLockList);
  ZXMLNode empty("List");
  list.StoreTargets(ZXMLStoreContext{ZXMLStoreContext::kSave, &empty});
  EXPECT_EQ(empty.GetChildCount(), 0);

  // The order differs from the parameter table's, so links saved in table order would fail the
  // comparison.
  for (const char* name : {"Target 2", "Target 0", "Target 1"}) list.AddLink(name);
  ZXMLNode saved("List");
  list.StoreTargets(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  std::vector<std::string> names;
  for (ZXMLNode* c = saved.GetFirstChild(); c; c = c->GetNext()) {
    EXPECT_EQ(Utf8Of(c->GetName()), "Parameter");
    names.push_back(Attribute(*c, "ParameterName"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Target 2", "Target 0", "Target 1"}));
}

TEST(ZParameterList, LoadingReplacesEveryLinkInDocumentOrder) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kModulatorList);
  list.AddLink("Target 3");
  ZXMLNode element("List");
  AddLinkElement(element, "Parameter", "Target 1");
  AddLinkElement(element, "Other", "Target 3");
  // The lower-case name still counts as a "Parameter" element and gives the second link, while
  // "Other" gives none.
  AddLinkElement(element, "parameter", "Target 0");
  list.StoreTargets(ZXMLStoreContext{0, &element});
  EXPECT_EQ(LinkNames(list), (std::vector<std::string>{"Target 1", "Target 0"}));
  EXPECT_EQ(list.GetLink(1)->TargetIndex, 0);
  EXPECT_EQ(list.GetLink(0)->Value.GetLock(), &list.GetListLock()) << "loaded links are bound to the list";

  ZXMLNode none("List");
  // A load without matching children is valid and empties the list. It does not keep the old
  // links.
  list.StoreTargets(ZXMLStoreContext{0, &none});
  EXPECT_EQ(list.GetLinkCount(), 0);
}

TEST(ZParameterList, AFailedLoadKeepsThePreviousLinksAndFreesTheLock) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kModulatorList);
  list.AddLink("Target 3");
  ZXMLNode element("List");
  AddLinkElement(element, "Parameter", "Target 1");
  // The refused link comes second, so reading fails after a good link has already been made. That
  // link must not turn up in the list.
  AddRefusedLink(element);
  EXPECT_ANY_THROW(list.StoreTargets(ZXMLStoreContext{0, &element}));
  EXPECT_EQ(LinkNames(list), (std::vector<std::string>{"Target 3"}));
  bool free = false;
  // Tried from another thread, because a lock that lets its holder in again would hide a missing
  // unlock on this one. The join comes before free is read.
  std::thread([&] {
    free = list.GetListLock().Lock(false);
    if (free) list.GetListLock().Unlock();
  }).join();
  EXPECT_TRUE(free);

  ZXMLNode preset("preset");
  AddRefusedLink(preset);
  EXPECT_FALSE(list.LoadPreset(preset, nullptr)) << "a preset that cannot be read is a failure";
  EXPECT_EQ(LinkNames(list), (std::vector<std::string>{"Target 3"}));
  bool pluginFree = false;
  // LoadPreset also takes the plug-in's parameter lock, so the same check is made for it after the
  // failed preset.
  std::thread([&] {
    pluginFree = plugin.ParameterLock().Lock(false, true, false);
    if (pluginFree) plugin.ParameterLock().Unlock(true);
  }).join();
  EXPECT_TRUE(pluginFree);
}

// Links full of state that a load must not leave behind.
void DirtyLinks(ZParameterList& list) {
  // Two links, to match the two-child trees of the tests that use them. An equal count is one of
  // the conditions for loading in place.
  for (const char* name : {"Target 2", "Target 3"}) {
    ZTargetParameter& link = list.AddLink(name);
    link.Name = ZString("named");
    link.Invert = link.UseFirstRange = true;
    link.RangeMode = ZTargetParameter::kUpwards;
    link.Value.SetNormalizedQuiet(0.7);
    link.Range.SetNormalizedQuiet(0.3);
    link.Value.SyncProcessing();  // processing number and ramp start moved too
    link.Range.SyncProcessing();
    link.ValueBackup = 0.25;
    link.BankValues[5] = 0.9;
    link.ParameterExpression = ZString("x*2");
    link.ParameterExpressionEnabled = true;
    // Leaves a compiled expression behind, which a reload has to drop along with the text and the
    // switch.
    link.CompileExpression(false);
  }
}

TEST(ZParameterList, AReloadIntoAsManyLinksGivesWhatNewLinksGive) {
  for (auto kind : {ZParameterList::kMultiParameterList, ZParameterList::kModulatorList, ZParameterList::kLockList}) {
    Targets plugin;
    ZXMLNode element("List");
    AddLinkElement(element, "Parameter", "Target 1")->SetAttribute("Value", ZVariant::FromString("0.4"));
    AddLinkElement(element, "Parameter", "");  // disabled: reads nothing more
    ZParameterList reloaded(&plugin, kind), fresh(&plugin, kind);
    DirtyLinks(reloaded);
    // The address tells the two ways of loading apart: it stays the same only if the existing link
    // object was reused.
    ZTargetParameter* first = reloaded.GetLink(0);
    reloaded.StoreTargets(ZXMLStoreContext{0, &element});
    // The empty list has fewer links than the element has children, so it always builds new links
    // and serves as the reference.
    fresh.StoreTargets(ZXMLStoreContext{0, &element});
    EXPECT_EQ(reloaded.GetLink(0), first) << kind << ": loaded where it stands";

    ZXMLNode a("List"), b("List");
    reloaded.StoreTargets(ZXMLStoreContext{ZXMLStoreContext::kSave, &a});
    fresh.StoreTargets(ZXMLStoreContext{ZXMLStoreContext::kSave, &b});
    EXPECT_EQ(a.Compare(b), 0) << kind;
    // The saved trees above cannot show state that is not written to XML, such as the resolved
    // index, the processing numbers, the ramp start and the lock, so these are compared link by
    // link.
    for (int32_t i = 0; i < 2; ++i) {
      const ZTargetParameter& r = *reloaded.GetLink(i);
      const ZTargetParameter& f = *fresh.GetLink(i);
      EXPECT_EQ(r.TargetIndex, f.TargetIndex) << kind << " link " << i;
      EXPECT_EQ(r.ParameterEnabled, f.ParameterEnabled) << kind << " link " << i;
      EXPECT_EQ(r.Value.Value().Get(), f.Value.Value().Get()) << kind << " link " << i;
      EXPECT_EQ(r.Range.GetProcessing(), f.Range.GetProcessing()) << kind << " link " << i;
      for (const ZTargetValueParameter* p : {&r.Value, &f.Value}) {
        EXPECT_EQ(p->GetProcessing(), p->Value().Get()) << kind << " link " << i;
      }
      EXPECT_EQ(r.Value.GetPrevious(), f.Value.GetPrevious()) << kind << " link " << i;
      EXPECT_EQ(r.Range.GetPrevious(), f.Range.GetPrevious()) << kind << " link " << i;
      EXPECT_EQ(r.RangeMode, f.RangeMode) << kind << " link " << i;
      EXPECT_EQ(Utf8Of(r.Name), Utf8Of(f.Name)) << kind << " link " << i;
      // Slot 5 was set to 0.9 beforehand, and 0.5 is what a new link holds there.
      EXPECT_EQ(r.BankValues[5], 0.5) << kind << " link " << i;
      EXPECT_EQ(r.GetExpression(), nullptr) << kind << " link " << i;
      EXPECT_EQ(r.Value.GetLock(), &reloaded.GetListLock()) << kind << " link " << i;
    }
  }
}

TEST(ZParameterList, AReloadThatCannotBeLoadedWhereItStandsStillReplaces) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kModulatorList);
  DirtyLinks(list);
  ZXMLNode element("List");
  AddLinkElement(element, "Parameter", "Target 1");
  AddRefusedLink(element);
  // The counts match, but the "Shape" child rules out loading in place. The links are read apart,
  // and the throw comes before anything is swapped in.
  EXPECT_ANY_THROW(list.StoreTargets(ZXMLStoreContext{0, &element})) << "as many links, one refused";
  EXPECT_EQ(LinkNames(list), (std::vector<std::string>{"Target 2", "Target 3"}));
  // The name was set by hand and is not in the element, so it shows that the old link objects were
  // left as they were, not just their targets.
  EXPECT_EQ(list.GetLink(0)->Name, ZString("named"));

  // A link whose shape was loaded is not plain any more: the next load builds new links.
  ZXMLNode shaped("List");
  AddLinkElement(shaped, "Parameter", "Target 0");
  ZXMLNode* withShape = AddLinkElement(shaped, "Parameter", "Target 1");
  withShape->SetAttribute("ShapeEnabled", ZVariant::FromString("1"));
  // This link never joins the list. It only serves to write a valid "Shape" element that the load
  // accepts.
  ZTargetParameter line(&plugin);
  line.Shape.SetLine(1.0, 0.0);
  line.Shape.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, withShape->GetOrAddSubItem(ZString("Shape"))}, false);
  list.StoreTargets(ZXMLStoreContext{0, &shaped});
  EXPECT_TRUE(list.GetLink(1)->ShapeEnabled);
  ZXMLNode plain("List");
  AddLinkElement(plain, "Parameter", "Target 0");
  AddLinkElement(plain, "Parameter", "Target 1");
  ZTargetParameter* before = list.GetLink(1);
  // The counts match and no child has a "Shape", so only the loaded shape of the second link
  // prevents loading in place.
  list.StoreTargets(ZXMLStoreContext{0, &plain});
  // The old pointer is compared but never followed, since its link is deleted by now. The new
  // links were made while the old ones still existed, so the address cannot have been reused.
  EXPECT_NE(list.GetLink(1), before);
  EXPECT_FALSE(list.GetLink(1)->ShapeEnabled);
  // The construction line returns its input, 0.25. The falling line loaded before would give 0.75.
  EXPECT_DOUBLE_EQ(list.GetLink(1)->Evaluator.GetValue(0.25), 0.25) << "the construction line again";
}

TEST(ZParameterList, ModulatorListPresetsKeepStateLinksAndBackups) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kModulatorList);
  ZParameterSwitch enabled;
  enabled.SetOn(true);
  for (const char* name : {"Target 2", "Target 0", "Target 1"}) list.AddLink(name);
  // Zero is a real backup and has to be written and read back. Only -1 stands for no backup.
  list.GetLink(1)->ValueBackup = 0.0;
  ZXMLNode lfo("LFO0");
  list.StoreListPreset(ZXMLStoreContext{ZXMLStoreContext::kSave, &lfo}, &enabled);
  ZXMLNode* preset = lfo.FindSubItem(ZString("ParameterListPreset"));
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(Attribute(*preset, "Enabled"), "1");
  ASSERT_EQ(preset->GetChildCount(), 3);
  EXPECT_EQ(Attribute(*preset->GetFirstChild(), "ValueBackup"), "<none>") << "a backup of -1 writes nothing";
  EXPECT_EQ(Attribute(*preset->GetFirstChild()->GetNext(), "ValueBackup"), "0");

  ZParameterList other(&plugin, ZParameterList::kModulatorList);
  ZParameterSwitch otherEnabled;
  Counter counter;
  otherEnabled.ImmediateChangeEvent().Subscribe(&counter, &Counter::On);
  other.StoreListPreset(ZXMLStoreContext{0, &lfo}, &otherEnabled);
  EXPECT_TRUE(otherEnabled.IsOn());
  EXPECT_EQ(counter.count, 0) << "the state is set without notification";
  EXPECT_EQ(LinkNames(other), (std::vector<std::string>{"Target 2", "Target 0", "Target 1"}));
  EXPECT_DOUBLE_EQ(other.GetLink(1)->ValueBackup, 0.0);
  EXPECT_DOUBLE_EQ(other.GetLink(0)->ValueBackup, -1.0);

  // The switch is on from the load before, so reading off now shows that a missing "Enabled"
  // actively turns it off.
  preset->RemoveAttribute("Enabled");
  other.StoreListPreset(ZXMLStoreContext{0, &lfo}, &otherEnabled);
  EXPECT_FALSE(otherEnabled.IsOn()) << "no Enabled loads off";

  ZParameterList idle(&plugin, ZParameterList::kModulatorList);
  ZXMLNode empty("LFO1");
  // Relies on the load above having left otherEnabled off. With the switch on, "Enabled" would be
  // written and the child element would remain.
  idle.StoreListPreset(ZXMLStoreContext{ZXMLStoreContext::kSave, &empty}, &otherEnabled);
  EXPECT_EQ(empty.GetChildCount(), 0) << "an off modulator without links leaves no element";
}

TEST(ZParameterList, TargetsAreResolvedAgainAndFound) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kMultiParameterList);
  ZTargetParameter& link = list.AddLink("Target 2");
  // A name that is not in the table still makes a link. It stays in the list with a negative index
  // and is tried again on each resolve.
  list.AddLink("No such target");
  EXPECT_TRUE(list.HasTarget(&plugin.targets[2]));
  EXPECT_FALSE(list.HasTarget(&plugin.targets[0]));
  link.TargetIndex = 0;  // as if the table had moved
  // Looks each target up again by name, which overrides the wrong index 0 even though that
  // position holds a valid parameter.
  list.ResolveTargets();
  EXPECT_EQ(link.TargetIndex, 2);
  EXPECT_LT(list.GetLink(1)->TargetIndex, 0);
}

} // namespace
