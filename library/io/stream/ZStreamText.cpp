// Byte blocks as text (base64 with '-' as 64th character, hexadecimal), stream copying
// and the shared stream error texts.
#include "library/io/stream/ZStream.h"

#include "library/core/string/ZException.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string.h>

namespace {

// A character's index is its six-bit value. The decoding table is built from this same string, so
// encoder and decoder stay in step.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

// Decoding classes: 0..63 values, kB64Skip for line feed, kB64End for '=', kB64Invalid otherwise.
enum : int8_t { kB64Invalid = -1, kB64Skip = -2, kB64End = -3 };

// Maps a byte to its value or class, computed at compile time. Everything starts as invalid and
// the known characters then overwrite their entries, so the order of the steps matters.
struct Base64Table {
  int8_t value[256];
  constexpr Base64Table() : value() {
    for (int i = 0; i < 256; ++i) value[i] = kB64Invalid;
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kBase64[i])] = int8_t(i);
    // Line feed alone is skipped; a carriage return stays invalid and stops decoding.
    value[10] = kB64Skip;
    value[int('=')] = kB64End;
  }
};
constexpr Base64Table kDecode;

} // namespace

void ThrowDecodedDataLimit() {
  throw ZException("Decompressed data exceeds the allowed size.", ZException::kInvalidData);
}

void ThrowStreamReadError() {
  throw ZException("Could not read the required data from stream.", ZException::kInvalidData);
}

void ThrowNoMoreData() { throw ZException("No more data in source stream.", ZException::kInvalidData); }

ZString GetCRTErrorText() {
  // Saved first, because later library calls may change errno.
  const int error = errno;
  char buffer[256];
  // GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = strerror_r(error, buffer, sizeof(buffer));
  ZString result;
  result.AssignAnsi(text ? text : "");
  return result;
}

// Packs three bytes into 24 bits and cuts them into four six-bit indexes: "abc" is 616263 in
// hexadecimal, giving 24, 22, 9 and 35, or "YWJj". The caller's buffer must hold four characters
// for each group of three bytes, a partial group included; no terminating zero is added.
int32_t EncodeBase64Block(const uint8_t* data, int32_t length, char* out) {
  int32_t used = 0;
  int32_t i = 0;
  for (; i + 3 <= length; i += 3) {
    const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
    out[used++] = kBase64[(v >> 18) & 63];
    out[used++] = kBase64[(v >> 12) & 63];
    out[used++] = kBase64[(v >> 6) & 63];
    out[used++] = kBase64[v & 63];
  }
  const int32_t rest = length - i;
  // One byte fills two characters, the second padded with zero bits: "a" gives 24 and 16, or
  // "YQ==".
  if (rest == 1) {
    const uint32_t v = uint32_t(data[i]) << 16;
    out[used++] = kBase64[(v >> 18) & 63];
    out[used++] = kBase64[(v >> 12) & 63];
    out[used++] = '=';
    out[used++] = '=';
  } else if (rest == 2) {
    const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8;
    out[used++] = kBase64[(v >> 18) & 63];
    out[used++] = kBase64[(v >> 12) & 63];
    out[used++] = kBase64[(v >> 6) & 63];
    out[used++] = '=';
  }
  return used;
}

int32_t HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  throw ZException("Invalid character to be converted to a number.");
}

ZString ZStream::ReadBase64(bool rewind, bool dollarPrefix) {
  if (rewind) Seek(0, kBegin);
  ZString result(dollarPrefix ? "$" : "");
  // 192 divides by three, so a full block becomes exactly 256 characters without '=' and the next
  // block's text can follow directly.
  uint8_t block[192];
  char text[256];
  char16_t wide[256];
  for (;;) {
    const int32_t got = Read(block, 192);
    if (got <= 0) break;
    const int32_t n = EncodeBase64Block(block, got, text);
    for (int32_t i = 0; i < n; ++i) wide[i] = char16_t(text[i]);
    result.Append(ZString(wide, n));
  }
  return result;
}

int32_t ZStream::WriteHex(const ZString& text) {
  const int32_t count = text.Length() / 2;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t b = uint8_t(HexDigitValue(text.At(2 * i)) << 4 | HexDigitValue(text.At(2 * i + 1)));
    // Bytes go out one at a time, so those before a bad digit are already written when
    // HexDigitValue throws: "61g2" leaves "a" in the stream.
    Write(&b, 1);
  }
  return count;
}

int32_t ZStream::WriteBase64(const ZString& text, bool dollarMode) {
  if (text.IsEmpty()) return 0;
  if (dollarMode && text.At(0) != u'$') return WriteHex(text);
  const int32_t start = dollarMode ? 1 : 0;
  const int32_t n = text.Length() - start;
  // Rounds up to whole groups and adds three spare bytes: 5 characters reserve 9 bytes. Skipped
  // characters only make the result shorter.
  std::unique_ptr<uint8_t[]> out(new uint8_t[(size_t(n) + 3) / 4 * 3 + 3]);
  int32_t used = 0;
  uint32_t group = 0;
  int32_t values = 0;
  bool stoppedCleanly = true;
  for (int32_t i = start; i < text.Length(); ++i) {
    const char16_t c = text.At(i);
    // The range check keeps units of 256 and above from indexing past the table.
    const int8_t v = c < 256 ? kDecode.value[c] : int8_t(kB64Invalid);
    if (v == kB64Skip) continue;
    // Whatever follows the '=' is ignored, while the values gathered before it still count.
    if (v == kB64End) break;
    if (v == kB64Invalid) {
      // Complete groups decoded so far are kept, but the leftover values of the broken group are
      // dropped below.
      stoppedCleanly = false;
      break;
    }
    group = group << 6 | uint32_t(v);
    if (++values == 4) {
      out[used++] = uint8_t(group >> 16);
      out[used++] = uint8_t(group >> 8);
      out[used++] = uint8_t(group);
      group = 0;
      values = 0;
    }
  }
  if (stoppedCleanly) {
    // Two values hold 12 bits, of which the low 4 are padding: "YQ" gives 1552, and shifted right
    // by 4 that is 97, "a". Three values hold 18 bits, two bytes and 2 bits of padding. A single
    // leftover value has too few bits for a byte and is dropped.
    if (values == 2) {
      out[used++] = uint8_t(group >> 4);
    } else if (values == 3) {
      out[used++] = uint8_t(group >> 10);
      out[used++] = uint8_t(group >> 2);
    }
  }
  // Decoding is finished before the single write, and text that yields no bytes causes no write at
  // all.
  if (used > 0) Write(out.get(), used);
  return used;
}

int32_t CopyStream(ZStream& source, ZStream& target, int32_t count) {
  constexpr int32_t kPiece = 65536;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kPiece]);
  int32_t total = 0;
  while (count > 0) {
    const int32_t got = source.Read(buffer.get(), count < kPiece ? count : kPiece);
    if (got <= 0) break;
    target.Write(buffer.get(), got);
    total += got;
    // Any piece below 64 KB ends the copy, even if the source could deliver more later;
    // CopyStreamFully goes on in that case. It also ends the copy when count itself was smaller
    // than a piece.
    if (got != kPiece) break;
    count -= got;
  }
  return total;
}

// Functions marked hot in this file are on the path of every compact state save and load:
// the linker keeps them together with it (see CustomPluginStore.cpp).
[[gnu::hot]] int32_t ReadFully(ZStream& stream, void* buffer, int32_t size) {
  // A source may deliver less than asked, so reading goes on behind the bytes already stored. A
  // result below size means that a read delivered nothing.
  int32_t total = 0;
  while (total < size) {
    const int32_t got = stream.Read(static_cast<uint8_t*>(buffer) + total, size - total);
    if (got <= 0) break;
    total += got;
  }
  return total;
}

int64_t CopyStreamFully(ZStream& source, ZStream& target, int64_t count) {
  constexpr int32_t kPiece = 65536;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kPiece]);
  int64_t total = 0;
  while (total < count) {
    const int64_t left = count - total;
    // The comparison is made in 64 bits and the cast applies to values below 65,536, so a count
    // such as 2 to the power 40 does not overflow.
    const int32_t got = source.Read(buffer.get(), left < kPiece ? int32_t(left) : kPiece);
    if (got <= 0) break;
    target.Write(buffer.get(), got);
    total += got;
  }
  return total;
}
