// ZHelpToHTML.h
//
// Help texts (the stml mark-up with its semantic tags) as HTML for the documentation
// export: each semantic tag becomes a span of the same class, the text sizes and headers
// become HTML headings, paragraphs become line breaks; and icon image tags are removed
// from a help text, a lower-case word after a removed icon getting "This" in front.
//
//   HelpMarkupToHTML(ZString("<name>Gain</name> sets the level.<p>"))
//     -> "<span class=\"name\">Gain</span> sets the level.<br />"
//   ZString t("<img icon=ok> closes"); RemoveIconImageTags(t);   // "This closes"
//
// Pure functions; any thread.
#pragma once

#include "library/core/string/ZString.h"

ZString HelpMarkupToHTML(ZString text);
// An icon tag without its closing ">" is removed to the end of the text (nothing after it
// can belong to the text), which also ends the removal.
void RemoveIconImageTags(ZString& text);
