/*
 * Tests how multiparameters enter the parameter table, which order numbers they get, what help
 * text they answer and which dependants their links create. A small plug-in subclass supplies the
 * multiparameters and two plain targets. The multiparameters exist from construction, so a table
 * test first sets the plug-in's options and the multiparameters' fields and then calls
 * PrepareParameters, after which it reads order numbers, flags and names back. The help test works
 * on the process-wide shared texts and withdraws its own table at the end.
 */
#include "plugin/modulation/ZMultiParameter.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/module/ZSharedResources.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginParameterTable.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// `count` multiparameters and two plain targets "T0", "T1".
class Macros : public ZAudioPlugin {
public:
  // The multiparameters exist at once, so tests can shape them before the table is built.
  explicit Macros(int32_t count = 3) : ZAudioPlugin(ZString("Macros")) {
    SetMultiparameterCount(count);
    SetupStructures();
  }
  // The members t0 and t1 are destroyed before the base class destructor starts, so the parameters
  // are taken down here while both still exist.
  ~Macros() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    t0.Init(this, ZString("T0"), ZString(), ZString());
    t1.Init(this, ZString("T1"), ZString(), ZString());
  }
  ZMultiParameter& M(int32_t i) { return *GetMultiParameter(i); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < ParameterTable().Count(); ++i) names.push_back(Utf8Of(ParameterTable().GetName(i)));
    return names;
  }
  bool Listed(const ZParameterBase* p) {
    for (int32_t i = 0; i < ParameterTable().Count(); ++i)
      if (ParameterTable().ParameterAt(i) == p) return true;
    return false;
  }
  ZParameterNumber t0, t1;
};

TEST(ZMultiParameterRegister, AProductMultiparameterPutsItsValueFirst) {
  Macros plugin;
  // Each multiparameter number lies below this limit, so all three take the low-order branch.
  plugin.LowOrderMultiParameterCount = 0x7fffffff;
  ZMultiParameter& m = plugin.M(0);
  // Before preparation the order number is still zero, which shows that the 100500 below comes
  // from registration.
  ASSERT_EQ(m.Enabled.GetOrderNumber(), 0);
  plugin.PrepareParameters();
  EXPECT_EQ(m.Value.GetOrderNumber(), -2);
  EXPECT_EQ(m.Enabled.GetOrderNumber(), 100500);
  EXPECT_EQ(Utf8Of(ZString(m.Value.GetId())), "Param 1");
  const std::vector<std::string> names = plugin.Names();
  for (const char* name : {"Param 1", "MultiParameters - Param 1 - Enabled", "MultiParameters - Param 1 - Visible",
                           "Param 3", "MultiParameters - Param 3 - Visible"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  // The host automates the values; the definition stores all six, the table none.
  EXPECT_TRUE(m.Value.HasFlag(ZParameterBase::kHostExposed));
  EXPECT_FALSE(m.Enabled.HasFlag(ZParameterBase::kHostExposed));
  EXPECT_FALSE(m.Visible.HasFlag(ZParameterBase::kHostExposed));
  EXPECT_FALSE(m.Value.HasFlag(ZParameterBase::kStored));
  EXPECT_FALSE(m.Enabled.HasFlag(ZParameterBase::kStored));
  // The two targets and the three Values; Enabled and Visible are not counted.
  EXPECT_EQ(plugin.GetHostParameterCount(), 2 + 3);
}

TEST(ZMultiParameterRegister, OrderNumbersFollowThePluginsOptions) {
  // In the sixth row number 2 is past the first raised number 1, so the raise of 90000 lifts Value
  // from 0 and SwitchTime from 3 to 90000, while Enabled keeps 100500 and StepCount 100400, both
  // being larger. The row before it has the same raise, but number 0 lies below 1 and keeps the
  // plain numbers.
  const struct {
    int32_t lowOrder;
    bool parent, highBase;
    int32_t raised, firstRaised, number;
    int32_t value, enabled, switchTime, speed, stepCount, link0, link1;
  } cases[] = {
      {0x7fffffff, false, false, 0, 0, 0, -2, 100500, 3, 80501, 100400, 3, 71},
      {0x7fffffff, true, false, 0, 0, 1, -1, 100500, 3, 80501, 100400, 3, 71},
      {1, false, false, 0, 0, 1, 0, 100500, 3, 80501, 100400, 3, 71},
      {0, false, true, 0, 0, 0, 30, 100500, 30, 80501, 100400, 30, 71},
      {0, false, false, 90000, 1, 0, 0, 100500, 3, 80501, 100400, 3, 71},
      {0, false, false, 90000, 1, 2, 90000, 100500, 90000, 90000, 100400, 90000, 90000},
      {0, false, true, 200000, 0, 1, 200000, 200000, 200000, 200000, 200000, 200000, 200000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "low " << c.lowOrder << " parent " << c.parent << " raised " << c.raised
                                    << " number " << c.number);
    // Declared before the plug-in and so destroyed after it; it has no multiparameters of its own
    // and serves just as a parent.
    Macros host(0);
    Macros plugin;
    if (c.parent) plugin.SetParent(&host);
    plugin.LowOrderMultiParameterCount = c.lowOrder;
    plugin.HighBaseMultiParameterOrder = c.highBase;
    plugin.RaisedMultiParameterOrder = c.raised;
    plugin.FirstRaisedMultiParameter = c.firstRaised;
    plugin.RegisterAllMultiParameterParameters = true;
    ZMultiParameter& m = plugin.M(c.number);
    m.ParameterRangesEnabled = true;
    // The exposed link parameters have to exist when PrepareParameters registers them, because
    // registration skips those that GetExposedParameter answers with null.
    m.RebuildLinks();
    plugin.PrepareParameters();
    EXPECT_EQ(m.Value.GetOrderNumber(), c.value);
    EXPECT_EQ(m.Enabled.GetOrderNumber(), c.enabled);
    EXPECT_EQ(m.Visible.GetOrderNumber(), 0);
    EXPECT_EQ(m.SwitchTime.GetOrderNumber(), c.switchTime);
    EXPECT_EQ(m.Speed.GetOrderNumber(), c.speed);
    EXPECT_EQ(m.StepCount.GetOrderNumber(), c.stepCount);
    EXPECT_EQ(m.GetExposedParameter(0, 2)->GetOrderNumber(), c.link0);
    EXPECT_EQ(m.GetExposedParameter(1, 0)->GetOrderNumber(), c.link1);
    // Links 5 to 8 keep their own larger order.
    EXPECT_EQ(m.GetExposedParameter(7, 1)->GetOrderNumber(), std::max(c.link1, ZParameterList::kLateOrder));
    if (c.parent) plugin.SetParent(nullptr);
  }
}

TEST(ZMultiParameterRegister, RegisterAllDecidesWhatElseEntersTheTable) {
  for (bool all : {false, true}) {
    SCOPED_TRACE(all);
    Macros plugin(2);
    plugin.RegisterAllMultiParameterParameters = all;
    ZMultiParameter& m = plugin.M(1);
    m.ParameterRangesEnabled = true;
    m.RebuildLinks();
    plugin.PrepareParameters();
    for (const ZParameterBase* p : {static_cast<const ZParameterBase*>(&m.Value), static_cast<const ZParameterBase*>(&m.Enabled),
                                    static_cast<const ZParameterBase*>(&m.Visible)}) {
      EXPECT_TRUE(plugin.Listed(p));
    }
    for (const ZParameterBase* p : {static_cast<const ZParameterBase*>(&m.Speed), static_cast<const ZParameterBase*>(&m.SwitchTime),
                                    static_cast<const ZParameterBase*>(&m.StepCount),
                                    static_cast<const ZParameterBase*>(m.GetExposedParameter(0, 0)),
                                    static_cast<const ZParameterBase*>(m.GetExposedParameter(7, 2))}) {
      EXPECT_EQ(plugin.Listed(p), all);
    }
    const std::vector<std::string> names = plugin.Names();
    const bool exposedListed = std::find(names.begin(), names.end(), "MultiParameters - Param 2 - Parameter 1 Value") != names.end();
    EXPECT_EQ(exposedListed, all);
    // Multiparameter 0 has no exposed block: nothing of it beyond its three.
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.rfind("MultiParameters - Param 1 - ", 0) == 0; }),
              all ? 5 : 2);
  }
}

TEST(ZMultiParameterRegister, ATableLookupFindsAMultiparameterByItsValueName) {
  Macros plugin;
  plugin.PrepareParameters();
  const int32_t index = plugin.FindParameterByName(ZString("Param 2"));
  // A negative index must not reach ParameterAt, so the test stops here if the name is not found.
  ASSERT_GE(index, 0);
  EXPECT_EQ(plugin.ParameterTable().ParameterAt(index), &plugin.M(1).Value);
}

TEST(ZMultiParameterRegister, HelpTexts) {
  static const ZSharedResources::TextEntry texts[] = {{"tipDrive", "Drive <b>hard</b>"}, {nullptr, nullptr}};
  ZSharedResources& shared = ZSharedResources::Instance();
  // The table is swapped while the shared resources are down, and Startup then brings them up with
  // it.
  shared.Shutdown();
  ZSharedResources::RegisterTextTable(texts);
  shared.Startup();
  // The last row shows that the cut comes before the '#' test: what is left starts with '<', so
  // tipDrive is not looked up.
  const struct {
    const char* info;
    int32_t editorMode;
    const char* expected;
  } cases[] = {
      {"", 0, ""},
      {"line1\nline2", 0, "line1<p>line2"},
      {"<b>bold</b>\nsecond", 0, "<b>bold</b>\nsecond"},
      {"a < b\nc", 0, "a < b<p>c"},
      {"#tipDrive", 0, "Drive <b>hard</b>"},
      {"#noSuchText", 0, ""},
      {"plain order", 31, ""},
      {"intro <i>order</i>", 32, "<i>order</i>"},
      {"intro <#tipDrive", 31, "<#tipDrive"},
  };
  Macros plugin(1);
  ZMultiParameter& m = plugin.M(0);
  for (const auto& c : cases) {
    m.Info = ZString(c.info);
    m.EditorMode = c.editorMode;
    EXPECT_EQ(Utf8Of(m.GetHelpText()), c.expected) << c.info;
  }
  m.Info = ZString("one\ntwo");
  m.EditorMode = 0;
  EXPECT_EQ(Utf8Of(m.Value.GetHelpText()), "one<p>two") << "the Value parameter answers the same help";
  // Other tests in the process share this object, so the table is withdrawn once the resources are
  // down.
  shared.Shutdown();
  ZSharedResources::RegisterTextTable(nullptr);
}

TEST(ZMultiParameterRegister, DependenciesComeFromExpressionsAndMultiparameterTargets) {
  Macros plugin(4);
  plugin.PrepareParameters();
  ZTargetParameter& reads = plugin.M(0).AddLink(ZString("T0"));
  // References count from one: mp3 is index 2, while mp9 is index 8 of four and mp0 falls below
  // the first.
  reads.ParameterExpression = ZString("x*mp3 + mp9 + mp0");
  reads.ParameterExpressionEnabled = true;
  // RegisterDependencies reads the compiled expression, not the text, so the text is compiled
  // first.
  reads.CompileExpression(false);
  // No expression text is set on this link, so its dependency can come only from the target's
  // name.
  ZTargetParameter& drives = plugin.M(1).AddLink(ZString("Param 4"));
  drives.ParameterExpressionEnabled = true;
  ZTargetParameter& identity = plugin.M(2).AddLink(ZString("Param 1"));
  identity.ParameterExpressionEnabled = false;

  reads.RegisterDependencies(0, true);
  drives.RegisterDependencies(1, true);
  EXPECT_EQ(plugin.M(2).GetDependants(), std::vector<int32_t>{0}) << "mp3 is multiparameter 2; mp9 and mp0 are outside";
  EXPECT_EQ(plugin.M(3).GetDependants(), std::vector<int32_t>{1}) << "a link onto Param 4";
  reads.RegisterDependencies(0, true);
  EXPECT_EQ(plugin.M(2).GetDependants(), std::vector<int32_t>{0}) << "never twice";
  reads.RegisterDependencies(0, false);
  EXPECT_TRUE(plugin.M(2).GetDependants().empty());

  // The plug-in's rebuild takes only links with their expression enabled.
  plugin.RebuildMultiParameterDependants();
  EXPECT_EQ(plugin.M(2).GetDependants(), std::vector<int32_t>{0});
  EXPECT_EQ(plugin.M(3).GetDependants(), std::vector<int32_t>{1});
  // The link of multiparameter 2 targets "Param 1", so registering it directly would make 2 a
  // dependant of 0; the rebuild passes it over.
  EXPECT_TRUE(plugin.M(0).GetDependants().empty()) << "multiparameter 2's link has no expression enabled";
}

} // namespace
