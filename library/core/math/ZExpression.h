// ZExpression.h
//
// Short arithmetic formulas typed by users or stored with settings ("x*p2+mp1",
// "limit(x*2,0,1)", "1?2:3"), compiled once into a tree of nodes and evaluated as often
// as needed. Variables are bound by index at compile time and read through the caller's
// bindings at evaluation time, so values change freely between evaluations. Every value
// is a double; a value counts as true when its magnitude is at least 1e-10.
//
//   ZExpressionVariables variables;
//   ZExpressionVariables::Binding& x = variables.Add(ZString("x"));
//   std::unique_ptr<ZExpressionNode> tree = ZExpression::Compile(ZString("x*2+1"), variables);
//   x.value = 3;
//   tree->Evaluate(variables);              // 7
//
// Compile allocates and throws ZException (code 0, empty context) on a text it cannot
// read; nothing it built survives the throw. Evaluate never allocates, locks or throws
// (usable on the audio thread). A tree and its table are used by one thread at a time;
// "rand" steps the process-wide ZRandom state.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>
#include <memory>
#include <vector>

// One entry of the fixed operator table; only the function matching the arity is set.
struct ZExpressionOperator {
  int32_t arity;       // 0 (the "?" marker) to 3
  int32_t precedence;  // smaller binds tighter
  bool function;       // the name is followed by a parenthesised argument list
  const char* name;
  double (*function1)(const double* a);
  double (*function2)(const double* a, const double* b);
  double (*function3)(const double* a, const double* b, const double* c);
};

// The caller's variable table: names (read while compiling, case-insensitively) and one
// binding per name, whose pointer starts at the binding's own value and may be redirected
// to a double of the caller's. Indexes never change while trees compiled against the
// table are alive. Not copyable: bindings point into the table.
class ZExpressionVariables {
public:
  struct Binding {
    double value = 0;
    double* pointer = nullptr;
  };

  ZExpressionVariables() = default;
  ZExpressionVariables(const ZExpressionVariables&) = delete;
  ZExpressionVariables& operator=(const ZExpressionVariables&) = delete;

  // Appends a variable bound to its own value (0); the reference stays valid until the
  // next Add beyond the reserved count or Clear.
  Binding& Add(const ZString& name);
  void Reserve(int32_t count);
  void Clear();

  int32_t Count() const { return int32_t(bindings_.size()); }
  const ZString& GetName(int32_t index) const { return names_[size_t(index)]; }
  Binding& GetBinding(int32_t index) { return bindings_[size_t(index)]; }
  // The index of the first variable named `name` (case and accents ignored), or -1.
  int32_t Find(const ZString& name) const;
  // The value the binding of `index` points at now.
  double Read(int32_t index) const { return *bindings_[size_t(index)].pointer; }

private:
  std::vector<ZString> names_;
  std::vector<Binding> bindings_;
};

// A node of a compiled tree; it owns its children.
class ZExpressionNode {
public:
  enum Kind : int32_t { kConstant, kVariable, kOperation };

  virtual ~ZExpressionNode();
  virtual double Evaluate(const ZExpressionVariables& variables) const = 0;

  Kind GetKind() const { return kind_; }
  // Levels from this node down to its deepest leaf (a leaf has height 1).
  int32_t GetHeight() const { return height_; }

protected:
  ZExpressionNode(Kind kind, int32_t height) : kind_(kind), height_(height) {}

private:
  friend class ZExpressionParser;
  Kind kind_;
  int32_t height_;
};

class ZExpressionConstant final : public ZExpressionNode {
public:
  explicit ZExpressionConstant(double value) : ZExpressionNode(kConstant, 1), value_(value) {}
  double Evaluate(const ZExpressionVariables&) const override { return value_; }
  double GetValue() const { return value_; }

private:
  double value_;
};

class ZExpressionVariable final : public ZExpressionNode {
public:
  explicit ZExpressionVariable(int32_t index) : ZExpressionNode(kVariable, 1), index_(index) {}
  double Evaluate(const ZExpressionVariables& variables) const override { return variables.Read(index_); }
  int32_t GetIndex() const { return index_; }

private:
  int32_t index_;
};

// An operator or function node: its table entry and its operands in text order.
class ZExpressionOperation : public ZExpressionNode {
public:
  ~ZExpressionOperation() override;
  const ZExpressionOperator& GetOperator() const { return *operator_; }
  // The entry's index in the operator table.
  int32_t GetCode() const { return code_; }
  const ZExpressionNode* GetChild(int32_t i) const { return children_[i]; }

  // The node's value: its evaluator, picked for its operator and the kinds of its
  // operands once they are attached, so a leaf operand costs no call and no test.
  double EvaluateOperation(const ZExpressionVariables& variables) const { return evaluator_(*this, variables); }

protected:
  explicit ZExpressionOperation(int32_t code);

private:
  friend class ZExpressionParser;
  using Evaluator = double (*)(const ZExpressionOperation& node, const ZExpressionVariables& variables);
  // Picks the evaluator from the attached children.
  void Attach();

  const ZExpressionOperator* operator_;
  Evaluator evaluator_;
  int32_t code_;

protected:
  ZExpressionNode* children_[3] = {};
};

class ZExpressionUnary final : public ZExpressionOperation {
public:
  explicit ZExpressionUnary(int32_t code) : ZExpressionOperation(code) {}
  double Evaluate(const ZExpressionVariables& variables) const override;
};

class ZExpressionBinary final : public ZExpressionOperation {
public:
  explicit ZExpressionBinary(int32_t code) : ZExpressionOperation(code) {}
  double Evaluate(const ZExpressionVariables& variables) const override;
};

class ZExpressionTernary final : public ZExpressionOperation {
public:
  explicit ZExpressionTernary(int32_t code) : ZExpressionOperation(code) {}
  double Evaluate(const ZExpressionVariables& variables) const override;
};

class ZExpression {
public:
  // Parentheses and function arguments nest at most this deep, and a tree is at most
  // kMaxHeight levels high (evaluation recurses once per level): beyond either, Compile
  // throws "Expression '{0}' is nested too deeply.".
  static constexpr int32_t kMaxNesting = 256;
  static constexpr int32_t kMaxHeight = 1024;

  // Compiles `text` against the variable names of `variables`. Characters up to code 32
  // are removed first ("1 2" is 12). Throws ZException with the stripped text in the
  // message: "Expression '{0}' is empty.", "... could not be completely parsed.",
  // "Invalid function in '{0}'.", "Not enough arguments for '{0}' in '{1}'.",
  // "Invalid floating point number.", "Expression '{0}' terminated before ending.".
  static std::unique_ptr<ZExpressionNode> Compile(ZString text, const ZExpressionVariables& variables);

  // The operator table (kOperatorCount entries; lookup takes the first matching name).
  static constexpr int32_t kOperatorCount = 53;
  static const ZExpressionOperator* GetOperators();
};
