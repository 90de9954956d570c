// The value texts of a multiparameter: its Value shown by value mode, and typed texts
// read back.
#include "plugin/modulation/ZMultiParameterText.h"

#include "library/core/string/ZTextCompare.h"
#include "library/core/string/ZValueTexts.h"
#include "library/modulation/ZPointArrayEvaluator.h"
#include "library/platform/ZMutex.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/modulation/ZValueModeExpression.h"
#include "plugin/parameters/ZParameterBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kTiny = 1e-10;

// Holds a re-entry guard for one call; `Entered` is false when it was already held.
class GuardHold {
public:
  explicit GuardHold(std::atomic<int32_t>& guard) : guard_(guard) {
    int32_t expected = 0;
    // The strong exchange cannot fail spuriously, so a refused entry means the guard really was
    // held. The holder may be another thread as well as an outer call on this one.
    entered_ = guard_.compare_exchange_strong(expected, 1, std::memory_order_acquire);
  }
  ~GuardHold() {
    // Only the call that took the guard may release it; a refused nested call would otherwise open
    // it while the outer one still runs.
    if (entered_) guard_.store(0, std::memory_order_release);
  }
  GuardHold(const GuardHold&) = delete;
  GuardHold& operator=(const GuardHold&) = delete;
  bool Entered() const { return entered_; }

private:
  std::atomic<int32_t>& guard_;
  bool entered_ = false;
};

bool IsAsciiAlphanumeric(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool IsNumberCharacter(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'; }

// A bank name that starts like a number.
bool StartsNumeric(const ZString& name) {
  if (name.IsEmpty()) return false;
  const char16_t c = name.At(0);
  return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+';
}

// The unit of a numeric bank name: everything from its first character outside the number.
ZString UnitOf(const ZString& name) {
  int32_t i = 0;
  while (i < name.Length() && IsNumberCharacter(name.At(i))) ++i;
  return name.Mid(i, name.Length() - i);
}

// Whole numbers from 1000 on, one decimal from 100, else two.
ZString InterpolatedNumber(double r) {
  const double magnitude = std::fabs(r);
  if (magnitude >= 1000.0) {
    // Converting a double beyond the int64_t range is undefined, so the value is first limited to
    // just inside it.
    constexpr double kLimit = 9.0e18;
    return ZString::Int(int64_t(std::nearbyint(std::clamp(r, -kLimit, kLimit))));
  }
  return ZString::Double(r, magnitude >= 100.0 ? 1 : 2);
}

ZString RoundedInt(double v) { return ZString::Int(int64_t(std::nearbyint(v))); }

// The lower bound of a bisection on 0..1 (or low..high) where f meets target; f may rise
// or fall. `m` is f(low) on entry.
template <class F>
double Bisect(double target, double low, double high, double m, double valueTolerance, double positionTolerance,
              F&& f) {
  // The body runs once before any tolerance is tested, so callers first check whether low already
  // meets the target. Starting from 0..1 with a position tolerance of 1e-10, it ends after at most
  // 34 halvings.
  do {
    const double mid = (low + high) * 0.5;
    const double w = f(mid);
    // Here m and w are the values at low and mid. When the target lies on the same side of both,
    // the crossing is in the upper half and low moves up. For f(x) = x and target 0.3, mid 0.5
    // lowers high, then mid 0.25 raises low.
    if ((target <= m) == (target < w)) {
      low = mid;
      m = w;
    } else {
      high = mid;
    }
  } while (std::fabs(m - target) > valueTolerance && low < high - positionTolerance);
  return low;
}

} // namespace

int32_t LongestWordPrefixMatch(const ZString& source, int32_t start, const ZString& text, int32_t length) {
  if (length < 1 || start < 0) return 0;
  length = std::min(length, source.Length() - start);
  int32_t best = 0;
  for (int32_t at = 0; at < text.Length() && best < length; ++at) {
    int32_t j = 0;
    while (j < length && at + j < text.Length() && FoldAscii(source.At(start + j)) == FoldAscii(text.At(at + j))) ++j;
    best = std::max(best, j);
  }
  return best;
}

int32_t BankNameMatchScore(const ZString& name, const ZString& text) {
  auto occurrences = [](const ZString& in, const ZString& pattern) {
    if (pattern.IsEmpty()) return int64_t(0);
    int64_t total = 0;
    for (int32_t at = in.FindExact(pattern, 0); at >= 0; at = in.FindExact(pattern, at + 1)) {
      total += pattern.Length();
    }
    return total;
  };
  const int64_t total = occurrences(name, text) + occurrences(text, name);
  if (total > 0) {
    // Equal strings count in both directions: "Bright" with itself gives 12 * 1000 - 12.
    // Subtracting the lengths favours the shorter of two names that contain the text: for
    // "Bright", the name "Bright 1" scores 5986 and "Very Bright" 5983.
    const int64_t score = total * 1000 - name.Length() - text.Length();
    return int32_t(std::min<int64_t>(score, std::numeric_limits<int32_t>::max()));
  }
  int32_t score = 0;
  for (int32_t i = 0; i < name.Length();) {
    if (!IsAsciiAlphanumeric(name.At(i))) {
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < name.Length() && IsAsciiAlphanumeric(name.At(end))) ++end;
    score += LongestWordPrefixMatch(name, i, text, end - i);
    i = end;
  }
  return score;
}

double ShapeValueAt(const ZPointArrayEvaluator& curve, double x) {
  if (curve.SegmentCount() == 0) return 0.0;
  return curve.Segment(curve.FindSegmentFromStart(x)).GetValue(x);
}

double InvertCurve(double target, double low, double high, const ZPointArrayEvaluator& curve,
                   double valueTolerance, double positionTolerance) {
  const double m = ShapeValueAt(curve, low);
  if (std::fabs(m - target) <= valueTolerance || low >= high - positionTolerance) return low;
  return Bisect(target, low, high, m, valueTolerance, positionTolerance,
                [&](double x) { return ShapeValueAt(curve, x); });
}

// ---- ZMultiParameter ---------------------------------------------------------------------

double ZMultiParameter::GetFirstLinkValue(double x) const {
  // In bank mode x passes unchanged, so GetValueText uses BankValueAt there instead. Otherwise the
  // shape is applied before the range and inversion, and GetValueFromText bisects over this same
  // function to undo both.
  if (Mode.load(std::memory_order_relaxed) == kBanks || links_.empty()) return x;
  const ZTargetParameter& link = *links_.front();
  if (link.ShapeEnabled) x = ShapeValueAt(link.Evaluator, x);
  return ZTargetParameter::MapRange(x, link.Invert, link);
}

ZString ZMultiParameter::GetValueText(double x) const {
  // "Off" is decided on the raw x, before steps are applied and before the guard is taken, so a
  // nested call gets it too.
  if ((MinIsOff && x <= kTiny) || (MaxIsOff && x + kTiny >= 1.0) ||
      (OriginIsOff && std::fabs(Value.Value().ValueToNormalized(Value.Value().GetOrigin()) - x) < kTiny)) {
    return ZString("Off");
  }
  GuardHold guard(textGuard_);
  // A call made while another is in progress, nested or on another thread, gets the plain
  // percentage, which ends any recursion through a target or an expression.
  if (!guard.Entered()) return FormatPercent(x);

  const int32_t steps = StepCount.Value().Get();
  // Snaps to the nearest step: with 5 steps, x = 0.3 gives 4 * 0.3 = 1.2, rounded to 1, then 1 / 4
  // = 0.25. A single step would divide by zero.
  if (steps >= 2) x = std::nearbyint((steps - 1) * x) / (steps - 1);
  const bool banks = Mode.load(std::memory_order_relaxed) == kBanks;
  int32_t mode = ValueMode;
  // This relies on the bank modes lying next to each other in the enum. Outside bank mode they
  // show percentages, and GetValueFromText reads them as such.
  if (!banks && mode >= kValueByBankName && mode <= kValueByBankNumberAndName) mode = kValuePercents;

  // Bank position: bank k at p = k; the cyclic end p = n is bank 0 again.
  const int32_t n = std::clamp(BankCount, 1, kMaxBanks);
  // With 4 banks, x = 0.5 is position 1.5, or 2 when cyclic, because the way back from the last
  // bank to the first takes a share of the range.
  const double p = ZLimitUnit(x) * (CyclicMode ? n : n - 1);
  auto bankName = [&](int64_t k) -> ZString {
    k %= n;
    return size_t(k) < BankNames.size() ? BankNames[size_t(k)] : ZString();
  };
  // Near the cyclic end the nearest bank is the first again: 4 banks and x = 0.9 give p = 3.6,
  // rounded to 4, which bankName wraps to 0.
  auto nearestName = [&] { return bankName(int64_t(std::max(0.0, std::nearbyint(p)))); };
  if ((mode == kValueByBankNameInterpolated || mode == kValueByBankNameInterpolatedLog) && GUIAllowSteppedContinous &&
      steps < 2) {
    mode = kValueByBankName;
  }

  switch (mode) {
    case kValuePercentsSigned: return FormatPercentSigned(2.0 * x - 1.0);
    case kValueByFirstParameter: {
      if (links_.empty()) return FormatPercent(x);
      const ZTargetParameter& link = *links_.front();
      const double y = banks ? BankValueAt(link, x) : GetFirstLinkValue(x);
      const ZParameterBase* target = link.GetTarget();
      return target ? target->NormalizedToText(y) : ZString();
    }
    case kValueByBankName: return nearestName();
    case kValueByBankNamesWithPercents: {
      int64_t lower = int64_t(p);
      double fraction = p - double(lower);
      // Shares too small to matter collapse to a single name. With Dark, Mid, Bright and Glass,
      // not cyclic, x = 0.4 gives p = 1.2 and the text "80% Mid, 20% Bright".
      if (fraction > 0.999) {
        ++lower;
        fraction = 0.0;
      }
      ZString a = bankName(lower);
      if (fraction < 0.001) return a;
      ZString text = RoundedInt(100.0 - 100.0 * fraction);
      text.Append("% ");
      text.Append(a);
      text.Append(", ");
      text.Append(RoundedInt(100.0 * fraction));
      text.Append("% ");
      text.Append(bankName(lower + 1));
      return text;
    }
    case kValueByBankNameInterpolated:
    case kValueByBankNameInterpolatedLog: {
      // At the cyclic end p equals n; holding lower at n - 1 makes the fraction 1, so the result
      // is fully the first bank's number.
      const int64_t lower = std::clamp<int64_t>(int64_t(p), 0, n - 1);
      const ZString a = bankName(lower), b = bankName(lower + 1);
      if (!StartsNumeric(a) || !StartsNumeric(b)) return nearestName();
      const double fraction = p - double(lower);
      const double va = a.ToDouble(), vb = b.ToDouble();
      double r;
      if (mode == kValueByBankNameInterpolated) {
        // For "-12 dB", "+0 dB" and "+12 dB", not cyclic, x = 0.75 gives p = 1.5 and r = 0 + 12 *
        // 0.5 = 6.
        r = va + (vb - va) * fraction;
      } else {
        const double base = std::max(va, kTiny);
        // Halfway from 100 to 1000 this gives 100 * 10^0.5, about 316.2: equal moves multiply by
        // equal factors. The floor on both numbers keeps the ratio positive for names that read as
        // zero or less.
        r = base * std::pow(std::max(vb, kTiny) / base, fraction);
      }
      ZString text = InterpolatedNumber(r);
      // A plus on either name asks for signed numbers; zero and negative results get none. Reading
      // the first characters needs no length check, as StartsNumeric has rejected empty names.
      if (r > 1e-4 && (a.At(0) == u'+' || b.At(0) == u'+')) {
        ZString signed_("+");
        signed_.Append(text);
        text = signed_;
      }
      text.Append(UnitOf(a));
      return text;
    }
    case kValueByBankNumber: return ZString::Double(p + 1.0, 2);
    case kValueByBankNumberAndName: {
      ZString text = ZString::Double(p + 1.0, 2);
      text.Append(" ");
      text.Append(nearestName());
      return text;
    }
    case kValueExpression: {
      // Format and Parse share one expression object, created on first use; the lock covers both
      // its creation and the whole call.
      std::lock_guard<ZMutex> hold(valueModeExpressionLock_);
      if (!valueModeExpression_) valueModeExpression_ = std::make_unique<ZValueModeExpression>();
      return valueModeExpression_->Format(*this, x);
    }
    default: return FormatPercent(x);
  }
}

double ZMultiParameter::GetValueFromText(const ZString& text) const {
  GuardHold guard(parseGuard_);
  if (!guard.Entered()) return 0.0;

  // The "Off" GetValueText shows at an end or at the origin reads back as that value, in
  // the same order; through the value modes it would read as another value.
  ZString trimmed = text;
  trimmed.TrimLeft();
  trimmed.TrimRight();
  if ((MinIsOff || MaxIsOff || OriginIsOff) && CompareTextNoCase(trimmed, ZString("Off")) == 0) {
    if (MinIsOff) return 0.0;
    if (MaxIsOff) return 1.0;
    return Value.Value().ValueToNormalized(Value.Value().GetOrigin());
  }

  const int32_t n = std::clamp(BankCount, 1, kMaxBanks);
  // A single non-cyclic bank spans no range: its texts read as 0.
  const double b = CyclicMode ? n : n - 1;
  auto position = [&](double bankPosition) { return b > 0.0 ? bankPosition / b : 0.0; };
  auto targetPosition = [&](const ZTargetParameter& link) {
    const ZParameterBase* target = link.GetTarget();
    return target ? target->TextToNormalized(text) : 0.0;
  };

  if (Mode.load(std::memory_order_relaxed) == kBanks) {
    switch (ValueMode) {
      case kValueByFirstParameter: {
        if (links_.empty()) break;
        const ZTargetParameter& link = *links_.front();
        double y = targetPosition(link);
        if (link.ShapeEnabled) y = InvertCurve(y, 0.0, 1.0, link.Evaluator, kTiny, kTiny);
        for (int32_t k = 0; k + 1 < n; ++k) {
          const double v0 = link.BankValues[k], v1 = link.BankValues[k + 1];
          if (!(std::min(v0, v1) <= y + kTiny && y <= std::max(v0, v1) + kTiny)) continue;
          // The first neighbouring pair that encloses y wins. With bank values 0, 0.25, 0.5 and 1
          // and y = 0.75, the pair at k = 2 gives the fraction 0.5 and, when not cyclic, 2.5 / 3 =
          // 0.833. A pair of nearly equal values takes the lower bank instead of dividing by
          // almost zero.
          const double fraction = std::fabs(v1 - v0) >= kTiny ? (y - v0) / (v1 - v0) : 0.0;
          return ZLimitUnit(position(k + fraction));
        }
        // With no enclosing pair the second switch takes over. GetFirstLinkValue is the identity
        // in bank mode, so the result there is the target's own normalized position.
        break;
      }
      case kValueByBankName: {
        int32_t best = 0, bestScore = std::numeric_limits<int32_t>::min();
        for (int32_t k = 0; k < n && size_t(k) < BankNames.size(); ++k) {
          const int32_t score = BankNameMatchScore(BankNames[size_t(k)], text);
          // The strict comparison keeps the earliest of equally scored banks, so a text that
          // matches no name at all selects bank 0.
          if (score > bestScore) {
            bestScore = score;
            best = k;
          }
        }
        return position(best);
      }
      case kValueByBankNamesWithPercents:
      case kValueByBankNumber:
      // Typed bank numbers start at 1: "2.5" with 4 banks, not cyclic, is bank position 1.5 and
      // returns 1.5 / 3 = 0.5.
      case kValueByBankNumberAndName: return ZLimitUnit(position(text.ToDouble() - 1.0));
      case kValueByBankNameInterpolated:
      case kValueByBankNameInterpolatedLog: {
        const double v = text.ToDouble();
        for (int32_t k = 0; k + 1 < n && size_t(k + 1) < BankNames.size(); ++k) {
          const double a = BankNames[size_t(k)].ToDouble(), c = BankNames[size_t(k + 1)].ToDouble();
          // Two banks reading the same number give the fraction 0.
          double t = 0.0;
          // This undoes the interpolation in GetValueText: a typed 6 on banks -12, 0 and 12 gives
          // t = 1.5 for the first pair, which is rejected, then 0.5 for the second, so the result
          // is 1.5 / 2 = 0.75.
          if (ValueMode == kValueByBankNameInterpolated) {
            if (std::fabs(c - a) >= 1e-8) t = (v - a) / (c - a);
          } else {
            const double base = std::max(a, kTiny);
            const double span = std::log(std::max(c, kTiny) / base);
            if (span != 0.0) t = std::log(std::max(v, kTiny) / base) / span;
          }
          if (t + kTiny >= 0.0 && t <= 1.0000000001) return ZLimitUnit(position(t + k));
        }
        break;
      }
      default: break;
    }
  }

  switch (ValueMode) {
    case kValueExpression: {
      std::lock_guard<ZMutex> hold(valueModeExpressionLock_);
      if (!valueModeExpression_) valueModeExpression_ = std::make_unique<ZValueModeExpression>();
      return valueModeExpression_->Parse(*this, text);
    }
    case kValueByFirstParameter: {
      if (links_.empty()) break;
      const double y = targetPosition(*links_.front());
      const double m = GetFirstLinkValue(0.0);
      if (std::fabs(m - y) <= kTiny) return 0.0;
      return Bisect(y, 0.0, 1.0, m, kTiny, kTiny, [&](double x) { return GetFirstLinkValue(x); });
    }
    // Inverse of the signed percentage 2x - 1: "-100" gives 0 and "50" gives 0.75.
    case kValuePercentsSigned: return text.ToDouble() * 0.005 + 0.5;
    default: break;
  }
  // The result is not limited to 0..1: "250" returns 2.5.
  return text.ToDouble() * 0.01;
}
