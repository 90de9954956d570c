/*
 * Runs a table of mark-up texts through MarkupToPlainText and compares the result as UTF-8.
 */
#include "library/io/xml/ZMarkupText.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(ZMarkupText, MarkupToPlainText) {
  // "<BR>" matches none of the line-break spellings and is removed as an ordinary tag, which joins
  // "three" and "four"; "&amp" decodes even without its semicolon.
  const std::pair<const char*, const char*> cases[] = {
      {"A &amp; B<br/>next <i>line</i>", "A & B\nnext line"},
      {"one<br />two<br>three<BR>four", "one\ntwo\nthreefour"},
      {"keep <this and the rest", "keep <this and the rest"},
      {"<b>a</b> > b", "a  b"},
      {"&LT;tag&gt; &apos;q&quot; &#10;", "<tag> 'q\" \n"},
      {"a&nbsp;b &amp;nbsp;", "a b  "},
      {"&unknown; &amp", "&unknown; &"},
      {"", ""},
  };
  for (const auto& [markup, plain] : cases) {
    ZString text(markup);
    MarkupToPlainText(text);
    EXPECT_EQ(Utf8Of(text), plain) << markup;
  }
}

} // namespace
