/*
 * Supplies the base stream's fallbacks: unsupported services throw, while line, text, zero-fill
 * and seek helpers are built on the virtual Read and Write. A derived stream that overrides those
 * two gets the helpers through them. ReadTextLine joins the pieces that ReadLine delivers, and
 * LoadLine turns its false result into an exception.
 */
#include "library/io/stream/ZStream.h"

#include "library/core/codecs/ZUtf8Encoding.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"

#include <cstring>
#include <memory>

void ZStream::ThrowNotImplemented(const char* service) {
  throw ZException(Format("Service \"{0}\" is not implemented.").Arg(service), ZException::kNotImplemented);
}

ZStream::~ZStream() = default;

ZStream* ZStream::ReturnSubstream() { ThrowNotImplemented("return substream"); }
void ZStream::Write(const void*, int32_t) { ThrowNotImplemented("write to stream"); }
int32_t ZStream::Read(void*, int32_t) { ThrowNotImplemented("read from stream"); }
int64_t ZStream::GetPosition() { ThrowNotImplemented("get stream position"); }
void ZStream::Flush() { ThrowNotImplemented("flush stream"); }
bool ZStream::IsEnd() { ThrowNotImplemented("end of stream test"); }
void ZStream::Truncate() { ThrowNotImplemented("truncate stream"); }
int64_t ZStream::GetSize() { ThrowNotImplemented("stream size detection"); }
bool ZStream::IsOpen() { return true; }

void ZStream::WriteZeros(int32_t count) {
  static const uint8_t kZeros[1024] = {};
  while (count > 0) {
    // A count of 2500 goes out as 1024, 1024 and 452 bytes; zero or a negative count writes
    // nothing.
    const int32_t piece = count < 1024 ? count : 1024;
    Write(kZeros, piece);
    count -= piece;
  }
}

int32_t ZStream::ReadLine(char* buffer, int32_t capacity) {
  if (capacity < 1) return kBufferFull;
  if (capacity < 2) {
    // There is room for the terminating zero alone, so no byte is taken from the stream.
    buffer[0] = 0;
    return kBufferFull;
  }
  int32_t used = 0;
  // Becomes kLineComplete once a byte is stored, so a last line without LF still counts as a line
  // and the call after it reports the end.
  int32_t endStatus = kEndOfData;
  for (;;) {
    char c;
    if (Read(&c, 1) < 1) {
      buffer[used] = 0;
      return endStatus;
    }
    if (c == 13) continue;
    if (c == 0 || c == 10) {
      buffer[used] = 0;
      return kLineComplete;
    }
    buffer[used++] = c;
    endStatus = kLineComplete;
    // Checked before the line's end is seen. With capacity 3, "abcd" and LF give "ab" full, "cd"
    // full, then an empty completed line.
    if (used == capacity - 1) {
      buffer[used] = 0;
      return kBufferFull;
    }
  }
}

void ZStream::WriteText(const ZString& text) {
  if (text.IsAnsi()) {
    Write(text.AnsiText(), text.Length());
    return;
  }
  // Short texts are encoded on the stack; long ones need a block of their size.
  uint8_t small[3 * 256];
  std::unique_ptr<uint8_t[]> large;
  uint8_t* out = small;
  // A UTF-16 unit needs at most three UTF-8 bytes, so 256 units fit the 768 bytes on the stack.
  if (text.Length() > 256) {
    large.reset(new uint8_t[size_t(text.Length()) * kUtf8BytesPerUnit]);
    out = large.get();
  }
  Write(out, EncodeUtf8(text, out));
}

void ZStream::WriteLine(const ZString& text) {
  WriteText(text);
  static const uint8_t kCrLf[2] = {13, 10};
  Write(kCrLf, 2);
}

void ZStream::Seek(int64_t offset, int32_t origin) {
  int64_t distance;
  switch (origin) {
  case kBegin:
    distance = offset - GetPosition();
    break;
  case kCurrent:
    // Needs no GetPosition, so relative forward seeks work on streams that cannot tell their
    // position.
    distance = offset;
    break;
  case kEnd:
    distance = GetSize() + offset - GetPosition();
    break;
  default:
    throw ZException("Invalid seek origin.", ZException::kInvalidArgument);
  }
  if (distance < 0) ThrowNotImplemented("backward seek in a stream");
  uint8_t scratch[1024];
  while (distance > 0) {
    const int32_t piece = distance < 1024 ? int32_t(distance) : 1024;
    const int32_t got = Read(scratch, piece);
    distance -= piece;
    // A short read is taken as the end of the data, so seeking past the end stops there without an
    // error.
    if (got < piece) break;
  }
}

bool ZStream::ReadTextLine(ZString& out) {
  out = ZString();
  char buffer[256];
  bool any = false;
  for (;;) {
    const int32_t status = ReadLine(buffer, int32_t(sizeof(buffer)));
    // strlen gives the full piece, because ReadLine ends a line at a zero byte and never stores
    // one.
    const int32_t n = int32_t(std::strlen(buffer));
    if (n > 0) {
      ZString piece;
      piece.Reserve(n);
      char16_t* to = piece.WritableText();
      // The unsigned step keeps byte E9 as unit 00E9; a signed char would widen to FFE9.
      for (int32_t i = 0; i < n; ++i) to[i] = char16_t(static_cast<unsigned char>(buffer[i]));
      piece.SetLength(n);
      out.Append(piece);
      any = true;
    }
    // The line goes on: 600 characters arrive as pieces of 255, 255 and 90.
    if (status == kBufferFull) continue;
    // The any flag matters when the data ends right after a full piece: the next ReadLine reports
    // the end, yet a line was read.
    return status != kEndOfData || any;
  }
}

ZString ZStream::LoadLine() {
  ZString line;
  if (!ReadTextLine(line)) throw ZException("Could not load a line from stream.", ZException::kInvalidData);
  return line;
}

ZString ZStream::ReadAllText(bool rewind) {
  if (rewind) Seek(0, kBegin);
  ZString result;
  uint8_t block[256];
  for (;;) {
    const int32_t got = Read(block, 256);
    if (got <= 0) break;
    ZString piece;
    piece.Reserve(got);
    char16_t* to = piece.WritableText();
    // Zero bytes must become LF before the control characters are removed below, or the line
    // breaks they stand for would vanish.
    for (int32_t i = 0; i < got; ++i) to[i] = block[i] ? char16_t(block[i]) : u'\n';
    piece.SetLength(got);
    result.Append(piece);
  }
  result.RemoveControlCharacters();
  return result;
}

ZString ZStream::ReadHex(bool rewind) {
  if (rewind) Seek(0, kBegin);
  static const char kDigits[] = "0123456789ABCDEF";
  ZString result;
  uint8_t block[128];
  char16_t text[256];
  for (;;) {
    const int32_t got = Read(block, 128);
    if (got <= 0) break;
    for (int32_t i = 0; i < got; ++i) {
      // The high half comes first, so byte AB becomes 'A' then 'B'; 128 bytes fill the 256 units
      // exactly.
      text[2 * i] = char16_t(kDigits[block[i] >> 4]);
      text[2 * i + 1] = char16_t(kDigits[block[i] & 15]);
    }
    result.Append(ZString(text, 2 * got));
  }
  return result;
}

ZNamedStream::~ZNamedStream() = default;
