/*
 * Renders a value through a text template and reads typed text back through an optional second
 * expression. Format parses the template only when it differs from the cached one, which leaves a
 * base text with the placeholders cut out and a list of compiled expressions with their insert
 * positions; it then evaluates and inserts them. Parse caches its own compiled expression in the
 * same way. Both compile against one shared variable table, so SR and x must be written into it
 * before an evaluation.
 */
#include "plugin/modulation/ZValueModeExpression.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/string/ZValueTexts.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/parameters/ZValue.h"

#include <algorithm>

namespace {

// Format names; entry 0 is the plain number (any name not in the table reads as it).
const char* const kFormatNames[] = {"",     "percents",  "volume", "panorama", "time",
                                    "phase", "frequency", "note",   "cents",    "noteandcents"};
// These values index kFormatNames, so both lists must keep the same order.
enum : int32_t { kNumber = 0, kPercents, kVolume, kPanorama, kTime, kPhase, kFrequency, kNote, kCents, kNoteAndCents };
// Positions in variables_; the constructor has to add the names in this order.
enum : int32_t { kX = 0, kSR = 1 };

// An empty suffix passes too, so "{x;}" prints with 0 decimals while "{x}" keeps the default of 2.
bool IsDecimalCount(const ZString& suffix) {
  for (int32_t i = 0; i < suffix.Length(); ++i) {
    const char16_t c = suffix.At(i);
    if (c != u'-' && (c < u'0' || c > u'9')) return false;
  }
  return true;
}

// An optional "-" and the digits after it; nothing reads as 0.
int32_t LeadingInteger(const ZString& suffix) {
  int32_t i = 0;
  const bool negative = suffix.Length() > 0 && suffix.At(0) == u'-';
  if (negative) ++i;
  int64_t value = 0;
  for (; i < suffix.Length() && suffix.At(i) >= u'0' && suffix.At(i) <= u'9'; ++i) {
    // Capping at every step keeps a long run of digits from overflowing; the caller limits the
    // result to 10 anyway.
    value = std::min<int64_t>(value * 10 + (suffix.At(i) - u'0'), 1000);
  }
  return int32_t(negative ? -value : value);
}

} // namespace

ZValueModeExpression::ZValueModeExpression() {
  variables_.Reserve(2);
  variables_.Add(ZString("x"));
  variables_.Add(ZString("SR"));
}

ZValueModeExpression::~ZValueModeExpression() = default;

void ZValueModeExpression::ClearPlaceholders(bool freeStorage) {
  placeholders_.clear();
  if (freeStorage) placeholders_.shrink_to_fit();
}

void ZValueModeExpression::ParseTemplate(const ZString& text) {
  // Cached before parsing, so a template that fails is not parsed again on every Format call.
  templateCache_ = text;
  ClearPlaceholders(false);
  try {
    ZString work(text);
    int32_t from = 0;
    for (;;) {
      const int32_t open = work.FindExact(ZString("{"), from);
      if (open < 0) break;
      const int32_t close = work.FindExact(ZString("}"), open);
      if (close < 0) throw ZException(ZString("Missing '}'"));
      ZString body = work.Mid(open + 1, close - open - 1);
      // Positions refer to the text without placeholders: "a{x}b{SR}c" becomes "ab{SR}c" with
      // position 1, then "abc" with position 2.
      work.Delete(open, close - open + 1);
      int32_t decimals = 2, format = kNumber;
      const int32_t semicolon = body.FindExact(ZString(";"));
      if (semicolon >= 0) {
        const ZString suffix = body.Mid(semicolon + 1, body.Length() - semicolon - 1);
        body = body.Mid(0, semicolon);
        if (IsDecimalCount(suffix)) {
          // Counts out of range are pulled in: "12" gives 10 and "-3" gives 0.
          decimals = std::clamp(LeadingInteger(suffix), 0, 10);
        } else {
          static ZStringSwitch<10> formats(kFormatNames);
          format = std::max(formats.Find(suffix), 0);
        }
      }
      placeholders_.push_back(Placeholder{ZExpression::Compile(body, variables_), open, decimals, format});
      from = open;
    }
    // Inserting from the last placeholder to the first keeps the earlier positions valid.
    std::reverse(placeholders_.begin(), placeholders_.end());
    base_ = work;
  } catch (const ZException& e) {
    // With the list emptied, Format returns this message unchanged. Placeholders compiled before
    // the failure are dropped as well.
    base_ = e.GetMessage();
    ClearPlaceholders(false);
  }
}

void ZValueModeExpression::BindRate(const ZMultiParameter& multi) {
  const ZAudioPlugin* plugin = multi.GetPlugin();
  *variables_.GetBinding(kSR).pointer = plugin ? plugin->GetModulationRate() : 0.0;
}

ZString ZValueModeExpression::FormatNumber(double v, int32_t decimals, int32_t format) {
  switch (format) {
    case kPercents: return FormatPercent(v);
    case kVolume: return FormatGain(v);
    case kPanorama: return FormatPanorama(v);
    case kTime: return FormatTime(v);
    case kPhase: return FormatPhase(v);
    case kFrequency: return FormatFrequency(v);
    // The three note formats take a frequency, so zero and negative results are raised to 1 first.
    case kNote: return FormatFrequencyAsNote(std::max(v, 1.0));
    case kCents: return FormatFrequencyCents(std::max(v, 1.0));
    case kNoteAndCents: return FormatFrequencyAsNoteAndCents(std::max(v, 1.0));
    default: return ZString::Double(v, decimals);
  }
}

ZString ZValueModeExpression::Format(const ZMultiParameter& multi, double x) {
  if (CompareTextNoCase(multi.VMExpression, templateCache_) != 0) ParseTemplate(multi.VMExpression);
  if (placeholders_.empty()) return base_;
  BindRate(multi);
  *variables_.GetBinding(kX).pointer = x;
  ZString text(base_);
  for (const Placeholder& p : placeholders_) {
    const double v = p.expression->Evaluate(variables_);
    text.Insert(std::clamp(p.position, 0, text.Length()), FormatNumber(v, p.decimals, p.format));
  }
  return text;
}

double ZValueModeExpression::Parse(const ZMultiParameter& multi, const ZString& text) {
  if (CompareTextNoCase(multi.VMExpressionToValue, toValueCache_) != 0) {
    toValueCache_ = multi.VMExpressionToValue;
    // Dropped before compiling, so a failed compile leaves no expression rather than the previous
    // one.
    toValue_.reset();
    try {
      toValue_ = ZExpression::Compile(toValueCache_, variables_);
    } catch (const ZException&) {
      // An unreadable to-value text is ignored: typed text reads as a plain number.
    }
  }
  const double number = text.ToDouble();
  if (!toValue_) return number;
  BindRate(multi);
  *variables_.GetBinding(kX).pointer = number;
  return ZLimitUnit(toValue_->Evaluate(variables_));
}
