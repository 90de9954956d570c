// Arbitrary bytes as clipboard contents from another program: the first byte chooses the
// block's format (odd: UTF-16 text, even: 8-bit text), the rest is the block. The text
// rules and the XML paste end in a ZException at most, and a failed paste leaves the
// target node exactly as it was.
#include "library/core/string/ZException.h"
#include "library/gui/window/ZClipboard.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ZBuffer block(const_cast<uint8_t*>(data + 1), int32_t(size - 1), true);
  ZString text = ClipboardLineFeeds((data[0] & 1) ? ClipboardUnicodeBlockText(block) : ClipboardByteBlockText(block));
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.At(i) == 13) std::abort();
  ZXMLNode target("Target");
  target.SetAttribute("kept", ZVariant::FromString(ZString("yes")));
  target.GetOrAddSubItem(ZString("Child"));
  ZXMLNode before;
  before.Assign(target);
  try {
    ClipboardLoadXMLText(target, text);
  } catch (const ZException&) {
    if (target.Compare(before) != 0) std::abort();
  }
  return 0;
}
