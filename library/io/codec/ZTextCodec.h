// ZTextCodec.h
//
// The text codec interface: converts between ZString (UTF-16) and one byte encoding, as
// whole blocks or line by line through a buffered reading or writing context. Codecs are
// process-wide stateless objects found by encoding name:
//
//   ""                          Latin-1 ("ascii"): a byte is the character of its code
//   "utf8", "utf-8"             UTF-8, no byte-order mark written, a read U+FEFF dropped
//   "utf16", "utf-16"           UTF-16 little-endian with the mark FF FE
//   any code-page name          "windows-1251", "CP1251", "latin2", ... (ZCodePage.h)
//
//   const ZTextCodec& codec = FindCodec(ZString("utf-8"));
//   ZTextReadContext reader(stream, codec);
//   ZString line;
//   while (reader.ReadLine(line)) { ... }
//
// Codecs hold no state and may be used from any thread at the same time. Decoding never
// throws for malformed bytes; see each codec for its rules.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/variant/ZBuffer.h"

class ZStream;
class ZTextReadContext;
class ZTextWriteContext;

class ZTextCodec {
public:
  ZTextCodec(const ZTextCodec&) = delete;
  ZTextCodec& operator=(const ZTextCodec&) = delete;

  // "ascii", "utf8", "utf16" or the code page's first name, borrowing a constant.
  virtual ZString GetName() const = 0;
  // The text of a byte block. Allocates.
  virtual ZString Decode(const ZBuffer& block) const = 0;
  // A new owned block with the text's bytes; with `terminate` a zero character follows
  // and counts in the size. Allocates.
  virtual ZBuffer Encode(const ZString& text, bool terminate) const = 0;
  // Reads and checks a byte-order mark; nothing for codecs without one.
  virtual void BeginReading(ZStream& source) const;
  // Writes the byte-order mark; nothing for codecs without one.
  virtual void BeginWriting(ZStream& target) const;
  // Reads one line into `out` (emptied first): carriage returns skipped, a line feed or a
  // zero character ends the line. At the end of the data, or when the stream fails, the
  // characters read so far are the line: true when there was any, false otherwise.
  virtual bool ReadLine(ZTextReadContext& context, ZString& out) const = 0;
  // Appends the text's bytes to the context, no line end, no terminator.
  virtual void WriteText(ZTextWriteContext& context, const ZString& text) const = 0;
  // WriteText of the text followed by one line feed (no carriage return).
  void WriteLine(ZTextWriteContext& context, const ZString& text) const;

protected:
  constexpr ZTextCodec() = default;
  ~ZTextCodec() = default;
};

// The codec of an encoding name: empty gives Latin-1; "utf8"/"utf-8" and "utf16"/"utf-16"
// (case and accents ignored) the Unicode codecs; other names are looked up among the
// code pages. Throws ZException "No codec found for encoding {0}." (code 0) for an
// unknown name, "ascii" included.
const ZTextCodec& FindCodec(const ZString& name);
