// Arbitrary bytes, plain or zlib-compressed, through the text XML loader: only a
// ZException may leave it. Any loaded tree can be written; one loaded from ASCII input
// also reads back (plain and compressed) as an equal tree.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdlib>

namespace {

bool IsAscii(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (data[i] >= 0x80) return false;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  ZMemoryStream input;
  input.Attach(data, int32_t(size));
  ZXMLNode tree;
  try {
    tree.LoadTextXML(input);
  } catch (const ZException&) {
    return 0;
  }
  // Non-ASCII input may hold texts the UTF-8 writer cannot reproduce (unpaired
  // surrogates, raw-byte code points); repeated attribute names defeat Compare.
  const bool comparable = IsAscii(data, size) && tree.Compare(tree) == 0;
  for (bool compress : {false, true}) {
    ZMemoryStream written;
    tree.WriteTextXML(written, compress, false);
    if (!comparable) continue;
    written.Seek(0, ZStream::kBegin);
    ZXMLNode back;
    back.LoadTextXML(written);
    if (back.Compare(tree) != 0) std::abort();
  }
  return 0;
}
