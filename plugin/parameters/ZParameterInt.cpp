/*
 * Converts between host positions 0..1 and whole numbers in the value's range, and stores the
 * number as an int32 attribute. Setting a position rounds and limits it, writes only a number that
 * differs, and posts the change unless the quiet form is called. Store keeps to the parameter's
 * own default and range, while StoreValue and LoadValue work with a default given by the caller.
 */
#include "plugin/parameters/ZParameterInt.h"

#include "library/core/math/ZRandom.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLKeyedSave.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZValue.h"

#include <cmath>
#include <utility>

void ZParameterInt::Init(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help) {
  Register(owner, name, id, help);
  flags_ |= kImmediate;
  intOptions_ = uint8_t((intOptions_ & 0x80) | 0x20);
}

bool ZParameterInt::SetValueNormalized(double n) {
  if (!SetNormalizedQuiet(n)) return false;
  PostChange();
  return true;
}

bool ZParameterInt::SetNormalizedQuiet(double n) {
  const double min = value_.GetMin(), max = value_.GetMax();
  // rint takes a half to the even neighbour in the default rounding mode: over 1..8, position 0.5
  // gives 4.5 and so 4.
  double x = std::rint(min + (max - min) * n);
  if (x > max) x = max;
  // Written as a negation so that NaN also ends at the minimum; converting NaN to int32_t would be
  // undefined.
  if (!(x >= min)) x = min;
  const int32_t v = int32_t(x);
  if (v == value_.Get()) return false;
  value_.GetStorage().Write(v);
  return true;
}

double ZParameterInt::Position(int32_t x) const {
  const double min = value_.GetMin(), max = value_.GetMax();
  // A range of one number would divide 0 by 0 below.
  if (max == min) return 0.0;
  return ZLimitUnit((double(x) - min) / (max - min));
}

double ZParameterInt::GetAutomationValue() const { return Position(value_.Get()); }

double ZParameterInt::GetDefaultNormalized() const { return Position(value_.GetDefault()); }

void ZParameterInt::Randomize() {
  if (!(intOptions_ & kRandomizable)) return;
  // Counted in 64 bits, as the full int32 range has 2^32 numbers, too many for 32 bits.
  const int64_t span = int64_t(value_.GetMax()) - int64_t(value_.GetMin()) + 1;
  if (span <= 0) return;
  const uint32_t r = ZRandom::Next32();
  value_.GetStorage().Write(int32_t(int64_t(value_.GetMin()) + int64_t(r % uint64_t(span))));
}

void ZParameterInt::StoreValue(const ZXMLStoreContext& context, const ZHashedString& key, int32_t fallback) {
  ZXMLNode& node = *context.node;
  if (context.IsSaving()) {
    SaveUnlessDefault(node, key, value_.Get() == fallback, [&](ZVariant& v) { v.SetInt32(value_.Get()); });
    return;
  }
  LoadValue(node.HasAttribute(key) ? &node.GetCachedAttribute() : nullptr, fallback);
}

void ZParameterInt::LoadValue(const ZVariant* stored, int32_t fallback) {
  value_.GetStorage().Write(stored ? stored->GetInt32() : fallback);
}

void ZParameterInt::Store(const ZXMLStoreContext& context, bool full) {
  if (!TakesPartInStore(context)) return;
  if (context.IsSaving()) {
    // Leaving out a default is sound because loading starts from the default when the key is
    // missing.
    if (!full && value_.Get() == value_.GetDefault()) return;
    ZVariant number;
    number.SetInt32(value_.Get());
    context.node->SetAttribute(ZHashedString(GetStoreName(true, full)), std::move(number));
    return;
  }
  const ZHashedString key(GetStoreName((context.flags & ZXMLStoreContext::kOption) != 0, full));
  int32_t x = value_.GetDefault();
  if (context.node->HasAttribute(key)) x = context.node->GetCachedAttribute().GetInt32();
  if (x > value_.GetMax()) x = value_.GetMax();
  if (x < value_.GetMin()) x = value_.GetMin();
  value_.GetStorage().Change(x);
}
