/*
 * Runs data through zlib in one direction per opening. Write deflates into out_ and Emit hands
 * each block on; Read pulls from the wrapped stream into in_ and inflates straight into the
 * caller's buffer. Open picks the direction and resets position, end flag and scramble state. A
 * compressing filter needs FinishDeflate before Close or another Open. Scrambling comes after
 * deflating and before inflating.
 */
#include "library/io/stream/ZZlibStream.h"

#include "library/core/string/ZException.h"
#include "library/kernels/ZByteScrambler.h"

#include <zlib.h>

namespace {

[[noreturn]] void ThrowInvalidContent(int32_t code) {
  throw ZException("Source compressed stream has invalid content.", code);
}

} // namespace

int32_t ZZlibStream::LevelFromQuality(int32_t quality) {
  // Integer division: 100 gives 99 / 10 = 9, 50 gives 4, and 0 gives 0 because -1 / 10 truncates
  // toward zero.
  int32_t level = (quality - 1) / 10;
  return level < 0 ? 0 : (level > 9 ? 9 : level);
}

ZZlibStream::~ZZlibStream() {
  // An unfinished compressing filter drops what it had: destruction never throws.
  EndState();
  if (owns_) delete stream_;
}

void ZZlibStream::EndState() {
  if (!state_) return;
  // compress_ must still describe the state being freed, which is why Open closes before it
  // changes the flag.
  if (compress_) deflateEnd(state_);
  else inflateEnd(state_);
  delete state_;
  state_ = nullptr;
}

void ZZlibStream::Close() {
  if (!stream_) return;
  // FinishDeflate frees the state, so a compressing filter that still has one is unterminated.
  if (compress_ && state_) throw ZException("ZLIB stream has not been terminated.", ZException::kInvalidData);
  EndState();
  stream_ = nullptr;
}

void ZZlibStream::Open(ZStream* stream, bool compress, int32_t quality) {
  Close();
  compress_ = compress;
  stream_ = stream;
  position_ = 0;
  finished_ = false;
  scrambleState_ = kScrambleSeed;
  if (!stream) return;
  state_ = new z_stream_s();
  const int result = compress ? deflateInit(state_, LevelFromQuality(quality)) : inflateInit(state_);
  if (result != Z_OK) {
    delete state_;
    state_ = nullptr;
    stream_ = nullptr;
    throw ZException(compress ? "Could not initialize deflating." : "Could not initialize inflating.",
                     ZException::kCannotOpen);
  }
}

void ZZlibStream::Emit(int32_t count) {
  if (count <= 0) return;
  if (scramble_) ScrambleBytes(out_, count, &scrambleState_);
  stream_->Write(out_, count);
}

void ZZlibStream::Write(const void* data, int32_t size) {
  if (size == 0) return;
  if (size < 0) throw ZException("Trying to write a block of negative size.");
  if (!state_ || !compress_) ThrowNotImplemented("write to stream");
  state_->next_in = static_cast<Bytef*>(const_cast<void*>(data));
  state_->avail_in = uInt(size);
  // A full output buffer means deflate may hold more, so it runs again; space left over means it
  // has taken all the input.
  do {
    state_->next_out = out_;
    state_->avail_out = sizeof(out_);
    deflate(state_, Z_NO_FLUSH);
    Emit(int32_t(sizeof(out_) - state_->avail_out));
  } while (state_->avail_out == 0);
  position_ += size;
}

void ZZlibStream::FinishDeflate() {
  if (!state_ || !compress_) return;
  state_->next_in = nullptr;
  state_->avail_in = 0;
  do {
    state_->next_out = out_;
    state_->avail_out = sizeof(out_);
    deflate(state_, Z_FINISH);
    Emit(int32_t(sizeof(out_) - state_->avail_out));
  } while (state_->avail_out == 0);
  EndState();
}

int32_t ZZlibStream::Read(void* buffer, int32_t size) {
  if (size == 0 || finished_) return 0;
  if (size < 0) throw ZException("Trying to read a block of negative size.");
  if (!state_ || compress_) ThrowNotImplemented("read from stream");
  state_->next_out = static_cast<Bytef*>(buffer);
  state_->avail_out = uInt(size);
  for (;;) {
    if (state_->avail_in == 0) {
      const int32_t got = stream_->Read(in_, sizeof(in_));
      if (got <= 0) ThrowInvalidContent(ZException::kGeneral);
      if (scramble_) ScrambleBytes(in_, got, &scrambleState_);
      state_->next_in = in_;
      state_->avail_in = uInt(got);
    }
    const int result = inflate(state_, Z_SYNC_FLUSH);
    const int32_t delivered = size - int32_t(state_->avail_out);
    // position_ holds the total of earlier calls and delivered counts this call alone, so the cap
    // covers the whole output, not one Read.
    if (position_ + delivered > outputLimit_) {
      ThrowDecodedDataLimit();
    }
    if (result == Z_STREAM_END) {
      position_ += delivered;
      finished_ = true;
      return delivered;
    }
    // Z_BUF_ERROR is not listed: it only means no progress was possible, and the loop goes on to
    // fetch more input.
    if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
      ThrowInvalidContent(ZException::kInvalidData);
    }
    if (state_->avail_out == 0) {
      position_ += size;
      return size;
    }
  }
}

void ZZlibStream::Flush() {
  if (stream_) stream_->Flush();
}
