#include "plugin/parameters/ZParameterBase.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "plugin/parameters/ZParameterGroup.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ZString Text(const char* s) { return ZString(s); }

struct Listener : ZEventReceiver {
  std::vector<int> seen;
  void OnImmediate(const ZParameterEvent&) { seen.push_back(2); }
  void OnDeferred(const ZParameterEvent&) { seen.push_back(1); }
  void OnEdit(const ZParameterEvent&) { seen.push_back(3); }
  void OnSecondary(const ZParameterEvent&) { seen.push_back(4); }
  void OnOrdered(const ZParameterEventWide& payload) { seen.push_back(int(payload.value)); }
  void Watch(ZParameterBase& p) {
    p.ImmediateChangeEvent().Subscribe(this, &Listener::OnImmediate);
    p.DeferredChangeEvent().Subscribe(this, &Listener::OnDeferred);
    p.EditEvent().Subscribe(this, &Listener::OnEdit);
    p.SecondaryChangeEvent().Subscribe(this, &Listener::OnSecondary);
  }
};

TEST(ZParameterBase, StoreNames) {
  struct Case {
    const char* id;
    uint32_t extraFlags;
    bool hashForm, full;
    const char* name;
  };
  const Case cases[] = {
      {"Gain12", 0, true, false, "#Gain12"},
      {"Gain12", 0, false, false, "parameterGain12"},
      {"Gain12", 0, true, true, "#Gain"},
      {"Gain12", 0, false, true, "parameterGain"},
      {"Gain12", ZParameterBase::kKeepLastChar, false, true, "parameterGain2"},
      {"Gain12", ZParameterBase::kKeepLastChar | ZParameterBase::kKeepSecondLastChar, true, true, "#Gain12"},
      {"Gain12", ZParameterBase::kKeepSecondLastChar, true, true, "#Gain1"},
      {"Tap 2 ", 0, true, true, "#Tap"},
      {"12", 0, true, true, "#"},
  };
  for (const Case& c : cases) {
    ZParameterNumber p;
    p.Register(nullptr, Text("Name"), Text(c.id), ZString());
    p.SetFlag(c.extraFlags, true);
    EXPECT_EQ(p.GetStoreName(c.hashForm, c.full), Text(c.name)) << c.id << " " << c.hashForm << c.full;
  }
  ZParameterNumber exact;
  exact.Register(nullptr, Text("Gain"), Text("Gain12"), ZString());
  exact.SetSecondFlags(exact.GetSecondFlags() & ~ZParameterBase::kGenericStoreNames);
  EXPECT_EQ(exact.GetStoreName(true, true), Text("#Gain12"));
}

TEST(ZParameterBase, Registration) {
  ZParameterGroup group;
  ZParameterNumber named, noId, hidden, unnamed;
  named.Register(&group, Text("Gain"), Text("OutGain"), Text("<name>Gain</name>"));
  noId.Register(&group, Text("Mix"), ZString(), ZString());
  hidden.Register(nullptr, Text("Meter"), Text("~"), Text("help"));
  unnamed.Register(nullptr, ZString(), Text("Lost"), Text("help"));

  EXPECT_EQ(named.GetId(), Text("OutGain"));
  EXPECT_EQ(named.GetDisplayName(false), Text("Gain"));
  EXPECT_EQ(named.GetHelpText(), Text("<name>Gain</name>"));
  EXPECT_EQ(named.GetOwner(), &group);
  EXPECT_EQ(noId.GetId(), Text("Mix"));
  EXPECT_EQ(hidden.GetDisplayName(false), Text("Meter"));
  EXPECT_EQ(hidden.GetId(), Text(""));
  EXPECT_FALSE(hidden.HasFlag(ZParameterBase::kStored));
  EXPECT_EQ(hidden.GetHelpText(), Text("help"));
  EXPECT_EQ(unnamed.GetId(), Text(""));
  EXPECT_EQ(unnamed.GetHelpText(), Text("help"));
  ASSERT_EQ(group.GetParameterCount(), 2);
  EXPECT_EQ(group.GetParameter(1), &noId);

  named.SetShortName(Text("G"));
  EXPECT_EQ(named.GetDisplayName(true), Text("G"));
  EXPECT_EQ(noId.GetDisplayName(true), Text("Mix"));
}

TEST(ZParameterBase, NotificationsMarkTheOwnerAndFireTheirEvents) {
  ZParameterGroup group;
  ZParameterNumber p;
  p.Register(&group, Text("Gain"), ZString(), ZString());
  Listener listener;
  listener.Watch(p);

  p.SetNormalized(0.5);
  EXPECT_TRUE(group.HaveParametersChanged());
  EXPECT_EQ(listener.seen, std::vector<int>{2});

  // Registered in a table without the immediate flag: the secondary event, then edit.
  listener.seen.clear();
  p.SetFlag(ZParameterBase::kRegistered, true);
  p.Changed(true, false, false);
  EXPECT_EQ(listener.seen, (std::vector<int>{4, 3}));
  listener.seen.clear();
  p.SetFlag(ZParameterBase::kImmediate, true);
  p.Changed(false, false, false);
  EXPECT_EQ(listener.seen, std::vector<int>{2});

  // Deferred: queued on the GUI queue, one pending execution at a time.
  listener.seen.clear();
  EXPECT_TRUE(p.PostChange());
  EXPECT_TRUE(p.PostChange());
  EXPECT_TRUE(listener.seen.empty());
  EXPECT_EQ(ZEventQueue::GUIQueue().CountOf(&p.DeferredChangeEvent()), 1);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(listener.seen, std::vector<int>{1});
}

TEST(ZParameterBase, OrderedEventRunsEachPayloadOnceOldestFirst) {
  ZParameterNumber p;
  Listener listener;
  p.OrderedEvent().Subscribe(&listener, &Listener::OnOrdered);
  ZEventQueue queue;
  p.OrderedEvent().AppendPendingEvent(&queue, {nullptr, &p, 7, 0});
  p.OrderedEvent().AppendPendingEvent(&queue, {nullptr, &p, 8, 0});
  p.OrderedEvent().ExecutePendingEvent();
  EXPECT_EQ(listener.seen, std::vector<int>{7});
  p.OrderedEvent().ExecutePendingEvent();
  EXPECT_EQ(listener.seen, (std::vector<int>{7, 8}));
  p.OrderedEvent().ExecutePendingEvent();
  EXPECT_EQ(listener.seen.size(), 2u);
}

} // namespace
