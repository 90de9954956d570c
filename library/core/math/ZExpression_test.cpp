/*
 * Checks formulas from text to value: most tests compile a short text, evaluate the tree and
 * compare the result with a number worked out by hand, by the C library or by the operator table's
 * own functions. Failing texts are compared by their exact message. Other tests look at the tree
 * itself, at bindings changed between evaluations, at the nesting and height limits and at
 * allocation during evaluation. The random tests set the process-wide ZRandom state before
 * evaluating, because their expected values follow from that state.
 */
#include "library/core/math/ZExpression.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Compiles against an empty table, so a name that is neither a constant nor an operator reads 0.
// The temporary tree lives until the end of the full expression, long enough for its evaluation.
double Evaluate(const char* text) {
  ZExpressionVariables none;
  return ZExpression::Compile(ZString(text), none)->Evaluate(none);
}

// Some expected values show rules that are easy to miss. A divisor too close to zero is replaced
// by 1e-10 with its sign kept for "/", so 1/-0.00000000001 is -1e10, while "%" raises even -3 to
// 1e-10. Halves round upwards: 2.5 gives 3 and -2.5 gives -2. to01(7,5,10) is (7-5)/(10-5) = 0.4,
// and ffrom01(0.5) is the geometric middle of 20 and 20000.
TEST(ZExpression, EvaluatesTheLanguage) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      // Precedence and grouping: equal levels group from the left, "^" too; prefix
      // operators bind tighter than everything; "%" and "^" tighter than "*".
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"2^3^2", 64},
      {"-2^2", 4},
      {"2^-2", 0.25},
      {"10-4-3", 3},
      {"2*7%4", 6},
      {"1||0&&0", 0},
      // Negative literals after an operator.
      {"2*-3", -6},
      {"1--3", 4},
      {"--3", 3},
      {"!0", 1},
      {"!0.5", 0},
      {"1+!2", 1},
      // Names: constants, case-insensitive functions, unknown names read 0.
      {"PI", 3.141592653589793},
      {"Pi*0+e", 2.718281828459045},
      {"ln2+sqrt2", 0.6931471805599453 + 1.4142135623730951},
      {"MAX(1,2)", 2},
      {"min(1,2)", 1},
      {"foo", 0},
      {"sqrt4", 0},
      // Characters up to 32 vanish wherever they stand.
      {"1 2", 12},
      {"max (1 , 2)", 2},
      {"1\t+\n2", 3},
      // Guards.
      {"1/0", 1e10},
      {"1/-0.00000000001", -1e10},
      {"5%0", std::fmod(5, 1e-10)},
      {"5%-3", std::fmod(5, 1e-10)},
      {"7%3", 1},
      {"sqrt(-4)", 0},
      {"sqrt(16)", 4},
      {"ln(0)", std::log(1e-10)},
      {"log(8,2)", 3},
      {"log10(1000)", 3},
      {"todb(1)", 0},
      {"todb(10)", 20},
      {"fromdb(20)", 10},
      {"inv(4)", 0.25},
      {"sqr(-3)", 9},
      {"abs(-2)", 2},
      {"sgn(-0.5)", -1},
      {"sgn(0)", 0},
      {"sgn(3)", 1},
      {"floor(-1.5)", -2},
      {"ceil(1.2)", 2},
      {"round(2.5)", 3},
      {"round(-2.5)", -2},
      {"exp(0)+cos(0)+sin(0)+tan(0)+sinh(0)+cosh(0)+tanh(0)+asin(0)+acos(1)+atan(0)", 3},
      // Frequency and range mappings.
      {"f01(20)", 0},
      {"f01(20000)", 1},
      {"f01(5)", 0},
      {"ffrom01(0.5)", 20 * std::sqrt(1000.0)},
      {"ffrom01(2)", 20000},
      {"ffrom01(-1)", 20},
      {"to01(5,5,5)", 1},
      {"to01(4,5,5)", 0},
      {"to01(7,5,10)", 0.4},
      {"to01(12,5,10)", 1},
      {"from01(0.25,2,6)", 3},
      {"from01(2,2,6)", 6},
      {"tom11(7.5,5,10)", 0},
      {"fromm11(0,2,6)", 4},
      {"fromm11(-3,2,6)", 2},
      {"limit(5,0,1)", 1},
      {"limit(-5,0,1)", 0},
      {"limit(0.5,0,1)", 0.5},
      {"pow(3,2)", 9},
      // Comparisons and logic with the 1e-10 tolerance.
      {"1==1.00000000001", 1},
      {"0.1+0.2==0.3", 1},
      {"1!=1.00000000001", 0},
      {"1!=2", 1},
      {"1<1", 0},
      {"1<=1", 1},
      {"2>1", 1},
      {"1>=1.00000000001", 1},
      {"1<-1", 0},
      {"1&&2", 1},
      {"1&&0", 0},
      {"0||0.5", 1},
      {"1^^1", 0},
      {"1^^0", 1},
      // The conditional groups from the left: 1?2:0?3:4 is (1?2:0)?3:4.
      {"1?2:3", 2},
      {"0?2:3", 3},
      {"1?2:0?3:4", 3},
      {"1<2?10:20", 10},
      // Literals.
      {"1e+3", 1000},
      {"1E-3", 0.001},
      {"1.2.3", 1.2},
      {"2.", 2},
      // What the reader forgives: a missing or a final closing parenthesis, a closing
      // parenthesis in place of a comma.
      {"(1+2", 3},
      {"1+2)", 3},
      {"max(1)2)", 2},
      {"max(1,2", 2},
  };
  for (const auto& c : cases) {
    // Starting from NaN makes the comparison below fail as well when Compile throws, since NaN is
    // near nothing; the loop still goes on to the next text.
    double value = std::nan("");
    EXPECT_EQ(ZThrownMessage([&] { value = Evaluate(c.text); }), "<nothing thrown>") << c.text;
    // The tolerance is relative above magnitude 1 and absolute below it: 1e-9 for an expected 0,
    // but 10 for the expected 1e10 of "1/0".
    EXPECT_NEAR(value, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.text;
  }
}

// An exponent needs an explicit sign: "1e+3" is a number but "1e3" throws. For the same reason
// "2exp(1)" fails as a bad number, because the "e" after the digit is taken as the start of an
// exponent.
TEST(ZExpression, FailuresNameTheStrippedText) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"2*+3", "Expression '2*+3' could not be completely parsed."},
      {"2 * + 3", "Expression '2*+3' could not be completely parsed."},
      {"2(3)", "Expression '2(3)' could not be completely parsed."},
      {"a&b", "Expression 'a&b' could not be completely parsed."},
      {".5", "Expression '.5' could not be completely parsed."},
      {"sqrt(4,5)", "Expression 'sqrt(4,5)' could not be completely parsed."},
      {"1?2", "Expression '1?2' could not be completely parsed."},
      {"sqrt", "Invalid function in 'sqrt'."},
      {"2 + max * 3", "Invalid function in '2+max*3'."},
      {"*3", "Not enough arguments for '*' in '*3'."},
      {"1+", "Not enough arguments for '+' in '1+'."},
      {"-", "Not enough arguments for '-' in '-'."},
      {"1?:2", "Expression '1?:2' could not be completely parsed."},
      {"1:2", "Not enough arguments for ':' in '1:2'."},
      {"1e3", "Invalid floating point number."},
      {"2e", "Invalid floating point number."},
      {"2exp(1)", "Invalid floating point number."},
      {"1,2", "Expression '1,2' terminated before ending."},
      {"1+2)+3", "Expression '1+2)+3' terminated before ending."},
      {"", "Expression '' is empty."},
      {"  ", "Expression '' is empty."},
      {"()", "Expression '()' is empty."},
      {"max(,1)", "Expression 'max(,1)' is empty."},
      {"max(1", "Expression 'max(1' is empty."},
  };
  for (const auto& c : cases) {
    ZExpressionVariables none;
    try {
      ZExpression::Compile(ZString(c.text), none);
      // Records the failure without leaving the loop, so one text that wrongly compiles doesn't
      // hide the results of the others.
      ADD_FAILURE() << c.text << " compiled";
    } catch (const ZException& e) {
      EXPECT_EQ(Utf8Of(e.GetMessage()), c.message) << c.text;
      EXPECT_EQ(e.GetCode(), 0) << c.text;
      EXPECT_TRUE(e.GetContext().IsEmpty()) << c.text;
    }
  }
}

TEST(ZExpression, VariablesAreReadThroughTheirBindingsAtEvaluation) {
  ZExpressionVariables variables;
  variables.Add(ZString("x"));
  variables.Add(ZString("Gain"));
  // Compiled while both values are still 0. Had the tree copied values instead of indexes, each
  // evaluation below would give 0.
  auto tree = ZExpression::Compile(ZString("x*GAIN+g"), variables);
  variables.GetBinding(0).value = 3;
  variables.GetBinding(1).value = 2;
  EXPECT_EQ(tree->Evaluate(variables), 6);  // "g" matches nothing and reads 0

  double external = 10;
  variables.GetBinding(1).pointer = &external;
  // The binding's own value is still 2, so 30 (3 * 10) can only come through the redirected
  // pointer.
  EXPECT_EQ(tree->Evaluate(variables), 30);
  external = -1;
  EXPECT_EQ(tree->Evaluate(variables), -3);
}

TEST(ZExpression, NamesOfConstantsAndTableEntriesShadowVariables) {
  ZExpressionVariables variables;
  for (const char* name : {"pi", "max", "e", "x"}) variables.Add(ZString(name)).value = 100;
  // The table holds 100 under both names, so a lookup that preferred variables would give 200
  // instead of about 5.86.
  EXPECT_NEAR(ZExpression::Compile(ZString("pi+e"), variables)->Evaluate(variables), 3.14159265 + 2.71828183, 1e-8);
  EXPECT_EQ(ZThrownMessage([&] { ZExpression::Compile(ZString("max+x"), variables); }),
            "Invalid function in 'max+x'.");
  // The first of two equal names wins.
  variables.Add(ZString("X")).value = 7;
  // Names compare without case, so "x" matches index 3 (value 100) and the later "X" at index 4
  // (value 7); the search stops at the first.
  EXPECT_EQ(ZExpression::Compile(ZString("x"), variables)->Evaluate(variables), 100);
}

TEST(ZExpression, BindingsFollowTheirValuesWhenTheTableGrows) {
  ZExpressionVariables variables;
  variables.Add(ZString("a")).value = 1;
  double outside = 5;
  variables.GetBinding(0).pointer = &outside;
  // Enough additions to outgrow a small vector, which moves the bindings. Pointers to a binding's
  // own value must then follow it to the new place, while the redirected pointer of "a" must stay
  // on `outside`: 5 + 2 = 7.
  for (int i = 0; i < 40; ++i) variables.Add(ZString::Int(i)).value = i;
  variables.Add(ZString("b")).value = 2;
  auto tree = ZExpression::Compile(ZString("a+b"), variables);
  EXPECT_EQ(tree->Evaluate(variables), 7);
  // "a" takes index 0, so the variable added in round i sits at i + 1.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(variables.Read(i + 1), i);
}

TEST(ZExpression, TheTreeKeepsTheTextsShapeAndOrder) {
  ZExpressionVariables variables;
  // Added in the order in which the formula uses them, so each variable's index equals its operand
  // position and the loop below can compare both with k.
  variables.Add(ZString("c"));
  variables.Add(ZString("a"));
  variables.Add(ZString("b"));
  auto tree = ZExpression::Compile(ZString("c?a:b"), variables);
  // Must stop the test on a mismatch: the static_cast that follows is valid only for an operation
  // node.
  ASSERT_EQ(tree->GetKind(), ZExpressionNode::kOperation);
  const auto* conditional = static_cast<const ZExpressionOperation*>(tree.get());
  EXPECT_STREQ(conditional->GetOperator().name, ":");
  // The position of ":" in the operator table, so inserting or moving entries before it changes
  // this number.
  EXPECT_EQ(conditional->GetCode(), 51);
  for (int32_t k = 0; k < 3; ++k) {
    ASSERT_EQ(conditional->GetChild(k)->GetKind(), ZExpressionNode::kVariable);
    EXPECT_EQ(static_cast<const ZExpressionVariable*>(conditional->GetChild(k))->GetIndex(), k);
  }
  EXPECT_EQ(tree->GetHeight(), 2);
}

TEST(ZExpression, EveryOperandIsEvaluatedLastFirst) {
  // rand steps the shared generator once per evaluation of its node, also in the branch
  // the conditional does not take.
  ZExpressionVariables none;
  auto tree = ZExpression::Compile(ZString("1?rand(1):rand(2)"), none);
  ZRandom::SetState(12345);
  const double value = tree->Evaluate(none);
  // Replays the draws by hand from the same start. rand(2) is the last operand and takes the first
  // step, rand(1) takes the second, and the condition is a constant that draws nothing.
  uint64_t state = ZRandom::Advance(12345);
  const double second = 2 * double(uint32_t(state >> 16)) / 4294967295.0;  // the last operand first
  state = ZRandom::Advance(state);
  const double first = double(uint32_t(state >> 16)) / 4294967295.0;
  // Equality after exactly two steps shows that the branch not taken was evaluated too, and only
  // once.
  EXPECT_EQ(ZRandom::GetState(), state);
  EXPECT_DOUBLE_EQ(value, first);
  // second / 2 is what rand(1) would have returned had it drawn first, so this rules out the
  // opposite order.
  EXPECT_NE(value, second / 2);
}

// Every operator with every mix of constant, variable and computed operands gives what
// its table function gives for the same values: each node picks its evaluator from
// those kinds, so a mix read wrongly or out of order would show here.
TEST(ZExpression, EveryOperatorAgreesWithItsTableFunctionForEveryOperandKind) {
  // The sets include rising values, equal neighbours and zeros at either end, so empty ranges,
  // zero divisors and equal comparisons reach the guarded paths as well as ordinary numbers.
  const double valueSets[][3] = {{0.3, 1.7, 2.5}, {2.5, 0.3, 0.3}, {0, 1.7, 0.25}, {1.7, 1.7, 0}};
  const char* const names[3] = {"a", "b", "c"};
  const ZExpressionOperator* table = ZExpression::GetOperators();
  for (int32_t code = 0; code < ZExpression::kOperatorCount; ++code) {
    const ZExpressionOperator& op = table[code];
    const std::string name = op.name;
    // The "?" marker has no function to compare with; the conditional is tested through ":". rand
    // steps shared state on each call, so a tree and a separate call to its function would see
    // different draws.
    if (op.arity == 0 || name == "rand" || name == "?") continue;
    // Three operand kinds per position give 3^arity mixes: 3, 9 or 27.
    int32_t mixes = 1;
    for (int32_t k = 0; k < op.arity; ++k) mixes *= 3;
    for (const auto& values : valueSets) {
      ZExpressionVariables variables;
      for (int32_t k = 0; k < 3; ++k) variables.Add(ZString(names[k])).value = values[k];
      for (int32_t mix = 0; mix < mixes; ++mix) {
        std::string operand[3];
        // Reads `mix` as base-3 digits, lowest first. Mix 5 gives 2, 1, 0: the first operand
        // computed, the second a variable, the third a constant.
        for (int32_t k = 0, m = mix; k < op.arity; ++k, m /= 3) {
          char constant[32];
          // Seventeen significant digits identify a double uniquely, so the literal can be read
          // back as the very value passed to the table function. The exact comparison below
          // depends on that.
          std::snprintf(constant, sizeof constant, "%.17g", values[k]);
          if (m % 3 == 0) operand[k] = std::string("(") + constant + ")";
          else if (m % 3 == 1) operand[k] = std::string("(") + names[k] + ")";
          else operand[k] = std::string("(") + names[k] + "*1)";
        }
        std::string text;
        if (name == ":") text = operand[0] + "?" + operand[1] + ":" + operand[2];
        else if (op.function) {
          text = name + "(" + operand[0];
          for (int32_t k = 1; k < op.arity; ++k) text += "," + operand[k];
          text += ")";
        } else if (op.arity == 1) text = name + operand[0];
        else text = operand[0] + name + operand[1];
        double expected;
        // Calls the table function directly with the operands in text order, so for ":" the first
        // argument is the condition.
        if (op.arity == 1) expected = op.function1(&values[0]);
        else if (op.arity == 2) expected = op.function2(&values[0], &values[1]);
        else expected = op.function3(&values[0], &values[1], &values[2]);
        const auto tree = ZExpression::Compile(ZString(text.c_str()), variables);
        ASSERT_EQ(tree->GetKind(), ZExpressionNode::kOperation) << text;
        // Proves that the root is the operator under test; otherwise a text parsed as something
        // else could pass by giving the same value.
        ASSERT_EQ(static_cast<const ZExpressionOperation*>(tree.get())->GetCode(), code) << text;
        const double value = tree->Evaluate(variables);
        // NaN is unequal even to itself, so it needs its own check; all other results must match
        // to the last bit.
        if (std::isnan(expected)) EXPECT_TRUE(std::isnan(value)) << text;
        else EXPECT_EQ(value, expected) << text;
      }
    }
  }
}

TEST(ZExpression, RandomScalesTheSharedGeneratorsDraw) {
  ZExpressionVariables none;
  auto tree = ZExpression::Compile(ZString("rand(10)"), none);
  // The state whose next draw has all 32 top bits set gives 0.
  const struct {
    uint64_t next;
    double value;
  } cases[] = {
      {0, 0},
      {uint64_t(0xFFFFFFFF) << 16, 0},
      {uint64_t(0x80000000) << 16, 10 * 2147483648.0 / 4294967295.0},
  };
  for (const auto& c : cases) {
    // Find the state before `next`: the generator is a bijection on 48 bits, so step
    // backwards with the multiplier's inverse modulo 2^48.
    const uint64_t inverse = 0xDFE05BCB1365ULL;  // 0x5DEECE66D * inverse == 1 (mod 2^48)
    // Checks the constant before relying on it: a wrong inverse would set wrong states and make
    // the draws below look faulty.
    ASSERT_EQ((0x5DEECE66DULL * inverse) & ZRandom::kMask, 1u);
    // Undoes next = state * 0x5DEECE66D + 11 modulo 2^48. For next = 0 the subtraction wraps
    // around in 64 bits, which is harmless because 2^48 divides 2^64 and the mask keeps the low 48
    // bits.
    ZRandom::SetState(((c.next - 11) * inverse) & ZRandom::kMask);
    EXPECT_DOUBLE_EQ(tree->Evaluate(none), c.value);
  }
}

TEST(ZExpression, NestingIsBounded) {
  ZExpressionVariables none;
  // The parentheses can stay open because the reader forgives missing closing ones. 256 levels are
  // accepted and 257, below, are refused.
  std::string ok(ZExpression::kMaxNesting, '(');
  ok += "1";
  EXPECT_EQ(ZExpression::Compile(ZString(ok.c_str()), none)->Evaluate(none), 1);
  std::string deep(ZExpression::kMaxNesting + 1, '(');
  deep += "1";
  EXPECT_EQ(ZThrownMessage([&] { ZExpression::Compile(ZString(deep.c_str()), none); }),
            "Expression '" + deep + "' is nested too deeply.");

  // Far beyond the limit, so the text must be refused by the level count rather than recursed into
  // as deep as it is long.
  std::string many(10000, '(');
  EXPECT_NE(ZThrownMessage([&] { ZExpression::Compile(ZString(many.c_str()), none); }).find("is nested too deeply."),
            std::string::npos);

  // Function arguments count as levels too.
  std::string calls;
  for (int i = 0; i < 300; ++i) calls += "abs(";
  calls += "1";
  EXPECT_NE(ZThrownMessage([&] { ZExpression::Compile(ZString(calls.c_str()), none); }).find("nested too deeply"),
            std::string::npos);

  // Long chains without parentheses are bounded by the tree height.
  std::string chain = "1";
  // Adds 1023 times "+1", making 1024 ones. Sums group from the left, so each "+1" puts one more
  // level on top of the first leaf: the height is 1024, exactly the limit, and so is the sum. One
  // more term goes over it.
  for (int i = 1; i < ZExpression::kMaxHeight; ++i) chain += "+1";
  EXPECT_EQ(ZExpression::Compile(ZString(chain.c_str()), none)->Evaluate(none), ZExpression::kMaxHeight);
  chain += "+1";
  EXPECT_NE(ZThrownMessage([&] { ZExpression::Compile(ZString(chain.c_str()), none); }).find("nested too deeply"),
            std::string::npos);
  // Prefix operators open no parenthesis, yet each one adds a level to the tree, so the height
  // limit has to catch them.
  std::string negations(100000, '-');
  negations += "x";
  EXPECT_NE(ZThrownMessage([&] { ZExpression::Compile(ZString(negations.c_str()), none); }).find("nested too deeply"),
            std::string::npos);
}

TEST(ZExpression, HugeLiteralsAreNumbersNotFailures) {
  // The literal overflows to infinity instead of throwing. The explicit "+" matters, since an
  // exponent without a sign is an error.
  EXPECT_EQ(Evaluate("1e+999"), HUGE_VAL);
  EXPECT_EQ(Evaluate("-1e+999*1"), -HUGE_VAL);
  std::string digits(5000, '9');
  // 5000 nines exceed the range of a double; the test asks only for a huge value, which infinity
  // satisfies.
  EXPECT_GT(Evaluate(digits.c_str()), 1e300);
}

TEST(ZExpression, EvaluationAllocatesNothing) {
  ZExpressionVariables variables;
  variables.Add(ZString("x")).value = 0.3;
  variables.Add(ZString("p1")).value = 2;
  // Mixes functions, arithmetic, a comparison, the conditional and the random generator in one
  // tree. rand(0) contributes 0 but still runs its draw.
  auto tree = ZExpression::Compile(ZString("limit(x*p1+sin(x),0,1)+ffrom01(x)+rand(0)+(x>0?1:2)"), variables);
  // Created only after Compile, which does allocate, so that just the evaluations are counted.
  ZAllocationCounter counter;
  double sum = 0;
  for (int i = 0; i < 100; ++i) sum += tree->Evaluate(variables);
  EXPECT_EQ(counter.Count(), 0);
  // Each pass adds at least the 20 that is the lowest result of ffrom01, so a sum of 0 would mean
  // the formula was not evaluated.
  EXPECT_GT(sum, 0);
}

} // namespace
