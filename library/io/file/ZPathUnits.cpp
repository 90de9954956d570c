#include "library/io/file/ZPathUnits.h"

std::u16string PathUnits(const ZString& path) {
  if (!path.IsAnsi()) return std::u16string(path.WideText(), size_t(path.Length()));
  std::u16string units(size_t(path.Length()), u'\0');
  for (int32_t i = 0; i < path.Length(); ++i) units[size_t(i)] = path.At(i);
  return units;
}

ZString PathFromUnits(std::u16string_view units) { return ZString(units.data(), int32_t(units.size())); }
