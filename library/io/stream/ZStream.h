// ZStream.h
//
// The framework's abstract byte stream. A concrete stream implements the services it can;
// the others throw ZException "Service \"<name>\" is not implemented." (code 1), so misuse
// shows at once. The base gives working forms of zero filling, line reading, text writing
// and a forward-only seek built on Read and Write, plus whole-stream text helpers.
//
// Contract of every stream: Read delivers at most the size asked for and returns 0 at the
// end (never throws for the end); Write writes everything or throws; Seek origins are 0
// (begin), 1 (current), 2 (end). One thread uses a stream at a time.
//
//   ZMemoryStream m;
//   m.WriteLine(ZString(u"\u00fc"));      // C3 BC 0D 0A
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZStream {
public:
  enum : int32_t { kBegin = 0, kCurrent = 1, kEnd = 2 };
  // ReadLine status.
  enum : int32_t { kLineComplete = 0, kBufferFull = 1, kEndOfData = 2 };

  ZStream() = default;
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
  virtual ~ZStream();

  virtual ZStream* ReturnSubstream();
  virtual void Write(const void* data, int32_t size);
  // Writes count zero bytes through Write, 1,024 at a time.
  virtual void WriteZeros(int32_t count);
  virtual int32_t Read(void* buffer, int32_t size);
  // Reads one line into buffer (capacity includes the terminating zero): CR skipped, LF
  // or a zero byte ends the line. Returns kLineComplete, kBufferFull or kEndOfData.
  virtual int32_t ReadLine(char* buffer, int32_t capacity);
  // Borrowed 8-bit text as its bytes, any other as UTF-8; no terminator.
  virtual void WriteText(const ZString& text);
  // WriteText, then CR LF.
  virtual void WriteLine(const ZString& text);
  // Forward-only seek by reading; a backward target throws (code 1).
  virtual void Seek(int64_t offset, int32_t origin);
  virtual int64_t GetPosition();
  virtual void Flush();
  virtual bool IsEnd();
  virtual void Truncate();
  virtual int64_t GetSize();
  virtual bool IsOpen();

  // One text line (bytes widened to units); false only at the end with nothing read.
  bool ReadTextLine(ZString& out);
  // ReadTextLine that throws "Could not load a line from stream." (code 256) at the end.
  ZString LoadLine();
  // The rest of the stream as text: zero bytes become LF, control characters other than
  // tab and LF are removed.
  ZString ReadAllText(bool rewind);
  // The rest of the stream as upper-case hexadecimal, two digits a byte.
  ZString ReadHex(bool rewind);
  // The rest of the stream as base64 ("$" in front with dollarPrefix).
  ZString ReadBase64(bool rewind, bool dollarPrefix);
  // Decodes base64 (or, in dollar mode without "$", hexadecimal) text and writes the
  // bytes; returns their count. Bad base64 stops quietly; bad hexadecimal throws.
  int32_t WriteBase64(const ZString& text, bool dollarMode);
  // Writes length / 2 bytes from hexadecimal digit pairs; a final odd digit is ignored.
  int32_t WriteHex(const ZString& text);

protected:
  [[noreturn]] static void ThrowNotImplemented(const char* service);
};

// A stream that carries a name (the file path of file streams).
class ZNamedStream : public ZStream {
public:
  ~ZNamedStream() override;
  const ZString& GetName() const { return name_; }

protected:
  ZString name_;
};

// The most decoded data one read of outside input may produce: what a decompressing
// stream delivers in total, and the storage of one decoded text line (two bytes a unit).
inline constexpr int64_t kDecodedDataLimit = int64_t(256) << 20;
// Throws "Decompressed data exceeds the allowed size." (code 256), the failure of input
// that would pass kDecodedDataLimit.
[[noreturn]] void ThrowDecodedDataLimit();

// Throws "Could not read the required data from stream." (code 256).
[[noreturn]] void ThrowStreamReadError();
// Throws "No more data in source stream." (code 256).
[[noreturn]] void ThrowNoMoreData();
// The C runtime's text for its current errno.
ZString GetCRTErrorText();
// 4 characters for every 3 bytes with '-' as the 64th character, '=' fill at the end;
// returns the characters written.
int32_t EncodeBase64Block(const uint8_t* data, int32_t length, char* out);
// 0-9, A-F, a-f; anything else throws "Invalid character to be converted to a number.".
int32_t HexDigitValue(char16_t c);
// Copies up to count bytes in 64 KB pieces; returns the bytes copied. A short read ends
// the copy. May allocate.
int32_t CopyStream(ZStream& source, ZStream& target, int32_t count);
// Reads until `size` bytes arrived or a read delivers nothing; returns the count.
int32_t ReadFully(ZStream& stream, void* buffer, int32_t size);
// Copies until `count` bytes were copied or a read delivers nothing, in 64 KB pieces;
// returns the bytes copied. Memory targets grow only as bytes arrive, so a count taken
// from outside data costs no more than the data there is. May allocate.
int64_t CopyStreamFully(ZStream& source, ZStream& target, int64_t count);
