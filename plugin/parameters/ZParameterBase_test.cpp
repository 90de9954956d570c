/*
 * Exercises parameters through their base interface: the names they store under, registration with
 * a group, the events a change fires, and the ordered event with its payload queue. Listener turns
 * each delivery into a number, so one vector comparison checks both which events ran and in what
 * order. Deferred events wait on the shared GUI queue until a test calls ExecutePendingEvents, so
 * the tests drain it themselves before checking deliveries. The immediate-edit test builds a new
 * owner and parameter for each row of its table and puts them all through the same checks.
 */
#include "plugin/parameters/ZParameterBase.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/equalizer/ZDynamicEqualizer.h"
#include "plugin/equalizer/ZEqualizerBandParameters.h"
#include "plugin/modulation/ZGeneratorParameterKinds.h"
#include "plugin/modulation/ZLFO.h"
#include "plugin/modulation/ZSignalGenerator.h"
#include "plugin/multiband/testing/ZMultibandTestPlugins.h"
#include "plugin/parameters/ZParameterGroup.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

ZString Text(const char* s) { return ZString(s); }

// Each handler appends its own code: 1 deferred, 2 immediate, 3 edit, 4 secondary, so {4, 3} reads
// as secondary and then edit. OnOrdered appends the payload's value instead, which tells one
// payload from the next.
struct Listener : ZEventReceiver {
  std::vector<int> seen;
  void OnImmediate(const ZParameterEvent&) { seen.push_back(2); }
  void OnDeferred(const ZParameterEvent&) { seen.push_back(1); }
  void OnEdit(const ZParameterEvent&) { seen.push_back(3); }
  void OnSecondary(const ZParameterEvent&) { seen.push_back(4); }
  void OnOrdered(const ZParameterEventWide& payload) { seen.push_back(int(payload.value)); }
  // Leaves out the ordered event, whose handler takes the wide payload; the test that needs it
  // subscribes OnOrdered itself.
  void Watch(ZParameterBase& p) {
    p.ImmediateChangeEvent().Subscribe(this, &Listener::OnImmediate);
    p.DeferredChangeEvent().Subscribe(this, &Listener::OnDeferred);
    p.EditEvent().Subscribe(this, &Listener::OnEdit);
    p.SecondaryChangeEvent().Subscribe(this, &Listener::OnSecondary);
  }
};

// hashForm chooses the prefix, "#" or "parameter". With full set, "Gain12" loses its last two
// characters unless a flag keeps one: kKeepLastChar gives "Gain2", kKeepSecondLastChar gives
// "Gain1", and both together give "Gain12". "Tap 2 " also loses the space before its digit, and
// "12" leaves just the prefix.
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
  // With kGenericStoreNames cleared from the second flag word, full no longer shortens the id:
  // "#Gain12" here, against "#Gain" for the same arguments in the table.
  ZParameterNumber exact;
  exact.Register(nullptr, Text("Gain"), Text("Gain12"), ZString());
  exact.SetSecondFlags(exact.GetSecondFlags() & ~ZParameterBase::kGenericStoreNames);
  EXPECT_EQ(exact.GetStoreName(true, true), Text("#Gain12"));
}

TEST(ZParameterBase, Registration) {
  ZParameterGroup group;
  ZParameterNumber named, noId, hidden, unnamed;
  // The four differ in what they leave out. An empty id falls back to the name ("Mix"); the id "~"
  // reads back as empty and leaves kStored off; an empty name drops the id too, so "Lost" is gone
  // while the help text stays.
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
  // Only the two parameters registered with &group are listed, in registration order; the two with
  // a null owner do not count.
  ASSERT_EQ(group.GetParameterCount(), 2);
  EXPECT_EQ(group.GetParameter(1), &noId);

  named.SetShortName(Text("G"));
  EXPECT_EQ(named.GetDisplayName(true), Text("G"));
  // No short name was set on this one, so asking for it returns the full name.
  EXPECT_EQ(noId.GetDisplayName(true), Text("Mix"));
}

TEST(ZParameterBase, NotificationsMarkTheOwnerAndFireTheirEvents) {
  ZParameterGroup group;
  ZParameterNumber p;
  p.Register(&group, Text("Gain"), ZString(), ZString());
  Listener listener;
  listener.Watch(p);

  // Setting the number from the host's side marks the group and fires the immediate event alone;
  // no edit is reported.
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
  // With kImmediate now on, the immediate event takes the place of the secondary one, and the
  // false first argument leaves out the edit event.
  p.Changed(false, false, false);
  EXPECT_EQ(listener.seen, std::vector<int>{2});

  // Deferred: queued on the GUI queue, one pending execution at a time.
  listener.seen.clear();
  // The second post also returns true although one is already pending. The two merge into a single
  // queue entry, so the listener hears one call after the drain.
  EXPECT_TRUE(p.PostChange());
  EXPECT_TRUE(p.PostChange());
  EXPECT_TRUE(listener.seen.empty());
  EXPECT_EQ(ZEventQueue::GUIQueue().CountOf(&p.DeferredChangeEvent()), 1);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(listener.seen, std::vector<int>{1});
}

// An edit of an immediate parameter (its value set, then Changed as a control or its
// owner's editor reports it) takes effect at once in every kind that carries the mark: the
// processing number follows the value, and the change is posted once for the editor (and
// at most once for the owner's own change event).
TEST(ZParameterBase, AnImmediateEditMovesTheProcessingNumberOfEveryKindAndPostsOnce) {
  // The runs of an owner's own change event (the equaliser's graph, the generator's render).
  struct OwnerRuns : ZEventReceiver {
    int runs = 0;
    void OnEqualizer(const ZParameterEvent&) { ++runs; }
    void OnGenerator(const ZSignalGeneratorEvent&) { ++runs; }
  };
  // What a row hands to the checking loop. The raw pointers and the edit callback point into the
  // object held by keep, so they are valid only as long as keep is. A shared_ptr<void> retains the
  // original deleter, which lets one type hold any of the owners.
  struct Edited {
    ZParameterBase* parameter = nullptr;
    ZEvent* ownerEvent = nullptr;
    const OwnerRuns* owner = nullptr;
    std::function<void()> edit;
    std::shared_ptr<void> keep;
  };
  struct Equalizer {
    ZDynamicEqualizer eq;
    OwnerRuns owner;
  };
  // Takes a picker for one parameter of the first band and the position to move it to. The owner's
  // subscription is made before the edit, so its runs can be compared before and after.
  auto eqMember = [](ZParameterBase* (*member)(ZEqualizerBandParameters&), double to) {
    auto e = std::make_shared<Equalizer>();
    e->eq.Setup(2, false);
    e->eq.ChangeEvent.Subscribe(&e->owner, &OwnerRuns::OnEqualizer);
    ZParameterBase* p = member(e->eq.BandParameters.Row(0));
    return Edited{p, &e->eq.ChangeEvent, &e->owner, [p, to] {
                    p->SetValueNormalized(to);
                    p->Changed(true, false, true);
                  },
                  e};
  };
  auto crossover = [](ZParameterBase* (*setting)(ZAudioPluginMB&), double to) {
    auto mb = std::make_shared<ZTestMultiband>();
    mb->PrepareParameters();
    mb->SetSampleRate(48000.0);
    ZParameterBase* p = setting(*mb);
    // The null owner event and counter make the loop skip its owner checks for this kind.
    return Edited{p, nullptr, nullptr, [p, to] {
                    p->SetValueNormalized(to);
                    p->Changed(true, false, true);
                  },
                  mb};
  };
  // The plug-in comes first because the LFO is constructed with its address; members are destroyed
  // in reverse, so the plug-in also outlives the LFO.
  struct Follower {
    ZAudioPlugin plugin{ZString("Follower")};
    ZLFO lfo{&plugin};
  };
  // The switch is bound to a field of the generator, which is therefore declared before it and
  // destroyed after it.
  struct Generator {
    ZSignalGenerator generator;
    ZGeneratorSwitchParameter invert;
    ZEventT<ZSignalGeneratorEvent> setting;
    OwnerRuns owner;
  };
  // Each row holds a factory rather than a finished object, so nothing is built until the loop
  // reaches it. Rows that use eqMember or crossover capture those local lambdas by reference and
  // must stay within this scope.
  const struct Case {
    const char* what;
    std::function<Edited()> make;
  } cases[] = {
      {"an equaliser band's Harmonics",
       [&] { return eqMember([](ZEqualizerBandParameters& r) -> ZParameterBase* { return &r.Harmonics; }, 0.8); }},
      {"an equaliser band's Attack",
       [&] { return eqMember([](ZEqualizerBandParameters& r) -> ZParameterBase* { return &r.Attack; }, 0.3); }},
      {"an equaliser band's Type",
       [&] { return eqMember([](ZEqualizerBandParameters& r) -> ZParameterBase* { return &r.Type; }, 0.6); }},
      {"an equaliser band's Enable",
       [&] { return eqMember([](ZEqualizerBandParameters& r) -> ZParameterBase* { return &r.Enable; }, 1.0); }},
      {"the multiband crossover's Tone",
       [&] { return crossover([](ZAudioPluginMB& mb) -> ZParameterBase* { return &mb.crossoverTone; }, 0.75); }},
      {"the multiband crossover's Spectral resolution", [&] {
         return crossover([](ZAudioPluginMB& mb) -> ZParameterBase* { return &mb.crossoverSpectralResolution; }, 0.2);
       }},
      {"the follower's Delay",
       [] {
         auto f = std::make_shared<Follower>();
         ZParameterBase* p = &f->lfo.Follower.Delay;
         return Edited{p, nullptr, nullptr, [p] {
                         p->SetValueNormalized(0.4);
                         p->Changed(true, false, true);
                       },
                       f};
       }},
      {"the generator's Invert, from its editor's setting event",
       [] {
         auto g = std::make_shared<Generator>();
         g->invert.Init(nullptr, ZString("Invert"), ZString("~"), ZString(), false, 0, false);
         g->invert.Bind(&g->generator, &g->generator.Invert);
         g->invert.Follow(&g->setting, nullptr);
         g->generator.ChangeEvent.Subscribe(&g->owner, &OwnerRuns::OnGenerator);
         // A plain pointer is enough for the callback, since keep already holds the generator.
         Generator* raw = g.get();
         return Edited{&g->invert, &g->generator.ChangeEvent, &g->owner, [raw] {
                         // The field is flipped directly and the setting event then run at once,
                         // so the parameter learns of the change through Follow and not through
                         // SetValueNormalized.
                         raw->generator.Invert = !raw->generator.Invert;
                         raw->setting.ExecuteImmediately({nullptr, &raw->generator});
                       },
                       g};
       }},
  };
  ZEventQueue& queue = ZEventQueue::GUIQueue();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Edited e = c.make();
    // The checks below hold only for parameters that carry the immediate mark, so a row without it
    // stops the test here.
    ASSERT_TRUE(e.parameter->HasFlag(ZParameterBase::kImmediate));
    // The editor's control hears the deferred change.
    Listener editor;
    e.parameter->DeferredChangeEvent().Subscribe(&editor, &Listener::OnDeferred);
    // Runs whatever building the owner left pending, then forgets it, so the counts below belong
    // to the edit alone.
    queue.ExecutePendingEvents();
    editor.seen.clear();
    const int ownerBefore = e.owner ? e.owner->runs : 0;
    const double before = e.parameter->GetAutomationValue();
    e.edit();
    const double value = e.parameter->GetAutomationValue();
    // An edit to the value already held would let the next check pass without proving anything.
    ASSERT_NE(value, before) << "the edit moves the value";
    // GetNormalized reads the processing number and GetAutomationValue the value; they must agree
    // before the queue is drained, which shows that the edit did not wait for the deferred event.
    EXPECT_NEAR(e.parameter->GetNormalized(), value, 1e-12) << "the processing number follows";
    // Counted before the drain, because executing the queue removes the entry.
    EXPECT_EQ(queue.CountOf(&e.parameter->DeferredChangeEvent()), 1);
    if (e.ownerEvent) {
      // An upper bound, not an exact count: an owner may post nothing of its own for an edit.
      EXPECT_LE(queue.CountOf(e.ownerEvent), 1);
    }
    queue.ExecutePendingEvents();
    EXPECT_EQ(editor.seen, std::vector<int>{1});
    if (e.owner) {
      EXPECT_LE(e.owner->runs - ownerBefore, 1);
    }
  }
}

// Unlike the deferred change event, this one does not merge its posts: 7 and 8 both stay pending,
// and each ExecutePendingEvent call takes the oldest one. The third call finds nothing left and
// delivers nothing.
TEST(ZParameterBase, OrderedEventRunsEachPayloadOnceOldestFirst) {
  ZParameterNumber p;
  Listener listener;
  p.OrderedEvent().Subscribe(&listener, &Listener::OnOrdered);
  // A local queue keeps these payloads off the shared GUI queue.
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
