/*
 * Checks a link against a small plug-in whose table holds real parameters, so that name lookup,
 * mapping and setting run together. The mapping tests set the link's range numbers directly, call
 * Map or Apply and compare with results worked out by hand; a text expression has to be compiled,
 * and a shape built into the evaluator, before the mapping is called. The storing tests run Store
 * on XML elements made in memory, where the flags of the context choose between loading and
 * saving. Each test makes its own plug-in, declared ahead of the links that point to it, so
 * nothing carries over.
 */
#include "plugin/modulation/ZTargetParameter.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZLinkExpression.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three plain 0..1 targets named "Target 0" ... "Target 2".
class Targets : public ZAudioPluginBase {
public:
  // The vector gets its full size before Init hands the plug-in to the elements and does not grow
  // afterwards, so a pointer to a target stays valid for the plug-in's life.
  Targets() : ZAudioPluginBase("Targets"), targets(3) {
    for (int i = 0; i < 3; ++i) {
      ZString name("Target ");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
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

// Uses the quiet setter alone, without the SetNormalized that Apply adds after a change.
void SetAt(ZParameterBase& p, double n) { p.SetNormalizedQuiet(n); }

struct Counter : ZEventReceiver {
  void On(const ZParameterEvent&) { ++count; }
  int count = 0;
};

// The ends follow from RangeLineOf. Mode 0 at 0.9 has only 0.1 left above it, so the half width is
// 0.1 and not 0.5: 0.8 to 1.0. Mode 1 with Range 0.4 keeps its half width 0.2 and moves the centre
// from 0.9 to 0.8: 0.6 to 1.0. Mode 3 at 0.3 can go down by only 0.3 of its 0.5. Each result is a
// straight line in the controller value, so checking 0 and 1 is enough.
TEST(ZTargetParameter, RangeModesSpreadTheControllerValue) {
  const struct {
    const char* what;
    int32_t mode;
    double value, range, maxValue;
    bool invert;
    double atZero, atOne;
  } cases[] = {
      {"mode 0 narrows around the value", 0, 0.9, 1.0, 1.0, false, 0.8, 1.0},
      {"mode 1 moves the centre inwards", 1, 0.9, 0.4, 1.0, false, 0.6, 1.0},
      {"mode 2 upwards, cut at 1", 2, 0.3, 0.5, 1.0, false, 0.3, 0.8},
      {"mode 2 upwards beyond 1", 2, 0.7, 0.5, 1.0, false, 0.7, 1.0},
      {"mode 3 downwards, cut at 0", 3, 0.3, 0.5, 1.0, false, 0.3, 0.0},
      {"mode 4 from Value to a lower MaxValue", 4, 0.8, 1.0, 0.2, false, 0.8, 0.2},
      {"mode 4 inverted swaps the ends", 4, 0.8, 1.0, 0.2, true, 0.2, 0.8},
      {"an unknown mode holds Value", 9, 0.35, 1.0, 1.0, false, 0.35, 0.35},
  };
  Targets plugin;
  for (const auto& c : cases) {
    ZTargetParameter link(&plugin);
    link.RangeMode = c.mode;
    SetAt(link.Value, c.value);
    SetAt(link.Range, c.range);
    SetAt(link.MaxValue, c.maxValue);
    link.Invert = c.invert;
    double t = -1;
    ASSERT_TRUE(link.Map(0.0, link, t));
    EXPECT_NEAR(t, c.atZero, 1e-12) << c.what;
    ASSERT_TRUE(link.Map(1.0, link, t));
    EXPECT_NEAR(t, c.atOne, 1e-12) << c.what;
  }
}

TEST(ZTargetParameter, ApplySetsTheTargetAndNotifiesOnlyAChange) {
  Targets plugin;
  ZTargetParameter link(&plugin);
  link.ParameterName = ZString("Target 1");
  ASSERT_TRUE(link.ResolveTarget());
  ASSERT_EQ(link.TargetIndex, 1);
  SetAt(link.Value, 0.2);
  SetAt(link.MaxValue, 0.6);
  Counter counter;
  plugin.targets[1].ImmediateChangeEvent().Subscribe(&counter, &Counter::On);

  // 0.2 + (0.6 - 0.2) * 0.5 = 0.4 in the construction range mode.
  ASSERT_TRUE(link.Apply(0.5, link));
  EXPECT_NEAR(plugin.targets[1].GetAutomationValue(), 0.4, 1e-12);
  EXPECT_NEAR(plugin.targets[1].GetNormalized(), 0.4, 1e-12) << "the processing number follows";
  EXPECT_EQ(counter.count, 1);
  // The quiet setter finds 0.4 already there and reports no change, so SetNormalized is not
  // reached.
  ASSERT_TRUE(link.Apply(0.5, link));
  EXPECT_EQ(counter.count, 1) << "an unchanged target is not notified again";

  link.ParameterEnabled = false;
  link.Apply(1.0, link);
  EXPECT_NEAR(plugin.targets[1].GetAutomationValue(), 0.4, 1e-12) << "a disabled link does nothing";
  link.ParameterEnabled = true;
  // GetTarget gives null for this index and the setter step is skipped; the result is still true,
  // because false is kept for a busy expression lock.
  link.TargetIndex = 7;
  EXPECT_TRUE(link.Apply(1.0, link)) << "an index outside the table is skipped";
}

TEST(ZTargetParameter, ExpressionsBeforeAndAfterTheRange) {
  Targets plugin;
  ZTargetParameter link(&plugin);
  // With the range 0 to 1 the range step passes its input on unchanged, so the first result shows
  // the expression alone.
  SetAt(link.Value, 0.0);
  SetAt(link.MaxValue, 1.0);
  link.ParameterExpressionEnabled = true;

  link.ParameterExpression = ZString("x+1.2");
  // False says that the link lock is not held here, so the call takes it itself.
  link.CompileExpression(false);
  double t = 0;
  ASSERT_TRUE(link.Map(0.5, link, t));
  EXPECT_DOUBLE_EQ(t, 1.0) << "before the range: 1.7 is clamped to 1 first";
  link.ParameterExpressionPostProcess = true;
  SetAt(link.MaxValue, 0.5);  // the range maps 1 onto 0.5, the expression then gives 1.7
  // Tells the two orders apart: before the range, 1 + 1.2 would be cut to 1 and then spread to
  // 0.5.
  ASSERT_TRUE(link.Map(1.0, link, t));
  EXPECT_DOUBLE_EQ(t, 1.0) << "after the range: 1.7 reaches the target as 1";

  link.ParameterExpression = ZString("X");
  link.CompileExpression(false);
  EXPECT_TRUE(link.GetExpression()->IsIdentity());
  EXPECT_FALSE(link.HasActiveExpression()) << "\"x\" never evaluates";

  link.ParameterExpression = ZString("x*0.5");
  link.CompileExpression(false);
  link.ParameterExpressionPostProcess = false;
  {
    std::lock_guard<ZMutex> editor(link.GetLock());  // the editor compiling meanwhile
    EXPECT_FALSE(link.Map(0.5, link, t)) << "a busy link lock leaves the mapping to a later update";
  }
  // The lock is free again: 0.5 * 0.5 = 0.25 from the expression, halved by the range 0 to 0.5, is
  // 0.125.
  ASSERT_TRUE(link.Map(0.5, link, t));
  EXPECT_DOUBLE_EQ(t, 0.125);
}

TEST(ZTargetParameter, ShapeComesFirst) {
  Targets plugin;
  ZTargetParameter link(&plugin);
  SetAt(link.Value, 0.0);
  link.ShapeEnabled = true;
  link.Shape.SetLine(1.0, 0.0);  // falling line
  // The evaluator is built after the line is set, so that it holds the falling line: 0.25 gives
  // 0.75, which the range 0 to 1 leaves as it is.
  link.Evaluator.Build(link.Shape, false, true);
  double t = 0;
  ASSERT_TRUE(link.Map(0.25, link, t));
  EXPECT_NEAR(t, 0.75, 1e-12);
}

TEST(ZTargetParameter, MappingAllocatesNothing) {
  Targets plugin;
  ZTargetParameter link(&plugin);
  link.ParameterName = ZString("Target 0");
  link.ResolveTarget();
  link.ParameterExpressionEnabled = true;
  link.ParameterExpression = ZString("x*x");
  link.CompileExpression(false);
  // Compiling and a first Apply come before the counter, so only repeated mapping is counted. The
  // values in the loop differ from call to call, which takes the target's setters into the count
  // as well.
  link.Apply(0.1, link);
  ZAllocationCounter counter;
  for (int i = 0; i < 100; ++i) link.Apply(i * 0.01, link);
  EXPECT_EQ(counter.Count(), 0);
}

// The element names a target and nothing else. Value and FullRange show the difference best: a new
// link holds 0 and 4, a load without the keys gives 0.5 and 0.
TEST(ZTargetParameter, LoadingFillsMissingKeysWithTheStoredDefaults) {
  Targets plugin;
  ZXMLNode element("Parameter");
  element.SetAttribute("ParameterName", ZVariant::FromString("Target 2"));
  ZTargetParameter link(&plugin);
  link.Store(ZXMLStoreContext{0, &element});
  EXPECT_EQ(link.TargetIndex, 2);
  EXPECT_TRUE(link.ParameterEnabled);
  EXPECT_EQ(link.RangeMode, 0) << "no FullRange loads range mode 0, not the construction default";
  EXPECT_DOUBLE_EQ(link.Value.Value().Get(), 0.5) << "no Value loads 0.5";
  EXPECT_DOUBLE_EQ(link.MaxValue.Value().Get(), 1.0);
  EXPECT_DOUBLE_EQ(link.Range.Value().Get(), 1.0);
  EXPECT_EQ(Utf8Of(link.ParameterExpression), "x");
}

// A reload of the same name keeps its index only while the table stays as it was.
TEST(ZTargetParameter, ResolvingAgainFollowsRenamesInTheTable) {
  Targets plugin;
  ZPluginParameterTable& table = plugin.ParameterTable();
  const int32_t one = plugin.LookupParameterName(ZString("Target 1"));
  const int32_t two = plugin.LookupParameterName(ZString("Target 2"));
  ASSERT_GE(one, 0);
  ASSERT_GE(two, 0);
  ZTargetParameter link(&plugin);
  link.ParameterName = ZString("Target 1");
  ASSERT_TRUE(link.ResolveTarget());
  EXPECT_EQ(link.TargetIndex, one);
  // A wrong index shows that resolving an unchanged name writes the index again, not only on the
  // first lookup.
  link.TargetIndex = 0;
  link.ResolveTarget();
  EXPECT_EQ(link.TargetIndex, one);

  // Swaps the two names. Between the two calls both entries are called "Target 2", so the link
  // resolves only after the second.
  table.Rename(one, ZString("Target 2"));
  table.Rename(two, ZString("Target 1"));
  // The link's own name has not changed; only the table has, and the remembered index must not be
  // used for it.
  link.ResolveTarget();
  EXPECT_EQ(link.TargetIndex, two);
  link.ParameterName = ZString("Target 2");
  link.ResolveTarget();
  EXPECT_EQ(link.TargetIndex, one);
}

// An empty target name disables the link and ends its load: the link's other fields keep
// what they held (a new link its construction values).
TEST(ZTargetParameter, AnEmptyNameDisablesTheLinkAndReadsNoFurther) {
  Targets plugin;
  ZXMLNode element("Parameter");
  element.SetAttribute("ParameterName", ZVariant::FromString(""));
  element.SetAttribute("Value", ZVariant::FromString("0.1"));
  element.SetAttribute("FullRange", ZVariant::FromString("2"));
  element.SetAttribute("Name", ZVariant::FromString("Loaded"));
  ZTargetParameter link(&plugin);
  // The fields get values that are neither the construction value nor the element's, such as range
  // mode 5 against 4 and 2, so a reset and a read would both show.
  link.TargetIndex = 2;
  link.Value.Value().Set(0.3);
  link.Value.SyncProcessing();
  link.RangeMode = ZTargetParameter::kValueToMaxValue + 1;
  link.Invert = true;
  link.Name = ZString("Kept");
  link.Store(ZXMLStoreContext{0, &element});
  EXPECT_FALSE(link.ParameterEnabled);
  EXPECT_EQ(link.TargetIndex, 0);
  EXPECT_DOUBLE_EQ(link.Value.Value().Get(), 0.3);
  EXPECT_EQ(link.RangeMode, ZTargetParameter::kValueToMaxValue + 1);
  EXPECT_TRUE(link.Invert);
  EXPECT_EQ(Utf8Of(link.Name), "Kept");

  ZTargetParameter fresh(&plugin);
  // Value stays at 0.0, neither the element's 0.1 nor the 0.5 that a load fills in for a missing
  // key, as the load ends at the name.
  fresh.Store(ZXMLStoreContext{0, &element});
  EXPECT_DOUBLE_EQ(fresh.Value.Value().Get(), 0.0);
  EXPECT_EQ(fresh.RangeMode, ZTargetParameter::kValueToMaxValue);
  EXPECT_TRUE(fresh.Name.IsEmpty());
  // A link reloaded in place (ResetForLoad) gives what a new link gives.
  link.ResetForLoad();
  // The same element as before, but now 0.3, mode 5, Invert and "Kept" are gone, because the reset
  // came first.
  link.Store(ZXMLStoreContext{0, &element});
  EXPECT_DOUBLE_EQ(link.Value.Value().Get(), 0.0);
  EXPECT_EQ(link.RangeMode, ZTargetParameter::kValueToMaxValue);
  EXPECT_FALSE(link.Invert);
  EXPECT_TRUE(link.Name.IsEmpty());
}

// A key is left out when loading without it gives the same value back. Value 0.5 is therefore
// missing although a new link holds 0, and FullRange 4 is written although it is the construction
// value, since its absence loads 0.
TEST(ZTargetParameter, SavingLeavesOutDefaultsAndTheIdentityExpression) {
  Targets plugin;
  ZTargetParameter link(&plugin);
  link.ParameterName = ZString("Target 0");
  SetAt(link.Value, 0.5);
  link.ParameterExpression = ZString("X");
  ZXMLNode element("Parameter");
  link.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &element});
  EXPECT_EQ(Attribute(element, "ParameterName"), "Target 0");
  EXPECT_EQ(Attribute(element, "FullRange"), "4");
  for (const char* key : {"ParameterEnabled", "Name", "Value", "MaxValue", "Range", "Invert", "ParameterExpression",
                          "ShapeEnabled"}) {
    EXPECT_EQ(Attribute(element, key), "<none>") << key;
  }
  EXPECT_EQ(element.GetChildCount(), 0);
}

TEST(ZTargetParameter, RoundTripKeepsEverySettingAndTheShape) {
  Targets plugin;
  ZTargetParameter link(&plugin);
  link.ParameterName = ZString("Target 1");
  link.Name = ZString("Cutoff link");
  link.ParameterEnabled = false;
  // These numbers differ from what a load fills in for missing keys (0.5, 1, 1 and mode 0), so a
  // lost key would show in the copy.
  SetAt(link.Value, 0.25);
  SetAt(link.MaxValue, 0.75);
  SetAt(link.Range, 0.3);
  link.RangeMode = 2;
  link.Invert = link.UseFirstRange = true;
  link.ParameterExpressionEnabled = link.ParameterExpressionPostProcess = true;
  link.ParameterExpression = ZString("x*x");
  link.ShapeEnabled = true;
  // The link's own evaluator is left unbuilt, as the check below asks the copy's evaluator, which
  // loading has to build.
  link.Shape.SetLine(1.0, 0.0);
  link.ValueBackup = 0.0;
  ZXMLNode element("Parameter");
  link.StoreWithBackup(ZXMLStoreContext{ZXMLStoreContext::kSave, &element});
  EXPECT_NE(element.FindSubItem(ZString("Shape")), nullptr) << "a shaped link keeps its Shape child";
  EXPECT_EQ(Attribute(element, "ValueBackup"), "0") << "a backup of 0 is written";

  ZTargetParameter copy(&plugin);
  copy.StoreWithBackup(ZXMLStoreContext{0, &element});
  EXPECT_EQ(copy.TargetIndex, 1);
  EXPECT_EQ(Utf8Of(copy.Name), "Cutoff link");
  EXPECT_FALSE(copy.ParameterEnabled);
  EXPECT_DOUBLE_EQ(copy.Value.Value().Get(), 0.25);
  EXPECT_DOUBLE_EQ(copy.MaxValue.Value().Get(), 0.75);
  EXPECT_DOUBLE_EQ(copy.Range.Value().Get(), 0.3);
  EXPECT_EQ(copy.RangeMode, 2);
  EXPECT_TRUE(copy.Invert && copy.UseFirstRange && copy.ParameterExpressionPostProcess);
  EXPECT_TRUE(copy.HasActiveExpression()) << "an enabled expression is compiled on loading";
  EXPECT_TRUE(copy.ShapeEnabled);
  EXPECT_NEAR(copy.Evaluator.GetValue(0.25), 0.75, 1e-12) << "the evaluator is rebuilt from the shape";
  EXPECT_DOUBLE_EQ(copy.ValueBackup, 0.0);

  link.ValueBackup = -1.0;
  // A new element, since the first one still carries the backup of 0.
  ZXMLNode again("Parameter");
  link.StoreWithBackup(ZXMLStoreContext{ZXMLStoreContext::kSave, &again});
  EXPECT_EQ(Attribute(again, "ValueBackup"), "<none>") << "a backup of -1 writes nothing";
  // The copy holds 0 from the first load, so -1 shows that a missing key overwrites it.
  copy.StoreWithBackup(ZXMLStoreContext{0, &again});
  EXPECT_DOUBLE_EQ(copy.ValueBackup, -1.0);
}

TEST(ZTargetParameter, ShapeEnabledIsReadOnlyBesideAShapeChild) {
  Targets plugin;
  ZXMLNode element("Parameter");
  element.SetAttribute("ParameterName", ZVariant::FromString("Target 0"));
  ZTargetParameter link(&plugin);
  // A new link has false here; true makes a load that writes the setting visible.
  link.ShapeEnabled = true;
  link.Store(ZXMLStoreContext{0, &element});
  EXPECT_TRUE(link.ShapeEnabled) << "without a Shape child ShapeEnabled stays";
}

TEST(ZTargetParameter, LoadedValuesAreLimitedToTheirRange) {
  Targets plugin;
  ZXMLNode element("Parameter");
  element.SetAttribute("ParameterName", ZVariant::FromString("Target 0"));
  element.SetAttribute("Value", ZVariant::FromString("7"));
  element.SetAttribute("MaxValue", ZVariant::FromString("-3"));
  // Not a number cannot be limited to a range, so it counts as missing and Range loads its default
  // 1.
  element.SetAttribute("Range", ZVariant::FromString("nan"));
  ZTargetParameter link(&plugin);
  link.Store(ZXMLStoreContext{0, &element});
  EXPECT_DOUBLE_EQ(link.Value.Value().Get(), 1.0);
  EXPECT_DOUBLE_EQ(link.MaxValue.Value().Get(), 0.0);
  EXPECT_DOUBLE_EQ(link.Range.Value().Get(), 1.0);
}

TEST(ZTargetParameter, ValueTextsAreTheTargetsOwn) {
  Targets plugin;  // targets are -24..24 numbers
  ZTargetParameter link(&plugin);
  // Index 0 of a new link already names the first target, so -1 is needed to get the text Value
  // gives without a target.
  link.TargetIndex = -1;
  const ZString own = link.Value.NormalizedToText(0.5);
  link.ParameterName = ZString("Target 0");
  link.ResolveTarget();
  EXPECT_EQ(link.Value.NormalizedToText(0.75), plugin.targets[0].NormalizedToText(0.75));
  EXPECT_NE(link.Value.NormalizedToText(0.5), own);
  EXPECT_DOUBLE_EQ(link.Value.TextToNormalized(plugin.targets[0].NormalizedToText(0.75)), 0.75);
}

} // namespace
