// ZSearchFilter.h
//
// A parsed search query: alternatives separated by "|", each a list of terms separated by
// "&" that must all occur in a text. Terms are found without regard to A-Z case and
// accents. The preset list turns blanks into "&" before parsing, so "warm bass" asks for
// both words.
//
//   ZSearchFilter filter;
//   filter.Parse("bass&warm|lead");
//   filter.Matches("Warm Bass");         // true
//   filter.Matches("Pad");               // false
//
// An empty filter, or one with an alternative without terms, passes every text. Not
// synchronised; parsing allocates, matching does not.
#pragma once

#include "library/core/containers/ZOwnedArray.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZStringSearcher;

class ZSearchFilter {
public:
  ZSearchFilter();
  ~ZSearchFilter();
  ZSearchFilter(const ZSearchFilter&) = delete;
  ZSearchFilter& operator=(const ZSearchFilter&) = delete;

  // Empties the filter, then reads `text`: pieces between "|" are alternatives, pieces
  // of an alternative between "&" are terms. An empty term before or between separators
  // is kept (it is found in every text); nothing follows a trailing separator; an
  // alternative without terms is dropped.
  void Parse(const ZString& text);
  // Deletes every alternative and its searchers.
  void Clear();

  // True when the filter has no alternatives, or when every term of some alternative
  // occurs in `text`.
  bool Matches(const ZString& text) const;

  int32_t GetAlternativeCount() const { return alternatives_.Count(); }
  int32_t GetTermCount(int32_t alternative) const;

private:
  struct Alternative;
  ZOwnedArray<Alternative> alternatives_;
};
