/*
 * Turns the text of a formula into a tree of nodes and evaluates it over a list of variables.
 * Compile drops the blanks and hands the rest to the parser, which keeps a stack of operands and a
 * stack of operators and folds them into nodes by precedence. When an operation node has its
 * children, Attach picks an evaluator built for its operator and the kinds of its operands, so
 * evaluation does not test node kinds. Nodes refer to variables by index, so the variable list has
 * to keep its order while a tree is in use.
 */
#include "library/core/math/ZExpression.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"

#include <cmath>
#include <utility>

namespace {

// One absolute tolerance serves truth, comparisons and the smallest divisor and logarithm
// argument. With it 0.1 + 0.2 equals 0.3, and 1e-11 counts as false.
constexpr double kEpsilon = 1e-10;

// A NaN is false, because its comparison fails.
inline bool IsTrue(double v) { return std::fabs(v) >= kEpsilon; }
inline double Truth(bool b) { return b ? 1.0 : 0.0; }
// C-style choices: a NaN in the first place loses to the second.
inline double Smaller(double a, double b) { return a < b ? a : b; }
inline double Larger(double a, double b) { return a > b ? a : b; }
// "at most 1, then at least 0": a NaN ends at 1.
inline double Clamp01(double v) { return Larger(Smaller(v, 1.0), 0.0); }

// A divisor closer to zero than kEpsilon is replaced by kEpsilon with its sign, so 1 / 0 gives
// 1e10 and not infinity.
inline double Divide(double a, double b) {
  if (std::fabs(b) < kEpsilon) b = b < 0 ? -kEpsilon : kEpsilon;
  return a / b;
}
// A divisor below kEpsilon, negative ones included, becomes kEpsilon. The result takes the sign of
// a, as fmod defines it.
inline double Remainder(double a, double b) { return std::fmod(a, Larger(b, kEpsilon)); }
// The lower bound is applied last, so it wins when lo exceeds hi; a NaN in x also ends at lo.
inline double Limit(double x, double lo, double hi) { return Larger(Smaller(hi, x), lo); }
// The division is a plain one. With a equal to b, an x above a gives infinity and ends at 1, an x
// below ends at 0, and x equal to a gives NaN, which Clamp01 turns into 1.
inline double To01(double x, double a, double b) { return Clamp01((x - a) / (b - a)); }
// Expects a <= b: the clip to b followed by the clip to a makes a descending range yield a for
// every x.
inline double From01(double x, double a, double b) { return Larger(Smaller(a + (b - a) * x, b), a); }
// Maps -1 to a and 1 to b: x = 0 over the range 10 to 20 gives 15.
inline double FromM11(double x, double a, double b) { return Larger(Smaller(a + (b - a) * (0.5 * x + 0.5), b), a); }
inline double Conditional(double c, double a, double b) { return IsTrue(c) ? a : b; }

// Operator-table entries: arguments by pointer, as the table stores them.
double FnNegate(const double* a) { return -*a; }
double FnNot(const double* a) { return Truth(!IsTrue(*a)); }
double FnAdd(const double* a, const double* b) { return *a + *b; }
double FnSubtract(const double* a, const double* b) { return *a - *b; }
double FnMultiply(const double* a, const double* b) { return *a * *b; }
double FnDivide(const double* a, const double* b) { return Divide(*a, *b); }
double FnPower(const double* a, const double* b) { return std::pow(*a, *b); }
double FnRemainder(const double* a, const double* b) { return Remainder(*a, *b); }
double FnMax(const double* a, const double* b) { return Larger(*a, *b); }
double FnMin(const double* a, const double* b) { return Smaller(*a, *b); }
double FnLimit(const double* x, const double* lo, const double* hi) { return Limit(*x, *lo, *hi); }
double FnTo01(const double* x, const double* a, const double* b) { return To01(*x, *a, *b); }
double FnFrom01(const double* x, const double* a, const double* b) { return From01(*x, *a, *b); }
double FnToM11(const double* x, const double* a, const double* b) { return 2 * To01(*x, *a, *b) - 1; }
double FnFromM11(const double* x, const double* a, const double* b) { return FromM11(*x, *a, *b); }
// Negative arguments and NaN give 0.
double FnSqrt(const double* a) { return std::sqrt(Larger(*a, 0.0)); }
double FnSquare(const double* a) { return *a * *a; }
double FnAbs(const double* a) { return std::fabs(*a); }
double FnExp(const double* a) { return std::exp(*a); }
double FnSin(const double* a) { return std::sin(*a); }
double FnCos(const double* a) { return std::cos(*a); }
double FnTan(const double* a) { return std::tan(*a); }
double FnSinh(const double* a) { return std::sinh(*a); }
double FnCosh(const double* a) { return std::cosh(*a); }
double FnTanh(const double* a) { return std::tanh(*a); }
double FnInverse(const double* a) { return 1 / *a; }
double FnAsin(const double* a) { return std::asin(*a); }
double FnAcos(const double* a) { return std::acos(*a); }
double FnAtan(const double* a) { return std::atan(*a); }
// Zero, negative and NaN arguments are read as kEpsilon, so the result does not fall below about
// -23.03.
double FnLn(const double* a) { return std::log(Larger(*a, kEpsilon)); }
double FnLog10(const double* a) { return std::log10(Larger(*a, kEpsilon)); }
// The logarithm of x to base b: log(8, 2) is 3.
double FnLog(const double* x, const double* b) {
  return std::log(Larger(*x, kEpsilon)) / std::log(Larger(*b, kEpsilon));
}
double FnSign(const double* a) { return *a == 0 ? 0.0 : (*a < 0 ? -1.0 : 1.0); }
double FnFloor(const double* a) { return std::floor(*a); }
double FnCeil(const double* a) { return std::ceil(*a); }
// Halves go up: 2.5 gives 3 and -2.5 gives -2.
double FnRound(const double* a) { return std::floor(*a + 0.5); }
// Draws a new number on each evaluation. The largest draw is mapped to 0 because dividing it would
// give exactly 1, which keeps the factor in 0 <= u < 1.
double FnRandom(const double* a) {
  const uint32_t t = ZRandom::Next32();
  const double u = t == 0xFFFFFFFFu ? 0.0 : double(t) / 4294967295.0;
  return *a * u;
}
// Linear in the logarithm of the argument: 20 gives 0, about 632.5 gives 0.5 and 20000 gives 1,
// with values outside clamped.
double FnF01(const double* a) {
  return Clamp01(std::log(Larger(*a, kEpsilon)) * 0.14476482730108395 - 0.4336766652213271);
}
// The inverse of FnF01. The exponent is clamped before exp, so results stay between 20 and 20000.
double FnFrom01Frequency(const double* a) {
  const double e = Larger(Smaller(*a * 6.907755278982137 + 2.995732273553991, 9.903487552536127), 2.995732273553991);
  return std::exp(e);
}
// Equals 20 * log10(a): 0.5 gives about -6.02, and anything at or below kEpsilon gives -200.
double FnToDb(const double* a) { return std::log(Larger(*a, kEpsilon)) * 8.685889638065037; }
// Equals 10^(a / 20), so 20 gives 10.
double FnFromDb(const double* a) { return std::exp(*a * 0.11512925464970228); }
// With a NaN operand, or two infinities of the same sign, the difference is NaN and both this and
// FnNotEqual give 0.
double FnEqual(const double* a, const double* b) { return Truth(std::fabs(*a - *b) < kEpsilon); }
double FnNotEqual(const double* a, const double* b) { return Truth(std::fabs(*a - *b) >= kEpsilon); }
// The strict comparisons leave the tolerance band out and the inclusive ones take it in, so values
// that differ by less than kEpsilon count as equal and as neither less nor greater.
double FnLess(const double* a, const double* b) { return Truth(*a < *b - kEpsilon); }
double FnLessEqual(const double* a, const double* b) { return Truth(*a <= *b + kEpsilon); }
double FnGreater(const double* a, const double* b) { return Truth(*b < *a - kEpsilon); }
double FnGreaterEqual(const double* a, const double* b) { return Truth(*b <= *a + kEpsilon); }
double FnAnd(const double* a, const double* b) { return Truth(IsTrue(*a) && IsTrue(*b)); }
double FnOr(const double* a, const double* b) { return Truth(IsTrue(*a) || IsTrue(*b)); }
double FnXor(const double* a, const double* b) { return Truth(IsTrue(*a) != IsTrue(*b)); }
double FnConditional(const double* c, const double* a, const double* b) { return Conditional(*c, *a, *b); }

// Positions in kOperators of the entries that code refers to by name. An entry inserted ahead of
// one of these shifts it, and its value here has to follow.
enum Code : int32_t {
  kNegate = 0,
  kNot = 1,
  kAdd = 2,
  kSubtract = 3,
  kMultiply = 4,
  kDivide = 5,
  kMax = 8,
  kMin = 9,
  kLimit = 10,
  kEqual = 41,
  kNotEqual = 42,
  kLess = 43,
  kLessEqual = 44,
  kGreater = 45,
  kGreaterEqual = 46,
  kConditional = 51,
};

using F1 = double (*)(const double*);
using F2 = double (*)(const double*, const double*);
using F3 = double (*)(const double*, const double*, const double*);

// Precedence 0 makes a prefix operator bind tighter than everything else: -x^2 is (-x)^2.
constexpr ZExpressionOperator Prefix(const char* name, F1 f) { return {1, 0, false, name, f, nullptr, nullptr}; }
// A lower number binds tighter. In 2+3*4 the * (30) is folded before the + (40), which gives 14.
constexpr ZExpressionOperator Infix(const char* name, int32_t precedence, F2 f) {
  return {2, precedence, false, name, nullptr, f, nullptr};
}
// The flag set to true marks a function: the parser then demands an opening parenthesis and reads
// as many arguments as the arity says.
constexpr ZExpressionOperator Function1(const char* name, F1 f) { return {1, 10, true, name, f, nullptr, nullptr}; }
constexpr ZExpressionOperator Function2(const char* name, F2 f) { return {2, 10, true, name, nullptr, f, nullptr}; }
constexpr ZExpressionOperator Function3(const char* name, F3 f) { return {3, 10, true, name, nullptr, nullptr, f}; }

// Lookup takes the first entry whose name matches, so the order matters. "pow" comes
// last: an addition that links with expressions written as pow(x,2) rely on.
constexpr ZExpressionOperator kOperators[ZExpression::kOperatorCount] = {
    Prefix("-", FnNegate),
    Prefix("!", FnNot),
    Infix("+", 40, FnAdd),
    Infix("-", 40, FnSubtract),
    Infix("*", 30, FnMultiply),
    Infix("/", 30, FnDivide),
    Infix("^", 20, FnPower),
    Infix("%", 20, FnRemainder),
    Function2("max", FnMax),
    Function2("min", FnMin),
    Function3("limit", FnLimit),
    Function3("to01", FnTo01),
    Function3("from01", FnFrom01),
    Function3("tom11", FnToM11),
    Function3("fromm11", FnFromM11),
    Function1("sqrt", FnSqrt),
    Function1("sqr", FnSquare),
    Function1("abs", FnAbs),
    Function1("exp", FnExp),
    Function1("sin", FnSin),
    Function1("cos", FnCos),
    Function1("tan", FnTan),
    Function1("sinh", FnSinh),
    Function1("cosh", FnCosh),
    Function1("tanh", FnTanh),
    Function1("inv", FnInverse),
    Function1("asin", FnAsin),
    Function1("acos", FnAcos),
    Function1("atan", FnAtan),
    Function1("ln", FnLn),
    Function1("log10", FnLog10),
    Function2("log", FnLog),
    Function1("sgn", FnSign),
    Function1("floor", FnFloor),
    Function1("ceil", FnCeil),
    Function1("round", FnRound),
    Function1("rand", FnRandom),
    Function1("f01", FnF01),
    Function1("ffrom01", FnFrom01Frequency),
    Function1("todb", FnToDb),
    Function1("fromdb", FnFromDb),
    Infix("==", 50, FnEqual),
    Infix("!=", 50, FnNotEqual),
    Infix("<", 50, FnLess),
    Infix("<=", 50, FnLessEqual),
    Infix(">", 50, FnGreater),
    Infix(">=", 50, FnGreaterEqual),
    Infix("&&", 60, FnAnd),
    Infix("||", 60, FnOr),
    Infix("^^", 60, FnXor),
    {0, 100, false, "?", nullptr, nullptr, nullptr},
    {3, 100, false, ":", nullptr, nullptr, FnConditional},
    Function2("pow", FnPower),
};

struct NamedConstant {
  const char* name;
  double value;
};
constexpr NamedConstant kConstants[] = {
    {"pi", 3.141592653589793}, {"e", 2.718281828459045}, {"ln2", 0.6931471805599453}, {"sqrt2", 1.4142135623730951}};

// ASCII only, like IsLetter; any other character is scanned as part of an operator token.
inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

} // namespace

// ---------------------------------------------------------------------------------------
// Variables

ZExpressionVariables::Binding& ZExpressionVariables::Add(const ZString& name) {
  // Growing by hand ahead of push_back keeps the vector from reallocating on its own, which would
  // leave self-bound pointers aimed at freed storage.
  if (bindings_.size() == bindings_.capacity()) {
    // Growing moves the bindings: those still bound to their own value follow it.
    const Binding* old = bindings_.data();
    // The new storage is filled beside the old one, since the loop below still compares against
    // old addresses; the old block goes when this vector leaves scope after the swap.
    std::vector<Binding> grown;
    grown.reserve(bindings_.empty() ? 4 : bindings_.size() * 2);
    for (const Binding& b : bindings_) grown.push_back(b);
    for (size_t i = 0; i < grown.size(); ++i) {
      if (grown[i].pointer == &old[i].value) grown[i].pointer = &grown[i].value;
    }
    bindings_.swap(grown);
  }
  // names_ and bindings_ run in parallel, so both must grow together. A name added twice gets two
  // entries, and Find returns the first.
  names_.push_back(name);
  bindings_.push_back(Binding{});
  Binding& added = bindings_.back();
  added.pointer = &added.value;
  return added;
}

// Makes room so that references returned by Add stay valid until more than count variables exist.
// Bindings already present may move here, so references taken earlier must be fetched again.
void ZExpressionVariables::Reserve(int32_t count) {
  if (count <= int32_t(bindings_.capacity())) return;
  names_.reserve(size_t(count));
  const Binding* old = bindings_.data();
  std::vector<Binding> grown;
  grown.reserve(size_t(count));
  for (const Binding& b : bindings_) grown.push_back(b);
  for (size_t i = 0; i < grown.size(); ++i) {
    if (grown[i].pointer == &old[i].value) grown[i].pointer = &grown[i].value;
  }
  bindings_.swap(grown);
}

// Compiled trees keep indices into this list, so refilling it in another order changes which
// variable a node reads.
void ZExpressionVariables::Clear() {
  names_.clear();
  bindings_.clear();
}

// Returns the first match, ignoring case, or -1. The position is what a variable node stores.
int32_t ZExpressionVariables::Find(const ZString& name) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (CompareTextNoCase(names_[i], name) == 0) return int32_t(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------------------
// Nodes

ZExpressionNode::~ZExpressionNode() = default;

// The code is the index into kOperators. The evaluator stays null until Attach, so a node must not
// be evaluated before it has its children.
ZExpressionOperation::ZExpressionOperation(int32_t code)
    : ZExpressionNode(kOperation, 1), operator_(&kOperators[code]), evaluator_(nullptr), code_(code) {}

// The node owns its children through raw pointers that Reduce released to it. Deletion recurses as
// deep as the tree is high, which the height limit in Reduce keeps bounded.
ZExpressionOperation::~ZExpressionOperation() {
  for (ZExpressionNode* child : children_) delete child;
}

// Children are evaluated from the last to the first, every one of them (nothing
// short-circuits); the common operations are computed in place, the rest through the
// table. Each node's evaluator is an instance of the templates below for its operator
// and its operands' kinds.
double ZExpressionUnary::Evaluate(const ZExpressionVariables& variables) const { return EvaluateOperation(variables); }
double ZExpressionBinary::Evaluate(const ZExpressionVariables& variables) const { return EvaluateOperation(variables); }
double ZExpressionTernary::Evaluate(const ZExpressionVariables& variables) const { return EvaluateOperation(variables); }

namespace {

using Evaluator = double (*)(const ZExpressionOperation& node, const ZExpressionVariables& variables);

// Operand kinds as the evaluators know them: a constant, a variable, another operation.
enum OperandKind : int32_t { kConstantOperand = 0, kVariableOperand = 1, kOperationOperand = 2 };
// The code of the evaluators that call the operator table.
constexpr int32_t kTableCode = -1;

// K has to be the child's real kind, as the casts are unchecked. Attach guarantees this by taking
// K from KindOf, so exchanging a child later would call for a new Attach.
template <int32_t K>
inline double Read(const ZExpressionNode* node, const ZExpressionVariables& variables) {
  if constexpr (K == kConstantOperand) {
    return static_cast<const ZExpressionConstant*>(node)->GetValue();
  } else if constexpr (K == kVariableOperand) {
    return variables.Read(static_cast<const ZExpressionVariable*>(node)->GetIndex());
  } else {
    return static_cast<const ZExpressionOperation*>(node)->EvaluateOperation(variables);
  }
}

// Codes without a branch of their own go through the function pointer in the operator table.
template <int32_t Code>
inline double Apply1(const ZExpressionOperation& node, double a) {
  if constexpr (Code == kNegate) return -a;
  else return node.GetOperator().function1(&a);
}

// The branches repeat the table's Fn functions and must give the same results, so a change to one
// side, such as the tolerance of a comparison, belongs in the other as well.
template <int32_t Code>
inline double Apply2(const ZExpressionOperation& node, double a, double b) {
  if constexpr (Code == kAdd) return a + b;
  else if constexpr (Code == kSubtract) return a - b;
  else if constexpr (Code == kMultiply) return a * b;
  else if constexpr (Code == kDivide) return Divide(a, b);
  else if constexpr (Code == kMax) return Larger(a, b);
  else if constexpr (Code == kMin) return Smaller(a, b);
  else if constexpr (Code == kEqual) return Truth(std::fabs(a - b) < kEpsilon);
  else if constexpr (Code == kNotEqual) return Truth(std::fabs(a - b) >= kEpsilon);
  else if constexpr (Code == kLess) return Truth(a < b - kEpsilon);
  else if constexpr (Code == kLessEqual) return Truth(a <= b + kEpsilon);
  else if constexpr (Code == kGreater) return Truth(b < a - kEpsilon);
  else if constexpr (Code == kGreaterEqual) return Truth(b <= a + kEpsilon);
  else return node.GetOperator().function2(&a, &b);
}

// All three arguments are already computed here, so a conditional has evaluated both of its
// branches.
template <int32_t Code>
inline double Apply3(const ZExpressionOperation& node, double a, double b, double c) {
  if constexpr (Code == kLimit) return Limit(a, b, c);
  else if constexpr (Code == kConditional) return Conditional(a, b, c);
  else return node.GetOperator().function3(&a, &b, &c);
}

template <int32_t Code, int32_t KA>
double Evaluate1(const ZExpressionOperation& node, const ZExpressionVariables& variables) {
  const double a = Read<KA>(node.GetChild(0), variables);
  return Apply1<Code>(node, a);
}

template <int32_t Code, int32_t KA, int32_t KB>
double Evaluate2(const ZExpressionOperation& node, const ZExpressionVariables& variables) {
  // The order is visible when both operands call rand, as they draw from the same generator: the
  // right one draws first.
  const double b = Read<KB>(node.GetChild(1), variables);
  const double a = Read<KA>(node.GetChild(0), variables);
  return Apply2<Code>(node, a, b);
}

template <int32_t Code, int32_t KA, int32_t KB, int32_t KC>
double Evaluate3(const ZExpressionOperation& node, const ZExpressionVariables& variables) {
  const double c = Read<KC>(node.GetChild(2), variables);
  const double b = Read<KB>(node.GetChild(1), variables);
  const double a = Read<KA>(node.GetChild(0), variables);
  return Apply3<Code>(node, a, b, c);
}

// Each evaluator of one operator, indexed by the operand kinds (0..2 each).
template <int32_t Code>
Evaluator Pick1(int32_t a) {
  static constexpr Evaluator kTable[3] = {&Evaluate1<Code, 0>, &Evaluate1<Code, 1>, &Evaluate1<Code, 2>};
  return kTable[a];
}

template <int32_t Code, int32_t KA>
constexpr Evaluator Pick2Row(int32_t b) {
  constexpr Evaluator kRow[3] = {&Evaluate2<Code, KA, 0>, &Evaluate2<Code, KA, 1>, &Evaluate2<Code, KA, 2>};
  return kRow[b];
}

// Turns the run-time kinds into template arguments: the switch fixes the first, the row table the
// second. That makes 9 evaluators per code.
template <int32_t Code>
Evaluator Pick2(int32_t a, int32_t b) {
  switch (a) {
    case 0:
      return Pick2Row<Code, 0>(b);
    case 1:
      return Pick2Row<Code, 1>(b);
    default:
      return Pick2Row<Code, 2>(b);
  }
}

template <int32_t Code, int32_t KA, int32_t KB>
constexpr Evaluator Pick3Row(int32_t c) {
  constexpr Evaluator kRow[3] = {&Evaluate3<Code, KA, KB, 0>, &Evaluate3<Code, KA, KB, 1>,
                                 &Evaluate3<Code, KA, KB, 2>};
  return kRow[c];
}

template <int32_t Code, int32_t KA>
Evaluator Pick3Column(int32_t b, int32_t c) {
  switch (b) {
    case 0:
      return Pick3Row<Code, KA, 0>(c);
    case 1:
      return Pick3Row<Code, KA, 1>(c);
    default:
      return Pick3Row<Code, KA, 2>(c);
  }
}

// Works like Pick2 with one more level, giving 27 evaluators per code.
template <int32_t Code>
Evaluator Pick3(int32_t a, int32_t b, int32_t c) {
  switch (a) {
    case 0:
      return Pick3Column<Code, 0>(b, c);
    case 1:
      return Pick3Column<Code, 1>(b, c);
    default:
      return Pick3Column<Code, 2>(b, c);
  }
}

// Only negation is computed in place; the other one-argument operators share the table evaluators.
Evaluator Select1(int32_t code, int32_t a) { return code == kNegate ? Pick1<kNegate>(a) : Pick1<kTableCode>(a); }

// Twelve operators have evaluators of their own and the rest share one set, so this instantiates
// 13 * 9 = 117 functions. A new in-place operator needs a case here and a branch in Apply2.
Evaluator Select2(int32_t code, int32_t a, int32_t b) {
  switch (code) {
    case kAdd:
      return Pick2<kAdd>(a, b);
    case kSubtract:
      return Pick2<kSubtract>(a, b);
    case kMultiply:
      return Pick2<kMultiply>(a, b);
    case kDivide:
      return Pick2<kDivide>(a, b);
    case kMax:
      return Pick2<kMax>(a, b);
    case kMin:
      return Pick2<kMin>(a, b);
    case kEqual:
      return Pick2<kEqual>(a, b);
    case kNotEqual:
      return Pick2<kNotEqual>(a, b);
    case kLess:
      return Pick2<kLess>(a, b);
    case kLessEqual:
      return Pick2<kLessEqual>(a, b);
    case kGreater:
      return Pick2<kGreater>(a, b);
    case kGreaterEqual:
      return Pick2<kGreaterEqual>(a, b);
    default:
      return Pick2<kTableCode>(a, b);
  }
}

Evaluator Select3(int32_t code, int32_t a, int32_t b, int32_t c) {
  switch (code) {
    case kLimit:
      return Pick3<kLimit>(a, b, c);
    case kConditional:
      return Pick3<kConditional>(a, b, c);
    default:
      return Pick3<kTableCode>(a, b, c);
  }
}

// The values returned must match the K that Read expects and the order of the entries in the Pick
// tables.
int32_t KindOf(const ZExpressionNode* node) {
  switch (node->GetKind()) {
    case ZExpressionNode::kConstant:
      return kConstantOperand;
    case ZExpressionNode::kVariable:
      return kVariableOperand;
    default:
      return kOperationOperand;
  }
}

} // namespace

// Requires every child to be set, since it reads their kinds. The "?" entry with arity 0 does not
// get here, because the parser makes no node for it.
void ZExpressionOperation::Attach() {
  switch (operator_->arity) {
    case 1:
      evaluator_ = Select1(code_, KindOf(children_[0]));
      break;
    case 2:
      evaluator_ = Select2(code_, KindOf(children_[0]), KindOf(children_[1]));
      break;
    default:
      evaluator_ = Select3(code_, KindOf(children_[0]), KindOf(children_[1]), KindOf(children_[2]));
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Parsing

class ZExpressionParser {
public:
  // Text and variables are held by reference and must outlive the parser.
  ZExpressionParser(const ZString& text, const ZExpressionVariables& variables)
      : text_(text), length_(text.Length()), variables_(variables) {}

  // Parses from `position` to the end of the text or to a closing parenthesis or comma
  // of this level, and leaves `position` behind that character.
  std::unique_ptr<ZExpressionNode> ParseSubexpression(int32_t& position, int32_t depth);

  [[noreturn]] void Fail(const char* format) const { throw ZException(Format(ZString(format)).Arg(text_)); }

private:
  using Operands = std::vector<std::unique_ptr<ZExpressionNode>>;
  using Operators = std::vector<std::unique_ptr<ZExpressionOperation>>;

  // Gives 0 past the end, so the scanning loops can look ahead without a bounds check of their
  // own.
  char16_t At(int32_t i) const { return i < length_ ? text_.At(i) : char16_t(0); }
  void Reduce(Operands& operands, Operators& operators, bool pushing, int32_t limit) const;
  // The first table entry named `token`; the prefix entries only when `prefix` is set.
  static int32_t Lookup(const ZString& token, bool prefix);
  static std::unique_ptr<ZExpressionOperation> MakeOperation(int32_t code);

  const ZString& text_;
  const int32_t length_;
  const ZExpressionVariables& variables_;
};

// Starting at 2 skips the prefix "-" and "!", so the minus in a-b finds the infix entry while one
// at the start of an expression finds the negation. Returns -1 when nothing matches.
int32_t ZExpressionParser::Lookup(const ZString& token, bool prefix) {
  for (int32_t i = prefix ? 0 : 2; i < ZExpression::kOperatorCount; ++i) {
    if (CompareTextNoCase(token, ZString(kOperators[i].name)) == 0) return i;
  }
  return -1;
}

std::unique_ptr<ZExpressionOperation> ZExpressionParser::MakeOperation(int32_t code) {
  switch (kOperators[code].arity) {
    case 1:
      return std::make_unique<ZExpressionUnary>(code);
    case 2:
      return std::make_unique<ZExpressionBinary>(code);
    default:
      return std::make_unique<ZExpressionTernary>(code);
  }
}

// Folds operators from the top of the stack into nodes while they bind at least as tightly as
// limit. With pushing set, a new operator is about to follow; without it the subexpression has
// ended and missing operands are an error.
void ZExpressionParser::Reduce(Operands& operands, Operators& operators, bool pushing, int32_t limit) const {
  while (!operators.empty()) {
    ZExpressionOperation* node = operators.back().get();
    const ZExpressionOperator& op = *node->operator_;
    // Equal precedence is folded, which makes operators group from the left: 8-3-2 is (8-3)-2 = 3.
    if (op.precedence > limit) return;
    const int32_t arity = op.arity;
    if (int32_t(operands.size()) < arity) {
      if (pushing && arity < 2) return;  // a prefix operator still waiting for its operand
      throw ZException(Format("Not enough arguments for '{0}' in '{1}'.").Arg(op.name).Arg(text_));
    }
    const size_t first = operands.size() - size_t(arity);
    int32_t height = 0;
    for (int32_t k = 0; k < arity; ++k) {
      // Ownership passes straight to the node, which is still held by the operator stack, so an
      // exception further down frees the children too.
      ZExpressionNode* child = operands[first + size_t(k)].release();
      node->children_[k] = child;
      if (child->height_ > height) height = child->height_;
    }
    // Drops the slots emptied by release; the finished node then takes their place as one operand.
    operands.resize(first);
    node->Attach();
    node->height_ = height + 1;
    // Nesting depth alone does not bound the tree: 1+1+1 and so on adds one level per operator
    // without any parentheses. This limit keeps the recursion of evaluation and deletion in check.
    if (node->height_ > ZExpression::kMaxHeight) Fail("Expression '{0}' is nested too deeply.");
    operands.push_back(std::move(operators.back()));
    operators.pop_back();
  }
}

std::unique_ptr<ZExpressionNode> ZExpressionParser::ParseSubexpression(int32_t& position, int32_t depth) {
  // Bounds the parser's own recursion, which goes one level deeper for each parenthesis or
  // function argument.
  if (depth > ZExpression::kMaxNesting) Fail("Expression '{0}' is nested too deeply.");
  Operands operands;
  Operators operators;
  bool afterOperator = false;
  for (;;) {
    const char16_t c = At(position);
    if (position >= length_ || c == u')' || c == u',') {
      if (position < length_) ++position;
      // The limit lies above every precedence in the table, so all pending operators are folded.
      Reduce(operands, operators, false, 65535);
      if (operands.empty()) Fail("Expression '{0}' is empty.");
      // Operands with no operator between them end here, as in 2(3).
      if (operands.size() > 1) Fail("Expression '{0}' could not be completely parsed.");
      return std::move(operands.front());
    }

    if (c == u'(') {
      ++position;
      operands.push_back(ParseSubexpression(position, depth + 1));
      afterOperator = false;
      continue;
    }

    // A minus belongs to the number only right after an operator: 2*-3 reads the constant -3,
    // while a leading -3 becomes a negation of 3.
    if (IsDigit(c) || (c == u'-' && afterOperator && IsDigit(At(position + 1)))) {
      const int32_t start = position;
      if (c == u'-') ++position;
      while (IsDigit(At(position)) || At(position) == u'.') ++position;
      // An exponent needs an explicit sign: 1e+3 is read as a number, 1e3 throws.
      if (At(position) == u'e' || At(position) == u'E') {
        const char16_t sign = At(position + 1);
        if (sign != u'+' && sign != u'-') throw ZException(ZString("Invalid floating point number."));
        position += 2;
        while (IsDigit(At(position))) ++position;
      }
      operands.push_back(std::make_unique<ZExpressionConstant>(text_.Mid(start, position - start).ToDouble()));
      afterOperator = false;
      continue;
    }

    const int32_t start = position++;
    // Digits may follow the first letter, so log10 is one token.
    if (IsLetter(c)) {
      while (IsLetter(At(position)) || IsDigit(At(position))) ++position;
    } else {
      // Takes the longest run of operator characters, which keeps == and && whole. Stopping at !
      // and - lets a prefix operator follow directly: a&&!b splits into && and !. The first
      // character is already taken, so != also stays whole.
      for (char16_t n = At(position); position < length_ && !IsLetter(n) && !IsDigit(n) && n != u'!' &&
                                      n != u'(' && n != u'-' && n != u',';
           n = At(++position)) {
      }
    }
    const ZString token = text_.Mid(start, position - start);

    // Constants come first and operators second, so a variable named e or max cannot be reached
    // from the text.
    if (IsLetter(c)) {
      const NamedConstant* constant = nullptr;
      for (const NamedConstant& k : kConstants) {
        if (CompareTextNoCase(token, ZString(k.name)) == 0) {
          constant = &k;
          break;
        }
      }
      if (constant) {
        operands.push_back(std::make_unique<ZExpressionConstant>(constant->value));
        afterOperator = false;
        continue;
      }
    }

    // A prefix operator can stand only where an operand is due: at the start of a subexpression or
    // after another operator.
    const int32_t code = Lookup(token, operands.empty() || afterOperator);
    if (code < 0) {
      // A name that matches nothing reads 0; a stray operator leaves an extra operand.
      const int32_t variable = variables_.Find(token);
      if (variable >= 0) {
        // Storing the index and not the value lets the tree see later changes to the variable
        // without compiling again.
        operands.push_back(std::make_unique<ZExpressionVariable>(variable));
      } else {
        operands.push_back(std::make_unique<ZExpressionConstant>(0.0));
      }
      afterOperator = false;
      continue;
    }

    const ZExpressionOperator& op = kOperators[code];
    // Operators that bind at least as tightly have their operands complete by now and must be
    // folded before the new one goes on the stack.
    Reduce(operands, operators, true, op.precedence);
    // "?" has arity 0 and is not pushed; its Reduce only closes the condition. In a>b?1:2 it folds
    // a>b into one operand, ":" is pushed after the 1, and the end of the text gives it all three
    // operands.
    if (op.arity > 0) operators.push_back(MakeOperation(code));
    afterOperator = true;
    if (op.function) {
      if (At(position) != u'(' || position >= length_) Fail("Invalid function in '{0}'.");
      ++position;
      // Each call consumes the comma or parenthesis that ends its argument, so position ends up
      // behind the call. With max(1) the second argument finds the end of the text and fails as
      // empty.
      for (int32_t k = 0; k < op.arity; ++k) operands.push_back(ParseSubexpression(position, depth + 1));
      afterOperator = false;
    }
  }
}

// ---------------------------------------------------------------------------------------

std::unique_ptr<ZExpressionNode> ZExpression::Compile(ZString text, const ZExpressionVariables& variables) {
  // Works on a copy without blanks and control characters, so the parser need not skip them; error
  // messages quote this copy. Blanks inside names and numbers vanish too: "1 2" reads as 12.
  ZString stripped;
  stripped.Reserve(text.Length());
  char16_t* units = stripped.WritableText();
  int32_t kept = 0;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text.At(i);
    if (c > 32) units[kept++] = c;
  }
  // The buffer was written directly, so the length has to be set before the parser reads the
  // string.
  stripped.SetLength(kept);

  // The parser refers to stripped, which lives until the return; the finished tree holds only
  // indices and numbers.
  ZExpressionParser parser(stripped, variables);
  int32_t position = 0;
  std::unique_ptr<ZExpressionNode> root = parser.ParseSubexpression(position, 0);
  // Only a closing parenthesis or comma that is the very last character may end the text.
  if (position < kept) parser.Fail("Expression '{0}' terminated before ending.");
  return root;
}

// The table is static with ZExpression::kOperatorCount entries; the caller does not own it.
const ZExpressionOperator* ZExpression::GetOperators() { return kOperators; }
