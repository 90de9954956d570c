/*
 * Turns a size's text into a kind and a number, and later into pixels; only plain pixel values go
 * through the drawer's ScaleX and ScaleY.
 */
#include "library/gui/text/ZRichTextSize.h"

#include "library/gui/ZNameTable50.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/styles/ZStyle.h"

ZRichTextSize ZRichTextSize::Parse(const ZString& text) {
  ZRichTextSize size;
  if (text.IsEmpty()) return size;
  if (text.At(0) >= u'0' && text.At(0) <= u'9') {
    int64_t v = 0;
    for (int32_t i = 0; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
      v = v * 10 + (text.At(i) - u'0');
      // Held at every digit, so v x 10 cannot overflow 64 bits however long the text is.
      if (v > INT32_MAX) v = INT32_MAX;
    }
    size.Value = int32_t(v);
    size.Kind = text.Find(ZString("%")) >= 0 ? kPercent : kPixels;
    return size;
  }
  const int32_t index = ZNameTable50::Find(text);
  size.Kind = kMetric;
  size.Metric = index < 0 ? 0 : index;
  return size;
}

int32_t ZRichTextSize::Resolve(ZDrawer* drawer, int32_t extent, bool vertical) const {
  if (Kind == kMetric) return drawer ? drawer->GetStdMetric(Metric) : 0;
  if (Kind == kPercent) {
    // Widened before the multiplication: INT32_MAX percent of 300 passes the int32 range and is
    // held at INT32_MAX.
    const int64_t v = int64_t(Value) * extent / 100;
    return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
  }
  if (!drawer) return Value;
  return vertical ? drawer->ScaleY(Value) : drawer->ScaleX(Value);
}
