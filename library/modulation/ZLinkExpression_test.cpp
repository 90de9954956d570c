/*
 * Compiles short texts into a ZLinkExpression and reads the outcome back through its accessors:
 * variables, references with their positions, tree and value. Evaluate takes x as its argument and
 * the rest from the value field of the references, so a test fills those between Compile and
 * Evaluate. Later tests reuse one expression to show what a second compile replaces, keeps or
 * clears.
 */
#include "library/modulation/ZLinkExpression.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> VariableNames(const ZLinkExpression& e) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < e.GetVariables().Count(); ++i) names.push_back(Utf8Of(e.GetVariables().GetName(i)));
  return names;
}

TEST(ZLinkExpression, XAloneIsTheIdentity) {
  for (const char* text : {" X ", "x", "\tx\n"}) {
    ZLinkExpression e;
    e.Compile(ZString(text));
    EXPECT_TRUE(e.IsIdentity()) << text;
    EXPECT_EQ(e.GetTree(), nullptr) << text;
    EXPECT_EQ(e.GetVariables().Count(), 0) << text;
    EXPECT_EQ(e.GetSourceText(), ZString(text));  // untrimmed
    EXPECT_EQ(e.Evaluate(0.37), 0.37);
  }
}

TEST(ZLinkExpression, ReferencesBecomeVariablesInOrderOfAppearance) {
  // A reference holds its position from 0 and the parameter number less one: in x*p2+mp1, p2 is at
  // 2 with index 1 and mp1 at 5 with index 0. Only four digits are taken, so p12345 gives p1234
  // and index 1233. A repeated name shares one entry, and the p inside pow counts as a lone p with
  // index -1.
  const struct {
    const char* text;
    std::vector<std::string> variables;
    std::vector<ZLinkExpression::Reference> references;  // start, length, index, multiparameter
  } cases[] = {
      {"x*p2+mp1", {"x", "p2", "mp1"}, {{2, 2, 1, 0, 0}, {5, 3, 0, 1, 0}}},
      {"p1+p1", {"x", "p1"}, {{0, 2, 0, 0, 0}}},
      {"p1+mp1", {"x", "p1", "mp1"}, {{0, 2, 0, 0, 0}, {3, 3, 0, 1, 0}}},
      {"p12345", {"x", "p1234"}, {{0, 5, 1233, 0, 0}}},
      {"pow(x,2)", {"x", "p"}, {{0, 1, -1, 0, 0}}},
      {"exp(x)+pi", {"x", "p"}, {{2, 1, -1, 0, 0}}},
      {" X*P3 ", {"x", "p3"}, {{2, 2, 2, 0, 0}}},  // prepared text: trimmed and lowered
      {"p-2", {"x", "p-2"}, {{0, 3, -3, 0, 0}}},
      {"mp", {"x", "mp"}, {{0, 2, -1, 1, 0}}},
  };
  for (const auto& c : cases) {
    ZLinkExpression e;
    e.Compile(ZString(c.text));
    EXPECT_EQ(VariableNames(e), c.variables) << c.text;
    // Must hold before the loop, which indexes the expected list by the compiled count.
    ASSERT_EQ(e.GetReferenceCount(), int32_t(c.references.size())) << c.text;
    for (int32_t i = 0; i < e.GetReferenceCount(); ++i) {
      const ZLinkExpression::Reference& r = e.GetReference(i);
      const ZLinkExpression::Reference& expected = c.references[size_t(i)];
      EXPECT_EQ(r.start, expected.start) << c.text << " " << i;
      EXPECT_EQ(r.length, expected.length) << c.text << " " << i;
      EXPECT_EQ(r.index, expected.index) << c.text << " " << i;
      EXPECT_EQ(r.multiparameter, expected.multiparameter) << c.text << " " << i;
    }
  }
}

TEST(ZLinkExpression, EvaluationReadsXAndTheFilledReferences) {
  ZLinkExpression e;
  e.Compile(ZString("x*p2+mp1"));
  ASSERT_FALSE(e.IsIdentity());
  e.GetReference(0).value = 0.5;
  e.GetReference(1).value = 0.1;
  // 0.4 * 0.5 + 0.1 = 0.3; with the second reference at -1, 2 * 0.5 - 1 = 0.
  EXPECT_DOUBLE_EQ(e.Evaluate(0.4), 0.3);
  e.GetReference(1).value = -1;
  EXPECT_DOUBLE_EQ(e.Evaluate(2), 0);

  // A lone p reads 0 and the function names stay functions.
  e.Compile(ZString("pow(x,2)+exp(0)*p"));
  EXPECT_DOUBLE_EQ(e.Evaluate(3), 9);

  // Created after Compile, so the count covers evaluation alone.
  ZAllocationCounter counter;
  double sum = 0;
  for (int i = 0; i < 100; ++i) sum += e.Evaluate(i);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_GT(sum, 0);
}

TEST(ZLinkExpression, RecompilesOnlyWhenTheTextChangesBeyondLetterCase) {
  ZLinkExpression e;
  EXPECT_TRUE(e.CompileIfChanged(ZString("x*2")));
  const ZExpressionNode* tree = e.GetTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_FALSE(e.CompileIfChanged(ZString("X*2")));
  EXPECT_EQ(e.GetTree(), tree);
  // The first spelling stays, since the second text was not compiled.
  EXPECT_EQ(e.GetSourceText(), ZString("x*2"));
  EXPECT_TRUE(e.CompileIfChanged(ZString("x*3")));
  EXPECT_EQ(e.Evaluate(2), 6);
  EXPECT_TRUE(e.CompileIfChanged(ZString("x")));
  EXPECT_TRUE(e.IsIdentity());
}

TEST(ZLinkExpression, ARejectedTextPassesValuesUnchangedUntilItChanges) {
  ZLinkExpression e;
  // A valid text comes first, so the checks show that the rejected one clears its tree and
  // references.
  e.Compile(ZString("x*p1"));
  e.Compile(ZString("x*2)+1"));  // terminated before ending: no message, no throw
  EXPECT_TRUE(e.IsIdentity());
  EXPECT_EQ(e.GetTree(), nullptr);
  EXPECT_EQ(e.GetVariables().Count(), 0);
  EXPECT_EQ(e.GetReferenceCount(), 0);
  EXPECT_EQ(e.GetSourceText(), ZString("x*2)+1"));
  EXPECT_EQ(e.Evaluate(0.25), 0.25);
  // A rejected text is remembered too and not tried again in other letter case.
  EXPECT_FALSE(e.CompileIfChanged(ZString("X*2)+1")));
  EXPECT_TRUE(e.CompileIfChanged(ZString("x*2")));
  EXPECT_EQ(e.Evaluate(0.25), 0.5);

  // Unclosed and nested 10000 deep: compiling must still return and leave the identity.
  std::string deep(10000, '(');
  e.Compile(ZString(deep.c_str()));
  EXPECT_TRUE(e.IsIdentity());
}

} // namespace
