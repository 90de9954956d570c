#include "library/core/string/ZString.h"

ZString ZString::Capitalize(ZString text) {
  text.TrimLeft();
  text.TrimRight();
  const int32_t length = text.Length();
  if (length == 0) return text;
  text.Reserve(length);
  char16_t* units = text.WritableText();
  if (units[0] >= u'a' && units[0] <= u'z') units[0] = char16_t(units[0] - 32);
  if (length == 1) return text;
  for (int32_t i = 1; i < length; ++i) {
    const char16_t c = units[i];
    if (c >= u'a' && c <= u'z') return text;  // written in small letters: left as it is
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) break;
  }
  for (int32_t i = 1; i < length; ++i) {
    if (units[i] >= u'A' && units[i] <= u'Z') units[i] = char16_t(units[i] + 32);
  }
  return text;
}
