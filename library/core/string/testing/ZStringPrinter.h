// Test helpers: print family strings in test failures as UTF-8, and make strings from UTF-8.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/string/ZShortString.h"
#include "library/core/string/ZTinyString.h"
#include "library/platform/ZPlatformText.h"

#include <ostream>
#include <string>

template <int N>
std::string Utf8Of(const ZStringT<N>& s) {
  std::u16string wide;
  for (int32_t i = 0; i < s.Length(); ++i) wide += s.At(i);
  return ZPlatformUtf16ToUtf8(wide);
}

// A string holding the UTF-8 text's units.
inline ZString ZStringOfUtf8(const std::string& utf8) {
  const std::u16string units = ZPlatformUtf8ToUtf16(utf8);
  return ZString(units.data(), int32_t(units.size()));
}

inline void PrintTo(const ZString& s, std::ostream* os) { *os << '"' << Utf8Of(s) << '"'; }
inline void PrintTo(const ZShortString& s, std::ostream* os) { *os << '"' << Utf8Of(s) << '"'; }
inline void PrintTo(const ZTinyString& s, std::ostream* os) { *os << '"' << Utf8Of(s) << '"'; }
