// ZTargetParameter.h
//
// One link from a controlling object (a multiparameter, a modulator, the parameter lock)
// to one parameter of the plug-in: the target's stored name and table index, how a
// controller value 0..1 is spread over the target's normalised range (Value, MaxValue,
// Range and the range mode), Invert, an optional shape curve and an optional expression,
// and one stored target value per bank for the Banks mode.
//
//   ZTargetParameter link(&plugin);
//   link.ParameterName = "Delay - Time";
//   link.ResolveTarget();                     // index from the name
//   link.Value.SetNormalizedQuiet(0.9);       // range mode 0 around 0.9 ...
//   link.Range.SetNormalizedQuiet(1.0);
//   link.RangeMode = 0;
//   link.Apply(1.0, link);                    // ... sets the target to 1.0
//
// A link belongs to its list (ZParameterList), whose lock guards it. Store and
// CompileExpression allocate and run on the loading, saving or editor thread; Map and
// Apply never allocate and only try the link's own lock (audio thread).
#pragma once

#include "library/core/string/ZString.h"
#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"
#include "library/platform/ZMutex.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/modulation/ZTargetValueParameter.h"
#include "plugin/parameters/ZParameterBase.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZValueStorage.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class ZLinkExpression;
class ZLockable;
class ZParameter;
class ZParameterBase;
struct ZXMLStoreContext;

// The process-wide stamp of what a list's worked-out mapping reads
// (ZParameterList::ApplyValue): it moves on after every changed setting of any link
// (ZLinkSetting), every change of a list's links and every changed range number of a
// link (Value, MaxValue and Range are watched numbers, so this is their stamp). A reader
// that sees the new stamp sees the write before it.
class ZLinkSettingStamp {
public:
  static uint64_t Get() { return ZWatchedNumbers::Stamp(); }
  static void Touch() { ZWatchedNumbers::Touch(); }
};

// A link setting: reads as its value; a write that changes it touches the stamp, so no
// mapping worked out before the write is used after it.
template <class T>
class ZLinkSetting {
public:
  ZLinkSetting(T value) : value_(value) {}
  ZLinkSetting(const ZLinkSetting&) = default;
  ZLinkSetting& operator=(const ZLinkSetting& other) { return *this = other.value_; }
  ZLinkSetting& operator=(T value) {
    if (value_ != value) {
      value_ = value;
      ZLinkSettingStamp::Touch();
    }
    return *this;
  }
  operator T() const { return value_; }
  const T* Pointer() const { return &value_; }

private:
  T value_;
};

class alignas(64) ZTargetParameter {
public:
  // Bank values of a link: one per bank (at most 128) and one more.
  static constexpr int32_t kBankValueCount = 129;
  // Range modes ("FullRange").
  enum : int32_t {
    kSymmetric = 0,       // around Value, narrowed to stay inside 0..1
    kSymmetricShifted,    // around Value, the centre moved so the full width fits
    kUpwards,             // from Value up by Range
    kDownwards,           // from Value down by Range
    kValueToMaxValue,     // from Value to MaxValue
  };

  // A link of `owner`'s table with the construction defaults: index 0, Value 0,
  // MaxValue 1, Range 1, range mode 4, enabled, a straight-line shape, expression "x".
  explicit ZTargetParameter(ZAudioPluginBase* owner);
  ~ZTargetParameter();
  ZTargetParameter(const ZTargetParameter&) = delete;
  ZTargetParameter& operator=(const ZTargetParameter&) = delete;

  // Saves or loads the link's own keys in the context's element (see the .cpp). Loading
  // resolves the target; an empty "ParameterName" disables the link and reads no more.
  void Store(const ZXMLStoreContext& context);
  // Store, then "ValueBackup" (left out at -1; missing loads -1).
  void StoreWithBackup(const ZXMLStoreContext& context);

  // An empty name: disabled, index 0, false. Otherwise the index of the name in the
  // owner's table (-1 when nothing matches), true. Takes the owner's table lock. A name
  // the table holds as it stands is not looked up again while it and the table's stamp
  // stay the same (a reload of the same links).
  bool ResolveTarget();
  // Compiles ParameterExpression unless the compiled text is the same (letter case
  // ignored). A text the evaluator refuses leaves the identity. Takes the link lock
  // unless `lockHeld`.
  void CompileExpression(bool lockHeld);
  // Enters (add) or removes multiparameter `owner` as a dependant of every multiparameter
  // the compiled expression reads (mpN) and of the multiparameter whose Value is the
  // target, so those updates reach the owner. Takes the table lock, then the link lock.
  void RegisterDependencies(int32_t owner, bool add);

  // Gives the link its owner and list lock (the lock of Value's text operations).
  void Bind(ZAudioPluginBase* owner, ZLockable* listLock);
  ZAudioPluginBase* GetOwner() const { return owner_; }
  // The parameter at the target index, or null outside the owner's table. Inline:
  // modulators look up every target of every block.
  ZParameterBase* GetTarget() const {
    // The table checks the index against its count.
    return owner_ ? owner_->ParameterTable().ParameterAt(TargetIndex) : nullptr;
  }

  // The target value for controller value v: shape, expression before or after the
  // range, the range of `source` (this link, or the list's first for UseFirstRange) with
  // this link's Invert, limited to 0..1. False, t untouched, when the expression's lock
  // was busy. No allocation.
  bool Map(double v, const ZTargetParameter& source, double& t);
  // The range step of Map: v (0..1, after shape and expression) spread over the range of
  // `source` by its range mode, negated by `invert`, limited to 0..1.
  // Inline: modulators run it for every target of every block.
  static double MapRange(double v, bool invert, const ZTargetParameter& source) {
    return MapRangeSpread(SpreadOf(v, invert), source);
  }
  // The same over plain numbers: Value c, MaxValue and Range r (MIDI controllers keep
  // their own).
  static double MapRangeValues(double v, bool invert, int32_t mode, double c, double maxValue, double r) {
    return MapSpread(SpreadOf(v, invert), mode, c, maxValue, r);
  }
  // The two forms of a controller value v the range modes read: d = 2v - 1, negated by
  // invert, and u = d / 2 + 1 / 2. A list's walk works them out once for all its links.
  struct Spread {
    double d, u;
  };
  static Spread SpreadOf(double v, bool invert) {
    double d = 2.0 * v - 1.0;
    if (invert) d = -d;
    return {d, d * 0.5 + 0.5};
  }
  // MapRange from the spread value.
  static double MapRangeSpread(Spread s, const ZTargetParameter& source) {
    return MapSpread(s, source.RangeMode, source.RangeNumber(0), source.RangeNumber(1), source.RangeNumber(2));
  }
  // Value (0), MaxValue (1) or Range (2): the number its storage is bound to, read as
  // the storage reads it.
  double RangeNumber(int32_t i) const {
    return std::atomic_ref<double>(const_cast<double&>(numbers_[i])).load(std::memory_order_relaxed);
  }
  // The range step as x = offset + slope * s, where s is the spread's d or u (or 0), so
  // that Unit(x) is MapSpread's result for every spread; `usesU` tells which.
  struct RangeLine {
    double offset, slope;
    bool usesU, constant;
  };
  static RangeLine RangeLineOf(int32_t mode, double c, double maxValue, double r) {
    switch (mode) {
      case kValueToMaxValue:
        return {c, maxValue - c, true, false};
      case kSymmetric:
        return {c, std::min(std::min(c, 1.0 - c), r * 0.5), false, false};
      case kSymmetricShifted: {
        const double h = r * 0.5;
        return {std::max(h, std::min(c, 1.0 - h)), h, false, false};
      }
      case kUpwards:
        return {c, std::min(r, 1.0 - c), true, false};
      case kDownwards:
        return {c, -std::min(r, c), true, false};
      default:
        return {c, 0.0, true, true};
    }
  }
  static double MapSpread(Spread s, int32_t mode, double c, double maxValue, double r) {
    // The construction default, tested before the others.
    if (mode == kValueToMaxValue) return Unit(c + (maxValue - c) * s.u);
    const RangeLine line = RangeLineOf(mode, c, maxValue, r);
    return Unit(line.constant ? c : line.offset + line.slope * (line.usesU ? s.u : s.d));
  }
  // Limited to 0..1; a value that is not a number becomes 0, so nothing undefined
  // reaches a target.
  static double Unit(double x) {
    if (!(x >= 0.0)) return 0.0;
    return x > 1.0 ? 1.0 : x;
  }
  // Map, then the target's quiet setter and, when that changed it, SetNormalized. A
  // disabled link or one without a valid target does nothing. False only when the
  // expression's lock was busy. Inline: the per-block walk over a list's links.
  bool Apply(double v, const ZTargetParameter& source) {
    if (!ParameterEnabled) return true;
    return MapAndSet(v, SpreadOf(Unit(v), Invert), source, GetTarget());
  }
  // Apply for a list's walk, under the list lock: the spread of Unit(v) plain and
  // inverted is worked out once for all links, and the target found for `stamp`
  // (the table's Stamp, read before the walk) is kept for the next walk while the index
  // and the stamp stay the same.
  bool ApplyInList(double v, Spread plain, Spread inverted, const ZTargetParameter& source, uint32_t stamp) {
    if (!ParameterEnabled) return true;
    return MapAndSet(v, Invert ? inverted : plain, source, TargetInList(stamp));
  }
  // GetTarget for a list's walk (the list lock held, `stamp` as for ApplyInList): kept
  // from the last walk while the index and the stamp stay the same.
  ZParameterBase* TargetInList(uint32_t stamp) {
    if (cachedIndex_ != TargetIndex || cachedStamp_ != stamp) {
      cachedTarget_ = GetTarget();
      cachedIndex_ = TargetIndex;
      cachedStamp_ = stamp;
    }
    return cachedTarget_;
  }

  // True when the shape is the construction line, unused and unedited: a load without a
  // "Shape" element then leaves it as it leaves a new link's.
  bool HasPlainShape() const { return !ShapeEnabled && Shape.ChangeStamp == lineStamp_; }
  // Prepares a load into this link (Store) so that it gives what a load into a new link
  // gives (owner, binding, shape and kept defaults stay): what a load may leave unread
  // goes back to the construction values, what every load writes is left to it. Caller
  // holds the list lock.
  void ResetForLoad();

  // The target when it is a ZParameter (the kind that has option bits), else null; kept
  // while the index and the table's stamp stay the same. Caller holds the list lock.
  const ZParameter* GetTargetParameter();

  // The compiled expression (null before the first compilation) and its lock, for the
  // list's filling of reference values.
  ZLinkExpression* GetExpression() const { return expression_.get(); }
  ZMutex& GetLock() { return lock_; }
  // True when an enabled, compiled expression other than "x" applies.
  bool HasActiveExpression() const;

private:
  // What a block's mapping reads comes first, in one cache line: a list's links are
  // large objects (their parameters), and the per-block walk over hundreds of them
  // otherwise touches several lines each. numbers_ holds the numbers of Value, MaxValue
  // and Range (their storage is bound here).
  ZAudioPluginBase* owner_;
  double numbers_[3] = {0.0, 1.0, 1.0};

public:
  // The settings the mapping reads (a write that changes one touches ZLinkSettingStamp).
  ZLinkSetting<int32_t> TargetIndex = 0;
  ZLinkSetting<int32_t> RangeMode = kValueToMaxValue;
  ZLinkSetting<bool> Invert = false;
  ZLinkSetting<bool> UseFirstRange = false;
  ZLinkSetting<bool> ParameterEnabled = true;
  ZLinkSetting<bool> ShapeEnabled = false;
  ZLinkSetting<bool> ParameterExpressionEnabled = false;
  ZLinkSetting<bool> ParameterExpressionPostProcess = false;
  // Banks mode only.
  bool Interpolate = true;

private:
  // ApplyInList's target, the index it was found for and the table's stamp then (0:
  // none yet). Written and read under the list lock only; in the first line as well.
  ZParameterBase* cachedTarget_ = nullptr;
  int32_t cachedIndex_ = 0;
  uint32_t cachedStamp_ = 0;

public:
  ZString ParameterName;
  ZString Name;
  ZTargetValueParameter Value;
  ZTargetValueParameter MaxValue;
  ZParameterPercent Range;
  ZPointArray Shape;
  ZPointArrayEvaluator Evaluator;
  double ValueBackup = -1.0;
  ZString ParameterExpression;
  double BankValues[kBankValueCount];

private:
  // The settings, texts and numbers Store reads for a target name, at their construction
  // values (for a load without a target name).
  void ResetTargetFields();
  // ResetForLoad ran and the Store of that load has not yet read a target name.
  bool resetPending_ = false;
  // `limited`: the spread of Unit(v) by this link's Invert.
  bool MapAndSet(double v, Spread limited, const ZTargetParameter& source, ZParameterBase* target) {
    if (!ShapeEnabled && !ParameterExpressionEnabled) {
      // Map without shape and expression: the range step alone (the usual case).
      SetTarget(target, MapRangeSpread(ParameterExpressionPostProcess ? SpreadOf(v, Invert) : limited, source));
      return true;
    }
    double t;
    if (!Map(v, source, t)) return false;
    SetTarget(target, t);
    return true;
  }
  static void SetTarget(ZParameterBase* target, double t) {
    if (target && target->SetNormalizedQuiet(t)) target->SetNormalized(t);
  }

  // ResolveTarget's last direct hit: the name, its index and the table's stamp then (0:
  // none). A load's reset leaves them, so a reload finds its targets without a lookup.
  ZString resolvedName_;
  int32_t resolvedIndex_ = 0;
  uint32_t resolvedStamp_ = 0;
  // GetTargetParameter's answer, the index and the table's stamp it was found for (0:
  // none).
  const ZParameter* targetParameter_ = nullptr;
  int32_t targetParameterIndex_ = 0;
  uint32_t targetParameterStamp_ = 0;

  std::unique_ptr<ZLinkExpression> expression_;
  ZMutex lock_;
  // The shape's change stamp after construction.
  int32_t lineStamp_ = 0;
};
