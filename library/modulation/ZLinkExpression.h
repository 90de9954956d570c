// ZLinkExpression.h
//
// The compiled form of one link's formula in the variable x. The formula may also read
// pN, the current value of the target of link N of the same list, and mpN, the value of
// multiparameter N; each distinct reference becomes a variable whose value the link's
// update fills in before evaluating.
//
//   ZLinkExpression e;
//   e.Compile(ZString("x*p2+mp1"));         // variables x, p2, mp1
//   e.GetReference(0).value = 0.5;          // p2: target of link 2
//   e.GetReference(1).value = 0.1;          // mp1
//   double y = e.Evaluate(0.4);             // 0.3
//
// Compile never throws: a text the evaluator rejects makes the link the identity,
// silently, until the text changes. Compiling allocates; Evaluate does not (audio
// thread). The owning link's lock guards both.
#pragma once

#include "library/core/math/ZExpression.h"
#include "library/core/string/ZString.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZLinkExpression {
public:
  struct Reference {
    int32_t start = 0;           // position in the prepared text (at the m of mpN)
    int32_t length = 0;          // characters of the reference, also its variable name
    int32_t index = -1;          // N - 1; -1 when no number follows
    int32_t multiparameter = 0;  // 1 for mpN, 0 for pN
    double value = 0;            // filled in before each use
  };

  ZLinkExpression();
  ~ZLinkExpression();
  ZLinkExpression(const ZLinkExpression&) = delete;
  ZLinkExpression& operator=(const ZLinkExpression&) = delete;

  // Compiles `text` (blanks around it ignored, letters lowered). "x" alone is the
  // identity: no tree. A rejected text also leaves the identity. Stores `text` as the
  // source text either way.
  void Compile(const ZString& text);
  // Compiles only when `text` differs from the source text without regard to letter case;
  // true when it compiled.
  bool CompileIfChanged(const ZString& text);
  // Deletes the tree and empties the variables and references: the identity.
  void Reset();

  // The value for input x with the reference values as filled in: x itself for the
  // identity.
  double Evaluate(double x) {
    x_ = x;
    return tree_ ? tree_->Evaluate(variables_) : x;
  }

  bool IsIdentity() const { return identity_; }
  const ZString& GetSourceText() const { return source_; }
  const ZExpressionNode* GetTree() const { return tree_.get(); }
  const ZExpressionVariables& GetVariables() const { return variables_; }
  int32_t GetReferenceCount() const { return int32_t(references_.size()); }
  Reference& GetReference(int32_t i) { return references_[size_t(i)]; }
  const Reference& GetReference(int32_t i) const { return references_[size_t(i)]; }

private:
  ZExpressionVariables variables_;
  std::vector<Reference> references_;
  double x_ = 0;
  ZString source_;
  std::unique_ptr<ZExpressionNode> tree_;
  bool identity_ = true;
};
