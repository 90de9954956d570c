// ZXMLBinaryWriter.h
//
// The output buffer of the binary XML writer: a fixed byte area in front of a target
// stream, so that the many small commands, names and values of a tree cost one stream
// write per area instead of one each. Command bytes and numbers always go through the
// area; a name, text or block that does not fit behind the bytes held is written to the
// stream directly after the area has been emptied.
//
//   ZXMLBinaryWriter writer(&stream);
//   writer.PutByte('X');
//   writer.WriteAnsi(name, true);
//   writer.Flush();                       // before the writer goes
//
// One thread at a time. Puts may write to the target stream; its failures propagate.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZStream;

class ZXMLBinaryWriter {
public:
  static constexpr int32_t kDefaultCapacity = 1024;

  explicit ZXMLBinaryWriter(ZStream* target, int32_t capacity = kDefaultCapacity);
  // Writes what is left; a failure of the target is dropped here, so call Flush first
  // where it matters.
  ~ZXMLBinaryWriter();
  ZXMLBinaryWriter(const ZXMLBinaryWriter&) = delete;
  ZXMLBinaryWriter& operator=(const ZXMLBinaryWriter&) = delete;

  // A command byte.
  void PutByte(uint8_t value);
  // A number of `size` bytes (up to the capacity), always through the area.
  void PutNumber(const void* bytes, int32_t size);
  // A name, text or data block: through the area when it fits, else straight to the
  // target after the area was emptied.
  void PutBytes(const void* bytes, int32_t size);
  // A text as 8-bit characters: a borrowed 8-bit text as it is, UTF-16 units below 256
  // as their byte, others as the low byte of their base letter; a zero byte after it
  // when `terminate` is set. A character that would give a zero byte inside the text
  // (U+0000, or a letter whose low byte is 0) is written as '?'.
  void WriteAnsi(const ZString& text, bool terminate);
  // An element name: a borrowed 8-bit text as it is, a text whose units all lie below 256
  // as one byte each, any other in UTF-8; a zero byte after it when `terminate` is set.
  // Readers take each byte as one character, so the first two forms read back unchanged.
  // U+0000 inside the name is written as '?'.
  void WriteName(const ZString& name, bool terminate);
  // Writes the bytes held to the target.
  void Flush();

  int32_t GetUsed() const { return used_; }
  int32_t GetCapacity() const { return capacity_; }

private:
  // Writes UTF-16 units that all lie below 256 as one byte each; false (nothing written)
  // when one does not.
  bool PutLatin1(const char16_t* units, int32_t count, bool terminate);

  ZStream* target_;
  uint8_t* area_;
  int32_t capacity_;
  int32_t used_ = 0;
};
