/*
 * Rewrites help mark-up by plain string search, with no parser and no state kept between calls.
 * One function runs a table of exact tag strings over its own copy of the text, so unknown or
 * unbalanced tags raise no error. The other edits the caller's string in place, cutting one icon
 * tag a pass until the search finds none.
 */
#include "library/gui/documentation/ZHelpToHTML.h"

namespace {

// In this order: each row works on the text the rows before it left.
const char* const kReplacements[][2] = {
    {"<name>", "<span class=\"name\">"},
    {"</name>", "</span>"},
    {"<shortcut>", "<span class=\"shortcut\">"},
    {"</shortcut>", "</span>"},
    {"<shortcutnop>", "<span class=\"shortcutnop\">"},
    {"</shortcutnop>", "</span>"},
    {"<control>", "<span class=\"control\">"},
    {"</control>", "</span>"},
    {"<value>", "<span class=\"value\">"},
    {"</value>", "</span>"},
    {"<range>", "<span class=\"range\">"},
    {"</range>", "</span>"},
    {"<reference>", "<span class=\"reference\">"},
    {"</reference>", "</span>"},
    {"<symbol>", "<span class=\"symbol\">"},
    {"</symbol>", "</span>"},
    {"<example>", "<span class=\"example\">"},
    {"</example>", "</span>"},
    {"<cred>", "<span class=\"cred\">"},
    {"</cred>", "</span>"},
    {"<cblue>", "<span class=\"cblue\">"},
    {"</cblue>", "</span>"},
    {"<cgreen>", "<span class=\"cgreen\">"},
    {"</cgreen>", "</span>"},
    {"<module>", "<span class=\"module\">"},
    {"</module>", "</span>"},
    {"<p>", "<br />"},
    {"</p>", ""},
    {"<l1>", "<h3>"},
    {"</l1>", "</h3>"},
    {"<l2>", "<h2>"},
    {"</l2>", "</h2>"},
    {"<l3>", "<h2>"},
    {"</l3>", "</h2>"},
    {"<header1>", "<h3>"},
    {"</header1>", "</h3>"},
    {"<header2>", "<h2>"},
    {"</header2>", "</h2>"},
};

} // namespace

// No replacement contains a tag that another row looks for. The p end tag becomes nothing, though,
// so its neighbours can join into a tag whose row has already run, and that tag then stays.
ZString HelpMarkupToHTML(ZString text) {
  for (const auto& row : kReplacements) text.Replace(ZString(row[0]), ZString(row[1]), true);
  return text;
}

void RemoveIconImageTags(ZString& text) {
  static const ZString kTag("<img icon");
  static const ZString kEnd(">");
  static const ZString kThis("This");
  for (;;) {
    const int32_t at = text.FindExact(kTag, 0);
    if (at < 0) return;
    const int32_t end = text.FindExact(kEnd, at);
    if (end < 0) {
      text.Delete(at, text.Length() - at);
      return;
    }
    text.Delete(at, end - at + 1);
    // Blanks are skipped only to find the next character; the insertion still happens at the cut,
    // so the blank ends up after "This". At the end of the text c stays 0, and a trailing icon
    // also becomes "This".
    int32_t next = at;
    while (next < text.Length() && text.At(next) <= 32) ++next;
    const char16_t c = next < text.Length() ? text.At(next) : 0;
    // Only ASCII capitals and digits count here, so an opening bracket or an accented capital gets
    // the word too.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) continue;
    text.Insert(at, kThis);
  }
}
