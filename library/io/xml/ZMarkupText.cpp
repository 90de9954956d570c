#include "library/io/xml/ZMarkupText.h"

#include "library/io/xml/ZXMLEntityTable.h"

void MarkupToPlainText(ZString& text) {
  const ZString lineFeed("\n");
  text.Replace(ZString("<br />"), lineFeed, true);
  text.Replace(ZString("<br/>"), lineFeed, true);
  text.Replace(ZString("<br>"), lineFeed, true);

  const ZString open("<"), close(">");
  for (int32_t at = text.FindExact(open, 0); at >= 0; at = text.FindExact(open, at)) {
    const int32_t end = text.FindExact(close, at + 1);
    if (end < 0) break;
    text.Delete(at, end - at + 1);
  }
  text.Replace(close, ZString(), true);

  static const ZXMLEntityTable entities;
  text = entities.Decode(text);
  text.Replace(ZString("&nbsp;"), ZString(" "), true);
}
