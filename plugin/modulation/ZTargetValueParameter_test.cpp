/*
 * Exercises the value parameter of a target link on its own, inside a link and as part of a link
 * list. The text tests bind it to a small plug-in whose single target calls back into the link,
 * which closes the loop that the conversion guard has to break. The store tests pass one XML node
 * through saving and loading to follow the kept default. The last test watches the change event of
 * a list while its links are cleared.
 */
#include "plugin/modulation/ZTargetValueParameter.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/modulation/ZParameterList.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A target whose texts ask the link's value again, as a converter that leads back to it.
class Echoing : public ZParameterNumber {
public:
  // Records what the link answers while its own conversion is still running, then returns a fixed
  // text, so the inner and the outer answer can be told apart.
  ZString NormalizedToText(double n) const override {
    inner = link ? Utf8Of(link->NormalizedToText(n)) : "<no link>";
    return ZString("outer");
  }
  double TextToNormalized(const ZString& text) const override {
    // Starts from -1, so the 0 given by a blocked inner conversion differs from a call that was
    // not made.
    innerNumber = link ? link->TextToNormalized(text) : -1.0;
    return 0.75;
  }
  const ZTargetValueParameter* link = nullptr;
  mutable std::string inner;
  mutable double innerNumber = -1.0;
};

class OneTarget : public ZAudioPluginBase {
public:
  OneTarget() : ZAudioPluginBase("OneTarget") {
    // Init precedes PrepareParameters so that the target is already registered when the parameters
    // are prepared; the tests then reach it as index 0.
    target.Init(this, ZString("Target"), ZString(), ZString());
    PrepareParameters();
  }
  Echoing target;
};

TEST(ZTargetValueParameter, AConversionThatLeadsBackAnswersEmpty) {
  OneTarget plugin;
  ZCriticalSection lock;
  ZTargetParameter link(&plugin);
  link.TargetIndex = 0;
  // Binds to the storage of the link's own index, so later changes of TargetIndex are seen without
  // binding again.
  link.Value.Bind(&plugin, link.TargetIndex.Pointer(), &lock);
  plugin.target.link = &link.Value;

  EXPECT_EQ(Utf8Of(link.Value.NormalizedToText(0.5)), "outer");
  EXPECT_EQ(plugin.target.inner, "");
  EXPECT_DOUBLE_EQ(link.Value.TextToNormalized(ZString("12")), 0.75);
  EXPECT_DOUBLE_EQ(plugin.target.innerNumber, 0.0);
  // The guard is released: a second conversion runs normally again.
  EXPECT_EQ(Utf8Of(link.Value.GetText()), "outer");
  EXPECT_EQ(plugin.target.inner, "");
}

TEST(ZTargetValueParameter, EqualEndsAlwaysGiveThatValue) {
  OneTarget plugin;
  ZTargetParameter link(&plugin);
  // With both ends at 0.35 the span is zero, so neither the position nor Invert may move the
  // result.
  link.RangeMode = ZTargetParameter::kValueToMaxValue;
  link.Value.SetNormalizedQuiet(0.35);
  link.MaxValue.SetNormalizedQuiet(0.35);
  for (bool invert : {false, true}) {
    link.Invert = invert;
    for (double v : {0.0, 0.2, 0.5, 0.99, 1.0}) {
      double t = -1.0;
      ASSERT_TRUE(link.Map(v, link, t));
      EXPECT_DOUBLE_EQ(t, 0.35) << v << " " << invert;
    }
  }
}

TEST(ZTargetValueParameter, TheKeptDefaultIsLeftOutAndLoadedWhenMissing) {
  ZTargetValueParameter value(ZString("Value"), 0.25);
  // Store goes by the stored mark, so without it the full save below would have nothing to show.
  value.SetFlag(ZParameterBase::kStored, true);
  ZXMLNode node(ZString("Parameter"));
  const ZString key = value.GetStoreName(true, false);

  value.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, false);
  EXPECT_FALSE(node.HasAttribute(ZHashedString(key)));
  value.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, true);
  EXPECT_TRUE(node.HasAttribute(ZHashedString(key)));

  // Moves the default while the value stays 0.25; the load from an empty node must then bring 0.6,
  // not the initial 0.25.
  value.Value().SetDefault(0.6);
  value.KeepDefault();
  EXPECT_DOUBLE_EQ(value.GetKeptDefault(), 0.6);
  ZXMLNode empty(ZString("Parameter"));
  value.Store(ZXMLStoreContext{ZXMLStoreContext::kOption, &empty}, false);
  EXPECT_DOUBLE_EQ(value.Value().Get(), 0.6);

  ZVariant outside;
  // 7.0 lies above the 0..1 range, so the load has to stop at 1.0.
  outside.SetDouble(7.0);
  node.SetAttribute(ZHashedString(key), outside);
  value.Store(ZXMLStoreContext{ZXMLStoreContext::kOption, &node}, false);
  EXPECT_DOUBLE_EQ(value.Value().Get(), 1.0);

  value.SetNormalizedQuiet(0.1);
  value.ResetToDefault();
  EXPECT_DOUBLE_EQ(value.Value().Get(), 0.6);
  EXPECT_DOUBLE_EQ(value.GetKeptDefault(), 0.6);
}

// Keeps the number of events and the link count seen during the latest one, which shows whether
// the list was already empty when it notified.
struct ListChanges : ZEventReceiver {
  void On(const ZParameterListEvent& event) {
    ++count;
    links = event.list->GetLinkCount();
  }
  int count = 0;
  int32_t links = -1;
};

TEST(ZParameterList, ClearTargetsEmptiesTheListAndNotifiesOnce) {
  OneTarget plugin;
  ZParameterList list(&plugin, ZParameterList::kMultiParameterList);
  list.AddLink(ZString("Target"));
  list.AddLink(ZString("Target"));
  // Subscribes after both links are added, so their own changes are not counted; two links also
  // make one event per link show up as 2.
  ListChanges changes;
  list.ChangeEvent().Subscribe(&changes, &ListChanges::On);
  list.ClearTargets();
  EXPECT_EQ(list.GetLinkCount(), 0);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(changes.links, 0);
}

} // namespace
