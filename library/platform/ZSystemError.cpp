#include "library/platform/ZSystemError.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// Messages come in the locale's encoding: UTF-8 or plain ASCII. Bytes that do not form
// UTF-8 become U+FFFD.
std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  size_t i = 0;
  while (i < bytes.size()) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool valid = extra >= 0 && i + size_t(extra) < bytes.size();
    for (int k = 1; valid && k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(bytes[i + size_t(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      else c = (c << 6) | (next & 0x3F);
    }
    if (!valid) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    i += size_t(extra) + 1;
    if (c >= 0x10000) {
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

} // namespace

int ZSystemError::LastCode() { return errno; }

std::u16string ZSystemError::Text(int code) {
  // strerror_r invents "Unknown error N" for codes it has no name for; those have no text.
  if (code == 0 || !strerrorname_np(code)) return {};
  char buffer[256];
  const char* text = strerror_r(code, buffer, sizeof buffer);
  if (!text) return {};
  return FromUtf8(text);
}
