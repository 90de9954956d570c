#include "library/core/string/ZSearchFilter.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

std::vector<int32_t> TermCounts(const ZSearchFilter& filter) {
  std::vector<int32_t> counts;
  for (int32_t i = 0; i < filter.GetAlternativeCount(); ++i) counts.push_back(filter.GetTermCount(i));
  return counts;
}

// The destructor deletes every alternative with its searchers (the leak checker sees any
// left) and cannot throw: a filter may go while an exception passes.
static_assert(std::is_nothrow_destructible_v<ZSearchFilter>);

TEST(ZSearchFilter, ParseSplitsAlternativesAndTerms) {
  struct Case {
    const char* query;
    std::vector<int32_t> terms;
  } cases[] = {
      {"", {}},
      {"bass", {1}},
      {"bass&warm|lead", {2, 1}},
      {"bass&", {1}},          // nothing after a trailing separator
      {"&bass", {2}},          // an empty term before a leading separator
      {"a&&b", {3}},           // and between two separators
      {"&", {1}},              // a query of blanks: one empty term
      {"|lead", {1}},          // an empty alternative is dropped
      {"bass||lead|", {1, 1}},
      {"a|", {1}},
      {"a||b", {1, 1}},       // the empty alternative gives no row
      {"piano&soft|bass", {2, 1}},
  };
  ZSearchFilter filter;
  for (const Case& c : cases) {
    filter.Parse(c.query);
    EXPECT_EQ(TermCounts(filter), c.terms) << c.query;
  }
}

TEST(ZSearchFilter, MatchesWhenAllTermsOfOneAlternativeOccur) {
  struct Case {
    const char* query;
    const char16_t* text;
    bool matches;
  } cases[] = {
      {"", u"anything", true},
      {"bass&warm|lead", u"Warm Bass ", true},
      {"bass&warm|lead", u"Pluck a lead line", true},
      {"bass&warm|lead", u"Pad ", false},
      {"bass&warm|lead", u"Bass only", false},
      {"bass&", u"Deep BASS", true},
      {"&", u"Pad", true},                 // the empty term is found everywhere
      {"&", u"", true},
      {"bass&lead", u"bass", false},
      {"resonance", u"R\u00c9SONANCE sweep", true},  // accents and case folded
      {"|lead", u"Pad", false},
      {"piano&soft|bass", u"Soft Grand PIANO", true},
      {"piano&soft|bass", u"Bass", true},
      {"piano&soft|bass", u"Piano", false},
      {"piano&soft|bass", u"soft pad", false},
      {"a||b", u"xbx", true},
      {"a||b", u"xyz", false},
      {"a&&b", u"ab", true},
      {"creme", u"Cr\u00e8me", true},
      {"creme", u"CR\u00c8ME", true},
  };
  ZSearchFilter filter;
  for (const Case& c : cases) {
    filter.Parse(c.query);
    EXPECT_EQ(filter.Matches(ZString(c.text)), c.matches) << c.query << " / " << Utf8Of(ZString(c.text));
  }
}

TEST(ZSearchFilter, ParseReplacesThePreviousQuery) {
  ZSearchFilter filter;
  filter.Parse("bass");
  filter.Parse("lead");
  EXPECT_FALSE(filter.Matches("bass"));
  EXPECT_TRUE(filter.Matches("lead"));
  filter.Clear();
  EXPECT_EQ(filter.GetAlternativeCount(), 0);
  EXPECT_TRUE(filter.Matches("bass"));
}

} // namespace
