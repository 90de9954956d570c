/*
 * Converts between 16-bit characters and single-byte code pages, with Latin-1 as a separate pair
 * that needs no page. Decoding maps byte by byte up to the first zero. Encoding passes characters
 * below 0x80 straight through and looks up the rest in an inverse of the page's upper table, built
 * at the first such character and shared by all threads from then on.
 */
#include "library/core/codecs/ZCodePage.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"

#include <algorithm>
#include <mutex>

namespace {

// Character to byte for the upper half of one page, sorted by character.
struct InverseMap {
  std::once_flag built;
  int32_t count = 0;
  struct Entry {
    char16_t c;
    uint8_t byte;
  } entries[128];
};

InverseMap g_inverse[ZCodePage::kCount];

template <class Byte>
ZString DecodeWith(const uint8_t* bytes, size_t count, Byte decode) {
  size_t length = 0;
  while (length < count && bytes[length] != 0) ++length;
  // Caps the length at 2147483646 so that the int32_t casts below cannot overflow; bytes beyond
  // that are cut off.
  if (length > size_t(INT32_MAX) - 1) length = size_t(INT32_MAX) - 1;
  ZString out;
  if (length == 0) return out;
  out.Reserve(int32_t(length));
  char16_t* text = out.WritableText();
  for (size_t i = 0; i < length; ++i) text[i] = decode(bytes[i]);
  out.SetLength(int32_t(length));
  return out;
}

} // namespace

const ZCodePage& ZCodePage::At(int32_t index) {
  static constexpr ZCodePage pages[kCount] = {
      ZCodePage(0),  ZCodePage(1),  ZCodePage(2),  ZCodePage(3),  ZCodePage(4),  ZCodePage(5),  ZCodePage(6),
      ZCodePage(7),  ZCodePage(8),  ZCodePage(9),  ZCodePage(10), ZCodePage(11), ZCodePage(12), ZCodePage(13),
      ZCodePage(14), ZCodePage(15), ZCodePage(16), ZCodePage(17), ZCodePage(18), ZCodePage(19), ZCodePage(20),
      ZCodePage(21), ZCodePage(22), ZCodePage(23), ZCodePage(24), ZCodePage(25), ZCodePage(26), ZCodePage(27),
  };
  if (index < 0 || index >= kCount) throw ZException("Index out of range.");
  return pages[index];
}

const ZCodePage* ZCodePage::Find(const ZString& name) {
  if (name.IsEmpty()) return nullptr;
  for (int32_t i = 0; i < kCount; ++i) {
    for (const char* const* n = kRecords[i].names; *n; ++n) {
      if (CompareTextNoCase(name, ZString(*n)) == 0) return &At(i);
    }
  }
  return nullptr;
}

int32_t ZCodePage::EncodeUnit(char16_t c) const {
  if (c < 0x80) return c;
  InverseMap& map = g_inverse[index_];
  // Threads that arrive during the first build wait here until it is complete. Afterwards the map
  // is only read, so the search below needs no lock.
  std::call_once(map.built, [&] {
    const char16_t* upper = kRecords[index_].upper;
    for (int32_t i = 0; i < 128; ++i) {
      // Undefined bytes stand for no character: U+FFFD is not encoded to one of them.
      if (upper[i] == kUndefined) continue;
      // The byte is the table position plus 0x80: in windows-1251, U+0410 sits at position 64 and
      // gets byte 0xC0.
      map.entries[map.count++] = {upper[i], uint8_t(0x80 + i)};
    }
    // Stable, so that a character listed twice takes its lowest byte.
    std::stable_sort(map.entries, map.entries + map.count, [](const auto& a, const auto& b) { return a.c < b.c; });
  });
  const InverseMap::Entry* begin = map.entries;
  const InverseMap::Entry* end = begin + map.count;
  const InverseMap::Entry* it =
      std::lower_bound(begin, end, c, [](const InverseMap::Entry& e, char16_t v) { return e.c < v; });
  return (it != end && it->c == c) ? it->byte : -1;
}

ZString ZCodePage::Decode(const uint8_t* bytes, size_t count) const {
  return DecodeWith(bytes, count, [this](uint8_t b) { return DecodeByte(b); });
}

// The caller provides room for one byte per character of text. Characters without a byte are
// skipped, so the result can be shorter, and no terminating zero is written.
int32_t ZCodePage::Encode(const ZString& text, uint8_t* out) const {
  int32_t written = 0;
  for (int32_t i = 0; i < text.Length(); ++i) {
    int32_t byte = EncodeUnit(text.At(i));
    if (byte >= 0) out[written++] = uint8_t(byte);
  }
  return written;
}

ZString ZCodePage::DecodeLatin1(const uint8_t* bytes, size_t count) {
  return DecodeWith(bytes, count, [](uint8_t b) { return char16_t(b); });
}

uint8_t ZCodePage::EncodeLatin1Unit(char16_t c) {
  if (c < 256) return uint8_t(c);
  // Lossy above 0xFF: U+010C loses its accent and becomes C, while U+20AC has no base letter and
  // keeps only its low byte, 0xAC.
  return uint8_t(RemoveAccent(c) & 0xFF);
}
