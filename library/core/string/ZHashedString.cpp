#include "library/core/string/ZHashedString.h"

#include "library/core/string/ZTextCompare.h"

#include <cstring>

int32_t ZHashedString::Compare(const ZHashedString& a, const ZHashedString& b) {
  // The hashes order first, compared as unsigned numbers: their wrapped difference would
  // give no consistent order (a < b, b < c and c < a at once).
  if (a.hash != b.hash) return a.hash < b.hash ? -1 : 1;
  const ZShortString& x = a.key;
  const ZShortString& y = b.key;
  // Mostly a key meets the very text it was stored under: equal units are equal keys,
  // told without the folding kernel.
  if (x.Length() == y.Length() && x.IsAnsi() == y.IsAnsi()) {
    const bool same = x.IsAnsi() ? std::memcmp(x.AnsiText(), y.AnsiText(), size_t(x.Length())) == 0
                                 : std::memcmp(x.WideText(), y.WideText(), size_t(x.Length()) * sizeof(char16_t)) == 0;
    if (same) return 0;
  }
  if (x.IsAnsi()) {
    return y.IsAnsi() ? CompareNoCase88(x.AnsiText(), y.AnsiText(), INT32_MAX)
                      : CompareNoCase816(x.AnsiText(), y.WideText(), INT32_MAX);
  }
  return y.IsAnsi() ? CompareNoCase168(x.WideText(), y.AnsiText(), INT32_MAX)
                    : CompareNoCase1616(x.WideText(), y.WideText(), INT32_MAX);
}
