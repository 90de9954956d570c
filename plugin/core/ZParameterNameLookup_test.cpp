/*
 * Runs stored parameter names through the lookup and checks what comes back: the index, the
 * matched name, the translation log and the warnings. NamedPlugin turns a list of names into a
 * parameter table in the same order, so an expected index is a position in that list. A report
 * sink has to be in place before the lookup, since the warnings are reported when the outermost
 * collector ends, which without an enclosing one is on return from the call. The expected warning
 * counts follow from how often FindParameterByName goes through GetParameterIndex, so adding,
 * removing or reordering a stage there changes them.
 */
#include "plugin/core/ZParameterNameLookup.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// The copy into a u16string supplies the terminating zero that the c_str constructor relies on; a
// view need not have one.
std::string Utf8(std::u16string_view text) { return Utf8Of(ZString(std::u16string(text).c_str())); }

// A plug-in whose table holds exactly `names`, in order, with a rename hook from a map.
class NamedPlugin : public ZAudioPluginBase {
public:
  // The vector has its final size before the first Init, so no element moves after it has been
  // given to the plug-in.
  explicit NamedPlugin(const std::vector<const char*>& names) : ZAudioPluginBase("Delay"), parameters(names.size()) {
    for (size_t i = 0; i < names.size(); ++i) parameters[i].Init(this, ZString(names[i]), ZString(), ZString());
    SetInternal(true);
    PrepareParameters();
  }
  // Writes the rewritten name even when the answer is false. The lookups pass a copy, so a rewrite
  // that is not claimed is dropped with it.
  bool RenameParameter(ZString& name) override {
    auto it = renames.find(Utf8Of(name));
    if (it == renames.end()) return false;
    name = ZString(it->second.second);
    return it->second.first;
  }
  // An empty modulePath falls back to the base class, which lets a test check the path built from
  // the name fields.
  ZString GetModulePath() const override { return modulePath.IsEmpty() ? ZAudioPluginBase::GetModulePath() : modulePath; }
  std::string Log() { return Utf8Of(GetSharedContext().parameterTranslationLog); }

  std::vector<ZParameterNumber> parameters;
  // Old name to {hook's answer, rewritten name}.
  std::map<std::string, std::pair<bool, const char*>> renames;
  ZString modulePath;
};

// Small differences in spelling decide which stage finds an entry. GetParameterIndex puts "Band 1
// " in front, so "Cutoff" reaches "Band 1 Cutoff" there; "Drive" needs "Band 1 - ", which only
// Translate adds.
const std::vector<const char*> kCurrentNames = {
    "Delay - Time",
    "EQ 2 - Gain",
    "EQ 1 - Enable",
    "Left Gain",
    "Band 1 Left Gain",
    "Modulators - Mod 3 - Rate",
    "Modulators - Mod 12 - Parameter 1 MaxValue",
    "MIDI controllers - 5 - Min",
    "MIDI note controllers - 2 - Shift",
    "MultiParameters - Param 12 Value",
    "Param 1",
    "Legato - Glide",
    "Band 1 - Drive",
    "Output",
    "MultiParameters - Param 2 - Parameter 1 Value",
    "Band 1 Cutoff",
    "Feedback Tone Damping",
    "Reverb Size",
    "Band 1 Right Gain",
};

TEST(ZParameterNameLookup, OldNamesAreTranslatedAndTheLaterStagesLogged) {
  struct Case {
    const char* stored;
    const char* found;     // null: nothing matches
    // One for each failed GetParameterIndex call: 0 when the stored name is exact, 1 when the
    // "Band 1 " retry or a rewrite before Translate finds it, 2 when the search goes on into
    // Translate.
    int warnings;          // from the lookups that warn
    bool logged;           // found by a stage that writes the log
    bool similar = false;
  };
  // "MultiParameter 1" becomes "Param 1", 7 characters, and stays so; "MultiParameter 12 Value"
  // becomes "Param 12 Value", 14 characters, and from 10 on it also gets "MultiParameters - " in
  // front.
  const Case cases[] = {
      {"Delay - Time", "Delay - Time", 0, false},
      {"Equalizer band 2 - Gain", "EQ 2 - Gain", 1, false},
      {"EQ 1 - Velocity max", "EQ 1 - Enable", 1, false},
      {"EQ 1 - VELOCITY Max", "EQ 1 - Enable", 1, false},
      {"Gain (Left)", "Left Gain", 1, false},
      {"Band 1 Gain (Left)", "Band 1 Left Gain", 1, false},
      {"Band 1 Gain(Right)", "Band 1 Right Gain", 1, false},
      {"MIDI controllers - Controller 5 - Min", "MIDI controllers - 5 - Min", 1, false},
      {"MIDI note controllers - Note controller 2 - Shift", "MIDI note controllers - 2 - Shift", 1, false},
      {"Region selection - Glide", "Legato - Glide", 1, false},
      // The "Band 1 " retry of the index operation finds it after its warning.
      {"Cutoff", "Band 1 Cutoff", 1, false},
      {"LFO 3 - Rate", "Modulators - Mod 3 - Rate", 2, true},
      {"Modulators - LFO 12 - MaxValue", "Modulators - Mod 12 - Parameter 1 MaxValue", 2, true},
      {"MultiParameter 12 Value", "MultiParameters - Param 12 Value", 2, true},
      {"MultiParameter 1", "Param 1", 2, true},
      {"MultiParameters - Param 2 - Value", "MultiParameters - Param 2 - Parameter 1 Value", 2, true},
      {"Drive", "Band 1 - Drive", 2, true},
      {"Band 1 - Output", "Output", 2, true},
      {"damping", "Feedback Tone Damping", 2, true},
      {"Size of the Reverb", "Reverb Size", 2, true, true},
      {"Xyz Qq", nullptr, 2, false},
  };
  NamedPlugin plugin(kCurrentNames);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // One plug-in serves all cases and the log is only appended to, so it has to be emptied for
    // each.
    plugin.GetSharedContext().parameterTranslationLog = ZString();
    ZReportRecorder recorder;
    // The marker shows whether matchedName was written: a name found before Translate leaves it
    // alone, even though the index is valid.
    ZString matched("untouched");
    const int32_t index = plugin.FindParameterByName(ZString(c.stored), &matched);
    EXPECT_EQ(index >= 0 ? Utf8Of(plugin.GetParameterName(index)) : std::string("none"),
              c.found ? c.found : "none");
    EXPECT_EQ(int(recorder.Count()), c.warnings);
    // The log line starts with the name as stored, not with what the rewriting stages made of it.
    const std::string line = std::string(c.stored) + "   >>>>   " + (c.found ? c.found : "") +
                             (c.similar ? "   (similarity!)" : "") + "\n";
    EXPECT_EQ(plugin.Log(), c.logged ? line : "");
    EXPECT_EQ(Utf8Of(matched), c.logged ? c.found : "untouched");
  }
}

// "LFO" lacks the space that ends the prefix "LFO ". Treated as a modulator with number 0 and
// nothing after it, it would become "Modulators - Mod 0 - ", which is the first entry here.
TEST(ZParameterNameLookup, PrefixesMustStandWhole) {
  // Names that are only the beginning of a prefix are not cut as if they held all of it.
  NamedPlugin plugin({"Modulators - Mod 0 - ", "Shape"});
  ZReportRecorder recorder;
  for (const char* stored : {"LFO", "Band"}) {
    EXPECT_EQ(plugin.FindParameterByName(ZString(stored), nullptr), -1) << stored;
  }
  EXPECT_EQ(plugin.Log(), "");
}

TEST(ZParameterNameLookup, EmptyNamesAndEmptyTables) {
  NamedPlugin plugin({"Gain", "Mix"});
  ZReportRecorder recorder;
  // The empty name returns 0 before the table is touched, hence no name index yet; the first real
  // lookup below builds it.
  EXPECT_EQ(plugin.GetParameterIndex(ZString()), 0);
  EXPECT_FALSE(plugin.ParameterTable().HasNameIndex());
  EXPECT_EQ(plugin.FindParameterByName(ZString(), nullptr), -1);
  EXPECT_EQ(recorder.Count(), 0u);
  EXPECT_EQ(plugin.GetParameterIndex(ZString("Mix")), 1);
  EXPECT_TRUE(plugin.ParameterTable().HasNameIndex());

  // Case counts in the index lookups; the substring stage then ignores it.
  EXPECT_EQ(plugin.LookupParameterName(ZString("mix")), -1);
  // The retry looks for "Band 1 mix", which is not in the table either.
  EXPECT_EQ(plugin.GetParameterIndex(ZString("mix")), -1);
  EXPECT_EQ(plugin.FindParameterByName(ZString("mix"), nullptr), 1);

  NamedPlugin empty(std::vector<const char*>{});
  EXPECT_EQ(empty.FindParameterByName(ZString("Gain"), nullptr), -1);
  EXPECT_EQ(empty.GetParameterIndex(ZString("Gain")), -1);
  EXPECT_EQ(empty.Log(), "");
}

TEST(ZParameterNameLookup, RenameHookCountsOnlyWhenItSaysSo) {
  NamedPlugin plugin({"Delay - Time", "Delay - Feedback"});
  plugin.renames["Old Time"] = {true, "Delay - Time"};
  plugin.renames["Old Feedback"] = {false, "Delay - Feedback"};  // rewritten but not claimed
  // The hook claims this one, but its new name is not in the table, so the lookup still fails and
  // warns.
  plugin.renames["Old Mix"] = {true, "Delay - Mix"};
  plugin.modulePath = ZString("Engine - Delay");
  ZReportRecorder recorder;
  EXPECT_EQ(plugin.GetParameterIndex(ZString("Old Time")), 0);
  EXPECT_EQ(recorder.Count(), 0u);
  EXPECT_EQ(plugin.GetParameterIndex(ZString("Old Feedback")), -1);
  EXPECT_EQ(plugin.GetParameterIndex(ZString("Old Mix")), -1);
  // The warning names the name asked for, not the hook's rewrite.
  const std::vector<std::u16string> reports = recorder.Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(Utf8(reports[0]), "Parameter doesn't exist! Module 'Engine - Delay', parameter 'Old Feedback'");
  EXPECT_EQ(Utf8(reports[1]), "Parameter doesn't exist! Module 'Engine - Delay', parameter 'Old Mix'");
}

TEST(ZParameterNameLookup, ModulePathIsTheSecondNameField) {
  NamedPlugin plugin({"Gain"});
  // Fields count from 0, and modulePath is left empty so that the base class supplies the path.
  plugin.SetNameField(1, ZString("Chorus"));
  ZReportRecorder recorder;
  EXPECT_EQ(plugin.GetParameterIndex(ZString("Nope")), -1);
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(Utf8(recorder.Reports()[0]), "Parameter doesn't exist! Module 'Chorus', parameter 'Nope'");
}

TEST(ZParameterNameLookup, SimilaritySearchCoversEntriesAddedLater) {
  NamedPlugin plugin({"Delay - Time", "Reverb Size"});
  ZReportRecorder recorder;
  // This search fills the table's cached word lists, two of them.
  EXPECT_EQ(plugin.FindParameterByName(ZString("Size of the Reverb"), nullptr), 1);
  ZParameterNumber late;
  late.Init(nullptr, ZString("Shimmer Pitch Amount"), ZString(), ZString());
  plugin.AddParameter(&late, ZString());
  // The table now has three entries against two cached lists, and that difference makes
  // FindMostSimilar rebuild them. Were they kept, the new entry would have no list to compare
  // with.
  EXPECT_EQ(plugin.FindParameterByName(ZString("Amount of Shimmer Pitch"), nullptr), 2);
}

// A sink that records whether the plug-in's table lock was free when a report came.
class LockProbe final : public ZReportSink {
public:
  // previous_ is declared last, so the counters and plugin_ are ready before Install makes this
  // sink reachable.
  explicit LockProbe(ZAudioPluginBase& plugin) : plugin_(plugin), previous_(ZReportSink::Install(this)) {}
  ~LockProbe() override { ZReportSink::Install(previous_); }
  void Report(std::u16string_view) override {
    bool free = false;
    // The question must come from another thread: the table lock can be taken again by the thread
    // that holds it, as FindParameterByName does through GetParameterIndex, so asking here would
    // find it free even while held.
    std::thread other([&] {
      free = plugin_.TableLock().Lock(false);
      if (free) plugin_.TableLock().Unlock(true);
    });
    other.join();
    (free ? freeReports : heldReports)++;
  }
  int freeReports = 0, heldReports = 0;

private:
  ZAudioPluginBase& plugin_;
  ZReportSink* previous_;
};

TEST(ZParameterNameLookupThreads, WarningsAreReportedOnceTheLocksAreReleased) {
  NamedPlugin plugin({"Gain", "Mix"});
  LockProbe probe(plugin);
  // Four warnings for one name: stages 1, 2 (the hook renames) and 3, and the lookup
  // after the rewriting stages.
  plugin.renames["Region selection - Gone"] = {true, "Still gone"};
  EXPECT_EQ(plugin.FindParameterByName(ZString("Region selection - Gone"), nullptr), -1);
  EXPECT_EQ(probe.freeReports, 4);

  // A load holding the plug-in's locks keeps them back until its collector ends.
  {
    // Locals end in reverse order, so being declared first makes the collector report after all
    // three locks are released. The collectors inside the calls below join this one and report
    // nothing themselves.
    ZParameterNameWarnings warnings;
    ZScopedLock table(plugin.TableLock());
    ZScopedLock processing(plugin.ProcessingLock());
    ZScopedLock parameters(plugin.ParameterLock());
    EXPECT_EQ(plugin.GetParameterIndex(ZString("Lost")), -1);
    EXPECT_EQ(plugin.FindParameterByName(ZString("Lost too"), nullptr), -1);
  }
  // The 4 from before, 1 for "Lost" and 2 for "Lost too", which fails once as stored and once
  // after the rewriting stages.
  EXPECT_EQ(probe.freeReports, 7);
  EXPECT_EQ(probe.heldReports, 0);
}

} // namespace
