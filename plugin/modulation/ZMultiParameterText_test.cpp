/*
 * Checks the texts a multiparameter shows for a position and the positions it reads back from
 * typed texts. Fixture builds a small plug-in with two multiparameters; the tests set public
 * fields on one of them, then call GetValueText or GetValueFromText and compare. Bank tests go
 * through tables of cases, and the first-parameter tests add a link whose target supplies the
 * text. The later tests cover the template expressions behind the expression value mode, ending
 * with formatting and parsing from two threads at once. Settings made on a multiparameter stay
 * until changed, so the order of lines within a test matters.
 */
#include "plugin/modulation/ZMultiParameterText.h"

#include "library/core/string/ZValueTexts.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/modulation/ZValueModeExpression.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// A minimal plug-in: two multiparameters and one plain target, "T0", for links to drive.
class Macros : public ZAudioPlugin {
public:
  Macros() : ZAudioPlugin(ZString("Macros")) { SetMultiparameterCount(2); }
  // The parameters are taken down here because `target` still exists in this body; members are
  // destroyed after it, and the base class only after them.
  ~Macros() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    target.Init(this, ZString("T0"), ZString(), ZString());
  }
  ZParameterNumber target{ZParameterNumber::PlainValue{}};
};

struct Fixture {
  // The count was given in the constructor of Macros, so by the time the parameters are prepared
  // here it is known how many multiparameters there are.
  Fixture() { macros.PrepareParameters(); }
  ZMultiParameter& M(int32_t i = 0) { return *macros.GetMultiParameter(i); }
  // Multiparameter 0 in Banks mode with the given bank names.
  ZMultiParameter& Banks(std::vector<const char*> names, int32_t valueMode, bool cyclic = false) {
    ZMultiParameter& m = M();
    m.Mode = ZMultiParameter::kBanks;
    m.ValueMode = valueMode;
    m.CyclicMode = cyclic;
    // The count comes before the names, so that the indices written below fit the bank list of the
    // new count.
    m.SetBankCount(int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) m.BankNames[i] = ZString(names[i]);
    return m;
  }
  Macros macros;
};

// Converts to UTF-8 so that results compare directly with the literals in the case tables and
// print readably on failure.
std::string Text(const ZMultiParameter& m, double x) { return Utf8Of(m.GetValueText(x)); }

constexpr int32_t kPercentsSigned = ZMultiParameter::kValuePercentsSigned;
constexpr int32_t kByFirst = ZMultiParameter::kValueByFirstParameter;
constexpr int32_t kByName = ZMultiParameter::kValueByBankName;
constexpr int32_t kWithPercents = ZMultiParameter::kValueByBankNamesWithPercents;
constexpr int32_t kInterpolated = ZMultiParameter::kValueByBankNameInterpolated;
constexpr int32_t kInterpolatedLog = ZMultiParameter::kValueByBankNameInterpolatedLog;
constexpr int32_t kNumber = ZMultiParameter::kValueByBankNumber;
constexpr int32_t kNumberAndName = ZMultiParameter::kValueByBankNumberAndName;

// One row: the bank names, how they are shown, the position x and the expected text.
struct BankTextCase {
  std::vector<const char*> names;
  int32_t valueMode;
  bool cyclic;
  double x;
  const char* text;
};

// The bank position is p = x * (n - 1), or x * n when cyclic, where the bank after the last is the
// first again. With three banks x = 0.4 gives p = 0.8, so 20% of bank 0 and 80% of bank 1. Cyclic
// x = 0.9 gives p = 2.7: 30% of bank 2 and 70% of bank 0. Bank numbers are shown counting from 1,
// so p = 1.5 reads "2.50".
TEST(ZMultiParameterText, BankTexts) {
  const std::vector<BankTextCase> cases = {
      {{"Dark", "Mid", "Bright"}, kWithPercents, false, 0.4, "20% Dark, 80% Mid"},
      {{"Dark", "Mid", "Bright"}, kWithPercents, false, 0.5, "Mid"},
      // A share above 0.999 moves to the next bank.
      {{"Dark", "Mid", "Bright"}, kWithPercents, false, 0.9998, "Bright"},
      {{"Dark", "Mid", "Bright"}, kWithPercents, true, 0.9, "30% Bright, 70% Dark"},
      {{"Dark", "Mid", "Bright"}, kWithPercents, true, 1.0, "Dark"},
      {{"Dark", "Mid", "Bright"}, kByName, false, 0.76, "Bright"},
      {{"Dark", "Mid", "Bright"}, kByName, false, 0.25, "Dark"},  // p = 0.5 rounds to the even bank 0
      {{"100 Hz", "1000 Hz"}, kInterpolatedLog, false, 0.5, "316.2 Hz"},
      {{"+2 dB", "+6 dB"}, kInterpolated, false, 0.5, "+4.00 dB"},
      {{"-6 dB", "+6 dB"}, kInterpolated, false, 0.25, "-3.00 dB"},
      {{"1000 ms", "3000 ms"}, kInterpolated, false, 0.5, "2000 ms"},
      {{"Soft", "1000 Hz"}, kInterpolated, false, 0.4, "Soft"},
      // A decimal comma ends the number part: the unit is ",5 kHz".
      {{"1,5 kHz", "2,5 kHz"}, kInterpolated, false, 0.5, "2.00,5 kHz"},
      {{"A", "B", "C", "D"}, kNumber, false, 0.5, "2.50"},
      // p = 1.5 rounds to the even bank 2.
      {{"A", "B", "C", "D"}, kNumberAndName, false, 0.5, "2.50 C"},
      // A single bank spans nothing: its own text.
      {{"Only"}, kByName, false, 0.7, "Only"},
      {{"Only"}, kWithPercents, false, 0.7, "Only"},
  };
  for (const BankTextCase& c : cases) {
    // A new plug-in for each row, so that no bank count, name or mode carries over from the row
    // before.
    Fixture f;
    ZMultiParameter& m = f.Banks(c.names, c.valueMode, c.cyclic);
    EXPECT_EQ(Text(m, c.x), c.text) << c.names[0] << " mode " << c.valueMode << " at " << c.x;
  }
}

// Walks one multiparameter through the percentage modes, then the three "Off" flags. Signed
// percentages show 2x - 1, so 0.75 is +50% and 0.25 is -50%.
TEST(ZMultiParameterText, PercentTextsQuantisationAndOff) {
  Fixture f;
  ZMultiParameter& m = f.M();
  EXPECT_EQ(Text(m, 0.5), "50.0%");
  m.ValueMode = kPercentsSigned;
  EXPECT_EQ(Text(m, 0.75), "+50.0%");
  EXPECT_EQ(Text(m, 0.25), "-50.0%");
  // Bank modes outside Banks mode read as percentages.
  m.ValueMode = kWithPercents;
  EXPECT_EQ(Text(m, 0.4), "40.0%");
  m.ValueMode = 0;
  // Five steps lie at 0, 0.25, 0.5, 0.75 and 1: 0.3 * 4 = 1.2 rounds to step 1, hence 25%.
  m.StepCount.Value().Set(5);
  EXPECT_EQ(Text(m, 0.3), "25.0%");
  // "Off" comes before the quantisation, in every value mode.
  m.MinIsOff = true;
  EXPECT_EQ(Text(m, 0.0), "Off");
  // 0.05 * 4 = 0.2 rounds down to step 0, yet the text is no "Off", because the minimum is
  // compared with the position as given and not with its step.
  EXPECT_EQ(Text(m, 0.05), "0.00%");
  m.MinIsOff = false;
  m.MaxIsOff = true;
  EXPECT_EQ(Text(m, 1.0), "Off");
  m.MaxIsOff = false;
  m.OriginIsOff = true;
  // The origin is moved to the tested position, since the flag alone only says that the origin,
  // wherever it is, reads "Off".
  m.Value.Value().SetOrigin(0.5);
  EXPECT_EQ(Text(m, 0.5), "Off");
  // The same flag in Banks mode: position 0 would otherwise show the first bank, "Dark".
  Fixture g;
  ZMultiParameter& banks = g.Banks({"Dark", "Mid"}, kWithPercents);
  banks.MinIsOff = true;
  EXPECT_EQ(Text(banks, 0.0), "Off");
}

// One row for the opposite direction: a typed text and the position it must give.
struct ParseCase {
  std::vector<const char*> names;
  int32_t valueMode;
  bool cyclic;
  const char* text;
  double value;
};

// Typed texts turn into a bank position p and then into p / (n - 1), or p / n when cyclic:
// "Bright" as bank 2 of three gives 1, or 2/3 when cyclic. A typed number counts banks from 1, so
// "2.5" among four gives 1.5 / 3 = 0.5, and numbers outside the banks end at 0 or 1. In the
// interpolated modes the pair holding the number is searched: 6 dB lies halfway between 2 and 10,
// so p = 1.5 and the result is 0.75.
TEST(ZMultiParameterText, TypedTexts) {
  const std::vector<ParseCase> cases = {
      {{"Very Bright", "Bright"}, kByName, false, "Bright", 1.0},
      {{"Bright", "Very Bright"}, kByName, false, "Bright", 0.0},
      {{"Dark", "Mid", "Bright"}, kByName, false, "brit", 1.0},
      {{"Dark", "Mid", "Bright"}, kByName, false, "MID", 0.5},
      {{"Dark", "Mid", "Bright"}, kByName, true, "Bright", 2.0 / 3.0},
      {{"A", "B", "C", "D"}, kNumber, false, "2.5", 0.5},
      {{"A", "B", "C", "D"}, kWithPercents, false, "9", 1.0},
      {{"A", "B", "C", "D"}, kNumberAndName, false, "-3", 0.0},
      {{"100 Hz", "1000 Hz"}, kInterpolatedLog, false, "316.227766 Hz", 0.5},
      {{"+2 dB", "+6 dB"}, kInterpolated, false, "+4 dB", 0.5},
      {{"0 dB", "2 dB", "10 dB"}, kInterpolated, false, "6 dB", 0.75},
      // Two banks reading the same number: the fraction is 0.
      {{"5 dB", "5 dB", "10 dB"}, kInterpolated, false, "5", 0.0},
      {{"5 Hz", "5 Hz"}, kInterpolatedLog, false, "5", 0.0},
      // No pair holds the number: read as a percentage.
      {{"0 dB", "10 dB"}, kInterpolated, false, "50", 0.5},
      // A single non-cyclic bank reads as 0.
      {{"Only"}, kByName, false, "Only", 0.0},
      {{"Only"}, kNumber, false, "1", 0.0},
  };
  for (const ParseCase& c : cases) {
    Fixture f;
    ZMultiParameter& m = f.Banks(c.names, c.valueMode, c.cyclic);
    EXPECT_NEAR(m.GetValueFromText(ZString(c.text)), c.value, 1e-9) << c.text << " mode " << c.valueMode;
  }
  Fixture f;
  ZMultiParameter& m = f.M();
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("30")), 0.3);
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("250")), 2.5);  // not limited
  m.ValueMode = kPercentsSigned;
  // The inverse of the signed display: (-0.5 + 1) / 2 = 0.25.
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("-50")), 0.25);
}

// The "Off" shown at an end or at the origin is typed back as that value, whatever the
// value mode would read ("Off" is no number: 0 as a percentage, the target's own reading
// by first parameter).
TEST(ZMultiParameterText, AnOffTextReadsBackAsTheValueThatShowsIt) {
  Fixture f;
  ZMultiParameter& m = f.M();
  // No "Off" flag is set yet, so the text goes to the percentage reading and gives 0. The same
  // text gives 1 once MaxIsOff is set below.
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("Off")), 0.0);
  m.MaxIsOff = true;
  EXPECT_EQ(Text(m, 1.0), "Off");
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("Off")), 1.0);
  // Surrounding blanks and letter case make no difference to the word.
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString(" off ")), 1.0);
  // With the flag set, other texts still take the value mode's own reading.
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("40")), 0.4);
  m.MaxIsOff = false;
  m.OriginIsOff = true;
  m.Value.Value().SetOrigin(0.25);
  EXPECT_EQ(Text(m, 0.25), "Off");
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("Off")), 0.25);
  m.MinIsOff = true;
  // The minimum and the origin (0.25) both show "Off" now; the minimum is the one read back.
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("OFF")), 0.0);
}

// The scores decide which bank a typed name picks. An exact occurrence scores in the thousands and
// the whole name more than a part of one, so "Bright" prefers the bank "Bright" to "Very Bright"
// in either order. Without an exact occurrence only the matching first letters of words count:
// "brit" shares "bri" with "Bright" and scores 3.
TEST(ZMultiParameterText, BankNameScores) {
  EXPECT_EQ(BankNameMatchScore(ZString("Bright"), ZString("Bright")), 11988);
  EXPECT_EQ(BankNameMatchScore(ZString("Very Bright"), ZString("Bright")), 5983);
  EXPECT_EQ(BankNameMatchScore(ZString("Bright"), ZString("brit")), 3);
  EXPECT_EQ(BankNameMatchScore(ZString("Dark"), ZString("brit")), 0);
  // Exact occurrences are case-sensitive; the word match is not.
  EXPECT_EQ(BankNameMatchScore(ZString("Bright"), ZString("bright")), 6);
  // Each word scores its own prefix.
  EXPECT_EQ(BankNameMatchScore(ZString("Low-Cut 2"), ZString("low 2")), 3 + 0 + 1);
  EXPECT_EQ(BankNameMatchScore(ZString(""), ZString("x")), 0);
  // The word's beginning may be found inside the typed text: "brig" starts at its second
  // character, giving 4. With 0 as the last argument nothing matches.
  EXPECT_EQ(LongestWordPrefixMatch(ZString("Bright"), 0, ZString("xbrigx"), 6), 4);
  EXPECT_EQ(LongestWordPrefixMatch(ZString("Bright"), 0, ZString("brig"), 0), 0);
}

// By first parameter, the position is mapped through the first link and shown as the target's own
// text: 0.2 + (0.6 - 0.2) * 0.5 = 0.4 reads "0.40". Typing goes the other way, finding the
// position whose mapped value is the one typed.
TEST(ZMultiParameterText, FirstParameterTextsAndTheirInverse) {
  Fixture f;
  ZMultiParameter& m = f.M();
  m.ValueMode = kByFirst;
  EXPECT_EQ(Text(m, 0.5), "50.0%");  // no link yet
  ZTargetParameter& link = m.AddLink(ZString("T0"));
  link.RangeMode = ZTargetParameter::kValueToMaxValue;
  link.Value.Value().Set(0.2);
  link.MaxValue.Value().Set(0.6);
  EXPECT_DOUBLE_EQ(m.GetFirstLinkValue(0.5), 0.4);
  EXPECT_EQ(Text(m, 0.5), "0.40");
  EXPECT_NEAR(m.GetValueFromText(ZString("0.40")), 0.5, 1e-9);
  EXPECT_NEAR(m.GetValueFromText(ZString("0.2")), 0.0, 1e-9);
  // Falling mappings are found too.
  link.Invert = true;
  EXPECT_EQ(Text(m, 0.25), "0.50");
  EXPECT_NEAR(m.GetValueFromText(ZString("0.5")), 0.25, 1e-9);
  // A shape comes first.
  link.Invert = false;
  link.Shape.SetLine(1.0, 0.0);
  // The mapping reads the evaluator and not the points, so it is built anew after the shape is
  // changed. The line from 1 to 0 turns 0.25 into 0.75, and 0.2 + 0.4 * 0.75 = 0.5.
  link.Evaluator.Build(link.Shape, false, true);
  link.ShapeEnabled = true;
  EXPECT_NEAR(m.GetFirstLinkValue(0.25), 0.5, 1e-12);
  EXPECT_NEAR(m.GetValueFromText(ZString("0.5")), 0.25, 1e-9);
  // A target outside the table: an empty text, and texts read as 0.
  link.ShapeEnabled = false;
  link.TargetIndex = 999;
  EXPECT_EQ(Text(m, 0.5), "");
}

// In Banks mode the link's stored bank values take the place of its range. The typed 0.75 lies
// halfway between banks 2 (0.5) and 3 (1.0), so p = 2.5 and the position is 2.5 / 3 = 5/6.
TEST(ZMultiParameterText, FirstParameterInBanksModeUsesTheBankValues) {
  Fixture f;
  ZMultiParameter& m = f.Banks({"A", "B", "C", "D"}, kByFirst);
  ZTargetParameter& link = m.AddLink(ZString("T0"));
  const double values[] = {0.0, 0.25, 0.5, 1.0};
  for (int i = 0; i < 4; ++i) link.BankValues[i] = values[i];
  EXPECT_EQ(Text(m, 0.6), "0.45");  // p = 1.8: between 0.25 and 0.5
  EXPECT_NEAR(m.GetValueFromText(ZString("0.75")), 5.0 / 6.0, 1e-9);
  EXPECT_NEAR(m.GetValueFromText(ZString("0.25")), 1.0 / 3.0, 1e-9);
  // A falling shape on the bank values is inverted before the search.
  link.Shape.SetLine(1.0, 0.0);
  // With the falling line the typed 0.75 is first turned into the bank value 0.25, which is bank 1
  // and so position 1/3.
  link.Evaluator.Build(link.Shape, false, true);
  link.ShapeEnabled = true;
  EXPECT_EQ(Text(m, 1.0), "0.00");
  EXPECT_NEAR(m.GetValueFromText(ZString("0.75")), 1.0 / 3.0, 1e-9);
}

// By first parameter, the text of the target is asked for; here the target is the multiparameter's
// own Value, so the request comes back to where it started. Both directions must end instead of
// recursing without limit.
TEST(ZMultiParameterText, ALinkBackToItselfEndsAtTheGuards) {
  Fixture f;
  ZMultiParameter& m = f.M();
  m.ValueMode = kByFirst;
  ZTargetParameter& link = m.AddLink(ZString("T0"));
  ZPluginParameterTable& table = f.macros.ParameterTable();
  // The Value is entered in the table a second time, at the end, so that its index is simply the
  // last one.
  table.Append(&m.Value, ZString("Self"), false);
  link.TargetIndex = table.Count() - 1;
  // Stops the test if the link does not lead back, as the checks below would then prove nothing.
  ASSERT_EQ(link.GetTarget(), &m.Value);
  // The inner text is the plain percentage of the link's value.
  EXPECT_EQ(Text(m, 0.5), "50.0%");
  // Parsing that comes back to itself gives 0, not a percentage reading.
  EXPECT_EQ(m.GetValueFromText(ZString("70")), 0.0);
  // Nothing stays held.
  m.ValueMode = 0;
  EXPECT_EQ(Text(m, 0.5), "50.0%");
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("70")), 0.7);
}

// The same texts must come out of the Value parameter and of the value object inside it, which are
// the ways other code reaches them.
TEST(ZMultiParameterText, TheValueParameterAndItsValueUseTheTexts) {
  Fixture f;
  ZMultiParameter& m = f.Banks({"Dark", "Mid", "Bright"}, kWithPercents);
  EXPECT_EQ(Utf8Of(m.Value.NormalizedToText(0.4)), "20% Dark, 80% Mid");
  m.ValueMode = kByName;
  EXPECT_DOUBLE_EQ(m.Value.TextToNormalized(ZString("Bright")), 1.0);
  ZMultiValue& value = m.Value.Value();
  // Starts away from "Mid", so that reading it is a real change to 0.5.
  value.Set(0.0);
  EXPECT_TRUE(value.FromText(ZString("Mid")));
  EXPECT_DOUBLE_EQ(value.Get(), 0.5);
  // Typed names match whatever their case, so this text stands for the 0.5 already held; the call
  // returns false and the value stays.
  EXPECT_FALSE(value.FromText(ZString("mid")));
  EXPECT_EQ(Utf8Of(value.ToText()), "Mid");
  EXPECT_EQ(Utf8Of(m.Value.GetText()), "Mid");
}

// The editor is chosen from the unit and number in the current text, here the name of a single
// bank. Units match in either case ("5 MS"), while "12 Hz" and "-40 hz" show that a frequency unit
// alone is not enough.
TEST(ZMultiParameterText, ValueTextsChooseTheDedicatedEditor) {
  using Editor = ZMultiValue::DedicatedEditor;
  const std::pair<const char*, Editor> cases[] = {
      {"440 Hz", Editor::kFrequencyControl}, {"12 Hz", Editor::kNone},
      {"1.5 kHz", Editor::kFrequencyControl}, {"250 ms", Editor::kNoteToFrequencyPanel},
      {"5 MS", Editor::kNoteToFrequencyPanel}, {"Dark", Editor::kNone}, {"-40 hz", Editor::kNone},
  };
  for (const auto& [name, editor] : cases) {
    Fixture f;
    ZMultiParameter& m = f.Banks({name}, kByName);
    EXPECT_EQ(m.Value.Value().GetDedicatedEditor(), editor) << name;
  }
}

TEST(ZMultiParameterText, InvertCurveFindsThePosition) {
  ZPointArray line;
  line.SetLine(1.0, 0.0);
  ZPointArrayEvaluator curve;
  curve.Build(line, false, true);
  EXPECT_NEAR(InvertCurve(0.3, 0.0, 1.0, curve, 1e-10, 1e-10), 0.7, 1e-9);
  // A value found right at an end gives that end exactly, hence no tolerance.
  EXPECT_EQ(InvertCurve(1.0, 0.0, 1.0, curve, 1e-10, 1e-10), 0.0);
  // An interval without width returns its only point, although the curve is 0.5 there and not 0.3.
  EXPECT_EQ(InvertCurve(0.3, 0.5, 0.5, curve, 1e-10, 1e-10), 0.5);
  EXPECT_NEAR(ShapeValueAt(curve, 0.25), 0.75, 1e-12);
  // An evaluator that has not been built reads as 0.
  EXPECT_EQ(ShapeValueAt(ZPointArrayEvaluator(), 0.25), 0.0);
}

// ---- Value-mode expressions ---------------------------------------------------------------

struct ExpressionCase {
  const char* expression;
  double x;
  const char* text;
};

// A placeholder is {expression;format}, and text around it is copied. The format is a number of
// decimals or a name: none at all or an unknown one gives two decimals, an empty or negative one
// none, and 12 is cut to nine. A placeholder that is not closed replaces the whole text with a
// message, and a '}' before its '{' does not close it.
TEST(ZValueModeExpression, Templates) {
  const std::vector<ExpressionCase> cases = {
      {"{x*100;1}%", 0.5, "50.0%"},
      {"Delay {x*1000;0} ms", 0.25, "Delay 250 ms"},
      {"{x;}", 0.7, "1"},
      {"{x;12}", 0.123456789012, "0.123456789"},
      {"{x;-3}", 0.7, "1"},
      {"{x;3}", 0.5, "0.500"},
      {"{x;Percents}", 0.5, "50.0%"},
      {"{x;foo}", 0.5, "0.50"},
      {"{x}{x*2}", 1.0, "1.002.00"},
      {"Gain {x*10;1} of {x*20;0} dB", 0.5, "Gain 5.0 of 10 dB"},
      {"{x*1000;frequency}", 0.44, "440.0 Hz"},
      {"plain", 0.3, "plain"},
      {"", 0.3, ""},
      {"{x", 0.5, "Missing '}'"},
      {"a}{x", 0.5, "Missing '}'"},
  };
  for (const ExpressionCase& c : cases) {
    Fixture f;
    ZMultiParameter& m = f.M();
    m.ValueMode = ZMultiParameter::kValueExpression;
    m.VMExpression = ZString(c.expression);
    EXPECT_EQ(Text(m, c.x), c.text) << c.expression;
  }
}

// The parsed template is kept between calls, failures included, and is parsed again when the
// template text differs.
TEST(ZValueModeExpression, ACompileFailureShowsItsMessageUntilTheTemplateChanges) {
  Fixture f;
  ZMultiParameter& m = f.M();
  m.ValueMode = ZMultiParameter::kValueExpression;
  m.VMExpression = ZString("{x+}");
  const std::string message = Text(m, 0.5);
  EXPECT_NE(message.find("x+"), std::string::npos) << message;
  // The message does not depend on the position, so it is the same at another x.
  EXPECT_EQ(Text(m, 0.9), message);
  m.VMExpression = ZString("{x*2}");
  EXPECT_EQ(Text(m, 0.5), "1.00");
  // Only the letter case changed: the template stays parsed.
  m.VMExpression = ZString("{X*2}");
  EXPECT_EQ(Text(m, 0.25), "0.50");
}

TEST(ZValueModeExpression, SRIsTheProcessingRate) {
  Fixture f;
  f.macros.SetSampleRate(48000.0);
  // Setup follows the sample rate, since the modulation rate compared below depends on it.
  f.macros.Setup();
  ZMultiParameter& m = f.M();
  m.ValueMode = ZMultiParameter::kValueExpression;
  m.VMExpression = ZString("{SR/2;frequency}");
  // The expected text is formatted from the rate the plug-in reports, so the check holds whatever
  // multiple of the sample rate that is.
  EXPECT_EQ(m.GetValueText(0.5), FormatFrequency(f.macros.GetModulationRate() / 2));
  EXPECT_GE(f.macros.GetModulationRate(), 48000.0);
}

// Without a to-value expression the typed number is the value itself, neither a percentage nor
// limited. With one, the number at the start of the text is x, and the result is limited: 250 /
// 100 = 2.5 becomes 1.
TEST(ZValueModeExpression, ToValueExpressions) {
  Fixture f;
  ZMultiParameter& m = f.M();
  m.ValueMode = ZMultiParameter::kValueExpression;
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("0.3")), 0.3);
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("7")), 7.0);
  m.VMExpressionToValue = ZString("x/1000");
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("250")), 0.25);
  m.VMExpressionToValue = ZString("x/100");
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("25 %")), 0.25);
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("250")), 1.0);  // limited
  m.VMExpressionToValue = ZString("x/(");
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("7")), 7.0);  // ignored
  ZValueModeExpression direct;
  // An expression object on its own takes its template from the multiparameter passed to Format.
  // The base text is what remains once the placeholders are cut out, here the bar between them.
  m.VMExpression = ZString("{x}|{x*3;0}");
  EXPECT_EQ(Utf8Of(direct.Format(m, 2.0)), "2.00|6");
  EXPECT_EQ(Utf8Of(direct.GetBaseText()), "|");
  EXPECT_EQ(direct.GetPlaceholderCount(), 2);
  direct.ClearPlaceholders(true);
  EXPECT_EQ(direct.GetPlaceholderCount(), 0);
}

// One thread formats while the other parses, each using its own expression of the same
// multiparameter.
TEST(ZMultiParameterTextThreads, ExpressionTextsAndParsingFromTwoThreads) {
  Fixture f;
  ZMultiParameter& m = f.M();
  m.ValueMode = ZMultiParameter::kValueExpression;
  m.VMExpression = ZString("{x*100;1}%");
  m.VMExpressionToValue = ZString("x/1000");
  EXPECT_DOUBLE_EQ(m.GetValueFromText(ZString("250")), 0.25);
  // The expression is changed after one parse, so that the first parse in the loop has to compile
  // again while the other thread is formatting.
  m.VMExpressionToValue = ZString("x/100");
  int formatted = 0, parsed = 0;
  std::thread display([&] {
    for (int i = 0; i < 2000; ++i) formatted += m.GetValueText(0.5) == ZString("50.0%");
  });
  for (int i = 0; i < 2000; ++i) parsed += m.GetValueFromText(ZString("30")) == 0.3;
  // `formatted` is a plain int written by the other thread; it may be read only after the join.
  display.join();
  EXPECT_EQ(formatted, 2000);
  EXPECT_EQ(parsed, 2000);
}

} // namespace
