// The point sets: items for every point of the cache, the property mapping in both
// directions, the neighbours and flags that limit a write, texts and names, the cache as
// the host's working copy, and the curve's edits flowing back.
#include "plugin/modulation/ZShapeAutomation.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZLockable.h"
#include "library/modulation/ZPointArray.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginParameterTable.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/modulation/ZSignalGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A curve of `n` points from (0, 0) in steps of 0.25 in X and 0.5 in Y, in a Y range of
// -1..1; automatic cache refreshes on.
void MakeCurve(ZPointArray& curve, int32_t n) {
  // The cases loop calls this again on the same curve, so old points go first. With n = 3 the
  // points are (0, -1), (0.25, -0.5) and (0.5, 0), whose Y values read 0, 0.25 and 0.5 when
  // normalised over -1..1.
  curve.Clear();
  curve.MinY = -1.0;
  curve.MaxY = 1.0;
  for (int32_t i = 0; i < n; ++i) {
    auto* point = new ZShapePoint(0.25 * i, -1.0 + 0.5 * i, 0.0);
    // With no fixed or locked bits set, a write to any of the four properties is accepted until a
    // test sets flags itself.
    point->Flags = 0;
    curve.Append(point);
  }
  // Zero clears both the published bit and the cache-suspended bit, so a stored set refreshes the
  // cache at once.
  curve.EnvelopeFlags = 0;
}

class ZShapeAutomationTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The option is process-wide, so a value left by another test would create items here even for
    // a curve that is not assignable.
    ZPluginProcessFlags::Get().acm.store(0);
    MakeCurve(curve, 3);
  }
  void TearDown() override {
    ZPluginProcessFlags::Get().acm.store(0);
    // Stored sets queue deferred change events. Running them here delivers them while the
    // fixture's curve and set still exist.
    ZEventQueue::GUIQueue().ExecutePendingEvents();
  }
  ZShapeAutomationItem& Item(int32_t i) { return *points.GetItem(i); }

  // Declared before the set, and so destroyed after it: the set's destructor detaches from this
  // curve's events and needs the curve alive.
  ZPointArray curve;
  ZShapeAutomation points;
};

TEST_F(ZShapeAutomationTest, EveryCachedPointHasFourItemsAndMissingPointsReadNothing) {
  points.Setup(nullptr, &curve, ZString("Custom shape"), false);
  // 32 cache entries times 4 properties, however many points the curve has; here only the first 12
  // items have a point behind them.
  ASSERT_EQ(points.GetItemCount(), 128);
  for (int32_t i = 0; i < 128; ++i) ASSERT_EQ(Item(i).GetIndex(), i);
  EXPECT_NEAR(Item(4 * 1 + 0).GetAutomationValue(), 0.25, 1e-12);  // point 2 X
  EXPECT_NEAR(Item(4 * 2 + 1).GetAutomationValue(), 0.5, 1e-12);   // point 3 Y: 0 in -1..1
  // Entry 5 has no point, so this value exists in the cache alone. Reading it back through item 21
  // gives (0.5 + 1) / 2 = 0.75, while the same item's automation value, which reads the point,
  // stays 0.
  curve.Snapshot[5].Y = 0.5;
  for (int32_t i = 12; i < 128; ++i) {
    EXPECT_EQ(Item(i).GetAutomationValue(), 0.0) << i;
    EXPECT_TRUE(Item(i).GetText().IsEmpty()) << i;
    EXPECT_FALSE(Item(i).SetValueNormalized(0.3)) << i;
  }
  EXPECT_EQ(curve.Count(), 3);
  // The cache is read as it stands, points or not.
  EXPECT_NEAR(Item(4 * 5 + 1).GetNormalized(), 0.75, 1e-12);
  EXPECT_EQ(Item(0).GetType(), 1);
  EXPECT_EQ(Item(0).GetDefaultNormalized(), 0.5);
  EXPECT_FALSE(Item(0).HasFlag(ZParameterBase::kStored));
}

TEST_F(ZShapeAutomationTest, ItemsFollowTheAssignableMarkAndTheProcessOption) {
  curve.Assignable = false;
  points.Setup(nullptr, &curve, ZString(), false);
  EXPECT_EQ(points.GetItemCount(), 0);
  EXPECT_FALSE(points.Rebuild());
  ZPluginProcessFlags::Get().acm.store(1);
  EXPECT_TRUE(points.Rebuild());
  ZShapeAutomationItem* first = points.GetItem(0);
  EXPECT_TRUE(points.Rebuild());
  EXPECT_EQ(points.GetItem(0), first) << "a second rebuild keeps the items";
  ZPluginProcessFlags::Get().acm.store(0);
  // Rebuild reports true although it leaves no items, because there were items to delete on entry.
  // False is kept for having none and needing none, as in the first call above.
  EXPECT_TRUE(points.Rebuild());
  EXPECT_EQ(points.GetItemCount(), 0);
  // Without items every operation is inert.
  EXPECT_FALSE(points.SetPointNormalized(0, 0.5));
  EXPECT_EQ(points.GetPointNormalized(0), 0.0);
  EXPECT_TRUE(points.GetItemName(0).IsEmpty());
  EXPECT_EQ(points.ParseItemValue(0, ZString("50")), 0.0);

  ZShapeAutomation none;
  // Must be set before Setup, whose Rebuild decides how many items to create. With an assignable
  // curve and zero points Rebuild still returns true, so the result does not promise that items
  // exist.
  none.MaxPoints = 0;
  none.Setup(nullptr, &curve, ZString(), false);
  curve.Assignable = true;
  EXPECT_TRUE(none.Rebuild());
  EXPECT_EQ(none.GetItemCount(), 0);
}

TEST_F(ZShapeAutomationTest, OnlyTheLeadingHostVisiblePointsArePublished) {
  for (bool published : {true, false}) {
    ZShapeAutomation set;
    // Published and OrderNumber are set ahead of Setup because the items are created inside it.
    set.Published = published;
    set.OrderNumber = 90000;
    set.Setup(nullptr, &curve, ZString(), false);
    for (int32_t i = 0; i < set.GetItemCount(); ++i) {
      // The default of 5 host-visible points gives 5 * 4 = 20 leading items, indices 0 to 19. The
      // others exist but are not exposed, and an unpublished set exposes none.
      EXPECT_EQ(set.GetItem(i)->HasFlag(ZParameterBase::kHostExposed), published && i < 20) << i;
      EXPECT_EQ(set.GetItem(i)->GetOrderNumber(), 90000);
    }
  }
}

TEST_F(ZShapeAutomationTest, AMovedPointStaysBetweenItsNeighbours) {
  points.Setup(nullptr, &curve, ZString(), false);
  // Item 4 is the X of the second point, whose neighbours sit at 0 and 0.5. A request for either
  // extreme stops 1e-10 short of the neighbour, so two points never share an X and their order
  // holds.
  Item(4).SetValueNormalized(0.0);
  EXPECT_EQ(curve[1].X, 0.0 + 1e-10);
  Item(4).SetValueNormalized(1.0);
  EXPECT_EQ(curve[1].X, 0.5 - 1e-10);
  Item(4).SetValueNormalized(0.3);
  EXPECT_DOUBLE_EQ(curve[1].X, 0.3);
  // The end points have one neighbour each.
  Item(0).SetValueNormalized(1.0);
  EXPECT_EQ(curve[0].X, 0.3 - 1e-10);
  Item(8).SetValueNormalized(0.0);
  EXPECT_EQ(curve[2].X, 0.3 + 1e-10);
  // The last point has no right neighbour, so it can reach the end of the range exactly.
  Item(8).SetValueNormalized(1.0);
  EXPECT_EQ(curve[2].X, 1.0);
  // The host's cache write limits by the points as well.
  Item(4).SetNormalized(1.0);
  // The third point was just stored at X = 1.0, and that value less 1e-10 is the limit applied to
  // the cache entry.
  EXPECT_EQ(curve.Snapshot[1].X, 1.0 - 1e-10);
}

TEST_F(ZShapeAutomationTest, PointFlagsKeepTheirProperties) {
  const struct {
    uint8_t flags;
    bool x, y, curvature, smoothness;
  } cases[] = {
      {0x00, true, true, true, true},
      {0x40, false, false, false, false},
      {0x01, false, true, true, true},
      {0x02, true, false, true, true},
      {0x03, false, false, true, true},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh curve, since the writes of the previous one have moved the second
    // point.
    MakeCurve(curve, 3);
    ZShapeAutomation set;
    set.Setup(nullptr, &curve, ZString(), false);
    curve[1].Flags = c.flags;
    ZShapePoint before = curve[1];
    // 0.4 differs from the starting value of each property, so an accepted write is visible: X
    // goes from 0.25 to 0.4, inside its neighbours at 0 and 0.5, Y from -0.5 to -0.2 and curvature
    // from 0 to -0.2.
    for (int32_t property = 0; property < 4; ++property) set.GetItem(4 + property)->SetValueNormalized(0.4);
    EXPECT_EQ(curve[1].X != before.X, c.x) << int(c.flags);
    EXPECT_EQ(curve[1].Y != before.Y, c.y) << int(c.flags);
    EXPECT_EQ(curve[1].Curvature != before.Curvature, c.curvature) << int(c.flags);
    EXPECT_EQ(curve[1].SmoothX1 != before.SmoothX1, c.smoothness) << int(c.flags);
    EXPECT_EQ(curve[1].SmoothX1, curve[1].SmoothX2) << "both sides move together";
  }
}

TEST_F(ZShapeAutomationTest, PropertiesMapToTheirRanges) {
  points.Setup(nullptr, &curve, ZString(), false);
  const struct {
    double n, curvature;
  } curvatures[] = {{0.0, -1.0}, {0.5, 0.0}, {1.0, 1.0}, {0.25, -0.5}};
  for (const auto& c : curvatures) {
    // Curvature is 2n - 1, so 0.25 stores -0.5, and reading it back applies (c + 1) / 2.
    Item(6).SetValueNormalized(c.n);
    EXPECT_DOUBLE_EQ(curve[1].Curvature, c.curvature) << c.n;
    EXPECT_DOUBLE_EQ(Item(6).GetAutomationValue(), c.n);
  }
  Item(5).SetValueNormalized(0.75);
  EXPECT_DOUBLE_EQ(curve[1].Y, 0.5) << "Y spans the curve's range, -1..1";
  // Written straight into the point, past the range limit: (7 + 1) / 2 would read as 4 without the
  // clamp.
  curve[1].Y = 7.0;
  EXPECT_EQ(Item(5).GetAutomationValue(), 1.0) << "reads are limited to 0..1";
  Item(7).SetValueNormalized(0.2);
  EXPECT_EQ(curve[1].SmoothX1, 0.2);
  EXPECT_EQ(Item(7).GetAutomationValue(), 0.2);
  // A curve whose X range is empty reads 0 rather than a division by zero.
  curve.MaxX = curve.MinX;
  EXPECT_EQ(Item(4).GetAutomationValue(), 0.0);
}

TEST_F(ZShapeAutomationTest, TextsNamesAndParsing) {
  points.Setup(nullptr, &curve, ZString(), false);
  EXPECT_EQ(Utf8Of(Item(0).GetDisplayName(false)), "Point 1 X");
  EXPECT_EQ(Utf8Of(Item(7).GetDisplayName(false)), "Point 2 smoothness");
  EXPECT_EQ(Utf8Of(Item(2).GetDisplayName(false)), "Point 1 curvature");
  // Item 127 is point index 31, property 3. Names count points from 1 and come from the index
  // alone, so they exist even where the curve has no such point.
  EXPECT_EQ(Utf8Of(Item(127).GetDisplayName(false)), "Point 32 smoothness");
  EXPECT_EQ(Utf8Of(Item(6).NormalizedToText(0.25)), "-50.0%");
  EXPECT_EQ(Utf8Of(Item(4).NormalizedToText(0.25)), "25.0%");
  for (int32_t property : {0, 1, 3}) EXPECT_DOUBLE_EQ(Item(4 + property).TextToNormalized(ZString("50")), 0.5);
  // Text is a percentage of the stored value, not of the normalised one: 50% curvature is 0.5,
  // which normalises to (0.5 + 1) / 2 = 0.75.
  EXPECT_DOUBLE_EQ(Item(6).TextToNormalized(ZString("50")), 0.75);
  // Texts show the point: X and Y as their share of the range, curvature as stored.
  curve[1].Curvature = -0.3;
  EXPECT_EQ(Utf8Of(Item(4).GetText()), "25.0%");
  EXPECT_EQ(Utf8Of(Item(5).GetText()), "25.0%");
  EXPECT_EQ(Utf8Of(Item(6).GetText()), "-30.0%");
}

TEST_F(ZShapeAutomationTest, HostAutomationMovesTheCacheAndAStoredSetMovesThePoint) {
  points.Setup(nullptr, &curve, ZString(), false);
  // Brings the cache level with the points first; the stamp is read afterwards so that only the
  // automation below counts towards its change.
  points.RefreshCache(0);
  const int32_t stamp = curve.ChangeStamp;
  Item(5).SetNormalized(1.0);
  EXPECT_EQ(curve.Snapshot[1].Y, 1.0);
  EXPECT_EQ(curve[1].Y, -0.5) << "the point stays";
  EXPECT_EQ(curve.ChangeStamp, ZPointArray::NextStamp(stamp));
  EXPECT_EQ(Item(5).GetNormalized(), 1.0);
  // The two reads now disagree by design: GetNormalized sees the cache at 1.0, GetAutomationValue
  // the untouched point, (-0.5 + 1) / 2 = 0.25.
  EXPECT_EQ(Item(5).GetAutomationValue(), 0.25);

  // A stored set writes the point and copies every point into the cache.
  int32_t deferred = 0;
  struct Counter : ZEventReceiver {
    int32_t* count;
    void On(const ZPointsChangedInfo& info) {
      ++*count;
      EXPECT_NE(info.sender, nullptr);
    }
  } counter;
  counter.count = &deferred;
  curve.OwnerEvent.Subscribe(&counter, &Counter::On);
  EXPECT_TRUE(Item(5).SetValueNormalized(0.5));
  EXPECT_EQ(curve[1].Y, 0.0);
  // The automated 1.0 is gone: copying the points overwrites whatever the host had put in the
  // cache.
  EXPECT_EQ(curve.Snapshot[1].Y, 0.0);
  // The owner event is deferred, so the counter is called when the GUI queue runs.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(deferred, 1);

  // With cache updates suspended the cache keeps its value until a refresh.
  curve.EnvelopeFlags = ZShapeAutomation::kCacheSuspendedFlag;
  // Suspension holds back only the copy from points to cache; a host write still lands in the
  // cache and takes Y to 1.0.
  Item(5).SetNormalized(1.0);
  const int32_t suspended = curve.ChangeStamp;
  EXPECT_TRUE(Item(5).SetValueNormalized(0.25));
  EXPECT_EQ(curve[1].Y, -0.5);
  EXPECT_EQ(curve.Snapshot[1].Y, 1.0);
  EXPECT_EQ(curve.ChangeStamp, suspended);
  // An explicit sync copies the points even though the suspended bit is still set.
  Item(5).SyncProcessing();
  EXPECT_EQ(curve.Snapshot[1].Y, -0.5);
}

TEST_F(ZShapeAutomationTest, TheCacheHoldsAtMostThirtyTwoPoints) {
  MakeCurve(curve, 40);
  // Steps of 0.25 would run far past X = 1 with 40 points, so they are respaced to 0..0.975.
  for (int32_t i = 0; i < 40; ++i) curve[i].X = i / 40.0;
  points.Setup(nullptr, &curve, ZString(), false);
  points.RefreshCache(0);
  EXPECT_EQ(curve.Snapshot[31].X, 31 / 40.0);
  // Shrinking to one point leaves entries 1 to 31 as the 40-point copy wrote them, since a refresh
  // covers only the points that exist.
  MakeCurve(curve, 1);
  curve[0].X = 0.125;
  points.RefreshCache(0);
  EXPECT_EQ(curve.Snapshot[0].X, 0.125);
  EXPECT_EQ(curve.Snapshot[31].X, 31 / 40.0) << "entries past the points stay";
}

TEST_F(ZShapeAutomationTest, EditsOfTheCurveReachTheCacheAndTheItemsListeners) {
  points.Setup(nullptr, &curve, ZString(), false);
  std::vector<int32_t> changed;
  struct Listener : ZEventReceiver {
    std::vector<int32_t>* log;
    void On(const ZParameterEvent& e) { log->push_back(static_cast<ZShapeAutomationItem*>(e.parameter)->GetIndex()); }
  } listener;
  listener.log = &changed;
  for (int32_t i = 0; i < points.GetItemCount(); ++i) Item(i).ImmediateChangeEvent().Subscribe(&listener, &Listener::On);

  // Assigning to a point raises no event by itself, so the test fires PointsChanged by hand as an
  // editor would.
  curve[2].Y = 0.5;
  ZPointsChangedInfo one;
  one.index = 2;
  curve.PointsChanged.ExecuteImmediately(one);
  EXPECT_EQ(curve.Snapshot[2].Y, 0.5);
  EXPECT_EQ(changed, (std::vector<int32_t>{8, 9, 10, 11}));

  changed.clear();
  curve[0].Y = 0.75;
  // The default payload index is negative and means all points. Only items with a point behind
  // them notify, 3 * 4 = 12 of the 128.
  ZPointsChangedInfo all;
  curve.PointsChanged.ExecuteImmediately(all);
  EXPECT_EQ(curve.Snapshot[0].Y, 0.75);
  EXPECT_EQ(changed.size(), 12u) << "the items of the three points";

  changed.clear();
  ZPointsChangedInfo beyond;
  // Past the last point there is no item to notify, and the index must not be used to reach one.
  beyond.index = 40;
  curve.PointsChanged.ExecuteImmediately(beyond);
  EXPECT_TRUE(changed.empty());
}

TEST_F(ZShapeAutomationTest, WithoutItemsTheCurvesEditsStillRefreshTheCache) {
  curve.Assignable = false;
  // Setup follows the curve's change event whether or not it creates items, which keeps the cache
  // and its stamp moving here.
  points.Setup(nullptr, &curve, ZString(), false);
  const int32_t stamp = curve.ChangeStamp;
  curve[1].Y = 0.25;
  curve.PointsChanged.ExecuteImmediately(ZPointsChangedInfo{});
  EXPECT_EQ(curve.Snapshot[1].Y, 0.25);
  EXPECT_EQ(curve.ChangeStamp, ZPointArray::NextStamp(stamp));
}

// A lock that is always busy for a try and counts its waits.
class BusyLock final : public ZLockable {
public:
  bool Lock(bool wait, bool, bool) override {
    // Refusing each attempt that will not wait imitates another thread holding the curve.
    if (!wait) return false;
    ++waits;
    return true;
  }
  void Unlock(bool) override {}
  int32_t waits = 0;
};

TEST_F(ZShapeAutomationTest, HostAutomationNeverWaitsAndNeverAllocates) {
  ZSignalGenerator generator;
  ZGeneratorShapeAutomation set;
  set.Generator = &generator;
  set.Setup(nullptr, &curve, ZString(), false);
  set.GetItem(5)->SetNormalized(0.1);  // warms the generator's change event
  // Cleared after the warming write, so the 1 checked below can only come from the loop.
  generator.RegenerateRequest = 0;
  {
    ZAllocationCounter allocations;
    for (int32_t i = 0; i < 12; ++i) set.GetItem(i)->SetNormalized(0.5);
    EXPECT_EQ(allocations.Count(), 0);
  }
  EXPECT_EQ(curve.Snapshot[1].Y, 0.0);
  // Twelve writes leave 1, not 12: the request is a mark, not a count.
  EXPECT_EQ(generator.RegenerateRequest, 1) << "the generator renders the moved cache";

  BusyLock busy;
  curve.Lock = &busy;
  set.GetItem(5)->SetNormalized(1.0);
  EXPECT_EQ(curve.Snapshot[1].Y, 0.0) << "a busy curve drops the value";
  EXPECT_EQ(busy.waits, 0);
  // The lock is a local declared after the set, so it is destroyed first; the curve must not keep
  // pointing at it.
  curve.Lock = nullptr;
}

class PointsPlugin : public ZAudioPlugin {
public:
  PointsPlugin() : ZAudioPlugin(ZString("Points")) {}
  ~PointsPlugin() override { ClearParameters(); }
};

TEST_F(ZShapeAutomationTest, RegistrationEntersTheItemsUnderTheSetsName) {
  PointsPlugin plugin;
  // Set before Setup so that just 2 * 4 = 8 items are created and entered in the table.
  points.MaxPoints = 2;
  points.Setup(&plugin, &curve, ZString("Shape"), true);
  ASSERT_EQ(plugin.ParameterProviders(0).Count(), 1);
  EXPECT_EQ(plugin.ParameterProviders(0)[0], static_cast<ZParameterProvider*>(&points));
  // Joining the provider list registers nothing yet; the items enter the table, and the curve gets
  // its published bit, when the provider is asked to add its parameters.
  plugin.ParameterProviders(0)[0]->AddParameters(plugin);
  ZPluginParameterTable& table = plugin.ParameterTable();
  ASSERT_EQ(table.Count(), 8);
  EXPECT_EQ(Utf8Of(table.GetName(0)), "Shape - Point 1 X");
  EXPECT_EQ(Utf8Of(table.GetName(7)), "Shape - Point 2 smoothness");
  EXPECT_TRUE(curve.EnvelopeFlags & ZShapeAutomation::kPublishedFlag);
  EXPECT_FALSE(points.IsAnyTargeted(&plugin));
  plugin.ParameterProviders(0).Free();
}

} // namespace
