/*
 * Keeps the choice as an index held by the base class and uses it to look up a list of contents.
 * Reads go through one bounds-checked lookup and text searches through one linear scan, so list
 * and option count must be replaced together.
 */
#include "plugin/modulation/ZMultiParameterChoiceValue.h"

#include "library/core/string/ZTextCompare.h"

ZMultiParameterChoiceValue::ZMultiParameterChoiceValue() { SetId(ZString("value")); }

void ZMultiParameterChoiceValue::Assign(std::vector<ZContentRef> entries, int32_t defaultIndex, int32_t selected) {
  entries_ = std::move(entries);
  SetOptionCount(int32_t(entries_.size()));
  SetDefault(defaultIndex);
  // Written straight to storage, so the index is limited only by the clamp that follows, once the
  // new count is set.
  GetStorage().Write(selected);
  Clamp();
}

ZContentRef ZMultiParameterChoiceValue::Entry(int32_t i) const {
  // Any other index, such as -1, yields a content with empty text.
  if (i >= 0 && size_t(i) < entries_.size()) return entries_[size_t(i)];
  ZContentRef empty;
  empty.FromText(ZString(), kContentFlags);
  return empty;
}

int32_t ZMultiParameterChoiceValue::FindEntry(const ZString& text) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    // With duplicate texts the lowest index wins, so text cannot select the later ones.
    if (CompareTextNoCase(entries_[i].GetText(), text) == 0) return int32_t(i);
  }
  return -1;
}

ZString ZMultiParameterChoiceValue::ToText() const { return entries_.empty() ? ZString() : Entry(Get()).GetText(); }

ZContentRef ZMultiParameterChoiceValue::GetDisplayContent() const { return Entry(Get()); }

bool ZMultiParameterChoiceValue::FromText(const ZString& text) {
  const int32_t index = FindEntry(text);
  // Unknown text leaves the selection untouched.
  if (index < 0) return false;
  return Set(index);
}

ZString ZMultiParameterChoiceValue::NormalizedToText(double n) const { return NormalizedToContent(n).GetText(); }

ZContentRef ZMultiParameterChoiceValue::NormalizedToContent(double n) const {
  // Without entries there is no index to derive, so -1 requests the empty content.
  if (entries_.empty()) return Entry(-1);
  return Entry(IndexFromNormalized(n));
}

double ZMultiParameterChoiceValue::TextToNormalized(const ZString& text) const {
  const int32_t index = FindEntry(text);
  return index < 0 ? 0.0 : NormalizedFromIndex(index);
}

ZContentRef ZMultiParameterChoiceValue::GetItemContent(int32_t i) const { return Entry(i); }
