/*
 * Checks a plugin definition from construction to destruction: its starting values, what a loaded
 * XML tree sets, how the two switches follow the active slot, and the order in which displays are
 * deleted. Each test builds its own definition, so no state passes between them. The loading test
 * calls LoadText and then ConfigureFromRoot before it checks slot counts and the oversampling
 * range.
 */
#include "plugin/core/ZPluginDefinition.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/stream/ZMemoryStream.h"
#include "plugin/analysis/ZSpectrumDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void LoadText(ZPluginDefinition& definition, const std::string& xml) {
  ZMemoryStream in;
  // The caller's string outlives this local stream, so the attached bytes stay valid throughout
  // Load.
  in.Attach(xml.data(), int32_t(xml.size()));
  definition.Load(in);
}

TEST(ZPluginDefinition, NewObject) {
  ZPluginDefinition d;
  EXPECT_EQ(d.activeSlot, 0);
  EXPECT_FALSE(d.otherSlotFilled);
  EXPECT_EQ(d.GetRoot(), &d);
  // ASSERT rather than EXPECT: a wrong count ends the test before the element is indexed.
  ASSERT_EQ(d.presetIds.Count(), 1);
  EXPECT_TRUE(d.presetIds[0].IsEmpty());
  for (int slot = 0; slot < 2; ++slot) {
    ASSERT_EQ(d.folders[slot].Count(), 1);
    EXPECT_TRUE(d.folders[slot][0].IsEmpty());
    EXPECT_EQ(d.names[slot][0], ZString("INIT"));
    EXPECT_TRUE(d.slotValues[slot].empty());
  }
  for (const ZByteValue* v : {&d.switchA, &d.switchB}) {
    EXPECT_EQ(ZString(v->GetId()), ZString("value"));
    EXPECT_EQ(v->GetMin(), 0);
    EXPECT_EQ(v->GetMax(), 1);
    EXPECT_EQ(v->GetStep(), 1);
    EXPECT_EQ(v->GetMaxStep(), 10);
    EXPECT_EQ(v->GetDefault(), 0);
    EXPECT_EQ(v->Get(), 0);
  }
  EXPECT_EQ(d.oversampling.GetMin(), 0);
  EXPECT_EQ(d.oversampling.GetMax(), 3);
  EXPECT_EQ(d.oversampling.GetStep(), 1);
  EXPECT_EQ(d.oversampling.GetMaxStep(), 10);
  EXPECT_EQ(d.GetUserControlCount(), 0);
  EXPECT_EQ(d.GetUserControl(0), nullptr);
  EXPECT_EQ(ZThrownMessage([&] { d.FindModule(ZString("Delay")); }), "Module with id Delay has not been found.");
}

TEST(ZPluginDefinition, LoadedTreeBecomesTheObjectsOwnAndSetsCounts) {
  struct Case {
    const char* xml;
    size_t slots;
    // The limit is expected as a power of two: 8 gives 3, 16 gives 4 and 1 gives 0.
    int32_t maxExponent;
  };
  const Case cases[] = {
      {"<plugin publicmulti=\"43\" maxoversampling=\"8\"><control target=\"1\"/></plugin>", 43, 3},
      {"<plugin><control/></plugin>", 0, 3},  // both missing: defaults
      {"<plugin publicmulti=\"2\" maxoversampling=\"16\"/>", 2, 4},
      {"<plugin maxoversampling=\"1\"/>", 0, 0},
  };
  for (const Case& c : cases) {
    ZPluginDefinition d;
    LoadText(d, c.xml);
    d.ConfigureFromRoot();
    EXPECT_EQ(d.GetName(), ZString("plugin")) << c.xml;
    EXPECT_EQ(d.slotValues[0].size(), c.slots) << c.xml;
    EXPECT_EQ(d.slotValues[1].size(), c.slots) << c.xml;
    EXPECT_EQ(d.oversampling.GetMax(), c.maxExponent) << c.xml;
    EXPECT_EQ(d.presetIds.Count(), 1) << "loading keeps the definition's own state";
  }
}

TEST(ZPluginDefinition, SwitchesFollowTheCurrentSlot) {
  ZPluginDefinition d;
  // Cleared first, so that finding the flag set below shows that UpdateSlotSwitches raised it.
  d.switchA.GetStorage().ClearChanged();
  d.UpdateSlotSwitches();
  EXPECT_EQ(d.switchA.Get(), 1);
  EXPECT_EQ(d.switchB.Get(), 0);
  EXPECT_TRUE(d.switchA.GetStorage().IsChanged());
  d.activeSlot = 1;
  d.UpdateSlotSwitches();
  EXPECT_EQ(d.switchA.Get(), 0);
  EXPECT_EQ(d.switchB.Get(), 1);
}

TEST(ZPluginDefinition, DisplaysAreDeletedLastSlotFirst) {
  // Static because a local class cannot use an automatic variable of the enclosing function.
  static std::string order;
  struct Tracked : ZSpectrumDisplay {
    explicit Tracked(char c) : c(c) {}
    ~Tracked() override { order += c; }
    void Feed(const float*, int32_t) override {}
    char c;
  };
  order.clear();
  {
    ZPluginDefinition d;
    // The definition deletes these displays at the end of the scope. Slots are filled in the order
    // 0, 15, 3, so "bca" matches neither creation order nor its reverse, only descending slots.
    d.spectrumDisplays[0] = new Tracked('a');
    d.spectrumDisplays[15] = new Tracked('b');
    d.spectrumDisplays[3] = new Tracked('c');
  }
  EXPECT_EQ(order, "bca");
}

} // namespace
