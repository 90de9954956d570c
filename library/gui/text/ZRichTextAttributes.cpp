/*
 * Converts the text of single mark-up attributes into numbers and alignment codes for the
 * rich-text elements. The readers go through Text, and malformed input yields a default or the
 * part read so far instead of an error.
 */
#include "library/gui/text/ZRichTextAttributes.h"

#include "library/core/string/ZTextCompare.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

// The middle word is not compared: "Center", a misspelling and an empty value all give 1.
int32_t Word(const ZXMLAttribute& attribute, const char* first, const char* third) {
  const ZString text = ZRichTextAttributes::Text(attribute);
  if (CompareTextNoCase(text, ZString(first)) == 0) return 0;
  if (CompareTextNoCase(text, ZString(third)) == 0) return 2;
  return 1;
}

} // namespace

bool ZRichTextAttributes::Is(const ZXMLAttribute& attribute, const char* name) {
  return CompareTextNoCase(ZString(attribute.name.GetKey()), ZString(name)) == 0;
}

ZString ZRichTextAttributes::Text(const ZXMLAttribute& attribute) { return attribute.value.ToString(); }

int32_t ZRichTextAttributes::Int(const ZXMLAttribute& attribute) { return Int(Text(attribute)); }

int32_t ZRichTextAttributes::Int(const ZString& text) {
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text.At(0) == u'-';
  if (negative) ++i;
  int64_t v = 0;
  for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
    // Past 2^32 further digits are passed over without being added, so v cannot overflow however
    // long the number is. "99999999999" stops at 9999999999 and is then held to INT32_MAX; "-12px"
    // gives -12.
    if (v < int64_t(1) << 32) v = v * 10 + (text.At(i) - u'0');
  }
  if (negative) v = -v;
  return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

int16_t ZRichTextAttributes::Int16(const ZXMLAttribute& attribute) {
  const int32_t v = Int(attribute);
  return int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

// Each digit shifts the earlier ones up and the cast drops what leaves the byte, so the last two
// digits count: "123" gives 0x23, which is 35.
uint8_t ZRichTextAttributes::Hex8(const ZXMLAttribute& attribute) {
  const ZString text = Text(attribute);
  int32_t i = text.Length() > 0 && text.At(0) == u'-' ? 1 : 0;
  uint8_t v = 0;
  for (; i < text.Length(); ++i) {
    const char16_t c = text.At(i);
    int32_t digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else break;
    v = uint8_t(v * 16 + digit);
  }
  return v;
}

int32_t ZRichTextAttributes::Align(const ZXMLAttribute& attribute) { return Word(attribute, "Left", "Right"); }

int32_t ZRichTextAttributes::VAlign(const ZXMLAttribute& attribute) { return Word(attribute, "Top", "Bottom"); }
