#include "library/platform/aax/AAX_Delegates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

AAX_CLinearTaperDelegate::AAX_CLinearTaperDelegate(double minimum, double maximum)
    : minimum_(minimum), maximum_(maximum) {}

AAX_ITaperDelegate* AAX_CLinearTaperDelegate::Clone() const { return new AAX_CLinearTaperDelegate(*this); }

double AAX_CLinearTaperDelegate::NormalizedToReal(double normalized) const {
  return minimum_ + normalized * (maximum_ - minimum_);
}

double AAX_CLinearTaperDelegate::RealToNormalized(double real) const {
  return maximum_ == minimum_ ? 0.0 : (real - minimum_) / (maximum_ - minimum_);
}

double AAX_CLinearTaperDelegate::ConstrainRealValue(double real) const {
  double low = std::min(minimum_, maximum_), high = std::max(minimum_, maximum_);
  return std::isnan(real) ? low : std::clamp(real, low, high);
}

namespace {

// `text` cut to maxChars characters (nothing for maxChars <= 0).
std::string Cut(std::string text, int32_t maxChars) {
  if (maxChars <= 0) return std::string();
  if (text.size() > size_t(maxChars)) text.resize(size_t(maxChars));
  return text;
}

} // namespace

AAX_CNumberDisplayDelegate::AAX_CNumberDisplayDelegate(int32_t precision)
    : precision_(std::clamp(precision, 0, 15)) {}

AAX_IDisplayDelegate* AAX_CNumberDisplayDelegate::Clone() const { return new AAX_CNumberDisplayDelegate(*this); }

bool AAX_CNumberDisplayDelegate::ValueToString(double real, AAX_IString* text) const {
  if (!text) return false;
  char digits[400];
  auto result = std::to_chars(digits, digits + sizeof(digits), real, std::chars_format::fixed, precision_);
  if (result.ec != std::errc()) {
    text->Set("");
    return false;
  }
  *result.ptr = 0;
  text->Set(digits);
  return true;
}

bool AAX_CNumberDisplayDelegate::ValueToString(double real, int32_t maxChars, AAX_IString* text) const {
  AAX_CString full;
  if (!text || !ValueToString(real, &full)) return false;
  std::string cut = Cut(full.StdString(), maxChars);
  if (!cut.empty() && cut.back() == '.') cut.pop_back();
  text->Set(cut.c_str());
  return true;
}

bool AAX_CNumberDisplayDelegate::StringToValue(const AAX_IString& text, double* real) const {
  if (!real) return false;
  const char* begin = text.Get();
  const char* end = begin + std::strlen(begin);
  while (begin < end && *begin == ' ') ++begin;
  if (begin < end && *begin == '+') ++begin;
  double value = 0;
  auto result = std::from_chars(begin, end, value);
  bool ok = result.ec == std::errc() && std::isfinite(value);
  *real = ok ? value : 0.0;
  return ok;
}

AAX_CBinaryDisplayDelegate::AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText)
    : false_(falseText ? falseText : ""), true_(trueText ? trueText : "") {}

AAX_IDisplayDelegate* AAX_CBinaryDisplayDelegate::Clone() const { return new AAX_CBinaryDisplayDelegate(*this); }

bool AAX_CBinaryDisplayDelegate::ValueToString(double real, AAX_IString* text) const {
  if (!text) return false;
  text->Set((real >= 0.5 ? true_ : false_).c_str());
  return true;
}

bool AAX_CBinaryDisplayDelegate::ValueToString(double real, int32_t maxChars, AAX_IString* text) const {
  if (!text) return false;
  text->Set(Cut(real >= 0.5 ? true_ : false_, maxChars).c_str());
  return true;
}

bool AAX_CBinaryDisplayDelegate::StringToValue(const AAX_IString& text, double* real) const {
  if (!real) return false;
  if (true_ == text.Get()) return *real = 1.0, true;
  if (false_ == text.Get()) return *real = 0.0, true;
  return false;
}
