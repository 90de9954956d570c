/*
 * Translates between an option index, its text in a borrowed table and a 0..1 position. Text,
 * position and step input are turned into an index and passed to Set, which writes it and lets
 * Clamp pull it into the table. Options must be in place before an index is chosen, since Clamp
 * turns every index into 0 while count_ is 0.
 */
#include "plugin/parameters/ZEnumValue.h"

#include "library/core/string/ZTextCompare.h"
#include "plugin/parameters/ZIntValue.h"

#include <algorithm>
#include <cmath>

const ZValueTypeTag ZEnumValue::kTypeTag{"enum"};

ZEnumValue::ZEnumValue(const ZIntValueStorage& storage) : storage_(storage) {}

void ZEnumValue::SetOptions(const char* const* options, int32_t count) {
  // An index already held stays as it is until the next Clamp, even if the new table is shorter.
  options_ = options;
  count_ = options && count > 0 ? count : 0;
}

ZString ZEnumValue::GetOption(int32_t i) const {
  if (!options_ || i < 0 || i >= count_) return ZString();
  return ZString(options_[i]);
}

int32_t ZEnumValue::FindOption(const ZString& text) const {
  if (!options_) return -1;
  for (int32_t i = 0; i < count_; ++i) {
    // The first match wins, so a later option differing only in case cannot be reached by text.
    if (CompareTextNoCase(ZString(options_[i]), text) == 0) return i;
  }
  return -1;
}

int32_t ZEnumValue::IndexFromNormalized(double n) const {
  // With 3 options, 0.5 gives rint(1.0) = 1. With 4, position 1.0 gives rint(3.5) = 4, which the
  // last line limits to 3. The comparison there is made in double, so a huge position is never
  // cast.
  const double index = std::rint(double(count_) * n - 0.5);
  if (!(index > 0.0)) return 0;  // NaN too
  return index < double(count_ - 1) ? int32_t(index) : count_ > 0 ? count_ - 1 : 0;
}

double ZEnumValue::NormalizedFromIndex(int32_t index) const {
  if (count_ < 2) return 0.0;
  if (index < 0) index = 0;
  if (index > count_ - 1) index = count_ - 1;
  return double(index) / double(count_ - 1);
}

void ZEnumValue::SetText(const ZString& text) {
  FromText(text);
  // Unmatched text leaves the index alone, but one left over from a longer table is still brought
  // into range.
  Clamp();
}

bool ZEnumValue::ResetToDefault() {
  const bool differed = storage_.Change(defaultIndex_);
  // SetDefault does not check the index against the table, so the default may need limiting.
  Clamp();
  return differed;
}

void ZEnumValue::LoadAttributes(ZXMLNode& node) { ZValueBase::LoadAttributes(node); }

bool ZEnumValue::FromText(const ZString& text) {
  const int32_t index = FindOption(text);
  if (index < 0) return false;
  return Set(index);
}

bool ZEnumValue::Set(int32_t index) {
  const int32_t before = Get();
  storage_.Write(index);
  Clamp();
  return Get() != before;
}

void ZEnumValue::Clamp() {
  const int32_t index = Get();
  int32_t limited = index;
  if (count_ == 0 || index < 0) limited = 0;
  else if (index >= count_) limited = count_ - 1;
  if (limited != index) storage_.Write(limited);
}

bool ZEnumValue::Increment(int32_t count, int32_t) {
  // Every step marks the value changed, also one of no options.
  storage_.SetChanged();
  if (count == 0) return false;
  // The sum is formed in 64 bits and saturated, so a large count ends at the first or last option
  // instead of wrapping round.
  return Set(int32_t(std::clamp<int64_t>(int64_t(Get()) + count, INT32_MIN, INT32_MAX)));
}

bool ZEnumValue::IncrementSteps(int32_t count) { return Increment(int32_t(ZIntValue::DampedSteps(count)), 0); }

bool ZEnumValue::SetNormalized(double n) { return Set(IndexFromNormalized(n)); }

double ZEnumValue::TextToNormalized(const ZString& text) const {
  const int32_t index = FindOption(text);
  // Unmatched text gives the same position as the first option.
  return index < 0 ? 0.0 : NormalizedFromIndex(index);
}

ZContentRef ZEnumValue::GetItemContent(int32_t i) const {
  ZContentRef content;
  content.FromText(GetOption(i), kContentFlags);
  return content;
}

bool ZEnumValue::SetItem(int32_t i) { return Set(i); }
