/*
 * Checks both help text conversions with tables of input and expected output, compared as UTF-8
 * strings. Two small helpers hide the string conversions, and the second also turns the in-place
 * edit into a returned value. Each test walks its table with EXPECT, so one wrong row does not
 * stop the rows after it, and the failing input is printed.
 */
#include "library/gui/documentation/ZHelpToHTML.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Html(const std::string& help) { return Utf8Of(HelpMarkupToHTML(ZStringOfUtf8(help))); }

// The removal works on a local copy, so the table's text can still be printed when a row fails.
std::string WithoutIcons(const std::string& help) {
  ZString text = ZStringOfUtf8(help);
  RemoveIconImageTags(text);
  return Utf8Of(text);
}

TEST(ZHelpToHTML, SemanticTagsBecomeSpansAndSizesBecomeHeadings) {
  // The shortcutnop row guards against a match on the shared beginning of the shortcut tag: the
  // closing bracket is part of the searched string, so neither tag matches inside the other.
  const struct {
    const char* help;
    const char* html;
  } cases[] = {
      {"<name>Gain</name> sets the level.", "<span class=\"name\">Gain</span> sets the level."},
      {"<shortcutnop>F1</shortcutnop>", "<span class=\"shortcutnop\">F1</span>"},
      {"<shortcut>Ctrl</shortcut>", "<span class=\"shortcut\">Ctrl</span>"},
      {"<control>Click</control><value>1</value><range>0-1</range>",
       "<span class=\"control\">Click</span><span class=\"value\">1</span><span class=\"range\">0-1</span>"},
      {"<reference>A</reference><symbol>B</symbol><example>C</example><module>D</module>",
       "<span class=\"reference\">A</span><span class=\"symbol\">B</span><span class=\"example\">C</span>"
       "<span class=\"module\">D</span>"},
      {"<cred>r</cred><cgreen>g</cgreen><cblue>b</cblue>",
       "<span class=\"cred\">r</span><span class=\"cgreen\">g</span><span class=\"cblue\">b</span>"},
      // Rows work alone: an unbalanced closing tag still closes a span.
      {"odd </cred> end", "odd </span> end"},
      {"a<p>b</p>c", "a<br />bc"},
      {"<l1>x</l1><l2>y</l2><l3>z</l3>", "<h3>x</h3><h2>y</h2><h2>z</h2>"},
      {"<header1>x</header1><header2>y</header2>", "<h3>x</h3><h2>y</h2>"},
      // Exact, case-sensitive tag names; anything else passes through.
      {"<Name>x</Name> <name >y", "<Name>x</Name> <name >y"},
      {"<p singleline=1>&<b>bold</b>", "<p singleline=1>&<b>bold</b>"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Html(c.help), c.html) << c.help;
}

TEST(ZHelpToHTML, IconTagsGoAndALowerCaseWordAfterOneGetsThis) {
  // In the last row the first pass cuts the closed tag and puts "This" before the blank and y; the
  // second pass finds no closing bracket and deletes the rest, leaving "x This y ". The double
  // icon row gives "ThisThis" because the first cut sees the second tag's bracket as its next
  // character.
  const struct {
    const char* help;
    const char* text;
  } cases[] = {
      {"<img icon=a> is", "This is"},
      {"<img icon=a> Save", " Save"},
      {"<img icon=a>9 lives", "9 lives"},
      {"<img icon=a>closes", "Thiscloses"},
      {"press <img icon=ok>", "press This"},
      {"<name><img icon=ok> Ok</name>", "<name> Ok</name>"},
      {"<img icon=a><img icon=b> x", "ThisThis x"},
      {"<img src=x.png> kept", "<img src=x.png> kept"},
      {"no tags at all", "no tags at all"},
      // Unclosed: removed to the end, and the removal stops (it never grows the text).
      {"x <img icon", "x "},
      {"x <img icon=a> y <img icon=b", "x This y "},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutIcons(c.help), c.text) << c.help;
}

} // namespace
