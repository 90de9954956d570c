/*
 * Opens a resource library from its end: the trailer gives size, flags and digest of the
 * definition, which is unpacked in memory, checked and loaded into this tree. Both Open forms go
 * through ReadDefinition, which sets the stream, the flags and the definition's start only once
 * the tree is loaded. CreateEntryStream relies on those three to find and bound an entry.
 */
#include "library/io/resource/ZLargeResourceLibrary.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/io/resource/ZResourceLibraryStream.h"
#include "library/io/stream/ZBZIP2Stream.h"
#include "library/io/stream/ZHashStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZZlibStream.h"

#include <cstring>
#include <memory>

ZLargeResourceLibrary::ZLargeResourceLibrary() = default;

ZLargeResourceLibrary::~ZLargeResourceLibrary() = default;

void ZLargeResourceLibrary::Open(const ZString& path) {
  // Dropped before file_ is opened anew, because stream_ may point to file_.
  stream_ = nullptr;
  flags_ = 0;
  Clear();
  file_.Open(path, ZFileStream::kRead);
  try {
    ReadDefinition(file_);
  } catch (...) {
    file_.Close();
    throw;
  }
}

void ZLargeResourceLibrary::Open(ZStream& stream) {
  stream_ = nullptr;
  // With the file closed, CreateEntryStream has no handle to pass on, whatever ownHandle says.
  file_.Close();
  ReadDefinition(stream);
}

void ZLargeResourceLibrary::ReadDefinition(ZStream& stream) {
  stream_ = nullptr;
  flags_ = 0;
  definitionStart_ = 0;
  Clear();

  const int64_t length = stream.GetSize();
  if (length < kTrailerSize) ThrowStreamReadError();
  stream.Seek(-kTrailerSize, ZStream::kEnd);
  uint8_t trailer[kTrailerSize];
  if (ReadFully(stream, trailer, kTrailerSize) != kTrailerSize) ThrowStreamReadError();
  int64_t stored;
  int32_t flags;
  std::memcpy(&stored, trailer + 16, 8);
  std::memcpy(&flags, trailer + 24, 4);
  // The unsigned comparison refuses negative sizes as well, since -1 becomes a huge value.
  if (uint64_t(stored) > uint64_t(kMaxDefinitionSize)) {
    throw ZException(Format("Invalid large resource library format (incorrect definition size {0}).").Arg(stored));
  }
  if (stored > length - kTrailerSize) ThrowStreamReadError();

  // With a length of 1000 and a stored size of 100, the definition covers bytes 872 to 971 and the
  // trailer the last 28.
  stream.Seek(-(stored + kTrailerSize), ZStream::kEnd);
  ZMemoryStream raw;
  if (CopyStreamFully(stream, raw, stored) != stored) ThrowStreamReadError();
  raw.Seek(0, ZStream::kBegin);
  ZMemoryStream inflated;
  ZMemoryStream* definition = &raw;
  if (flags & kCompressedDefinition) {
    if (flags & kBZip2) {
      ZBZIP2Stream decoder;
      decoder.Open(&raw, false, 100);
      CopyStreamFully(decoder, inflated, INT32_MAX);
    } else {
      ZZlibStream decoder;
      decoder.Open(&raw, false, 100);
      decoder.SetScramble((flags & kScrambled) != 0);
      CopyStreamFully(decoder, inflated, INT32_MAX);
    }
    inflated.Seek(0, ZStream::kBegin);
    definition = &inflated;
  }

  // The digest is that of the unpacked definition, so it can be checked only after decompression;
  // Load sees nothing that failed it.
  ZMD5Stream md5;
  md5.Write(definition->GetData(), definition->GetLength());
  md5.Finish();
  uint8_t digest[16];
  md5.GetDigest(digest);
  if (std::memcmp(digest, trailer, 16) != 0) throw ZException("Resource library file is corrupt.");

  Load(*definition);
  stream_ = &stream;
  flags_ = flags;
  definitionStart_ = length - kTrailerSize - stored;
}

ZResourceLibraryStream* ZLargeResourceLibrary::CreateEntryStream(ZXMLNode& entry, bool ownHandle) {
  if (!stream_) throw ZException("Resource library is not open.");
  const int64_t start = entry.GetRequiredAttribute("filestart").GetInt64();
  const int64_t size = entry.GetRequiredAttribute("filesize").GetInt64();
  int32_t compression = ZResourceLibraryStream::kStored;
  if (flags_ & kCompressedEntries) {
    compression = (flags_ & kBZip2) ? ZResourceLibraryStream::kBZip2 : ZResourceLibraryStream::kZlib;
  }
  // Offsets come from the file: every entry must lie in the area before the definition.
  if (start < 0 || size < 0 || start > definitionStart_ ||
      (compression == ZResourceLibraryStream::kStored && size > definitionStart_ - start)) {
    throw ZException("Invalid resource library entry range.");
  }
  auto stream = std::make_unique<ZResourceLibraryStream>();
  stream->Open(ownHandle && file_.IsOpen() ? &file_ : nullptr, stream_, start, definitionStart_ - start, size,
               compression, (flags_ & kScrambled) != 0);
  // Until here the unique_ptr frees the stream if its Open throws.
  return stream.release();
}
