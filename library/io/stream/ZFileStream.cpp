/*
 * Reads and writes a file through one 16 KB buffer that holds either read-ahead or pending writes,
 * never both. Each operation therefore settles the other kind first: Read flushes pending writes,
 * and Write gives back unread bytes by moving the descriptor. filePosition_ follows the
 * descriptor, and the caller's position is computed from it and the buffer indexes. Open sends a
 * created file to a temporary name where it can, and Close decides whether that file replaces the
 * target or is deleted.
 */
#include "library/io/stream/ZFileStream.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/io/file/ZPathUnits.h"
#include "library/platform/ZFileSystem.h"

#include <cerrno>
#include <cstring>
#include <exception>

namespace {

// Also the threshold for bypassing the buffer: requests of at least this size go directly between
// the caller's memory and the descriptor.
constexpr int32_t kBufferSize = 16384;

const char* const kOpenText = "File \"{0}\" could not be opened. Make sure that it exists.\nError: \"{1}\".";
const char* const kCreateText =
    "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.\nError: \"{1}\".";
const char* const kSeekText = "Error performing seek \"{0}\", error \"{1}\".";
const char* const kReadText = "Error reading from file \"{0}\", error \"{1}\".";
const char* const kWriteText = "Error writing to file \"{0}\", error \"{1}\".";

// A new file is written beside the file it replaces and renamed into place on close. A
// symbolic link stays: the file it leads to is the one replaced. Where the folder takes
// no new names but the file itself may be written, it is rewritten in place.
int OpenCreated(const std::u16string& path, std::u16string& target, std::u16string& temporary) {
  if (!ZPlatformResolveSaveTarget(path, target)) return -1;
  const int fd = ZPlatformFileCreateBeside(target, temporary);
  // Only a permission refusal leads to the in-place rewrite. Any other failure returns with errno
  // untouched, because Open builds its message from it.
  if (fd >= 0 || (errno != EACCES && errno != EPERM)) return fd;
  // An empty temporary name tells Close that there is nothing to rename or delete.
  temporary.clear();
  return ZPlatformFileOpen(target, ZPlatformOpenMode::kCreate);
}

} // namespace

ZFileStream::ZFileStream() = default;

ZFileStream::ZFileStream(const ZString& path, uint8_t flags) { Open(path, flags); }

// An exception leaving a destructor would end the process, so whatever Close throws stops here.
ZFileStream::~ZFileStream() {
  try {
    Close();
  } catch (const ZException& e) {
    // Nobody is left to catch it: a save that did not take place must still be seen.
    try {
      ZReport(e.GetMessage());
    } catch (...) {
    }
  } catch (...) {
  }
}

void ZFileStream::Open(const ZString& path, uint8_t flags) {
  Close();
  if (!path.IsEmpty()) name_ = path;
  if (name_.IsEmpty()) throw ZException("Empty filename cannot be created. This is an internal error.");
  const std::u16string units = PathUnits(name_);
  std::u16string temporary, target;
  int fd = -1;
  if (flags & kReadWrite) {
    fd = (flags & kCreate) ? OpenCreated(units, target, temporary)
                           : ZPlatformFileOpen(units, ZPlatformOpenMode::kReadWrite);
  } else if (flags & kRead) {
    fd = ZPlatformFileOpen(units, ZPlatformOpenMode::kRead);
  } else {
    // Flags without kRead or kReadWrite open nothing; fd stays -1 and the error below reads as an
    // invalid argument.
    errno = EINVAL;
  }
  if (fd < 0) {
    const ZString error = GetCRTErrorText();
    throw ZException(Format((flags & kCreate) ? kCreateText : kOpenText).Arg(name_).Arg(error),
                     ZException::kCannotOpen);
  }
  fd_ = fd;
  writable_ = (flags & kReadWrite) != 0;
  failed_ = false;
  filePosition_ = 0;
  readPos_ = readEnd_ = writeLength_ = 0;
  temporary_ = std::move(temporary);
  target_ = std::move(target);
  // A count is kept because a stream may be opened while another exception is already in flight.
  // With 1 at open, only 2 or more at close means that this stream is being unwound.
  exceptionsAtOpen_ = std::uncaught_exceptions();
  try {
    sizeAtOpen_ = GetSize();
  } catch (const ZException&) {
    // A file that cannot be measured (a pipe) is not kept open; a created one is dropped.
    failed_ = true;
    try {
      Close();
    } catch (const ZException&) {
    }
    throw;
  }
}

void ZFileStream::Close() {
  if (fd_ < 0) return;
  const bool unwinding = std::uncaught_exceptions() > exceptionsAtOpen_;
  const bool discard = !temporary_.empty() && (failed_ || unwinding);
  bool ok = true;
  ZString error;
  // After a write error the pending bytes are not tried again. A file without a temporary name
  // still gets them during unwinding, since discard is false for it.
  if (!discard && !failed_ && writeLength_ > 0 && !WriteAll(buffer_.get(), writeLength_)) {
    ok = false;
    error = GetCRTErrorText();
  }
  // The members are reset before anything can throw, so a second Close, such as the destructor's
  // after a failed one, returns at once.
  const int fd = fd_;
  fd_ = -1;
  readPos_ = readEnd_ = writeLength_ = 0;
  // A failed close counts only for written data that is to be kept, and it does not replace an
  // earlier error.
  if (!ZPlatformFileClose(fd) && ok && writable_ && !discard) {
    ok = false;
    error = GetCRTErrorText();
  }
  const std::u16string temporary = std::move(temporary_);
  temporary_.clear();
  if (!temporary.empty()) {
    // The rename comes last, after every byte was written and the descriptor closed without error;
    // until then the target keeps its old contents.
    if (ok && !discard && !ZPlatformReplaceFile(temporary, target_)) {
      ok = false;
      error = GetCRTErrorText();
    }
    if (!ok || discard) ZPlatformDeleteFile(temporary);
  }
  if (!ok) throw ZException(Format(kWriteText).Arg(name_).Arg(error), ZException::kInvalidData);
}

void ZFileStream::CheckOpen() const {
  if (fd_ < 0) throw ZException("File stream is not initialized.", ZException::kNotInitialized);
}

void ZFileStream::ThrowIoError(const char* text) {
  const ZString error = GetCRTErrorText();
  throw ZException(Format(text).Arg(name_).Arg(error), ZException::kInvalidData);
}

uint8_t* ZFileStream::Buffer() {
  if (!buffer_) buffer_.reset(new uint8_t[kBufferSize]);
  return buffer_.get();
}

// The system may accept fewer bytes than asked, so the loop continues after the part taken. A
// result of zero becomes EIO, which ends the loop and gives the message an error text.
bool ZFileStream::WriteAll(const uint8_t* data, int64_t size) {
  while (size > 0) {
    const int64_t n = ZPlatformFileWrite(fd_, data, size);
    if (n <= 0) {
      if (n == 0) errno = EIO;
      failed_ = true;
      return false;
    }
    data += n;
    size -= n;
    filePosition_ += n;
  }
  return true;
}

// The count is cleared before writing so that failed bytes are not sent again by a later call.
// With nothing pending this does nothing, even before the buffer exists.
void ZFileStream::FlushWrites() {
  const int32_t pending = writeLength_;
  writeLength_ = 0;
  if (!WriteAll(buffer_.get(), pending)) ThrowIoError(kWriteText);
}

// With the descriptor at 16384 and 100 of 16384 buffered bytes consumed, 16284 are unread, so the
// descriptor moves back to 100.
void ZFileStream::DropReadAhead() {
  const int32_t unread = readEnd_ - readPos_;
  readPos_ = readEnd_ = 0;
  if (unread == 0) return;
  if (ZPlatformFileSeek(fd_, filePosition_ - unread, kBegin) < 0) ThrowIoError(kSeekText);
  filePosition_ -= unread;
}

// Overwrites the buffer from its start, so pending writes must have been flushed before. Returns 0
// at the end of the file.
int32_t ZFileStream::FillReadAhead() {
  readPos_ = readEnd_ = 0;
  const int64_t n = ZPlatformFileRead(fd_, Buffer(), kBufferSize);
  if (n < 0) ThrowIoError(kReadText);
  readEnd_ = int32_t(n);
  filePosition_ += n;
  return readEnd_;
}

int32_t ZFileStream::Read(void* buffer, int32_t size) {
  CheckOpen();
  if (size <= 0) return 0;
  if (writeLength_ > 0) FlushWrites();
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int32_t total = 0;
  while (total < size) {
    const int32_t left = size - total;
    if (readPos_ < readEnd_) {
      const int32_t piece = left < readEnd_ - readPos_ ? left : readEnd_ - readPos_;
      std::memcpy(out + total, buffer_.get() + readPos_, size_t(piece));
      readPos_ += piece;
      total += piece;
      continue;
    }
    if (left < kBufferSize) {
      if (FillReadAhead() == 0) break;
      continue;
    }
    // Large requests go straight into the caller's buffer.
    const int64_t n = ZPlatformFileRead(fd_, out + total, left);
    if (n < 0) ThrowIoError(kReadText);
    if (n == 0) break;
    filePosition_ += n;
    total += int32_t(n);
  }
  return total;
}

void ZFileStream::Write(const void* data, int32_t size) {
  CheckOpen();
  if (size <= 0) return;
  if (!writable_) {
    errno = EBADF;
    ThrowIoError(kWriteText);
  }
  if (readEnd_ > 0) DropReadAhead();
  const uint8_t* in = static_cast<const uint8_t*>(data);
  // With 16000 bytes pending, 500 more do not fit and the pending ones go out first. This also
  // keeps the order when a large block bypasses the buffer below.
  if (writeLength_ + size > kBufferSize) FlushWrites();
  if (size < kBufferSize) {
    std::memcpy(Buffer() + writeLength_, in, size_t(size));
    writeLength_ += size;
    return;
  }
  if (!WriteAll(in, size)) ThrowIoError(kWriteText);
}

// Unread bytes lie before the descriptor and pending writes after it: at 16384 with 16284 unread
// the position is 100; at 0 with 10 pending it is 10.
int64_t ZFileStream::GetPosition() {
  CheckOpen();
  return filePosition_ - (readEnd_ - readPos_) + writeLength_;
}

void ZFileStream::Seek(int64_t offset, int32_t origin) {
  CheckOpen();
  int64_t target = 0;
  if (origin == kEnd) {
    FlushWrites();
    readPos_ = readEnd_ = 0;
    const int64_t at = ZPlatformFileSeek(fd_, offset, kEnd);
    if (at < 0) ThrowIoError(kSeekText);
    filePosition_ = at;
    return;
  }
  if (origin == kBegin) {
    target = offset;
  } else if (origin != kCurrent || __builtin_add_overflow(GetPosition(), offset, &target)) {
    errno = EINVAL;
    ThrowIoError(kSeekText);
  }
  if (target < 0) {
    errno = EINVAL;
    ThrowIoError(kSeekText);
  }
  // A target inside the read-ahead only moves within the buffer.
  if (writeLength_ == 0 && readEnd_ > 0 && target >= filePosition_ - readEnd_ && target <= filePosition_) {
    // The buffer starts at filePosition_ - readEnd_. A target equal to filePosition_ leaves
    // nothing unread, and the next Read refills.
    readPos_ = int32_t(target - (filePosition_ - readEnd_));
    return;
  }
  FlushWrites();
  readPos_ = readEnd_ = 0;
  if (ZPlatformFileSeek(fd_, target, kBegin) < 0) ThrowIoError(kSeekText);
  filePosition_ = target;
}

void ZFileStream::Flush() {
  CheckOpen();
  FlushWrites();
}

bool ZFileStream::IsEnd() { return GetPosition() >= sizeAtOpen_; }

void ZFileStream::Truncate() {
  CheckOpen();
  // Both steps are needed before filePosition_ equals the caller's position, which is the length
  // to set.
  FlushWrites();
  DropReadAhead();
  if (!ZPlatformFileTruncate(fd_, filePosition_)) ThrowIoError(kWriteText);
}

int64_t ZFileStream::GetSize() {
  CheckOpen();
  // The system knows only the bytes it was handed, so pending ones must go out before it is asked.
  FlushWrites();
  const int64_t size = ZPlatformFileSize(fd_);
  if (size < 0) ThrowIoError(kSeekText);
  return size;
}
