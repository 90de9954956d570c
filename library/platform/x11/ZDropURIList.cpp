/*
 * Turns dropped text into paths in two stages. Parse cuts it into lines, trims them and skips
 * blanks and comments, and PathOfURI then checks and decodes one URI at a time. An empty path is
 * the one sign of refusal, so a bad line is dropped and the next is still read.
 */
#include "library/platform/x11/ZDropURIList.h"

#include "library/platform/ZPlatformText.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only text is folded to lower case, so prefix must be passed in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

} // namespace

std::string ZDropURIList::PathOfURI(std::string_view uri) {
  if (!StartsWithNoCase(uri, "file://")) return {};
  std::string_view rest = uri.substr(7);
  // Removes 9 of the 10 matched characters, which leaves the slash that starts the path:
  // "localhost/p" becomes "/p".
  if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
  if (rest.empty() || rest[0] != '/') return {}; // another host's file
  std::string path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '%') {
      // Both digits must be present: in "/cut%4" the % sits at 4 and the size is 6, so i + 2
      // reaches the end.
      if (i + 2 >= rest.size()) return {};
      int high = HexValue(rest[i + 1]);
      int low = HexValue(rest[i + 2]);
      if (high < 0 || low < 0) return {};
      c = char(high * 16 + low);
      if (c == '\0') return {};
      i += 2;
    } else if (c == '\0' || c == '?' || c == '#') {
      // A query or fragment names no file.
      return {};
    }
    path.push_back(c);
    // A UTF-16 unit needs at most 3 bytes of UTF-8, so a longer path cannot fit and decoding stops
    // early.
    if (path.size() > size_t(kMaxPathUnits) * 3) return {};
  }
  if (ZPlatformUtf8ToUtf16(path).size() > size_t(kMaxPathUnits)) return {};
  return path;
}

std::vector<std::string> ZDropURIList::Parse(std::string_view text) {
  std::vector<std::string> paths;
  size_t start = 0;
  // Counts taken paths, so refused lines do not use up the limit.
  while (start < text.size() && int32_t(paths.size()) < kMaxPaths) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line[0] == '#') continue;
    std::string path = PathOfURI(line);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}
