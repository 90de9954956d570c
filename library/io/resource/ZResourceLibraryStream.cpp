/*
 * Presents one library entry as a stream of known length. Open stacks the readers: a source, a
 * window confining it to the entry's stored bytes, and for compressed entries a decoder over that
 * window. reader_ points at the top of the stack and is null while closed; position_ counts
 * delivered content, not stored bytes.
 */
#include "library/io/resource/ZResourceLibraryStream.h"

#include "library/core/string/ZException.h"
#include "library/io/stream/ZFileStream.h"

ZResourceLibraryStream::ZResourceLibraryStream() = default;

ZResourceLibraryStream::~ZResourceLibraryStream() { Close(); }

void ZResourceLibraryStream::Close() {
  reader_ = nullptr;
  // Decompressing filters close without throwing.
  zlib_.Close();
  // Torn down from the top: decoders read through the window and the window through the source, so
  // the own file handle goes last.
  bzip2_.Close();
  window_.ReleaseStream();
  own_.reset();
  size_ = 0;
  position_ = 0;
}

void ZResourceLibraryStream::Open(ZFileStream* file, ZStream* library, int64_t start, int64_t stored, int64_t size,
                                  int32_t compression, bool scrambled) {
  // Leaves reader_ null until the switch below, so an Open that throws leaves the stream reporting
  // itself closed.
  Close();
  if (start < 0 || stored < 0 || size < 0) throw ZException("Invalid resource library entry range.");
  if (compression == kStored && size > stored) size = stored;
  ZStream* source = library;
  if (file) {
    own_ = std::make_unique<ZFileStream>(file->GetName(), ZFileStream::kRead);
    source = own_.get();
  }
  if (!source) throw ZException("Resource library is not open.");
  source->Seek(start, kBegin);
  window_.Open(source, compression == kStored ? size : stored, true, false);
  switch (compression) {
  case kZlib:
    zlib_.Open(&window_, false, 100);
    zlib_.SetScramble(scrambled);
    // The entry's size bounds the output; nothing beyond it is ever asked for.
    zlib_.SetOutputLimit(size);
    reader_ = &zlib_;
    break;
  case kBZip2:
    bzip2_.Open(&window_, false, 100);
    bzip2_.SetOutputLimit(size);
    reader_ = &bzip2_;
    break;
  default:
    compression = kStored;
    reader_ = &window_;
    break;
  }
  compression_ = compression;
  size_ = size;
  position_ = 0;
}

int32_t ZResourceLibraryStream::Read(void* buffer, int32_t size) {
  if (!reader_) ThrowNotImplemented("read from stream");
  if (size < 0) throw ZException("Trying to read a block of negative size.");
  const int64_t left = size_ - position_;
  // With size_ 10 and position_ 8, a request for 5 asks for 2. The cast is taken only when `left`
  // is below an int32, so it cannot lose bits.
  const int32_t ask = left < size ? int32_t(left) : size;
  if (ask <= 0) return 0;
  const int32_t got = ReadFully(*reader_, buffer, ask);
  // Advanced before the check, so the position still counts the bytes delivered when the
  // truncation error is thrown.
  position_ += got;
  if (got < ask) throw ZException("Resource library entry is truncated.", ZException::kInvalidData);
  return got;
}

void ZResourceLibraryStream::Seek(int64_t offset, int32_t origin) {
  if (reader_ && compression_ == kStored) {
    window_.Seek(offset, origin);
    position_ = window_.GetPosition();
    return;
  }
  ZStream::Seek(offset, origin);
}
