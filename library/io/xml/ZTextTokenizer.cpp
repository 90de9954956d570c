/*
 * Cuts lines into tokens and text by moving one position through one current line, which HaveLine
 * refills once the position has reached its end. The reading operations call HaveLine before they
 * look at a character. A refill replaces the line and resets the position, so a piece that
 * continues on the next line is appended to the result before that line is fetched. NextToken and
 * NextDelimiter go by the class table; the others never look at it.
 */
#include "library/io/xml/ZTextTokenizer.h"

#include "library/core/string/ZException.h"
#include "library/io/codec/ZLineCollector.h"
#include "library/io/codec/ZTextReadContext.h"
#include "library/io/stream/ZStream.h"

#include <cstring>

ZTextTokenizer::ZTextTokenizer(ZTextReadContext* source) : source_(source) {
  for (int32_t c = 0; c < 256; ++c) classes_[c] = c <= 32 ? kBlank : kName;
}

// The null source makes HaveLine set the end flag once this one line is used up, so a text in
// memory ends just as a stream does.
ZTextTokenizer::ZTextTokenizer(const ZString& text) : ZTextTokenizer(static_cast<ZTextReadContext*>(nullptr)) {
  line_ = text;
}

void ZTextTokenizer::SetClasses(const uint8_t (&classes)[256]) { std::memcpy(classes_, classes, sizeof(classes_)); }

// On success position_ lies inside line_, which Current() relies on. It loops because a line may
// be empty: for "a", "", "b" the middle line has length 0, so position 0 is already its end and
// another line is read.
bool ZTextTokenizer::HaveLine() {
  if (end_) return false;
  while (position_ >= line_.Length()) {
    position_ = 0;
    if (!source_ || !source_->ReadLine(line_)) {
      line_ = ZString();
      end_ = true;
      return false;
    }
  }
  return true;
}

void ZTextTokenizer::ThrowNoEnd() {
  end_ = true;
  throw ZException("Invalid file contents. No ending delimiter found.", ZException::kInvalidData);
}

ZString ZTextTokenizer::NextToken() {
  for (;;) {
    if (!HaveLine()) return ZString();
    const char16_t c = Current();
    const uint8_t cls = GetClass(c);
    if (cls == kBlank) {
      ++position_;
      continue;
    }
    // The position stays on the delimiter, so repeated calls return the same one until
    // NextDelimiter or another operation consumes it.
    if (cls == kDelimiter) return ZString(&c, 1);
    const int32_t start = position_;
    const int32_t length = line_.Length();
    while (position_ < length && GetClass(Current()) == kName) ++position_;
    ZString token = line_.Mid(start, position_ - start);
    if (position_ < length && GetClass(Current()) == kBlank) ++position_;
    return token;
  }
}

char16_t ZTextTokenizer::NextDelimiter() {
  for (;;) {
    if (!HaveLine()) return 0;
    const char16_t c = Current();
    const uint8_t cls = GetClass(c);
    if (cls == kBlank) {
      ++position_;
      continue;
    }
    if (cls != kDelimiter) return 0;
    ++position_;
    return c;
  }
}

char16_t ZTextTokenizer::NextNonBlank() {
  for (;;) {
    if (!HaveLine()) return 0;
    const char16_t c = line_.At(position_++);
    if (c > 32) return c;
  }
}

char16_t ZTextTokenizer::PeekNonBlank() {
  for (;;) {
    if (!HaveLine()) return 0;
    const char16_t c = Current();
    if (c > 32) return c;
    ++position_;
  }
}

void ZTextTokenizer::AppendPiece(ZString& result, int32_t start, int32_t end) const {
  const int32_t count = end - start;
  if (count <= 0) return;
  // A whole line becomes the result without a copy (the block is shared); otherwise the
  // units go straight from the line, without a copy in between.
  if (result.IsEmpty() && start == 0 && end == line_.Length()) {
    result = line_;
    return;
  }
  const int32_t at = result.Length();
  // Subtracting from the limit keeps the test free of the overflow that at + count could cause.
  if (count > ZLineCollector::kMaxUnits - at) ThrowDecodedDataLimit();
  result.Reserve(at + count);
  char16_t* to = result.WritableText() + at;
  if (line_.IsAnsi()) {
    for (int32_t i = 0; i < count; ++i) to[i] = line_.At(start + i);
  } else {
    std::memcpy(to, line_.WideText() + start, size_t(count) * sizeof(char16_t));
  }
  result.SetLength(at + count);
}

// A run of blanks is only remembered, and becomes one space when a word or the delimiter follows.
// With '<', the lines "  one" and "two  <x" give " one two ". If the input ends first, the pending
// space is dropped: "x  " gives "x".
ZString ZTextTokenizer::CollapsedUntil(char16_t delimiter, bool& found) {
  ZString result;
  bool blank = false;  // blanks passed since the last word
  found = false;
  while (HaveLine()) {
    char16_t c = Current();
    // Tested before the blank check, so a delimiter of code 32 or below still ends the text.
    if (c == delimiter) {
      ++position_;
      if (blank) result.Append(ZString(" "));
      found = true;
      return result;
    }
    if (c <= 32) {
      blank = true;
      ++position_;
      continue;
    }
    if (blank) result.Append(ZString(" "));
    const int32_t start = position_;
    const int32_t length = line_.Length();
    while (position_ < length) {
      c = Current();
      if (c <= 32 || c == delimiter) break;
      ++position_;
    }
    AppendPiece(result, start, position_);
    // A word cut by the line end is followed by a blank.
    blank = position_ >= length;
  }
  return result;
}

ZString ZTextTokenizer::ReadTextUntil(char16_t delimiter) {
  bool found;
  return CollapsedUntil(delimiter, found);
}

ZString ZTextTokenizer::ReadUntilChar(char16_t delimiter, bool collapse) {
  // Having no input at the start gives an empty result; running out after this point throws.
  if (!HaveLine()) return ZString();
  if (collapse) {
    bool found;
    ZString result = CollapsedUntil(delimiter, found);
    if (!found) ThrowNoEnd();
    return result;
  }
  ZString result;
  for (;;) {
    if (!HaveLine()) ThrowNoEnd();
    const int32_t start = position_;
    const int32_t length = line_.Length();
    while (position_ < length && Current() != delimiter) ++position_;
    AppendPiece(result, start, position_);
    if (position_ < length) {
      ++position_;
      return result;
    }
  }
}

ZString ZTextTokenizer::ReadExactUntil(char16_t delimiter) {
  ZString result;
  while (HaveLine()) {
    const int32_t start = position_;
    const int32_t length = line_.Length();
    while (position_ < length && Current() != delimiter) ++position_;
    AppendPiece(result, start, position_);
    if (position_ < length) {
      ++position_;
      break;
    }
  }
  return result;
}

ZString ZTextTokenizer::ReadUntilString(const ZString& terminator) {
  if (!HaveLine()) return ZString();
  ZString result;
  for (;;) {
    if (!HaveLine()) ThrowNoEnd();
    if (Current() <= 32) {
      ++position_;
      continue;
    }
    const int32_t start = position_;
    const int32_t length = line_.Length();
    while (position_ < length && Current() > 32) ++position_;
    ZString word = line_.Mid(start, position_ - start);
    const int32_t at = word.Find(terminator);
    if (at >= 0) {
      if (at > 0) {
        if (!result.IsEmpty()) result.Append(ZString(" "));
        result.Append(word.Mid(0, at));
      }
      // Counted from the word's start: in " a  b--> c" the word starts at 4 and holds "-->" at 1,
      // so reading resumes at 4 + 1 + 3 = 8.
      position_ = start + at + terminator.Length();
      return result;
    }
    // The >= keeps one unit free for the joining space.
    if (word.Length() >= ZLineCollector::kMaxUnits - result.Length()) ThrowDecodedDataLimit();
    if (!result.IsEmpty()) result.Append(ZString(" "));
    result.Append(word);
  }
}
