/*
 * Passes stream calls straight to the platform console, keeping no state or buffer of its own, and
 * turns text into UTF-8 bytes before writing it.
 */
#include "library/io/stream/ZConsoleStream.h"

#include "library/core/codecs/ZUtf8Encoding.h"
#include "library/platform/ZConsole.h"

#include <cstring>
#include <memory>

void ZConsoleStream::Write(const void* data, int32_t size) {
  if (size > 0) ZPlatformConsoleWrite(data, size_t(size));
}

int32_t ZConsoleStream::Read(void* buffer, int32_t size) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int32_t count = 0;
  while (count < size) {
    const int c = ZPlatformConsoleReadByte();
    if (c < 0) break;
    out[count++] = uint8_t(c);
  }
  return count;
}

int32_t ZConsoleStream::ReadLine(char* buffer, int32_t capacity) {
  if (!ZPlatformConsoleReadLine(buffer, capacity)) return kEndOfData;
  // Cutting at the carriage return first covers both endings: "ab\r\n" becomes "ab" here, while
  // "ab\n" is left for the next line.
  if (char* cr = std::strrchr(buffer, '\r')) *cr = 0;
  if (char* lf = std::strrchr(buffer, '\n')) *lf = 0;
  return kLineComplete;
}

void ZConsoleStream::WriteText(const ZString& text) {
  if (text.IsEmpty()) return;
  // Sized for the worst case; the count EncodeUtf8 returns decides how much is written.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(text.Length()) * kUtf8BytesPerUnit]);
  ZPlatformConsoleWrite(bytes.get(), size_t(EncodeUtf8(text, bytes.get())));
}

void ZConsoleStream::WriteLine(const ZString& text) {
  WriteText(text);
  ZPlatformConsoleWrite("\n", 1);
}

void ZConsoleStream::Flush() { ZPlatformConsoleFlush(); }
