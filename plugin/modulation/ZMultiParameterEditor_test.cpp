/*
 * Checks what a multiparameter offers an editor: the entries, selection and default of its choice
 * value, the decision between continuous and discrete control, and the group's display name. Tests
 * set the definition directly on a single multiparameter and then ask again, because
 * GetChoiceValue rebuilds the entries on each call while handing out the same object. A reference
 * taken earlier therefore shows the new state after the next call.
 */
#include "plugin/modulation/ZMultiParameter.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZMultiParameterChoiceValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Macros : public ZAudioPlugin {
public:
  Macros() : ZAudioPlugin(ZString("Macros")) { SetMultiparameterCount(1); }
  ~Macros() override { DestroyParameters(); }
};

// The body runs once `macros` is fully built, so the parameters are prepared before a test first
// calls M().
struct Fixture {
  Fixture() { macros.PrepareParameters(); }
  ZMultiParameter& M() { return *macros.GetMultiParameter(0); }
  Macros macros;
};

// Converts to UTF-8 strings so that whole lists compare in one expectation and print readably when
// they differ.
std::vector<std::string> Entries(const ZMultiParameterChoiceValue& choice) {
  std::vector<std::string> out;
  for (const ZContentRef& entry : choice.GetEntries()) out.push_back(Utf8Of(entry.GetText()));
  return out;
}

TEST(ZMultiParameterEditor, StepEntriesAndTheSelectedStep) {
  Fixture f;
  ZMultiParameter& m = f.M();
  m.StepCount.Value().Set(5);
  // Five entries span 4 intervals: 0.3 * 4 = 1.2 rounds to entry 1, "25.0%". The default of 0.5
  // gives 4 * 0.5 = 2.
  m.Value.Value().Set(0.3);
  ZMultiParameterChoiceValue& choice = m.GetChoiceValue();
  EXPECT_EQ(Entries(choice), (std::vector<std::string>{"0.00%", "25.0%", "50.0%", "75.0%", "100.0%"}));
  EXPECT_EQ(choice.Get(), 1);
  EXPECT_EQ(choice.GetDefault(), 2);
  EXPECT_TRUE(choice.GetStorage().IsChanged());
  EXPECT_EQ(Utf8Of(choice.ToText()), "25.0%");
  EXPECT_EQ(choice.GetItemCount(), 5);

  // Step count off: the two ends. The same value object is handed out again.
  m.StepCount.Value().Set(1);
  // Fewer than 3 steps always yields two entries, so 0.8 * 1 rounds to 1, the upper end.
  m.Value.Value().Set(0.8);
  // Controls hold on to the choice value, so its address must survive a changed definition.
  EXPECT_EQ(&m.GetChoiceValue(), &choice);
  EXPECT_EQ(Entries(choice), (std::vector<std::string>{"0.00%", "100.0%"}));
  EXPECT_EQ(choice.Get(), 1);
}

TEST(ZMultiParameterEditor, BankEntries) {
  Fixture f;
  ZMultiParameter& m = f.M();
  m.Mode = ZMultiParameter::kBanks;
  m.SetBankCount(4);
  m.CyclicMode = true;
  // Three naming cases: an empty name stays an empty entry so that the indices still match the
  // banks, a leading "~" is removed while the mark-up stays, and "Bright" gives way to the check
  // name set below.
  const char* names[] = {"Dark", "", "~<b>Bold</b>", "Bright"};
  for (int i = 0; i < 4; ++i) m.BankNames[size_t(i)] = ZString(names[i]);
  m.BankCheckNames[3] = ZString("Shine");
  // round(4 * 0.99) = 4 wraps to bank 0.
  m.Value.Value().Set(0.99);
  ZMultiParameterChoiceValue& choice = m.GetChoiceValue();
  EXPECT_EQ(Entries(choice), (std::vector<std::string>{"Dark", "", "<b>Bold</b>", "Shine"}));
  EXPECT_EQ(choice.Get(), 0);
  EXPECT_EQ(choice.GetDefault(), 2);  // round(3 * 0.5), ties to even

  m.CyclicMode = false;
  // The value tells the spans apart: plain gives 3 * 0.7 = 2.1 and bank 2, while the cyclic span
  // would give 2.8 and bank 3.
  m.Value.Value().Set(0.7);
  EXPECT_EQ(m.GetChoiceValue().Get(), 2);
  // Numbering by bank ignores both name lists and counts from 1.
  m.ValueMode = ZMultiParameter::kValueByBankNumber;
  EXPECT_EQ(Entries(m.GetChoiceValue()), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST(ZMultiParameterEditor, ChoiceTexts) {
  Fixture f;
  ZMultiParameter& m = f.M();
  m.Mode = ZMultiParameter::kBanks;
  m.SetBankCount(3);
  const char* names[] = {"Dark", "Mid", "Bright"};
  for (int i = 0; i < 3; ++i) m.BankNames[size_t(i)] = ZString(names[i]);
  m.Value.Value().Set(0.0);
  ZMultiParameterChoiceValue& choice = m.GetChoiceValue();
  // Matching ignores case but needs the whole text. The result reports a change of selection, not
  // a match, so repeating the same entry returns false.
  EXPECT_TRUE(choice.FromText(ZString("BRIGHT")));
  EXPECT_EQ(choice.Get(), 2);
  EXPECT_FALSE(choice.FromText(ZString("bright")));  // no change
  EXPECT_FALSE(choice.FromText(ZString("Brigh")));   // no match: selection kept
  EXPECT_EQ(choice.Get(), 2);
  // Index 1 of 0 to 2 is 0.5; an unknown text falls back to 0.
  EXPECT_DOUBLE_EQ(choice.TextToNormalized(ZString("mid")), 0.5);
  EXPECT_DOUBLE_EQ(choice.TextToNormalized(ZString("none")), 0.0);
  EXPECT_EQ(Utf8Of(choice.NormalizedToText(0.4)), "Mid");  // rint(3 * 0.4 - 0.5) = 1
  // Here 3 * 1.0 - 0.5 = 2.5 is a tie that goes to the even 2, the last valid index.
  EXPECT_EQ(Utf8Of(choice.NormalizedToText(1.0)), "Bright");
  EXPECT_EQ(Utf8Of(choice.GetItemContent(0).GetText()), "Dark");
  EXPECT_EQ(Utf8Of(choice.GetDisplayContent().GetText()), "Bright");

  // A choice value that was never assigned has no entries: texts come back empty and no text
  // matches, yet the display content is still an object and not null.
  ZMultiParameterChoiceValue empty;
  EXPECT_EQ(Utf8Of(empty.ToText()), "");
  EXPECT_FALSE(empty.GetDisplayContent().IsNull());
  EXPECT_EQ(Utf8Of(empty.NormalizedToText(0.5)), "");
  EXPECT_FALSE(empty.FromText(ZString("x")));
}

TEST(ZMultiParameterEditor, ContinuousOrDiscreteControl) {
  struct Case {
    int32_t mode;
    int32_t editorMode;
    bool continuous;
  };
  // Editor modes 9 to 15 are discrete, both ends included, and this holds in bank mode alone: 14
  // in normal mode and 12 in meter mode change nothing.
  const Case cases[] = {
      {ZMultiParameter::kNormal, 0, true},   {ZMultiParameter::kNormal, 14, true},
      {ZMultiParameter::kSwitch, 0, false},  {ZMultiParameter::kTrigger, 0, false},
      {ZMultiParameter::kBanks, 8, true},    {ZMultiParameter::kBanks, 9, false},
      {ZMultiParameter::kBanks, 15, false},  {ZMultiParameter::kBanks, 16, true},
      {ZMultiParameter::kMeter, 12, true},
  };
  for (const Case& c : cases) {
    Fixture f;
    ZMultiParameter& m = f.M();
    m.Mode = c.mode;
    m.EditorMode = c.editorMode;
    EXPECT_EQ(m.HasContinuousControl(), c.continuous) << c.mode << " " << c.editorMode;
  }
}

TEST(ZMultiParameterEditor, GroupDisplayNames) {
  // The name begins after the first "#", so later ones are kept: "a#b#c" gives "b#c".
  const std::pair<const char*, const char*> cases[] = {
      {"Filter#Cutoff", "Cutoff"}, {"#", ""}, {"Plain", "Plain"}, {"a#b#c", "b#c"}, {"", ""}};
  Fixture f;
  for (const auto& [group, name] : cases) {
    f.M().Group = ZString(group);
    EXPECT_EQ(Utf8Of(f.M().GetGroupDisplayName()), name) << group;
  }
}

} // namespace
