#include "library/core/string/ZStringArray.h"

#include "library/core/containers/ZMergeSort.h"
#include "library/core/string/ZTextCompare.h"

#include <stdexcept>
#include <utility>

// Sorts keep their scratch on the stack below 1,600 elements of this size.
static_assert(sizeof(ZString) == 128);

namespace {

// The length of the common prefix of two texts, unit by unit.
int32_t CommonPrefix(const ZString& a, const ZString& b) {
  int32_t n = a.Length() < b.Length() ? a.Length() : b.Length();
  int32_t i = 0;
  while (i < n && a.At(i) == b.At(i)) ++i;
  return i;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Word characters are ASCII only: accented letters separate words as punctuation does.
bool IsWordChar(char16_t c) { return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

} // namespace

void ZString::SplitWords(ZStringArray& into, bool joinNumbers) const {
  const int32_t n = Length();
  int32_t i = 0;
  for (;;) {
    while (i < n && !IsWordChar(At(i))) ++i;
    if (i == n) return;
    const int32_t start = i;
    while (i < n && IsWordChar(At(i))) ++i;
    ZString word = Mid(start, i - start);
    while (joinNumbers) {
      int32_t next = i;
      while (next < n && !IsWordChar(At(next))) ++next;
      int32_t end = next;
      while (end < n && IsDigit(At(end))) ++end;
      // Only a whole run of digits joins: "2nd" is a word of its own.
      if (end == next || (end < n && IsWordChar(At(end)))) break;
      word.Append(ZString(" "));
      word.Append(Mid(next, end - next));
      i = end;
    }
    into.Add(word);
  }
}

void ZString::Split(char16_t separator, ZStringArray& into, const ZString& filler) const {
  int32_t n = Length();
  int32_t start = 0;
  for (int32_t i = 0; i <= n; ++i) {
    if (i < n && At(i) != separator) continue;
    if (i == n && start == n) break;  // nothing after a final separator (or an empty text)
    if (i == start) into.Add(filler);
    else into.Add(Mid(start, i - start));
    start = i + 1;
  }
}

ZStringArray::ZStringArray(const ZStringArray& other) {
  items_.SetCapacity(ZArrayStorage::ShrinkTarget(other.Count(), 0, decltype(items_)::kThreshold));
  for (const ZString& text : other) Add(text);
}

ZStringArray& ZStringArray::operator=(const ZStringArray& other) {
  if (this != &other) {
    ZStringArray copy(other);
    *this = std::move(copy);
  }
  return *this;
}

ZStringArray& ZStringArray::operator=(ZStringArray&& other) noexcept {
  if (this != &other) {
    Clear();
    items_ = std::move(other.items_);
  }
  return *this;
}

void ZStringArray::Add(const ZString& text) { items_.Append(text); }

void ZStringArray::Delete(int32_t index, bool keep, bool shrink) {
  ZArrayStorage::CheckIndex(index, items_.Count());
  if (!keep) items_[index].~ZString();
  items_.RemoveAt(index, shrink);
}

void ZStringArray::Clear() {
  for (ZString& text : items_) text.~ZString();
  items_.Free();
}

void ZStringArray::Concatenate(ZString& out) const {
  // Copied through a fixed staging block: one append per 255 units, not per character.
  constexpr int32_t kStage = 255;
  char16_t stage[kStage];
  int32_t staged = 0;
  ZString result;
  auto flush = [&] {
    if (staged == 0) return;
    result.Append(ZString(stage, staged));
    staged = 0;
  };
  for (const ZString& text : items_) {
    for (int32_t i = 0; i < text.Length(); ++i) {
      stage[staged++] = text.At(i);
      if (staged == kStage) flush();
    }
  }
  flush();
  out = std::move(result);
}

ZString ZStringArray::Join(const ZString& separator) const {
  int32_t n = Count();
  if (n == 0) return ZString();
  if (n == 1) return items_[0];
  int64_t total = int64_t(separator.Length()) * (n - 1);
  for (const ZString& text : items_) total += text.Length();
  if (total > INT32_MAX) throw std::length_error("string too long");
  ZString result;
  result.Reserve(int32_t(total));
  char16_t* to = result.WritableText();
  int32_t at = 0;
  auto put = [&](const ZString& text) {
    for (int32_t i = 0; i < text.Length(); ++i) to[at++] = text.At(i);
  };
  for (int32_t k = 0; k < n; ++k) {
    if (k > 0) put(separator);
    put(items_[k]);
  }
  result.SetLength(at);
  return result;
}

void ZStringArray::Sort() {
  ZMergeSort(items_.Items(), items_.Count(),
             [](const ZString& left, const ZString& right) { return CompareTextNoCase(left, right) > 0; });
}

void ZStringArray::SortWith(ZStringCompare compare) {
  ZMergeSort(items_.Items(), items_.Count(),
             [compare](const ZString& left, const ZString& right) { return compare(left, right) > 0; });
}

int32_t ZStringArray::Similarity(const ZStringArray& other) const {
  const int32_t nA = Count(), nB = other.Count();
  if (nA == 0 || nB == 0) return 0;

  int32_t exact = 0;
  for (const ZString& a : items_) {
    for (const ZString& b : other) {
      if (CompareText(a, b) == 0) {
        ++exact;
        break;
      }
    }
  }
  if (exact >= nA || exact >= nB) {
    int32_t offA = exact > nA ? exact - nA : nA - exact;
    int32_t offB = exact > nB ? exact - nB : nB - exact;
    return INT32_MAX - (offA > offB ? offA : offB);
  }

  // Runs of words that match without case score by the square of their length; other
  // pairs by their common prefix. Kept below the score of a full match.
  int64_t score = 0;
  int32_t j = 0;
  for (int32_t i = 0; i < nA && j < nB; ++i) {
    if (CompareTextNoCase(items_[i], other[j]) == 0) {
      int64_t run = 1;
      while (i + run < nA && j + run < nB && CompareTextNoCase(items_[int32_t(i + run)], other[int32_t(j + run)]) == 0) {
        ++run;
      }
      score += (128 * run) * (128 * run);
      j += int32_t(run);
    } else {
      score += CommonPrefix(items_[i], other[j]);
      ++j;
    }
    if (score >= INT32_MAX - 1) return INT32_MAX - 1;
  }
  return int32_t(score);
}
