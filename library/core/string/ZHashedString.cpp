#include "library/core/string/ZHashedString.h"

#include "library/core/string/ZTextCompare.h"

int32_t ZHashedString::Compare(const ZHashedString& a, const ZHashedString& b) {
  // The hashes order first, compared as unsigned numbers: their wrapped difference would
  // give no consistent order (a < b, b < c and c < a at once).
  if (a.hash != b.hash) return a.hash < b.hash ? -1 : 1;
  const ZShortString& x = a.key;
  const ZShortString& y = b.key;
  if (x.IsAnsi()) {
    return y.IsAnsi() ? CompareNoCase88(x.AnsiText(), y.AnsiText(), INT32_MAX)
                      : CompareNoCase816(x.AnsiText(), y.WideText(), INT32_MAX);
  }
  return y.IsAnsi() ? CompareNoCase168(x.WideText(), y.AnsiText(), INT32_MAX)
                    : CompareNoCase1616(x.WideText(), y.WideText(), INT32_MAX);
}
