/*
 * Runs libbzip2 between a caller's buffers and a wrapped stream. Open fixes the direction; Write
 * then pushes compressed blocks through out_, or Read pulls source bytes through in_. A
 * compressing filter needs FinishCompress before Close, and state_ being set is what marks it as
 * unfinished.
 */
#include "library/io/stream/ZBZIP2Stream.h"

#include "library/core/string/ZException.h"
#include "library/io/stream/ZZlibStream.h"

#include <bzlib.h>

namespace {

[[noreturn]] void ThrowInvalidContent(int32_t code) {
  throw ZException("Source compressed stream has invalid content.", code);
}

} // namespace

// bzip2's state type cannot be declared ahead, so the header holds this wrapper.
struct ZBZIP2Stream::State : bz_stream {};

// Skips Close, which throws for an unfinished compressing filter; an exception leaving a
// destructor would end the program.
ZBZIP2Stream::~ZBZIP2Stream() { EndState(); }

// Relies on compress_ still naming the direction the state was set up for, so Open closes before
// it changes that field.
void ZBZIP2Stream::EndState() {
  if (!state_) return;
  if (compress_) BZ2_bzCompressEnd(state_);
  else BZ2_bzDecompressEnd(state_);
  delete state_;
  state_ = nullptr;
}

void ZBZIP2Stream::Close() {
  if (!stream_) return;
  if (compress_ && state_) throw ZException("BZIP2 stream has not been terminated.", ZException::kInvalidData);
  EndState();
  stream_ = nullptr;
}

void ZBZIP2Stream::Open(ZStream* stream, bool compress, int32_t quality) {
  Close();
  compress_ = compress;
  stream_ = stream;
  position_ = 0;
  finished_ = false;
  if (!stream) return;
  // The parentheses zero the state: null allocators make bzip2 use its own, and avail_in of 0
  // makes the first Read fetch input.
  state_ = new State();
  int result;
  if (compress) {
    int blockSize = ZZlibStream::LevelFromQuality(quality);
    if (blockSize < 1) blockSize = 1;
    result = BZ2_bzCompressInit(state_, blockSize, 0, 30);
  } else {
    result = BZ2_bzDecompressInit(state_, 0, 0);
  }
  // A state whose setup failed is deleted directly, without bzip2's end call, and the filter is
  // left closed.
  if (result != BZ_OK) {
    delete state_;
    state_ = nullptr;
    stream_ = nullptr;
    throw ZException(compress ? "Could not initialize deflating." : "Could not initialize inflating.",
                     ZException::kCannotOpen);
  }
}

void ZBZIP2Stream::Write(const void* data, int32_t size) {
  if (size == 0) return;
  if (size < 0) throw ZException("Trying to write a block of negative size.");
  if (!state_ || !compress_) ThrowNotImplemented("write to stream");
  state_->next_in = static_cast<char*>(const_cast<void*>(data));
  state_->avail_in = unsigned(size);
  for (;;) {
    state_->next_out = out_;
    state_->avail_out = sizeof(out_);
    const int result = BZ2_bzCompress(state_, BZ_RUN);
    if (result < 0) throw ZException("Data could not be compressed.", ZException::kInvalidData);
    const int32_t produced = int32_t(sizeof(out_) - state_->avail_out);
    if (produced > 0) stream_->Write(out_, produced);
    // Input being used up does not mean it was all written: bzip2 may hold data until
    // FinishCompress.
    if (state_->avail_in == 0) break;
  }
  position_ += size;
}

void ZBZIP2Stream::FinishCompress() {
  if (!state_ || !compress_) return;
  state_->next_in = nullptr;
  state_->avail_in = 0;
  for (;;) {
    state_->next_out = out_;
    state_->avail_out = sizeof(out_);
    const int result = BZ2_bzCompress(state_, BZ_FINISH);
    if (result < 0) throw ZException("Data could not be compressed.");
    const int32_t produced = int32_t(sizeof(out_) - state_->avail_out);
    if (produced > 0) stream_->Write(out_, produced);
    if (result == BZ_STREAM_END) break;
  }
  // Clearing the state lets Close succeed and makes later non-empty writes fail.
  EndState();
}

int32_t ZBZIP2Stream::Read(void* buffer, int32_t size) {
  if (size == 0 || finished_) return 0;
  if (size < 0) throw ZException("Trying to read a block of negative size.");
  if (!state_ || compress_) ThrowNotImplemented("read from stream");
  state_->next_out = static_cast<char*>(buffer);
  state_->avail_out = unsigned(size);
  for (;;) {
    if (state_->avail_in == 0) {
      const int32_t got = stream_->Read(in_, sizeof(in_));
      // The source ended before bzip2's end mark, so the data is cut short.
      if (got <= 0) ThrowInvalidContent(ZException::kGeneral);
      state_->next_in = in_;
      state_->avail_in = unsigned(got);
    }
    const int result = BZ2_bzDecompress(state_);
    const int32_t delivered = size - int32_t(state_->avail_out);
    // Checked before the bytes are reported: with a limit of 100, 90 already read and 20 more
    // delivered, 110 throws, while exactly 100 passes.
    if (position_ + delivered > outputLimit_) {
      ThrowDecodedDataLimit();
    }
    if (result == BZ_STREAM_END) {
      position_ += delivered;
      finished_ = true;
      return delivered;
    }
    if (result < 0) ThrowInvalidContent(ZException::kInvalidData);
    if (state_->avail_out == 0) {
      position_ += size;
      return size;
    }
  }
}

void ZBZIP2Stream::Flush() {
  if (stream_) stream_->Flush();
}
