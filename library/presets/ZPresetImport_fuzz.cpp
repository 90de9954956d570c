// Arbitrary bytes as an exported preset folder file: loaded as the import loads it, then
// added to and replacing a folder of a fixed tree with text for the information, and the
// tree normalised for writing. Damaged input may only end in a ZException.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetImport.h"

#include <cstdint>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLNode loaded;
  try {
    ZMemoryStream input;
    input.Attach(static_cast<const void*>(data), int32_t(size));
    loaded.Load(input);
  } catch (const ZException&) {
    return 0;
  }
  for (bool replace : {false, true}) {
    ZXMLNode root(ZString("fuzzpresets"));
    ZXMLNode* folder = ZXMLNode::NewPooled(ZString("Directory"));
    root.AppendChild(folder);
    folder->SetAttribute("Name", ZVariant::FromString(ZString("Target")));
    ZXMLNode* mine = ZXMLNode::NewPooled(ZString("preset"));
    folder->AppendChild(mine);
    mine->SetAttribute("name", ZVariant::FromString(ZString("Mine")));
    ZXMLNode copy;
    copy.Assign(loaded);
    try {
      const int32_t n = ZPresetImport::Import(*folder, copy, replace, ZString("Author: X"));
      Check(n >= 0);
      if (replace) Check(n == folder->CountSubItemsDeep(ZString("preset")));
      ZPresetFile::CompressPresets(root);
      ZMemoryStream out;
      root.WriteZBX(out, false);
    } catch (const ZException&) {
    }
  }
  return 0;
}
