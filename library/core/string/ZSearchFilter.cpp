/*
 * Turns a query into alternatives that each own their term searchers, then tests texts against
 * them. Parse replaces the old alternatives, and Matches stops at the first alternative whose
 * terms are all found.
 */
#include "library/core/string/ZSearchFilter.h"

#include "library/core/containers/ZArrayStorage.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/ZStringSearcher.h"

#include <memory>

struct ZSearchFilter::Alternative {
  ZOwnedArray<ZStringSearcher> terms;
};

ZSearchFilter::ZSearchFilter() = default;

ZSearchFilter::~ZSearchFilter() = default;

void ZSearchFilter::Clear() { alternatives_.Clear(); }

void ZSearchFilter::Parse(const ZString& text) {
  Clear();
  ZStringArray pieces;
  text.Split(u'|', pieces, ZString());
  for (const ZString& piece : pieces) {
    ZStringArray words;
    piece.Split(u'&', words, ZString());
    // An alternative without terms would match every text, because no term could clear "all" in
    // Matches.
    if (words.Count() == 0) continue;
    auto alternative = std::make_unique<Alternative>();
    for (const ZString& word : words) {
      auto term = std::make_unique<ZStringSearcher>(word, false);
      // The array takes the pointer before the unique_ptr lets go, so a throwing Add does not leak
      // the searcher.
      alternative->terms.Add(term.get());
      term.release();
    }
    alternatives_.Add(alternative.get());
    alternative.release();
  }
}

int32_t ZSearchFilter::GetTermCount(int32_t alternative) const {
  ZArrayStorage::CheckIndex(alternative, alternatives_.Count());
  return alternatives_[alternative]->terms.Count();
}

bool ZSearchFilter::Matches(const ZString& text) const {
  if (alternatives_.Count() == 0) return true;
  for (const Alternative* alternative : alternatives_) {
    bool all = true;
    for (const ZStringSearcher* term : alternative->terms) {
      if (term->Find(text, 0) < 0) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}
