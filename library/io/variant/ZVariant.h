// ZVariant.h
//
// The tagged value of XML element and attribute values: a 64-, 32-, 16- or 8-bit integer
// (8 bits also for booleans), a float, a double, a text or a data block. Settings code
// stores numbers, texts and blobs in variants and reads them back through converting
// getters; the text XML writer prints the text form, the binary XML format stores the
// binary form (a type letter and little-endian bytes).
//
//   ZVariant v = ZVariant::FromString("70000");
//   v.GetInt16();                          // 4464 (parsed in 32 bits, low 16 bits kept)
//   v.SetBuffer("abc", 3, false);
//   v.ToString();                          // "$YWJj"
//
// Texts up to 23 units live inline, so copying a variant holding a short text does not
// allocate; a data block lives in a descriptor from ZBufferPool and is copied with the
// variant (blocks of up to 496 bytes that SetBuffer or a copy makes share one pooled
// record with their descriptor). Getters and ToString never throw (apart from running
// out of memory). Not synchronised: one thread at a time.
#pragma once

#include "library/core/string/ZShortString.h"
#include "library/core/string/ZString.h"

#include <cstdint>
#include <cstring>

class ZBuffer;
class ZStream;
class ZXMLBinaryWriter;

class ZVariant {
public:
  enum Type : int32_t {
    kInt64 = 0,
    kInt32 = 1,
    kInt16 = 2,
    kInt8 = 3,
    kFloat = 4,
    kDouble = 5,
    kText = 6,
    kBuffer = 7,
  };

  // An empty text. Inline, like the destructor's test for a block: trees construct and
  // destroy a variant per node and per attribute.
  ZVariant() noexcept = default;
  // Copies the value; a data block is copied into a block of its own.
  ZVariant(const ZVariant& other);
  ZVariant(ZVariant&& other) noexcept;
  ZVariant& operator=(const ZVariant& other);
  ZVariant& operator=(ZVariant&& other) noexcept;
  ~ZVariant() {
    if (buffer_) ReleaseBuffer();
  }

  // A text variant (inline up to 23 units; an 8-bit constant stays borrowed).
  static ZVariant FromString(const ZString& text);
  // The same for `count` bytes of 8-bit text, widened (as FromString of that text after
  // ZString::AssignAnsi): no string in between.
  static ZVariant FromAnsi(const char* text, int32_t count);

  // Back to an empty text; a data block is freed.
  void Clear();
  int32_t GetType() const { return type_; }
  // A block of size 0 or a text of length 0; a number is never empty.
  bool IsEmpty() const;

  // Typed stores: the tag and the number; a held text or block stays until the next
  // Clear, assignment or destruction. Never allocate.
  void SetInt64(int64_t value) noexcept { Store(kInt64, value); }
  void SetInt32(int32_t value) noexcept { Store(kInt32, value); }
  void SetInt16(int16_t value) noexcept { Store(kInt16, value); }
  void SetInt8(int8_t value) noexcept { Store(kInt8, value); }
  void SetBool(bool value) noexcept { SetInt8(value ? 1 : 0); }
  void SetFloat(float value) noexcept { Store(kFloat, value); }
  void SetDouble(double value) noexcept { Store(kDouble, value); }

  // Converting getters. Integers narrow to their low bits; floating values round to
  // nearest (ties to even), with INT32_MIN / INT64_MIN outside the range and for NaN; a
  // text is parsed as "-" and decimal digits (integers) or by the C-locale conversion
  // with "," read as "." (float, double); a block gives false or 0.
  bool GetBool() const;
  int16_t GetInt16() const;
  int32_t GetInt32() const;
  int64_t GetInt64() const;
  float GetFloat() const;
  double GetDouble() const;

  // Text form: integers in decimal, a float with 6 decimals, a double with 12
  // significant digits, a text as it is, a block as "$" and base64 of its stored bytes.
  ZString ToString() const;
  void GetString(ZString& out) const;

  // The stored text (meaningful for a text variant).
  const ZShortString& GetText() const { return text_; }
  // The stored block of a block variant (null otherwise), and whether it holds a zlib
  // stream rather than the bytes themselves.
  const ZBuffer* GetBuffer() const { return type_ == kBuffer ? buffer_ : nullptr; }
  bool IsCompressed() const { return type_ == kBuffer && value_[0] != 0; }

  // Appends to a text variant's text; any other variant becomes a text holding `text`.
  void AppendText(const ZString& text);

  // Stores a copy of the block, zlib-compressed (level 9) when asked, in a block exactly
  // as large as the stored bytes. A size of 0 or less leaves an empty text. `data` may
  // point into this variant's own block.
  void SetBuffer(const void* data, int32_t size, bool compress);

  // Writes the variant's bytes to `stream`, at most `maxBytes` of them, and returns the
  // count: a block as stored, or inflated when it was stored compressed; a text decoded
  // from base64 ("$" form in dollar mode, else hexadecimal in dollar mode) and inflated
  // when `inflate` is set. Throws "Not a buffer variant." for numbers; damaged
  // compressed data, bad hexadecimal and stream failures throw as their streams do.
  int32_t ReadBufferToStream(ZStream& stream, bool inflate, bool dollarMode, int32_t maxBytes) const;

  // Orders two values: negative, 0 or positive. Numbers compare as numbers (within
  // 1e-10), texts case-sensitively with accents folded, a text against anything else
  // by text forms, blocks by size and then bytes. Never throws.
  int32_t Compare(const ZVariant& other) const;

  // Appends the binary form: the smallest integer letter that holds an integer ('1',
  // '2', '4', '8'), 'f', 'd', 's' (8-bit text, zero byte), 'u' (int32 count, UTF-8),
  // 'b' or 'z' (int32 size, stored bytes).
  void WriteBinary(ZXMLBinaryWriter& writer) const;
  // Reads the value whose type letter stands at `offset` in `block` and returns the
  // offset after it. Throws "Unknown variant type.", "Data range not available." (a
  // value or size running past the block, a negative size) or the string-length errors
  // of ZBuffer; the variant is unchanged when it throws.
  int32_t ReadBinary(const ZBuffer& block, int32_t offset);

private:
  template <class T>
  T Value() const;
  template <class T>
  void Store(int32_t type, T value) noexcept {
    type_ = type;
    std::memcpy(value_, &value, sizeof(T));
  }
  void ReleaseBuffer() noexcept;
  void InstallBuffer(ZBuffer&& contents, bool compressed);
  // Frees the old block and holds `descriptor` (made before, so that a failure to make it
  // left the old value in place).
  void InstallDescriptor(ZBuffer* descriptor, bool compressed) noexcept;

  int32_t type_ = kText;
  // The number of types 0-5 in its low bytes; for a block, byte 0 is the compressed flag.
  alignas(8) uint8_t value_[8] = {};
  ZShortString text_;
  ZBuffer* buffer_ = nullptr;
};
