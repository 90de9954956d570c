#include "library/io/variant/ZVariantName.h"

#include "library/core/string/ZTextCompare.h"
#include "library/io/variant/ZVariant.h"

#include <cstring>

namespace {

bool SameUnits(const ZShortString& text, const char* name) {
  const int32_t n = text.Length();
  if (text.IsAnsi()) return std::strncmp(text.AnsiText(), name, size_t(n)) == 0 && name[n] == 0;
  const char16_t* t = text.WideText();
  int32_t k = 0;
  while (k < n && name[k] != 0 && char16_t(static_cast<unsigned char>(name[k])) == t[k]) ++k;
  return k == n && name[k] == 0;
}

} // namespace

int32_t FindNameNoCase(const ZVariant& value, const char* const* names, int32_t count) {
  // Settings written by the plug-in hold the names as they stand.
  if (value.GetType() == ZVariant::kText) {
    const ZShortString& text = value.GetText();
    // Mostly still the very literal it was saved from, found by its address.
    if (text.IsAnsi()) {
      for (int32_t i = 0; i < count; ++i)
        if (names[i] == text.AnsiText() && names[i][text.Length()] == 0) return i;
    }
    for (int32_t i = 0; i < count; ++i)
      if (SameUnits(text, names[i])) return i;
  }
  const ZString text = value.ToString();
  for (int32_t i = 0; i < count; ++i) {
    const ZString name(names[i]);
    // Folding maps unit to unit, so only texts of one length can match.
    if (name.Length() == text.Length() && CompareTextNoCase(text, name) == 0) return i;
  }
  return -1;
}
