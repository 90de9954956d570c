// ZConsoleStream.h
//
// The stream over the process's standard input and output that every module object
// holds. Unlike other streams its lines end in a single line feed.
//
//   ZConsoleStream console;
//   console.WriteLine("Loading presets");      // "Loading presets\n"
//
// One thread uses it at a time; it never closes the standard streams. Texts are written
// as UTF-8 (8-bit texts as Latin-1 characters).
#pragma once

#include "library/io/stream/ZStream.h"

class ZConsoleStream : public ZNamedStream {
public:
  ZConsoleStream() = default;

  void Write(const void* data, int32_t size) override;
  // Reads until `size` bytes or the end of the input; the count.
  int32_t Read(void* buffer, int32_t size) override;
  // One line without its line end; kEndOfData when nothing could be read.
  int32_t ReadLine(char* buffer, int32_t capacity) override;
  void WriteText(const ZString& text) override;
  // The text and one line feed.
  void WriteLine(const ZString& text) override;
  void Flush() override;
  bool IsOpen() override { return true; }
};
