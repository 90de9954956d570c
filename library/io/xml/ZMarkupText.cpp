/*
 * Both functions share the tag removal, and their order matters: tags go before entities are
 * decoded, so "&lt;b&gt;" ends as the visible text "<b>" instead of being removed as a tag.
 */
#include "library/io/xml/ZMarkupText.h"

#include "library/io/xml/ZXMLEntityTable.h"

namespace {

// Line breaks to line feeds, then every "<...>" span removed.
void RemoveTags(ZString& text) {
  const ZString lineFeed("\n");
  text.Replace(ZString("<br />"), lineFeed, true);
  text.Replace(ZString("<br/>"), lineFeed, true);
  text.Replace(ZString("<br>"), lineFeed, true);

  const ZString open("<"), close(">");
  // The search resumes at the same index because the deletion moved the following text there.
  for (int32_t at = text.FindExact(open, 0); at >= 0; at = text.FindExact(open, at)) {
    const int32_t end = text.FindExact(close, at + 1);
    if (end < 0) break;
    text.Delete(at, end - at + 1);
  }
}

} // namespace

void StripHtmlMarkup(ZString& text) {
  RemoveTags(text);
  text.Replace(ZString("&nbsp;"), ZString(" "), true);
}

void MarkupToPlainText(ZString& text) {
  RemoveTags(text);
  // Done before decoding, so a ">" that comes from "&gt;" stays.
  text.Replace(ZString(">"), ZString(), true);

  static const ZXMLEntityTable entities;
  text = entities.Decode(text);
  // Done after decoding, so "&amp;nbsp;", by then "&nbsp;", becomes a blank too.
  text.Replace(ZString("&nbsp;"), ZString(" "), true);
}
