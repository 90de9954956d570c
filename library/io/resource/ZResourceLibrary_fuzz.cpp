// Arbitrary bytes read as resource libraries, reading every entry that opens. The first
// byte picks the form: the in-memory library, the on-disk form as it stands, or the
// on-disk form given a valid trailer (digest and size computed here, so that the
// definition and the entry ranges are reached past the digest check). Damaged input may
// only end in a ZException.
#include "library/core/string/ZException.h"
#include "library/io/resource/ZLargeResourceLibrary.h"
#include "library/io/resource/ZResourceIndex.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/resource/ZResourceLibraryStream.h"
#include "library/io/stream/ZHashStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/testing/ZBlockStream.h"

#include <cstdint>
#include <memory>

namespace {

void Drain(ZStream& stream) {
  uint8_t buffer[4096];
  while (stream.Read(buffer, sizeof(buffer)) > 0) {
  }
}

void InMemory(const uint8_t* data, size_t size) {
  ZBlockStream in(data, size);
  ZResourceLibrary library;
  try {
    library.Load(in);
  } catch (const ZException&) {
    if (library.GetEntryCount() != 0 || library.GetChildCount() != 0) __builtin_trap();
    return;
  }
  for (int32_t i = 0; i < library.GetEntryCount(); ++i) {
    ZResourceEntry* entry = library.GetEntry(i);
    try {
      Drain(entry->GetStream());
      std::unique_ptr<ZStream> copy(entry->NewStream());
      Drain(*copy);
    } catch (const ZException&) {
    }
  }
}

void OnDisk(ZMemoryStream& file) {
  ZLargeResourceLibrary library;
  try {
    library.ReadDefinition(file);
  } catch (const ZException&) {
    return;
  }
  ZResourceIndex index;
  index.Build(library);
  ZXMLNode* resources = library.GetRequiredSubItem("resources");
  for (ZXMLNode* entry = resources->GetFirstChild(); entry; entry = entry->GetNext()) {
    try {
      std::unique_ptr<ZResourceLibraryStream> stream(library.CreateEntryStream(*entry, false));
      Drain(*stream);
    } catch (const ZException&) {
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0] % 3;
  ++data;
  --size;
  if (mode == 0) {
    InMemory(data, size);
    return 0;
  }
  ZMemoryStream file;
  if (mode == 1) {
    file.Write(data, int32_t(size));
    OnDisk(file);
    return 0;
  }
  // One byte of flags (the digest covers the stored definition, so it is not compressed
  // again), two bytes: the definition's length at the end of the rest.
  if (size < 3) return 0;
  const int32_t flags = data[0] & ~ZLargeResourceLibrary::kCompressedDefinition;
  size_t definition = size_t(data[1] | data[2] << 8);
  data += 3;
  size -= 3;
  if (definition > size) definition = size;
  file.Write(data, int32_t(size));
  ZMD5Stream md5;
  md5.Write(data + size - definition, int32_t(definition));
  md5.Finish();
  md5.WriteDigest(file);
  const int64_t stored = int64_t(definition);
  file.Write(&stored, 8);
  file.Write(&flags, 4);
  OnDisk(file);
  return 0;
}
