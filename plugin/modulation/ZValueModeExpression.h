// ZValueModeExpression.h
//
// The value text of a multiparameter in the value mode "Expression": a template whose
// "{expression;format}" placeholders are evaluated with x (the value) and SR (the
// processing sample rate) and written into the text, and an optional to-value
// expression that turns a typed number back into a value.
//
//   multi.VMExpression = "{x*100;1}%";
//   ZValueModeExpression texts;
//   texts.Format(multi, 0.5);                 // "50.0%"
//   texts.Parse(multi, ZString("0.3"));       // 0.3 (no VMExpressionToValue)
//
// The format after ";" is a number of decimals (0 to 10; 10: ten significant digits) or
// a name: "percents", "volume", "panorama", "time", "phase", "frequency", "note", "cents",
// "noteandcents". A template that cannot be read shows the failure's message ("Missing
// '}'") until it changes. Templates are parsed, and to-value texts compiled, only when
// they change other than in letter case. Used by one thread at a time (the
// multiparameter's text guard); allocates.
#pragma once

#include "library/core/math/ZExpression.h"
#include "library/core/string/ZString.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZMultiParameter;

class ZValueModeExpression {
public:
  ZValueModeExpression();
  ~ZValueModeExpression();
  ZValueModeExpression(const ZValueModeExpression&) = delete;
  ZValueModeExpression& operator=(const ZValueModeExpression&) = delete;

  // The text of `multi`'s VMExpression for value x.
  ZString Format(const ZMultiParameter& multi, double x);
  // The value of a typed text: VMExpressionToValue of the number it reads as, limited to
  // 0..1; without a usable to-value expression the number itself (not limited).
  double Parse(const ZMultiParameter& multi, const ZString& text);
  // Empties the placeholder list with their compiled expressions; with `freeStorage`
  // the list's storage is released too.
  void ClearPlaceholders(bool freeStorage);

  // The parsed template, for tests: the text without placeholders (or a failure
  // message) and the number of placeholders.
  const ZString& GetBaseText() const { return base_; }
  int32_t GetPlaceholderCount() const { return int32_t(placeholders_.size()); }

private:
  struct Placeholder {
    std::unique_ptr<ZExpressionNode> expression;
    int32_t position;             // where its text goes into the base text
    int32_t decimals;             // 0..10
    int32_t format;               // 0..9
  };

  void ParseTemplate(const ZString& text);
  void BindRate(const ZMultiParameter& multi);
  static ZString FormatNumber(double v, int32_t decimals, int32_t format);

  ZString templateCache_;
  ZString toValueCache_;
  ZExpressionVariables variables_;
  ZString base_;
  std::vector<Placeholder> placeholders_;
  std::unique_ptr<ZExpressionNode> toValue_;
};
