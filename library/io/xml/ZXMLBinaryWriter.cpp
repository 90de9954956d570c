#include "library/io/xml/ZXMLBinaryWriter.h"

#include "library/core/codecs/ZUtf8String.h"
#include "library/core/variant/ZBuffer.h"
#include "library/io/stream/ZStream.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Names and 8-bit texts end at their first zero byte: a character that would give one
// (U+0000, or a character whose reduced byte is 0) is written as this instead, so the
// bytes after it still read as the document they are.
constexpr uint8_t kZeroStandIn = '?';

void ReplaceZeros(uint8_t* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (bytes[i] == 0) bytes[i] = kZeroStandIn;
  }
}

} // namespace

// Functions marked hot in this file are on the path of every compact state save and load:
// the linker keeps them together with it (see CustomPluginStore.cpp).
[[gnu::hot]] ZXMLBinaryWriter::ZXMLBinaryWriter(ZStream* target, int32_t capacity)
    : target_(target), area_(nullptr), capacity_(capacity) {
  // Room for the widest number and one more byte.
  if (capacity_ < 16) throw std::invalid_argument("binary writer area too small");
  area_ = new uint8_t[size_t(capacity_)];
}

[[gnu::hot]] ZXMLBinaryWriter::~ZXMLBinaryWriter() {
  try {
    Flush();
  } catch (...) {
  }
  delete[] area_;
}

[[gnu::hot]] void ZXMLBinaryWriter::Flush() {
  if (used_ == 0) return;
  const int32_t count = used_;
  used_ = 0;
  target_->Write(area_, count);
}

[[gnu::hot]] void ZXMLBinaryWriter::PutByte(uint8_t value) {
  if (used_ >= capacity_ - 1) Flush();
  area_[used_++] = value;
}

[[gnu::hot]] void ZXMLBinaryWriter::PutNumber(const void* bytes, int32_t size) {
  if (size <= 0) return;
  if (size >= capacity_) throw std::invalid_argument("number wider than the writer area");
  if (int64_t(used_) + size >= capacity_) Flush();
  std::memcpy(area_ + used_, bytes, size_t(size));
  used_ += size;
}

[[gnu::hot]] void ZXMLBinaryWriter::PutBytes(const void* bytes, int32_t size) {
  if (size <= 0) return;
  if (int64_t(used_) + size < capacity_) {
    std::memcpy(area_ + used_, bytes, size_t(size));
    used_ += size;
    return;
  }
  Flush();
  target_->Write(bytes, size);
}

bool ZXMLBinaryWriter::PutLatin1(const char16_t* units, int32_t count, bool terminate) {
  for (int32_t i = 0; i < count; ++i) {
    if (units[i] > 0xFF) return false;
  }
  const int32_t total = count + (terminate ? 1 : 0);
  if (total == 0) return true;
  uint8_t* to;
  std::unique_ptr<uint8_t[]> large;
  if (int64_t(used_) + total < capacity_) {
    to = area_ + used_;
  } else if (total < capacity_) {
    Flush();
    to = area_;
  } else {
    large.reset(new uint8_t[size_t(total)]);
    to = large.get();
  }
  for (int32_t i = 0; i < count; ++i) to[i] = units[i] ? uint8_t(units[i]) : kZeroStandIn;
  if (terminate) to[count] = 0;
  if (large) {
    Flush();
    target_->Write(to, total);
  } else {
    used_ = int32_t(to - area_) + total;
  }
  return true;
}

[[gnu::hot]] void ZXMLBinaryWriter::WriteAnsi(const ZString& text, bool terminate) {
  if (text.IsAnsi()) {
    // The borrowed text is zero-terminated already.
    PutBytes(text.AnsiText(), text.Length() + (terminate ? 1 : 0));
    return;
  }
  if (PutLatin1(text.WideText(), text.Length(), terminate)) return;
  ZBuffer bytes = text.ToAnsiBuffer(terminate);
  ReplaceZeros(bytes.GetData(), text.Length());
  PutBytes(bytes.GetData(), bytes.GetSize());
}

[[gnu::hot]] void ZXMLBinaryWriter::WriteName(const ZString& name, bool terminate) {
  if (name.IsAnsi()) {
    PutBytes(name.AnsiText(), name.Length() + (terminate ? 1 : 0));
    return;
  }
  if (PutLatin1(name.WideText(), name.Length(), terminate)) return;
  ZUtf8String bytes(name, terminate);
  ReplaceZeros(bytes.GetData(), bytes.GetSize() - (terminate ? 1 : 0));
  PutBytes(bytes.GetData(), bytes.GetSize());
}
