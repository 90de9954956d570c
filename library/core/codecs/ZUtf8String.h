// ZUtf8String.h
//
// The owned UTF-8 bytes of a text, for handing text to libraries and files that take
// UTF-8: the framework's encoding rules of ZUtf8Encoding.h, optionally zero-terminated
// (the terminator counts in the size). Never borrowed.
//
//   ZUtf8String path(name, true);
//   std::fopen(path.GetText(), "rb");
//
// Allocates; any thread.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/variant/ZBuffer.h"

class ZUtf8String : public ZBuffer {
public:
  // Encodes `text`; with `terminate` a zero byte follows. The block is sized for the worst
  // case (3 bytes a unit) and shrunk once to the bytes written.
  ZUtf8String(const ZString& text, bool terminate);

  const char* GetText() const { return reinterpret_cast<const char*>(GetData()); }
};
