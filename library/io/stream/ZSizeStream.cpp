/*
 * Limits reads and writes on a wrapped stream to size_ bytes. Open must come first: it sets the
 * stream, the limit and the ownership. Read and Write then trim a request to what is left and
 * advance position_, while Seek on a seekable window moves both position_ and the wrapped stream.
 */
#include "library/io/stream/ZSizeStream.h"

#include "library/core/string/ZException.h"

ZSizeStream::~ZSizeStream() { ReleaseStream(); }

void ZSizeStream::Open(ZStream* stream, int64_t size, bool seekable, bool owns) {
  ReleaseStream();
  stream_ = stream;
  size_ = size < 0 ? 0 : size;
  seekable_ = seekable;
  owns_ = owns;
  position_ = 0;
  // GetPosition is asked for a seekable window alone, so a stream without that service can still
  // be wrapped for plain reading or writing.
  base_ = (seekable && stream) ? stream->GetPosition() : 0;
}

void ZSizeStream::ReleaseStream() {
  // Ownership is dropped along with the pointer, so a second call, such as the destructor's after
  // an explicit release, deletes nothing.
  ZStream* stream = stream_;
  stream_ = nullptr;
  if (owns_) delete stream;
  owns_ = false;
}

int32_t ZSizeStream::Read(void* buffer, int32_t size) {
  if (!stream_) ThrowNotImplemented("read from stream");
  if (size < 0) throw ZException("Trying to read a block of negative size.");
  const int64_t left = size_ - position_;
  const int32_t ask = left < size ? int32_t(left < 0 ? 0 : left) : size;
  if (ask == 0) return 0;
  const int32_t got = stream_->Read(buffer, ask);
  if (got > 0) position_ += got;
  return got;
}

void ZSizeStream::Write(const void* data, int32_t size) {
  if (!stream_) ThrowNotImplemented("write to stream");
  if (size < 0) throw ZException("Trying to write a block of negative size.");
  const int64_t left = size_ - position_;
  // With size_ 100, position_ 90 and size 20, fit is 10: ten bytes go out, position_ becomes 100,
  // then the call throws.
  const int32_t fit = left < size ? int32_t(left < 0 ? 0 : left) : size;
  if (fit > 0) {
    stream_->Write(data, fit);
    position_ += fit;
  }
  if (fit < size) {
    throw ZException("The stream cannot be written, because its size is out of range.", ZException::kInvalidData);
  }
}

void ZSizeStream::Seek(int64_t offset, int32_t origin) {
  if (!seekable_) {
    if (offset != position_) {
      throw ZException("Seeking operation is forbidden for the size-stream.", ZException::kInvalidData);
    }
    return;
  }
  int64_t target;
  switch (origin) {
  case kBegin:
    target = offset;
    break;
  case kCurrent:
    target = position_ + offset;
    break;
  case kEnd:
    target = size_ + offset;
    break;
  default:
    throw ZException("Invalid seek origin.", ZException::kInvalidArgument);
  }
  // With size_ 100, kEnd and -30 give 70, while kEnd and 5 stop at 100.
  position_ = target < 0 ? 0 : (target > size_ ? size_ : target);
  if (stream_) stream_->Seek(base_ + position_, kBegin);
}

void ZSizeStream::Flush() {
  if (stream_) stream_->Flush();
}
