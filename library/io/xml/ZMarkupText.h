// ZMarkupText.h
//
// Plain text from the GUI's mark-up texts (help texts, preset names with "~" mark-up):
// line breaks become line feeds, tags go, and the XML entities and "&nbsp;" become
// their characters.
//
//   ZString s("A &amp; B<br/>next <i>line</i>");
//   MarkupToPlainText(s);                 // "A & B\nnext line"
//
// Any thread; allocates when the text changes.
#pragma once

#include "library/core/string/ZString.h"

// In place: "<br />", "<br/>" and "<br>" (that letter case) to line feeds; every tag
// "<...>" removed (from a "<" without a ">" after it the rest stays); stray ">" removed;
// "&amp;", "&lt;", "&gt;", "&apos;", "&quot;" and "&#10;" decoded (names without regard to
// case); "&nbsp;" to a blank.
void MarkupToPlainText(ZString& text);
// In place, for showing a name inside other mark-up: the three line breaks to line feeds,
// every "<...>" span removed, "&nbsp;" to a blank; other entities and a stray ">" stay.
void StripHtmlMarkup(ZString& text);
