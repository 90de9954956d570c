// ZFileStream.h
//
// The stream over a file on disk, buffered like the C runtime's file functions, with
// 64-bit positions. Open flags: kRead (1) an existing file for reading; kReadWrite (2) an
// existing file for reading and writing; kReadWrite | kCreate (6) a new, empty file.
//
// A file created with flag 6 is written under a temporary name in the same folder and
// renamed over the path when the stream is closed, so a save that fails (a write error,
// or an exception that unwinds past the stream) leaves the old file as it was. A saved
// file keeps what the user had: its mode (and owner where permitted), a symbolic link
// (the file it leads to gets the new contents) and its hard links.
//
//   ZFileStream out("/home/u/preset.xml", ZFileStream::kReadWrite | ZFileStream::kCreate);
//   out.Write(data, size);
//   out.Close();                          // the file now holds the new bytes
//
// One thread uses a stream at a time. Opening allocates (the path, a 16 KB buffer on first
// use); every failure throws ZException: 257 for an open, 256 for reading, writing and
// seeking, 258 for any service of a closed stream.
#pragma once

#include "library/io/stream/ZStream.h"

#include <cstdint>
#include <memory>
#include <string>

class ZFileStream : public ZNamedStream {
public:
  enum : uint8_t { kRead = 1, kReadWrite = 2, kCreate = 4 };

  // A closed stream without a path.
  ZFileStream();
  // Opens at once; an open failure passes to the caller.
  ZFileStream(const ZString& path, uint8_t flags);
  // Closes; a write error at this point goes to the report sink (call Close to handle it).
  ~ZFileStream() override;

  // (Re)opens: closes first, then opens `path`, or the stored path when `path` is empty.
  void Open(const ZString& path, uint8_t flags);
  // Writes what is buffered and closes; a created file takes its place now. Throws the
  // write error when buffered bytes cannot be written (the old file then stays). Closing
  // a closed stream does nothing.
  void Close();

  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override;
  // Hands buffered bytes to the operating system.
  void Flush() override;
  // True at or past the size the file had when it was opened.
  bool IsEnd() override;
  // Sets the file's length to the current position.
  void Truncate() override;
  // The current size; the position stays.
  int64_t GetSize() override;
  bool IsOpen() override { return fd_ >= 0; }

private:
  void CheckOpen() const;
  [[noreturn]] void ThrowIoError(const char* text);
  // Writes all bytes at the descriptor; false (errno set, stream marked failed) on error.
  bool WriteAll(const uint8_t* data, int64_t size);
  // Writes the pending bytes; on failure drops them and throws.
  void FlushWrites();
  // Drops read-ahead bytes, moving the descriptor back to the logical position.
  void DropReadAhead();
  // Refills the buffer; the count read.
  int32_t FillReadAhead();
  uint8_t* Buffer();

  int fd_ = -1;
  bool writable_ = false;
  // Set after a write error: a created file is then discarded instead of put in place.
  bool failed_ = false;
  int64_t sizeAtOpen_ = 0;
  // The descriptor's own position. Read-ahead bytes buffer_[readPos_, readEnd_) end at it;
  // pending writes buffer_[0, writeLength_) start at it.
  int64_t filePosition_ = 0;
  int32_t readPos_ = 0;
  int32_t readEnd_ = 0;
  int32_t writeLength_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
  // A created file's temporary path and the file it replaces on close (UTF-16), empty
  // otherwise.
  std::u16string temporary_;
  std::u16string target_;
  // Exceptions in flight when the stream was opened; more at destruction means unwinding.
  int exceptionsAtOpen_ = 0;
};
