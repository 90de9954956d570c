// Arbitrary bytes, plain or zlib-compressed, through the text XML loader: only a
// ZException may leave it. Any loaded tree can be written; one loaded from ASCII input
// also reads back (plain and compressed) as an equal tree. A character reference may put
// a tab, carriage return or line feed where the reader folds or drops what it reads
// raw, so such a tree need only come back equal from its second round trip.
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

bool HasCharacterReference(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 1 < size; ++i) {
    if (data[i] == '&' && data[i + 1] == '#') return true;
  }
  return false;
}

void ReadBack(const ZXMLNode& tree, bool compress, ZXMLNode& back) {
  ZMemoryStream written;
  tree.WriteTextXML(written, compress, false);
  written.Seek(0, ZStream::kBegin);
  back.LoadTextXML(written);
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
  const bool once = comparable && !HasCharacterReference(data, size);
  for (bool compress : {false, true}) {
    if (!comparable) {
      ZMemoryStream written;
      tree.WriteTextXML(written, compress, false);
      continue;
    }
    ZXMLNode back;
    ReadBack(tree, compress, back);
    if (once) {
      if (back.Compare(tree) != 0) std::abort();
      continue;
    }
    ZXMLNode again;
    ReadBack(back, compress, again);
    if (again.Compare(back) != 0) std::abort();
  }
  return 0;
}
