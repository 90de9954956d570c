// Arbitrary trailers and definitions for the large resource library, as an embedded block
// is opened: no crash, and either a library whose entries can all be asked for or a
// ZException that leaves it empty and closed. The first byte picks the form:
//   0  the bytes as a whole library (random trailer, random definition);
//   1  the bytes as an unpacked definition, packed here by zlib or bzip2 (bit 1 of the
//      second byte) under its true digest, so the decompressors and the tree reader see
//      what a library with a matching digest gives them;
//   2  the bytes as a stored definition with a trailer made of the next 28 bytes but a
//      size that fits, so the digest check and the decompressors meet random input.
#include "library/core/string/ZException.h"
#include "library/io/resource/ZLargeResourceLibrary.h"
#include "library/io/resource/ZResourceIndex.h"
#include "library/io/stream/ZBZIP2Stream.h"
#include "library/io/stream/ZHashStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZZlibStream.h"

#include <cstdint>
#include <cstring>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void Open(ZMemoryStream& file) {
  ZLargeResourceLibrary library;
  try {
    library.Open(file);
  } catch (const ZException&) {
    Check(library.GetChildCount() == 0 && library.GetStream() == nullptr);
    return;
  }
  ZResourceIndex index;
  index.Build(library);
  ZXMLNode* resources = library.GetOrAddSubItem("resources");
  for (ZXMLNode* entry = resources->GetFirstChild(); entry; entry = entry->GetNext()) {
    if (!entry->HasAttribute("id")) continue;
    try {
      ZStream* stream = index.Open(entry->GetCachedAttribute().ToString());
      uint8_t buffer[4096];
      while (stream->Read(buffer, sizeof(buffer)) > 0) {
      }
    } catch (const ZException&) {
    }
  }
}

void AppendTrailer(ZMemoryStream& file, const uint8_t* digest, int64_t stored, int32_t flags) {
  file.Write(digest, 16);
  file.Write(&stored, 8);
  file.Write(&flags, 4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0] % 3;
  const uint8_t options = data[1];
  data += 2;
  size -= 2;
  ZMemoryStream file;
  if (mode == 0) {
    file.Write(data, int32_t(size));
  } else if (mode == 1) {
    const int32_t flags = ZLargeResourceLibrary::kCompressedDefinition | ((options & 2) ? ZLargeResourceLibrary::kBZip2 : 0) |
                          (options & ZLargeResourceLibrary::kCompressedEntries);
    const int64_t start = file.GetLength();
    if (flags & ZLargeResourceLibrary::kBZip2) {
      ZBZIP2Stream packer;
      packer.Open(&file, true, 100);
      packer.Write(data, int32_t(size));
      packer.FinishCompress();
      packer.Close();
    } else {
      ZZlibStream packer;
      packer.Open(&file, true, 100);
      packer.Write(data, int32_t(size));
      packer.FinishDeflate();
      packer.Close();
    }
    ZMD5Stream md5;
    md5.Write(data, int32_t(size));
    md5.Finish();
    uint8_t digest[16];
    md5.GetDigest(digest);
    AppendTrailer(file, digest, file.GetLength() - start, flags);
  } else {
    if (size < 28) return 0;
    const uint8_t* trailer = data;
    data += 28;
    size -= 28;
    int32_t flags;
    std::memcpy(&flags, trailer + 24, 4);
    file.Write(data, int32_t(size));
    AppendTrailer(file, trailer, int64_t(size) - (options % (size + 1)), flags);
  }
  file.Seek(0, ZStream::kBegin);
  Open(file);
  return 0;
}
