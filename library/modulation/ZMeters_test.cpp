/*
 * Drives ZMeters with small fake items, views, windows and an analyser that record what reaches
 * them. The first tests check the lengths derived from the sample rate, then how settings are
 * stored with and without a host, including damaged ones. The later tests call ProcessUpdate
 * before pushing samples, since the update copies the window's visibility into the flag that the
 * push reads. The last two run a second thread against the set, one to hold the list lock and one
 * to feed graphs while the display switches change.
 */
#include "library/modulation/ZMeters.h"

#include "library/core/string/ZException.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
// No kSave flag means the context loads.
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

// Counts its deletion through a pointer, so a test can check it after the set is gone.
// TakeDefaults sets hold to -1 rather than its initial 0, which tells a reset by the set apart
// from an untouched item.
struct Item : ZMeterItem {
  explicit Item(int* deleted = nullptr, const char* name = "Peak") : deleted(deleted), name(name) {}
  ~Item() override {
    if (deleted) ++*deleted;
  }
  ZString GetName() const override { return ZString(name); }
  void SetSampleRate(double r) override { rate = r; }
  void Reset() override { ++resets; }
  void Store(const ZXMLStoreContext& context) override { context.StoreUnlessDefault("Hold", hold, 0.0); }
  void TakeDefaults() override { hold = -1.0; }
  int* deleted;
  const char* name;
  double rate = 0.0, hold = 0.0;
  int resets = 0;
};

struct Analyser : ZMeterAnalyser {
  void SetParameters(double, double, double, double) override {}
  void Setup(double, double, int32_t length) override { lengths.push_back(length); }
  void Clear() override {}
  std::vector<int32_t> lengths;
};

// The set keeps this address and tests it for null, so any object can stand as host.
const int kHost = 0;

TEST(ZMeters, TheTimeBaseAndTheAnalysisLengthFollowTheRate) {
  struct Case {
    double rate;
    int32_t samplesPerPixel, analysisLength;
    double itemRate;
  };
  // 44100 * 0.005 is 220.5, which rounds to the even 220. At 96000 the analysis length is 8192
  // directly. A rate of 0.5 is below 1: the pixel count stays at its minimum of 1, the item hears
  // nothing and the analyser is not set up.
  const Case cases[] = {{48000.0, 240, 4096, 48000.0}, {44100.0, 220, 4096, 44100.0}, {96000.0, 480, 8192, 96000.0},
                        {0.5, 1, 0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    ZMeters meters;
    meters.SetCapabilities(ZMeters::kStoresDetection);
    auto analyser = std::make_unique<Analyser>();
    // The set takes ownership below, so the test keeps a plain pointer to read the recorded
    // lengths.
    Analyser* seen = analyser.get();
    meters.SetAnalyser(std::move(analyser));
    auto* meter = new Item;
    meters.AddMeter(meter);
    meters.SetSampleRate(c.rate);
    EXPECT_EQ(meters.GetSamplesPerPixel(), c.samplesPerPixel);
    EXPECT_EQ(meters.GetAnalysisLength(), c.analysisLength);
    EXPECT_EQ(meter->rate, c.itemRate);
    EXPECT_EQ(seen->lengths.size(), c.analysisLength ? 1u : 0u);
  }
}

TEST(ZMeters, SettingsWithoutAHostAreWrittenBackAsTheyCame) {
  ZXMLNode in(ZString("Meters2"));
  ZVariant v;
  v.SetDouble(0.02);
  in.SetAttribute(ZHashedString("SecondsPerPixel"), v);
  // A key the set does not know, to show that the whole element is kept and not just the known
  // settings.
  in.SetAttribute(ZHashedString("Unknown"), ZVariant::FromString(ZString("kept")));
  in.GetOrAddSubItem(ZString("PeakM"))->SetAttribute(ZHashedString("Hold"), v);
  ZMeters meters;
  meters.Store(Loading(in));
  EXPECT_TRUE(meters.HasLoadedSettings());
  // Without a host the loaded 0.02 is kept aside and does not reach the live time base.
  EXPECT_EQ(meters.GetSecondsPerPixel(), ZMeters::kDefaultSecondsPerPixel);
  ZXMLNode out(ZString("Meters2"));
  meters.Store(Saving(out));
  EXPECT_EQ(out.Compare(in), 0);

  // Each load replaces what the previous one kept.
  meters.Store(Loading(in));
  // A fresh node for each save, because an unhosted save merges into the node it is given.
  ZXMLNode again(ZString("Meters2"));
  meters.Store(Saving(again));
  EXPECT_EQ(again.Compare(in), 0);
  ZXMLNode empty(ZString("Meters2"));
  // Loading an empty element also replaces the kept one, so the next save has nothing to write.
  meters.Store(Loading(empty));
  ZXMLNode none(ZString("Meters2"));
  meters.Store(Saving(none));
  EXPECT_EQ(none.GetAttributeCount(), 0);
  EXPECT_EQ(none.GetChildCount(), 0);
}

TEST(ZMeters, AHostedSetStoresOnlyWhatDiffersAndItsItems) {
  // Declared outside the block, so it can still be read once the set has deleted its items.
  int deleted = 0;
  {
    ZMeters meters;
    meters.SetHost(&kHost);
    auto* meter = new Item(&deleted);
    auto* graph = new Item(&deleted, "Scope");
    meters.AddMeter(meter);
    meters.AddTimeGraph(graph);
    // Sources are owned and deleted like the others, but Store leaves them out.
    meters.AddSource(new Item(&deleted));
    ZXMLNode out(ZString("Meters2"));
    meters.Store(Saving(out));
    EXPECT_EQ(out.GetAttributeCount(), 0) << "everything at its default";
    EXPECT_EQ(out.GetChildCount(), 0) << "items without settings leave no element";

    meters.SetEnabled(false);
    meters.SetGuide(2, 0.5);
    meter->hold = 3.0;
    meters.Store(Saving(out));
    EXPECT_TRUE(out.HasAttribute(ZHashedString("Enabled")));
    EXPECT_TRUE(out.HasAttribute(ZHashedString("Guide2")));
    EXPECT_FALSE(out.HasAttribute(ZHashedString("Guide0")));
    EXPECT_NE(out.FindSubItem(ZString("PeakM")), nullptr);

    // Only "Enabled" = false: every other key at its default; a graph without its
    // element takes its defaults.
    ZXMLNode in(ZString("Meters2"));
    ZVariant off;
    off.SetBool(false);
    in.SetAttribute(ZHashedString("Enabled"), off);
    // Enabled goes back to true and the time base away from its default, so the checks show that
    // the load itself changed them. Guide 2 still holds 0.5 from above.
    meters.SetEnabled(true);
    meters.SetSecondsPerPixel(0.1);
    meters.Store(Loading(in));
    EXPECT_FALSE(meters.IsEnabled());
    EXPECT_EQ(meters.GetSecondsPerPixel(), ZMeters::kDefaultSecondsPerPixel);
    EXPECT_EQ(meters.GetGuide(2), 1.0);
    // The graph had no "ScopeT" child, so it took its defaults. The meter has no such step and
    // keeps its hold of 3.0.
    EXPECT_EQ(graph->hold, -1.0);

    meters.Reset();
    EXPECT_EQ(meter->resets, 1);
    // Reset visits sources and meters and leaves graphs alone.
    EXPECT_EQ(graph->resets, 0);
  }
  EXPECT_EQ(deleted, 3);
}

// Stores skip the element while HoldsDefaults: each stored setting a load moves away from
// its default answers false and is what a save then writes.
TEST(ZMeters, HoldsDefaultsUntilAnyStoredSettingChanges) {
  // Mode is stored only while a window is set; whether it is shown makes no difference. It stands
  // outside the loop so that it outlives each set, whose destructor still calls it.
  struct Window : ZMeterWindow {
    bool IsShown() const override { return false; }
  } window;
  const char* keys[] = {"SecondsPerPixel", "DetectSecondsPerPixel", "TempoSyncValue", "Mode",  "Enabled",
                        "TimeGraphStatic", "ProcessHiddenGraphs",   "Guide0",         "Guide3"};
  for (const char* key : keys) {
    ZMeters meters;
    meters.SetHost(&kHost);
    // Both bits are needed, or Store would skip DetectSecondsPerPixel and TempoSyncValue.
    meters.SetCapabilities(ZMeters::kStoresDetection | ZMeters::kStoresTempoSync);
    meters.SetWindow(&window);
    EXPECT_TRUE(meters.HoldsDefaults()) << key;
    ZXMLNode in(ZString("Meters2"));
    ZVariant v;
    // Enabled and TimeGraphStatic are true by default, so 0 moves them. For the others 2 differs
    // from the default and is still a valid time base.
    v.SetInt32(ZString(key) == ZString("Enabled") || ZString(key) == ZString("TimeGraphStatic") ? 0 : 2);
    in.SetAttribute(ZHashedString(key), v);
    meters.Store(Loading(in));
    EXPECT_FALSE(meters.HoldsDefaults()) << key;
    ZXMLNode out(ZString("Meters2"));
    meters.Store(Saving(out));
    // Exactly one attribute: the load must leave the other settings at their defaults.
    EXPECT_EQ(out.GetAttributeCount(), 1) << key;
    EXPECT_TRUE(out.HasAttribute(ZHashedString(key))) << key;
  }

  ZMeters hosted;
  hosted.SetHost(&kHost);
  hosted.AddMeter(new Item);
  EXPECT_FALSE(hosted.HoldsDefaults()) << "a meter may store its own element";

  // Unhosted: only kept settings are written back.
  ZMeters kept;
  EXPECT_TRUE(kept.HoldsDefaults());
  ZXMLNode in(ZString("Meters2"));
  // A child with no attributes of its own is enough to count as a kept setting.
  in.GetOrAddSubItem(ZString("PeakM"));
  kept.Store(Loading(in));
  EXPECT_FALSE(kept.HoldsDefaults());
}

TEST(ZMeters, GuidesReadFromChildrenAttributesOrDefaults) {
  ZXMLNode node(ZString("M"));
  ZVariant v;
  v.SetDouble(0.25);
  node.GetOrAddSubItem(ZString("Guide1"))->SetAttribute(ZHashedString("value"), v);
  v.SetDouble(0.75);
  node.SetAttribute(ZHashedString("Guide2"), v);
  // Starting from 9, a value found nowhere else, shows that all four are written: 0 and 3 from the
  // default, 1 from a child and 2 from an attribute.
  double guides[4] = {9, 9, 9, 9};
  ZMeters::StoreDoubleArray(Loading(node), "Guide", 0, guides, 1.0);
  EXPECT_EQ(guides[0], 1.0);
  EXPECT_EQ(guides[1], 0.25);
  EXPECT_EQ(guides[2], 0.75);
  EXPECT_EQ(guides[3], 1.0);
}

TEST(ZMeters, DamagedTimeBasesAndGuidesLoadAsTheirDefaults) {
  struct Case {
    const char* seconds;
    double expected;
  };
  // The last case is a usable time base, which must pass the check unchanged.
  const Case cases[] = {{"1e300", 0.005}, {"-1", 0.005}, {"nan", 0.005}, {"0", 0.005}, {"abc", 0.005}, {"0.02", 0.02}};
  for (const Case& c : cases) {
    ZMeters meters;
    meters.SetHost(&kHost);
    ZXMLNode in(ZString("Meters2"));
    in.SetAttribute(ZHashedString("SecondsPerPixel"), ZVariant::FromString(ZString(c.seconds)));
    in.SetAttribute(ZHashedString("Guide0"), ZVariant::FromString(ZString("nan")));
    meters.Store(Loading(in));
    EXPECT_EQ(meters.GetSecondsPerPixel(), c.expected) << c.seconds;
    EXPECT_EQ(meters.GetGuide(0), 1.0) << c.seconds;
    // The product is far beyond int32_t and is cut to its largest value before the conversion.
    meters.SetSampleRate(1e300); // a rate no host gives: still a usable count
    EXPECT_GE(meters.GetSamplesPerPixel(), 1);
  }
  // A guide child without its value is refused and leaves the guides as they were.
  ZMeters meters;
  meters.SetHost(&kHost);
  // Differs from the default of 1.0, so a guide that was kept can be told from one that was reset.
  meters.SetGuide(1, 0.5);
  ZXMLNode in(ZString("Meters2"));
  in.GetOrAddSubItem(ZString("Guide1"));
  EXPECT_THROW(meters.Store(Loading(in)), ZException);
  EXPECT_EQ(meters.GetGuide(1), 0.5);
}

// Which time graphs take the block's samples and the update, by host, window, mode and
// switches; a window also shows every graph the set takes.
TEST(ZMeters, TimeGraphsAreFedAndUpdatedOnlyWhileTheyAreProcessed) {
  // The first active flag keeps its base value of true, so the cases vary just the second one.
  struct Graph : ZMeterItem {
    bool IsSecondActive() const override { return second; }
    void PushSamples(const float*, int32_t count) override { pushed += count; }
    void Update() override { ++updates; }
    bool second = true;
    int32_t pushed = 0, updates = 0;
  };
  struct Window : ZMeterWindow {
    bool IsShown() const override { return shown; }
    void AddTimeGraphView(ZMeterItem&) override { ++views; }
    bool shown = true;
    int32_t views = 0;
  };
  // Does nothing when repainted; its presence alone keeps the set from being idle without a
  // window.
  struct Quiet : ZMeterView {
    void Repaint() override {}
  };
  struct Case {
    const char* name;
    bool host, window, shown;
    uint8_t mode;
    bool second;
    int32_t pushed, updates;
  };
  // Pushed samples pass ShouldProcessGraph, but the update does not ask it. That is why a graph
  // with its second switch off gets 0 samples and still 1 update. In meters mode the window is
  // shown, yet mode 0 stops both.
  const Case cases[] = {
      {"no window, a detached view", true, false, false, 0, true, 8, 1},
      {"meters mode", true, true, true, 0, true, 0, 0},
      {"graphs mode", true, true, true, 1, true, 8, 1},
      {"graphs mode, window hidden", true, true, false, 1, true, 0, 0},
      {"graphs mode, second switch off", true, true, true, 1, false, 0, 1},
      {"no host", false, true, true, 1, true, 0, 0},
  };
  const float block[8] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZMeters meters;
    Window window;
    window.shown = c.shown;
    if (c.host) meters.SetHost(&kHost);
    if (c.window) meters.SetWindow(&window);
    else meters.SetDetachedView(std::make_unique<Quiet>());
    meters.SetMode(c.mode);
    // ProcessUpdate returns at once while the rate is below 1, and the visibility flag would stay
    // false.
    meters.SetSampleRate(48000.0);
    auto* graph = new Graph;
    graph->second = c.second;
    meters.AddTimeGraph(graph);
    EXPECT_EQ(window.views, c.window ? 1 : 0);
    meters.ProcessUpdate();
    meters.PushGraphSamples(block, 8);
    EXPECT_EQ(graph->pushed, c.pushed);
    EXPECT_EQ(graph->updates, c.updates);
    // By index: the one graph only.
    meters.PushGraphSamples(block, 3, 1);
    meters.PushGraphSamples(block, 2, 0);
    // The set has a single graph, so index 1 reaches none and index 0 adds 2: 8 becomes 10. A
    // graph that is not processed stays at 0.
    EXPECT_EQ(graph->pushed, c.pushed ? c.pushed + 2 : 0);
    // The window is declared after the set and so is destroyed before it; unset, it is not called
    // by the set's destructor.
    meters.SetWindow(nullptr);
  }
}

// While another thread holds the list lock (a reset), the block is skipped, not waited for.
TEST(ZMeters, TheBlockIsSkippedWhileTheListLockIsBusy) {
  struct Graph : ZMeterItem {
    void PushSamples(const float*, int32_t count) override { pushed += count; }
    void Update() override { ++updates; }
    std::atomic<int32_t> pushed{0}, updates{0};
  };
  // Holds the list lock for as long as the test wants: the set calls Reset on its items under the
  // lock, and this one does not return until released.
  struct Blocking : ZMeterItem {
    void Reset() override {
      entered = true;
      while (!release) std::this_thread::yield();
    }
    std::atomic<bool> entered{false}, release{false};
  };
  struct Quiet : ZMeterView {
    void Repaint() override {}
  };
  ZMeters meters;
  meters.SetHost(&kHost);
  meters.SetDetachedView(std::make_unique<Quiet>());
  meters.SetSampleRate(48000.0);
  auto* graph = new Graph;
  auto* blocking = new Blocking;
  meters.AddTimeGraph(graph);
  // Added as a source because a set's Reset does not visit graphs.
  meters.AddSource(blocking);
  std::thread reset([&] { meters.Reset(); });
  while (!blocking->entered) std::this_thread::yield();
  // From here the other thread is inside the item's Reset, so the lock is certainly taken.
  const float block[4] = {};
  meters.PushGraphSamples(block, 4);
  meters.ProcessUpdate();
  EXPECT_EQ(graph->pushed, 0);
  EXPECT_EQ(graph->updates, 0);
  // Has to come before the join, or the reset thread would spin for ever.
  blocking->release = true;
  reset.join();
  // With the lock free again the same calls go through, so the zeros above came from the lock and
  // not from an idle set.
  meters.PushGraphSamples(block, 4);
  meters.ProcessUpdate();
  EXPECT_EQ(graph->pushed, 4);
  EXPECT_EQ(graph->updates, 1);
}

// The GUI thread moves the window, its visibility and the mode byte (its own and one bound
// elsewhere) while the audio thread feeds the graphs and asks what to process: no race.
TEST(ZMetersThreads, TheDisplaySwitchesChangeWhileTheAudioThreadFeeds) {
  struct Graph : ZMeterItem {
    void PushSamples(const float*, int32_t count) override { pushed.fetch_add(count); }
    std::atomic<int32_t> pushed{0};
  };
  // A plain bool is enough: this thread both writes it and reads it through ProcessUpdate, and the
  // audio thread sees the set's atomic flag instead.
  struct Window : ZMeterWindow {
    bool IsShown() const override { return shown; }
    bool shown = true;
  };
  ZMeters meters;
  Window window;
  meters.SetHost(&kHost);
  meters.SetSampleRate(48000.0);
  auto* graph = new Graph;
  // Host, rate and items are all in place before the audio thread starts, since the loop below
  // changes just the display switches.
  meters.AddTimeGraph(graph);
  auto* meter = new Item;
  meters.AddMeter(meter);
  uint8_t outside = 1;
  std::atomic<bool> done{false};
  std::thread audio([&] {
    const float block[16] = {};
    while (!done.load()) {
      meters.PushGraphSamples(block, 16);
      meters.PushGraphConstant(0.5f, 16, 0);
      (void)meters.ShouldProcessMeter(*meter);
    }
  });
  for (int32_t round = 0; round < 2000; ++round) {
    // The different periods (3, 5, 2, 4 and 7) mix window, visibility, binding and mode in many
    // combinations.
    meters.SetWindow(round % 3 == 0 ? nullptr : &window);
    window.shown = round % 5 != 0;
    meters.BindMode(round % 2 ? &outside : nullptr);
    // Goes to the byte bound on the line above: the outside one in odd rounds, the set's own in
    // even rounds.
    meters.SetMode(uint8_t(round % 4 == 1));
    // Written atomically because the audio thread may be reading this byte through GetMode.
    std::atomic_ref<uint8_t>(outside).store(uint8_t(round % 7 != 0), std::memory_order_relaxed);
    meters.ProcessUpdate();
  }
  done = true;
  audio.join();
  // Graphs mode with the window shown: the next block reaches the graph.
  meters.SetWindow(&window);
  window.shown = true;
  meters.BindMode(&outside);
  meters.SetMode(1);
  // The mode went through the set into the bound byte, not into its own.
  EXPECT_EQ(outside, 1);
  meters.ProcessUpdate();
  // Read after the join, so the difference of 4 can come only from the block pushed below.
  const int32_t before = graph->pushed.load();
  const float block[4] = {};
  meters.PushGraphSamples(block, 4);
  EXPECT_EQ(graph->pushed.load(), before + 4);
  // The window is destroyed before the set, so it is taken away first.
  meters.SetWindow(nullptr);
}

} // namespace
