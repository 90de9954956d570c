// ZResourceLibraryStream.h
//
// The stream over one entry of a large resource library: the entry's stored bytes inside
// the library, read as they are or through a zlib (optionally descrambled) or bzip2
// decompressor, ending after the entry's size. It reads through the library's stream, or
// through a handle of its own on the library file so that several entries can be read at
// the same time.
//
//   ZResourceLibraryStream entry;
//   entry.Open(&libraryFile, nullptr, start, stored, size, ZResourceLibraryStream::kZlib, false);
//   entry.Read(buffer, n);
//
// One thread at a time. A stream reading through the library's stream must go before the
// library, and moves that stream's position.
#pragma once

#include "library/io/stream/ZBZIP2Stream.h"
#include "library/io/stream/ZSizeStream.h"
#include "library/io/stream/ZStream.h"
#include "library/io/stream/ZZlibStream.h"

#include <cstdint>
#include <memory>

class ZFileStream;

class ZResourceLibraryStream : public ZStream {
public:
  // How the entry's bytes are stored.
  enum : int32_t { kStored = 0, kZlib = 1, kBZip2 = 2 };

  ZResourceLibraryStream();
  ~ZResourceLibraryStream() override;

  // Closes what was open, then points the stream at the entry whose stored bytes lie in
  // [start, start + stored) of the library and whose content is `size` bytes. With `file`
  // given, a handle of its own is opened on that file's path; otherwise `library` is
  // seeked and read. A stored entry reads min(size, stored) bytes. Open failures of the
  // file pass to the caller.
  void Open(ZFileStream* file, ZStream* library, int64_t start, int64_t stored, int64_t size, int32_t compression,
            bool scrambled);
  // Ends the decoders and closes a handle of its own.
  void Close();

  // Delivers the content; throws "Resource library entry is truncated." (code 256) when
  // the stored bytes end before the entry's size was delivered, and the decoders' errors
  // for damaged compressed bytes.
  int32_t Read(void* buffer, int32_t size) override;
  // Stored entries seek freely inside the entry; compressed ones only forward.
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return position_; }
  bool IsEnd() override { return position_ >= size_; }
  int64_t GetSize() override { return size_; }
  bool IsOpen() override { return reader_ != nullptr; }

private:
  std::unique_ptr<ZFileStream> own_;
  ZSizeStream window_;
  ZZlibStream zlib_;
  ZBZIP2Stream bzip2_;
  ZStream* reader_ = nullptr;
  int32_t compression_ = kStored;
  int64_t size_ = 0;
  int64_t position_ = 0;
};
