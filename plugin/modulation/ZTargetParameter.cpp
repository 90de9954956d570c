#include "plugin/modulation/ZTargetParameter.h"

#include "library/core/string/ZKey.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZLinkExpression.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/core/ZIndexedStore.h"
#include "plugin/parameters/ZParameter.h"
#include "plugin/parameters/ZParameterBase.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

namespace {

constexpr double kEqual = 1e-10;

// Texts a load compares and assigns per link, built once.
constinit const ZString kIdentity("x");
constinit const ZString kShapeElement("Shape");

bool IsIdentityText(const ZString& text) { return CompareTextNoCase(text, kIdentity) == 0; }

// The link's keys, which a load finds in one walk over its element (see ZIndexedStore).
namespace key {
enum : uint8_t {
  ParameterEnabled, ParameterName, Name, Value, MaxValue, Range, FullRange, Invert, UseFirstRange,
  ParameterExpressionEnabled, ParameterExpressionPostProcess, ParameterExpression, ShapeEnabled, Count
};
} // namespace key

constexpr ZHashedString kLinkKeyNames[] = {ZKey("ParameterEnabled"), ZKey("ParameterName"), ZKey("Name"),
                                           ZKey("Value"), ZKey("MaxValue"), ZKey("Range"), ZKey("FullRange"), ZKey("Invert"), ZKey("UseFirstRange"),
                                           ZKey("ParameterExpressionEnabled"),
                                           ZKey("ParameterExpressionPostProcess"), ZKey("ParameterExpression"),
                                           ZKey("ShapeEnabled")};

const ZStoreKeys<key::Count>& GetLinkKeys() {
  static const ZStoreKeys<key::Count> keys(kLinkKeyNames);
  return keys;
}

// Store for a link setting: loaded through a plain copy, so the load touches the stamp.
template <size_t N, class T>
void StoreSetting(const ZIndexedStore<N>& store, size_t at, ZLinkSetting<T>& setting, T fallback) {
  T value = setting;
  store.Store(at, value, fallback);
  if (store.Context().IsLoading()) setting = value;
}

// Moves a value's number into `slot` (same number, same changed flag) and binds it there,
// watched: a list's mapping is worked out from it and kept until the stamp moves.
void BindNumber(ZValue& value, double& slot) {
  value.GetStorage().MoveTo(&slot);
  value.GetStorage().Watch();
}

} // namespace

ZTargetParameter::ZTargetParameter(ZAudioPluginBase* owner)
    : owner_(owner), Value(ZString("Value"), 0.0), MaxValue(ZString("MaxValue"), 1.0), Range(0.0, 1.0),
      ParameterExpression("x") {
  BindNumber(Value.Value(), numbers_[0]);
  BindNumber(MaxValue.Value(), numbers_[1]);
  BindNumber(Range.Value(), numbers_[2]);
  Range.Register(nullptr, ZString("Range"), ZString("Range"), ZString());
  Range.Value().SetDefault(1.0);
  Range.Value().Set(1.0);
  Range.SyncProcessing();
  Shape.SetLine(0.0, 1.0);
  lineStamp_ = Shape.ChangeStamp;
  Evaluator.Build(Shape, false, true);
  std::fill(std::begin(BankValues), std::end(BankValues), 0.5);
  Value.Bind(owner, TargetIndex.Pointer(), nullptr);
  MaxValue.Bind(owner, TargetIndex.Pointer(), nullptr);
}

void ZTargetParameter::ResetForLoad() {
  // Every load sets the enabled flag and the target's name and index; the rest of what
  // Store reads it reads for a target name, and ResetTargetFields resets for a load
  // without one. None of it is written twice.
  ShapeEnabled = false;
  Interpolate = true;
  // The load writes the numbers, not where their ramps start.
  Value.SetPrevious(0.0);
  MaxValue.SetPrevious(1.0);
  Range.SetPrevious(1.0);
  ValueBackup = -1.0;
  // The rest of the fields: set by the load, or by Store when it finds no target name.
  resetPending_ = true;
  // Bank values are mostly at their construction values already: left unwritten then, a
  // reload does not dirty their cache lines. One pass without early exit (the compiler vectorises it); only 0.5 itself has 0.5's bits.
  constexpr uint64_t kHalf = std::bit_cast<uint64_t>(0.5);
  uint64_t differs = 0;
  for (const double v : BankValues) differs |= std::bit_cast<uint64_t>(v) ^ kHalf;
  if (differs != 0) std::fill(std::begin(BankValues), std::end(BankValues), 0.5);
  std::lock_guard<ZMutex> hold(lock_);
  expression_.reset();
}

void ZTargetParameter::ResetTargetFields() {
  RangeMode = kValueToMaxValue;
  Invert = false;
  UseFirstRange = false;
  ParameterExpressionEnabled = false;
  ParameterExpressionPostProcess = false;
  // Texts mostly hold these already: left unwritten then.
  if (!Name.IsEmpty()) Name = ZString();
  if (!(ParameterExpression == kIdentity)) ParameterExpression = kIdentity;
  Value.Value().Set(0.0);
  Value.SyncProcessing();
  MaxValue.Value().Set(1.0);
  MaxValue.SyncProcessing();
  Range.Value().Set(1.0);
  Range.SyncProcessing();
}

ZTargetParameter::~ZTargetParameter() = default;

void ZTargetParameter::Bind(ZAudioPluginBase* owner, ZLockable* listLock) {
  const bool moved = owner != owner_;
  if (moved) resolvedStamp_ = targetParameterStamp_ = 0;
  owner_ = owner;
  cachedStamp_ = 0;
  // Another owner has another table.
  if (moved) ZLinkSettingStamp::Touch();
  Value.Bind(owner, TargetIndex.Pointer(), listLock);
  MaxValue.Bind(owner, TargetIndex.Pointer(), nullptr);
}

bool ZTargetParameter::ResolveTarget() {
  if (ParameterName.IsEmpty()) {
    ParameterEnabled = false;
    TargetIndex = 0;
    return false;
  }
  if (!owner_) {
    TargetIndex = -1;
    return true;
  }
  // Read before the lookup, so a table changed meanwhile is looked up again next time.
  const uint32_t stamp = owner_->ParameterTable().Stamp();
  if (resolvedStamp_ == stamp && ParameterName == resolvedName_) {
    TargetIndex = resolvedIndex_;
    return true;
  }
  // A name found as it stands is FindParameterByName's first answer; only such a name is
  // kept, the others go through the renames and their warnings on every load.
  const int32_t direct = owner_->LookupParameterName(ParameterName);
  if (direct < 0) {
    TargetIndex = owner_->FindParameterByName(ParameterName);
    return true;
  }
  TargetIndex = direct;
  resolvedName_ = ParameterName;
  resolvedIndex_ = direct;
  resolvedStamp_ = stamp;
  return true;
}

const ZParameter* ZTargetParameter::GetTargetParameter() {
  const uint32_t stamp = owner_ ? owner_->ParameterTable().Stamp() : 0;
  if (stamp == 0 || targetParameterStamp_ != stamp || targetParameterIndex_ != TargetIndex) {
    targetParameter_ = dynamic_cast<const ZParameter*>(GetTarget());
    targetParameterIndex_ = TargetIndex;
    targetParameterStamp_ = stamp;
  }
  return targetParameter_;
}

void ZTargetParameter::CompileExpression(bool lockHeld) {
  std::unique_lock<ZMutex> hold(lock_, std::defer_lock);
  if (!lockHeld) hold.lock();
  if (!expression_) {
    expression_ = std::make_unique<ZLinkExpression>();
    expression_->Compile(ParameterExpression);
    return;
  }
  expression_->CompileIfChanged(ParameterExpression);
}

bool ZTargetParameter::HasActiveExpression() const {
  return ParameterExpressionEnabled && expression_ && !expression_->IsIdentity();
}

void ZTargetParameter::Store(const ZXMLStoreContext& c) {
  const ZIndexedStore<key::Count> k(c, GetLinkKeys());
  StoreSetting(k, key::ParameterEnabled, ParameterEnabled, true);
  k.Store(key::ParameterName, ParameterName, ZString());
  if (c.IsLoading() && !ResolveTarget()) {
    // Nothing more is read and the link keeps its other fields; a link prepared by
    // ResetForLoad gets a new link's, as a new link would keep them.
    if (resetPending_) ResetTargetFields();
    resetPending_ = false;
    return;
  }
  resetPending_ = false;
  if (c.IsLoading() || !Name.IsEmpty()) k.Store(key::Name, Name, ZString());
  k.StoreParameter(key::Value, Value, 0.5);
  k.StoreParameter(key::MaxValue, MaxValue, 1.0);
  k.StoreParameter(key::Range, Range, 1.0);
  StoreSetting(k, key::FullRange, RangeMode, 0);
  StoreSetting(k, key::Invert, Invert, false);
  StoreSetting(k, key::UseFirstRange, UseFirstRange, false);
  StoreSetting(k, key::ParameterExpressionEnabled, ParameterExpressionEnabled, false);
  StoreSetting(k, key::ParameterExpressionPostProcess, ParameterExpressionPostProcess, false);
  if (c.IsLoading() || !IsIdentityText(ParameterExpression)) {
    k.Store(key::ParameterExpression, ParameterExpression, kIdentity);
  }

  if (c.IsSaving()) {
    StoreSetting(k, key::ShapeEnabled, ShapeEnabled, false);
    if (ShapeEnabled) Shape.Store(c.ForChild(c.node->GetOrAddSubItem(kShapeElement)), false);
  } else if (ZXMLNode* child = c.node->FindSubItem(kShapeElement)) {
    StoreSetting(k, key::ShapeEnabled, ShapeEnabled, false);
    if (ShapeEnabled) {
      Shape.Store(c.ForChild(child), true);
      Evaluator.Build(Shape, false, true);
    }
  }
  if (c.IsLoading() && ParameterExpressionEnabled) CompileExpression(false);
}

void ZTargetParameter::StoreWithBackup(const ZXMLStoreContext& c) {
  Store(c);
  if (c.IsLoading() && ParameterName.IsEmpty()) return;
  if (c.IsSaving()) {
    if (std::fabs(1.0 + ValueBackup) < kEqual) {
      c.node->RemoveAttribute(ZKey("ValueBackup"));
      return;
    }
    c.Store(ZKey("ValueBackup"), ValueBackup, -1.0);
    return;
  }
  c.Store(ZKey("ValueBackup"), ValueBackup, -1.0);
}

bool ZTargetParameter::Map(double v, const ZTargetParameter& source, double& t) {
  if (ShapeEnabled) v = Evaluator.GetValue(v);
  const bool post = ParameterExpressionPostProcess;
  std::unique_lock<ZMutex> hold(lock_, std::defer_lock);
  if (ParameterExpressionEnabled) {
    // The editor may be compiling; the caller keeps its update pending instead of waiting.
    if (!hold.try_lock()) return false;
    if (!HasActiveExpression()) hold.unlock();
  }
  if (!post) {
    if (hold.owns_lock()) v = expression_->Evaluate(v);
    v = Unit(v);
  }

  double x = MapRange(v, Invert, source);
  if (post && hold.owns_lock()) x = Unit(expression_->Evaluate(x));
  t = x;
  return true;
}
