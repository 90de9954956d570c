// ZTextTokenizer.h
//
// Cuts the text of a stream into the pieces a markup parser asks for: tokens, single
// delimiter characters, text up to a character and text up to a terminator. It holds one
// decoded line at a time, taken from a codec's reading context, so documents of any size
// are read in a small fixed amount of memory.
//
// The user's class table decides, for NextToken and NextDelimiter, what is a blank, a
// delimiter or a name character (codes above 255 are always name characters). The other
// operations take codes 0 to 32 as blanks and everything else as text. A line end is a
// blank: tokens and words never span two lines.
//
//   ZTextTokenizer t(&reader);
//   t.SetClass('=', ZTextTokenizer::kDelimiter);
//   ZString name = t.NextToken();
//   if (t.NextDelimiter() == '=') value = t.ReadUntilChar('"', false);
//
// Once the input is exhausted the end flag is set and every operation returns its empty
// result. Results are bounded as lines are (ZLineCollector::kMaxUnits). Does not own the context. One thread at a time; allocates for its results.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZTextReadContext;

class ZTextTokenizer {
public:
  enum : uint8_t { kName = 0, kBlank = 1, kDelimiter = 2 };

  // `source` may be null: a tokenizer without any input. Codes 0 to 32 start as blanks,
  // everything else as name characters.
  explicit ZTextTokenizer(ZTextReadContext* source);
  // A text in memory as the whole input, read as one line: its line feeds are characters
  // like any other (blanks to the class table), so ReadExactUntil keeps them. The text is
  // shared, not copied.
  explicit ZTextTokenizer(const ZString& text);

  void SetClass(uint8_t code, uint8_t cls) { classes_[code] = cls; }
  void SetClasses(const uint8_t (&classes)[256]);
  uint8_t GetClass(char16_t c) const { return c > 255 ? uint8_t(kName) : classes_[c]; }

  bool IsEnd() const { return end_; }
  // The reading context the lines come from (null for a tokenizer without input).
  ZTextReadContext* GetSource() const { return source_; }

  // Passes over blanks. A delimiter comes back as a one-character text and stays unread;
  // otherwise the run of name characters, after which one blank that ended it is passed
  // over too. Empty at the end of input.
  ZString NextToken();
  // Passes over blanks; consumes and returns a delimiter. A name character is left
  // unread and gives 0, as does the end of input.
  char16_t NextDelimiter();
  // Consumes and returns the next character above code 32; 0 at the end of input.
  char16_t NextNonBlank();
  // The next character above code 32, left unread; 0 at the end of input.
  char16_t PeekNonBlank();
  // Words up to `delimiter` (consumed), every run of blanks as one space, a leading and a
  // trailing run included. The end of input is no error: what was read comes back.
  ZString ReadTextUntil(char16_t delimiter);
  // Text up to `delimiter` (consumed): collapsed as ReadTextUntil, or else exactly as it
  // stands with line ends dropped. Empty when no input is left at the start; throws
  // "Invalid file contents. No ending delimiter found." (code 256) when the input ends
  // before the delimiter.
  ZString ReadUntilChar(char16_t delimiter, bool collapse);
  // Text up to `delimiter` (consumed) exactly as it stands (line ends of a stream
  // dropped). The end of input is no error: what was read comes back.
  ZString ReadExactUntil(char16_t delimiter);
  // Words joined by single spaces up to the first word holding `terminator` (ASCII case
  // ignored); the part of that word before it is kept, the rest stays unread. A
  // terminator holding a blank is never found. Empty when no input is left at the start;
  // the same throw as ReadUntilChar when the input ends first.
  ZString ReadUntilString(const ZString& terminator);

private:
  // Reads lines until the position is inside one; false (end flag set) when none is left.
  bool HaveLine();
  char16_t Current() const { return line_.At(position_); }
  ZString CollapsedUntil(char16_t delimiter, bool& found);
  // Appends line_[start, end) to result; a result that would pass the longest line throws
  // "Decompressed data exceeds the allowed size.".
  void AppendPiece(ZString& result, int32_t start, int32_t end) const;
  [[noreturn]] void ThrowNoEnd();

  ZTextReadContext* source_;
  uint8_t classes_[256];
  ZString line_;
  int32_t position_ = 0;
  bool end_ = false;
};
