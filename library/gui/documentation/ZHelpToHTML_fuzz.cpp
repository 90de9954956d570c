// Random help texts through both conversions: no hang, no crash, and output bounded by the
// input (each replacement grows a tag at most to its span form; icon removal only shrinks).
#include "library/gui/documentation/ZHelpToHTML.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  // A byte a character: the tags are ASCII, so the fuzzer finds them in plain bytes.
  std::u16string units(data, data + size);
  ZString text(units.data(), int32_t(units.size()));
  ZString html = HelpMarkupToHTML(text);
  // "<p>" (3) to "<br />" (6) is the largest growth a character can take part in.
  if (html.Length() > 4 * text.Length() + 16) std::abort();
  ZString stripped = text;
  RemoveIconImageTags(stripped);
  if (stripped.Length() > text.Length()) std::abort();
  return 0;
}
