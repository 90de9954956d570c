/*
 * Converts between UTF-16 and UTF-8, replacing malformed input with U+FFFD, and offers a strict
 * conversion that refuses such text instead. The strict form checks the whole text before handing
 * it to the lenient converter, so no replacement is made on that path. Small helpers read
 * environment values and trim paths.
 */
#include "library/platform/ZPlatformText.h"

#include <cstdlib>

#include <cerrno>

namespace {

// Picks one to four bytes by the size of `c`. It does not check for surrogates or values above
// 0x10FFFF, so the caller must have excluded them.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

} // namespace

std::string ZPlatformUtf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Lead bytes C0 and C1 could only start overlong forms and F5 upwards only values past U+10FFFF,
// so they are rejected at once with continuation bytes that have no lead.
std::u16string ZPlatformUtf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t c;
    int extra;
    if (b < 0x80) {
      c = b;
      extra = 0;
    } else if (b >= 0xC2 && b < 0xE0) {
      c = b & 0x1F;
      extra = 1;
    } else if (b >= 0xE0 && b < 0xF0) {
      c = b & 0x0F;
      extra = 2;
    } else if (b >= 0xF0 && b < 0xF5) {
      c = b & 0x07;
      extra = 3;
    } else {
      out += char16_t(0xFFFD);
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j <= size_t(extra) && i + j < text.size(); ++j) {
      unsigned char n = static_cast<unsigned char>(text[i + j]);
      if ((n & 0xC0) != 0x80) break;
      c = (c << 6) | (n & 0x3F);
    }
    const bool overlong = (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000);
    // `j` counts the lead and the continuation bytes accepted. For E2 82 41 it is 2, so one U+FFFD
    // replaces the first two bytes and 41 is decoded afresh.
    if (j != size_t(extra) + 1 || overlong || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
      out += char16_t(0xFFFD);
      i += j;
      continue;
    }
    i += j;
    if (c >= 0x10000) {
      // The inverse of the pairing above: 0x1F600 leaves 0xF600, which splits into 0x3D and 0x200,
      // giving D83D DE00.
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

// `out` is written only on success; a refused text leaves it as it was.
bool ZPlatformToSystemText(std::u16string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool high = c >= 0xD800 && c < 0xDC00;
    const bool low = c >= 0xDC00 && c < 0xE000;
    const bool pairedHigh = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
    if (c == 0 || low || (high && !pairedHigh)) {
      errno = EINVAL;
      return false;
    }
    // Steps over the low half, which would otherwise be refused as unpaired on the next turn.
    if (pairedHigh) ++i;
  }
  out = ZPlatformUtf16ToUtf8(text);
  return true;
}

std::string ZPlatformGetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string ZPlatformWithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}
