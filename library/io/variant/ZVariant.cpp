#include "library/io/variant/ZVariant.h"

#include "library/core/codecs/ZUtf8Encoding.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/variant/ZBuffer.h"
#include "library/core/variant/ZBufferPool.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZZlibStream.h"
#include "library/io/xml/ZXMLBinaryWriter.h"

#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

static_assert(std::endian::native == std::endian::little, "the binary form is little-endian");

namespace {

// The processor's conversions: to nearest, ties to even; INT32_MIN / INT64_MIN outside
// the range and for NaN, where a C++ cast would be undefined.
int32_t RoundToInt32(double x) { return _mm_cvtsd_si32(_mm_set_sd(x)); }
int64_t RoundToInt64(double x) { return _mm_cvtsd_si64(_mm_set_sd(x)); }
float NearestFloat(double x) { return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(x))); }

// An optional "-", then decimal digits up to the first other character, accumulated with
// wrap-around in the width of U.
template <class U>
U ParseDecimal(const ZShortString& text) {
  const int32_t n = text.Length();
  int32_t i = 0;
  const bool negative = n > 0 && text.At(0) == u'-';
  if (negative) i = 1;
  U value = 0;
  for (; i < n; ++i) {
    const char16_t c = text.At(i);
    if (c < u'0' || c > u'9') break;
    value = U(value * 10u + U(c - u'0'));
  }
  return negative ? U(0u - value) : value;
}

// Differences of numbers within 1e-10 count as equal; NaN orders first.
int32_t SignWithin(double d) {
  if (d < -1e-10) return -1;
  if (d > 1e-10) return 1;
  return d == d ? 0 : -1;
}

template <class T, class U>
int32_t SignOf(T a, U b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

template <int N, int M>
int32_t CompareRaw(const ZStringT<N>& a, const ZStringT<M>& b) {
  if (a.IsAnsi()) {
    return b.IsAnsi() ? CompareTextRaw88(a.AnsiText(), b.AnsiText(), INT32_MAX)
                      : CompareTextRaw816(a.AnsiText(), b.WideText(), INT32_MAX);
  }
  return b.IsAnsi() ? CompareTextRaw168(a.WideText(), b.AnsiText(), INT32_MAX)
                    : CompareTextRaw1616(a.WideText(), b.WideText(), INT32_MAX);
}

ZBuffer* NewDescriptor(ZBuffer&& contents) {
  ZBuffer* descriptor = ZBufferPool::Allocate();
  return new (descriptor) ZBuffer(std::move(contents));
}

// A small block and its descriptor in one pooled record: one pool hold to make it and one
// to free it, where a heap block and a descriptor of its own take a heap call and a pool
// hold each (stores save a few such blocks per state). The descriptor owns the record's
// own bytes (it is never resized or moved from: the variant keeps it to itself) and is
// told by its data lying right behind it, where no heap block of a descriptor from
// ZBufferPool can lie (that is inside or at the end of the pool's own chunk).
template <int32_t kRecordBytes>
struct SmallBlock {
  static constexpr int32_t kCapacity = kRecordBytes - 16;
  ZBuffer descriptor;
  alignas(16) uint8_t bytes[kCapacity];
};
static_assert(sizeof(ZBuffer) <= 16 && offsetof(SmallBlock<128>, bytes) == 16 && sizeof(SmallBlock<512>) == 512);
using SmallBlocks = ZSharedRecordPool<SmallBlock<128>, 65536>;
using MediumBlocks = ZSharedRecordPool<SmallBlock<512>, 65536>;

template <class Pool, class Block>
ZBuffer* NewBlockRecord(int32_t size) {
  auto* block = static_cast<Block*>(static_cast<void*>(Pool::Allocate()));
  return new (&block->descriptor) ZBuffer(block->bytes, size, false);
}

bool InBlockRecord(const ZBuffer* descriptor) {
  return !descriptor->IsBorrowed() && descriptor->GetData() == reinterpret_cast<const uint8_t*>(descriptor) + 16;
}

// Functions marked hot in this file are on the path of every compact state save and load:
// the linker keeps them together with it (see CustomPluginStore.cpp).

// A descriptor holding a copy of `size` (> 0) bytes.
[[gnu::hot]] ZBuffer* CopyDescriptor(const void* data, int32_t size) {
  ZBuffer* descriptor;
  if (size <= SmallBlock<128>::kCapacity) {
    descriptor = NewBlockRecord<SmallBlocks, SmallBlock<128>>(size);
  } else if (size <= SmallBlock<512>::kCapacity) {
    descriptor = NewBlockRecord<MediumBlocks, SmallBlock<512>>(size);
  } else {
    void* block = std::malloc(size_t(size));
    if (!block) throw std::bad_alloc();
    // Should the descriptor fail, the buffer frees the block as it goes.
    descriptor = NewDescriptor(ZBuffer(block, size, false));
  }
  std::memcpy(descriptor->GetData(), data, size_t(size));
  return descriptor;
}

[[gnu::hot]] void DeleteDescriptor(ZBuffer* descriptor) noexcept {
  if (!descriptor) return;
  if (InBlockRecord(descriptor)) {
    // The size says which pool: it never changes while the variant holds the block.
    const int32_t size = descriptor->GetSize();
    descriptor->Release();
    descriptor->~ZBuffer();
    void* block = descriptor;
    if (size <= SmallBlock<128>::kCapacity) SmallBlocks::Release(static_cast<SmallBlock<128>*>(block));
    else MediumBlocks::Release(static_cast<SmallBlock<512>*>(block));
    return;
  }
  descriptor->~ZBuffer();
  ZBufferPool::Release(descriptor);
}

// The zlib stream (level 9) of `size` bytes; out of line, away from the plain stores.
[[gnu::noinline]] ZBuffer Deflated(const void* data, int32_t size) {
  ZMemoryStream collected;
  ZZlibStream deflater;
  deflater.Open(&collected, true, 100);
  deflater.Write(data, size);
  deflater.FinishDeflate();
  deflater.Close();
  return collected.Detach();
}

ZBuffer CopyOf(const void* data, int32_t size) {
  ZBuffer copy;
  if (size <= 0) return copy;
  copy.Resize(size);
  std::memcpy(copy.GetData(), data, size_t(size));
  return copy;
}

// Writes an integer with the smallest letter that holds it.
void PutInteger(ZXMLBinaryWriter& writer, int64_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    const int8_t v = int8_t(value);
    writer.PutByte('1');
    writer.PutNumber(&v, 1);
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    const int16_t v = int16_t(value);
    writer.PutByte('2');
    writer.PutNumber(&v, 2);
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    const int32_t v = int32_t(value);
    writer.PutByte('4');
    writer.PutNumber(&v, 4);
  } else {
    writer.PutByte('8');
    writer.PutNumber(&value, 8);
  }
}

// Whether the 's' form (8-bit characters ended by a zero byte) holds the text: no unit
// above 255 and no zero unit, which would end it early.
bool FitsEightBitForm(const ZShortString& text) {
  if (text.IsAnsi()) return true;
  const char16_t* units = text.WideText();
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (units[i] >= 256 || units[i] == 0) return false;
  }
  return true;
}

} // namespace

template <class T>
T ZVariant::Value() const {
  T value;
  std::memcpy(&value, value_, sizeof(T));
  return value;
}

ZVariant::ZVariant(const ZVariant& other) : type_(other.type_), text_(other.text_) {
  std::memcpy(value_, other.value_, sizeof(value_));
  if (other.type_ == kBuffer && other.buffer_) {
    const int32_t size = other.buffer_->GetSize();
    buffer_ = size > 0 ? CopyDescriptor(other.buffer_->GetData(), size) : NewDescriptor(ZBuffer());
  }
}

[[gnu::hot]] ZVariant::ZVariant(ZVariant&& other) noexcept
    : type_(other.type_), text_(std::move(other.text_)), buffer_(other.buffer_) {
  std::memcpy(value_, other.value_, sizeof(value_));
  other.buffer_ = nullptr;
  other.type_ = kText;
}

ZVariant& ZVariant::operator=(const ZVariant& other) {
  if (this == &other) return *this;
  ZVariant copy(other);
  return *this = std::move(copy);
}

[[gnu::hot]] ZVariant& ZVariant::operator=(ZVariant&& other) noexcept {
  if (this == &other) return *this;
  ReleaseBuffer();
  type_ = other.type_;
  std::memcpy(value_, other.value_, sizeof(value_));
  text_ = std::move(other.text_);
  buffer_ = other.buffer_;
  other.buffer_ = nullptr;
  other.type_ = kText;
  return *this;
}

[[gnu::hot]] void ZVariant::ReleaseBuffer() noexcept {
  DeleteDescriptor(buffer_);
  buffer_ = nullptr;
}

[[gnu::hot]] void ZVariant::InstallBuffer(ZBuffer&& contents, bool compressed) {
  // The new descriptor first, so that a failure leaves the old value in place.
  InstallDescriptor(NewDescriptor(std::move(contents)), compressed);
}

void ZVariant::InstallDescriptor(ZBuffer* descriptor, bool compressed) noexcept {
  ReleaseBuffer();
  buffer_ = descriptor;
  type_ = kBuffer;
  value_[0] = compressed ? 1 : 0;
}

[[gnu::hot]] ZVariant ZVariant::FromString(const ZString& text) {
  ZVariant v;
  v.text_ = text;
  return v;
}

[[gnu::hot]] ZVariant ZVariant::FromAnsi(const char* text, int32_t count) {
  ZVariant v;
  v.text_.AssignAnsi(text, count);
  return v;
}

[[gnu::hot]] void ZVariant::Clear() {
  ReleaseBuffer();
  type_ = kText;
  text_ = ZShortString();
}

[[gnu::hot]] bool ZVariant::IsEmpty() const {
  switch (type_) {
  case kText: return text_.IsEmpty();
  case kBuffer: return !buffer_ || buffer_->GetSize() == 0;
  default: return false;
  }
}

bool ZVariant::GetBool() const {
  switch (type_) {
  case kInt64: return Value<int64_t>() != 0;
  case kInt32: return Value<int32_t>() != 0;
  case kInt16: return Value<int16_t>() != 0;
  case kInt8: return Value<uint8_t>() != 0;
  case kFloat: return std::fabs(double(Value<float>())) >= 1e-10;
  case kDouble: return std::fabs(Value<double>()) >= 1e-10;
  case kText: return ParseDecimal<uint8_t>(text_) != 0;
  default: return false;
  }
}

int16_t ZVariant::GetInt16() const {
  switch (type_) {
  case kInt64: return int16_t(Value<int64_t>());
  case kInt32: return int16_t(Value<int32_t>());
  case kInt16: return Value<int16_t>();
  case kInt8: return Value<int8_t>();
  case kFloat: return int16_t(RoundToInt32(Value<float>()));
  case kDouble: return int16_t(RoundToInt32(Value<double>()));
  case kText: return int16_t(ParseDecimal<uint32_t>(text_));
  default: return 0;
  }
}

int32_t ZVariant::GetInt32() const {
  switch (type_) {
  case kInt64: return int32_t(Value<int64_t>());
  case kInt32: return Value<int32_t>();
  case kInt16: return Value<int16_t>();
  case kInt8: return Value<int8_t>();
  case kFloat: return RoundToInt32(Value<float>());
  case kDouble: return RoundToInt32(Value<double>());
  case kText: return int32_t(ParseDecimal<uint32_t>(text_));
  default: return 0;
  }
}

int64_t ZVariant::GetInt64() const {
  switch (type_) {
  case kInt64: return Value<int64_t>();
  case kInt32: return Value<int32_t>();
  case kInt16: return Value<int16_t>();
  case kInt8: return Value<int8_t>();
  case kFloat: return RoundToInt64(Value<float>());
  case kDouble: return RoundToInt64(Value<double>());
  case kText: return int64_t(ParseDecimal<uint64_t>(text_));
  default: return 0;
  }
}

float ZVariant::GetFloat() const {
  switch (type_) {
  case kInt64: return float(Value<int64_t>());
  case kInt32: return float(Value<int32_t>());
  case kInt16: return Value<int16_t>();
  case kInt8: return Value<int8_t>();
  case kFloat: return Value<float>();
  case kDouble: return NearestFloat(Value<double>());
  case kText: return NearestFloat(text_.ToDouble());
  default: return 0;
  }
}

double ZVariant::GetDouble() const {
  switch (type_) {
  case kInt64: return double(Value<int64_t>());
  case kInt32: return Value<int32_t>();
  case kInt16: return Value<int16_t>();
  case kInt8: return Value<int8_t>();
  case kFloat: return Value<float>();
  case kDouble: return Value<double>();
  case kText: return text_.ToDouble();
  default: return 0;
  }
}

ZString ZVariant::ToString() const {
  switch (type_) {
  case kInt64:
  case kInt32:
  case kInt16:
  case kInt8: return ZString::Int(GetInt64());
  case kFloat: return ZString::Double(Value<float>(), 6);
  case kDouble: return ZString::Double(Value<double>(), 12);
  case kText: return ZString(text_);
  case kBuffer: {
    ZMemoryStream view;
    if (buffer_) view.AttachBuffer(*buffer_);
    return view.ReadBase64(true, true);
  }
  default: return ZString();
  }
}

void ZVariant::GetString(ZString& out) const {
  // A text that is not a shared block copies without allocating, so it goes straight in.
  if (type_ == kText && text_.GetKind() != ZShortString::kHeap) {
    out = text_;
    return;
  }
  out = ToString();
}

void ZVariant::AppendText(const ZString& text) {
  if (type_ != kText) {
    type_ = kText;
    text_ = text;
    return;
  }
  text_.Append(text);
}

[[gnu::hot]] void ZVariant::SetBuffer(const void* data, int32_t size, bool compress) {
  if (size <= 0) {
    Clear();
    return;
  }
  if (!compress) {
    // The copy goes straight into a new descriptor, installed before the old block goes:
    // `data` may point into it.
    InstallDescriptor(CopyDescriptor(data, size), false);
    // A text that holds nothing (a variant set once, as stores do) has nothing to let go.
    if (text_.Length() != 0 || text_.GetKind() == ZShortString::kHeap) text_ = ZShortString();
    return;
  }
  // Installed before the text goes: `data` may point into the block being replaced.
  InstallBuffer(Deflated(data, size), compress);
  text_ = ZShortString();
}

int32_t ZVariant::ReadBufferToStream(ZStream& stream, bool inflate, bool dollarMode, int32_t maxBytes) const {
  switch (type_) {
  case kInt64:
  case kInt32:
  case kInt16:
  case kInt8:
  case kFloat:
  case kDouble: throw ZException("Not a buffer variant.");
  case kBuffer: {
    const uint8_t* data = buffer_ ? buffer_->GetData() : nullptr;
    const int32_t size = buffer_ ? buffer_->GetSize() : 0;
    if (value_[0] == 0) {
      const int32_t count = size < maxBytes ? size : maxBytes;
      if (count <= 0) return 0;
      stream.Write(data, count);
      return count;
    }
    ZMemoryStream source;
    source.Attach(data, size);
    ZZlibStream inflater;
    inflater.Open(&source, false, 100);
    return CopyStream(inflater, stream, maxBytes);
  }
  default: {
    ZMemoryStream decoded;
    decoded.WriteBase64(ZString(text_), dollarMode);
    decoded.Seek(0, ZStream::kBegin);
    if (!inflate) return CopyStream(decoded, stream, maxBytes);
    ZMemoryStream inflated;
    {
      ZZlibStream inflater;
      inflater.Open(&decoded, false, 100);
      CopyStream(inflater, inflated, maxBytes);
    }
    inflated.Seek(0, ZStream::kBegin);
    return CopyStream(inflated, stream, INT32_MAX);
  }
  }
}

int32_t ZVariant::Compare(const ZVariant& other) const {
  if (type_ == other.type_) {
    switch (type_) {
    case kInt64: return SignOf(Value<int64_t>(), other.Value<int64_t>());
    case kInt32: return SignOf(Value<int32_t>(), other.Value<int32_t>());
    case kInt16: return int32_t(Value<int16_t>()) - int32_t(other.Value<int16_t>());
    case kInt8: return int32_t(Value<int8_t>()) - int32_t(other.Value<int8_t>());
    case kFloat: {
      const float d = Value<float>() - other.Value<float>();
      return SignWithin(d);
    }
    case kDouble: return SignWithin(Value<double>() - other.Value<double>());
    case kText: return CompareRaw(text_, other.text_);
    case kBuffer: {
      const int32_t a = buffer_ ? buffer_->GetSize() : 0;
      const int32_t b = other.buffer_ ? other.buffer_->GetSize() : 0;
      if (a != b) return a - b;
      if (a == 0) return 0;
      const int c = std::memcmp(buffer_->GetData(), other.buffer_->GetData(), size_t(a));
      return SignOf(c, 0);
    }
    default: return 0;
    }
  }
  if (type_ > kDouble || other.type_ > kDouble) return CompareRaw(ToString(), other.ToString());
  return SignWithin(GetDouble() - other.GetDouble());
}

[[gnu::hot]] void ZVariant::WriteBinary(ZXMLBinaryWriter& writer) const {
  switch (type_) {
  case kInt64:
  case kInt32:
  case kInt16:
  case kInt8: PutInteger(writer, GetInt64()); return;
  case kFloat: {
    const float v = Value<float>();
    writer.PutByte('f');
    writer.PutNumber(&v, 4);
    return;
  }
  case kDouble: {
    const double v = Value<double>();
    writer.PutByte('d');
    writer.PutNumber(&v, 8);
    return;
  }
  case kText: {
    const ZString text(text_);
    if (FitsEightBitForm(text_)) {
      writer.PutByte('s');
      writer.WriteAnsi(text, true);
      return;
    }
    // Widened before multiplying: a text may hold up to 2^29 units.
    const int64_t room = int64_t(kUtf8BytesPerUnit) * text.Length();
    uint8_t small[kUtf8BytesPerUnit * 64];
    std::unique_ptr<uint8_t[]> large;
    uint8_t* bytes = small;
    if (room > int64_t(sizeof(small))) {
      large.reset(new uint8_t[size_t(room)]);
      bytes = large.get();
    }
    const int32_t count = EncodeUtf8(text, bytes);
    writer.PutByte('u');
    writer.PutNumber(&count, 4);
    writer.PutBytes(bytes, count);
    return;
  }
  case kBuffer: {
    const int32_t size = buffer_ ? buffer_->GetSize() : 0;
    writer.PutByte(value_[0] ? 'z' : 'b');
    writer.PutNumber(&size, 4);
    if (size > 0) writer.PutBytes(buffer_->GetData(), size);
    return;
  }
  default: writer.PutByte('!'); return;
  }
}

[[gnu::hot]] int32_t ZVariant::ReadBinary(const ZBuffer& block, int32_t offset) {
  // Each check guarantees that the offsets computed after it stay inside the block.
  block.CheckRange(offset, 1);
  const uint8_t* data = block.GetData();
  const uint8_t letter = data[offset];
  const int32_t at = offset + 1;
  auto number = [&](int32_t type, int32_t width) {
    block.CheckRange(at, width);
    type_ = type;
    std::memcpy(value_, data + at, size_t(width));
    return at + width;
  };
  switch (letter) {
  case '1': return number(kInt8, 1);
  case '2': return number(kInt16, 2);
  case '4': return number(kInt32, 4);
  case '8': return number(kInt64, 8);
  case 'f': return number(kFloat, 4);
  case 'd': return number(kDouble, 8);
  case 's': {
    const int32_t length = block.GetStringLength(at);
    const char* bytes = reinterpret_cast<const char*>(data + at);
    if (length <= ZShortString::kInlineMax) {
      text_.AssignAnsi(bytes, length);  // inline: nothing to allocate, nothing to fail
    } else {
      ZShortString text;
      text.AssignAnsi(bytes, length);
      text_ = std::move(text);
    }
    type_ = kText;
    return at + length + 1;
  }
  case 'u': {
    block.CheckRange(at, 4);
    int32_t count;
    std::memcpy(&count, data + at, 4);
    block.CheckRange(at + 4, count);
    ZShortString text(DecodeUtf8(data + at + 4, count));
    text_ = std::move(text);
    type_ = kText;
    return at + 4 + count;
  }
  case 'b':
  case 'z':
  case 'B':
  case 'Z': {
    // 'B' and 'Z' carry an 8-byte size field of which the low 32 bits count.
    const int32_t field = (letter == 'b' || letter == 'z') ? 4 : 8;
    block.CheckRange(at, field);
    int32_t size;
    std::memcpy(&size, data + at, 4);
    const int32_t start = at + field;
    block.CheckRange(start, size);
    InstallBuffer(CopyOf(data + start, size), letter == 'z' || letter == 'Z');
    return start + size;
  }
  default: throw ZException("Unknown variant type.");
  }
}

ZFormatter& ZFormatter::Arg(const ZVariant& value) { return Arg(value.ToString()); }

void ZString::AssignFromVariant(const ZVariant& value) { *this = value.ToString(); }
