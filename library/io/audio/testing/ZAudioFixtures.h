// Test helpers: audio files built byte by byte, streams over them, and the committed
// fixture files.
//
//   std::string wav = RiffWave(Chunk("fmt ", FmtPayload(1, 2, 44100, 16)) + Chunk("data", pcm));
//   ZMemoryStream m;
//   FillStream(m, wav);
#pragma once

#include "library/io/stream/ZMemoryStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

inline std::string Le16(int32_t v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string Le32(int64_t v) {
  return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}
inline std::string Be16(int32_t v) { return {char((v >> 8) & 0xFF), char(v & 0xFF)}; }
inline std::string Be32(int64_t v) {
  return {char((v >> 24) & 0xFF), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}
inline std::string FloatBytes(float f) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &f, 4);
  return s;
}

// A RIFF chunk (little-endian length) with its pad byte.
inline std::string Chunk(const std::string& id, const std::string& payload) {
  std::string c = id + Le32(int64_t(payload.size())) + payload;
  if (payload.size() % 2) c += '\0';
  return c;
}
// The same with a big-endian length (AIFF).
inline std::string ChunkBE(const std::string& id, const std::string& payload) {
  std::string c = id + Be32(int64_t(payload.size())) + payload;
  if (payload.size() % 2) c += '\0';
  return c;
}

inline std::string RiffWave(const std::string& chunks) {
  return "RIFF" + Le32(int64_t(chunks.size()) + 4) + "WAVE" + chunks;
}

// The 16 bytes of a "fmt " payload, followed by `extra` further bytes.
inline std::string FmtPayload(int32_t tag, int32_t channels, int32_t rate, int32_t bits, const std::string& extra = {}) {
  const int32_t align = channels * (bits / 8);
  return Le16(tag) + Le16(channels) + Le32(rate) + Le32(int64_t(rate) * align) + Le16(align) + Le16(bits) + extra;
}

// The 80-bit extended form of a positive rate.
inline std::string Extended80(double rate) {
  int exponent = 0;
  const double mantissa = std::frexp(rate, &exponent); // rate = mantissa * 2^exponent, 0.5 <= m < 1
  const uint64_t bits = uint64_t(std::ldexp(mantissa, 64));
  const int32_t e = exponent - 1 + 16383;
  std::string s = Be16(e);
  for (int i = 7; i >= 0; --i) s += char((bits >> (8 * i)) & 0xFF);
  return s;
}

// A FORM file of the type "AIFF" or "AIFC".
inline std::string Form(const std::string& type, const std::string& chunks) {
  return "FORM" + Be32(int64_t(chunks.size()) + 4) + type + chunks;
}

// A "COMM" payload; `compression` (4 bytes) is appended when not empty.
inline std::string CommPayload(int32_t channels, int32_t frames, int32_t bits, double rate,
                               const std::string& compression = {}) {
  return Be16(channels) + Be32(frames) + Be16(bits) + Extended80(rate) + compression;
}

inline std::string SsndPayload(const std::string& samples) { return Be32(0) + Be32(0) + samples; }

inline void FillStream(ZMemoryStream& stream, const std::string& bytes) {
  stream.Write(bytes.data(), int32_t(bytes.size()));
  stream.Seek(0, ZStream::kBegin);
}

// A stream that can only be read front to back and cannot tell its size.
class ZSequentialStream : public ZStream {
public:
  explicit ZSequentialStream(std::string bytes) : bytes_(std::move(bytes)) {}
  int32_t Read(void* buffer, int32_t size) override {
    const size_t n = std::min(size_t(std::max(size, 0)), bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return int32_t(n);
  }
  bool IsEnd() override { return at_ >= bytes_.size(); }

private:
  std::string bytes_;
  size_t at_ = 0;
};

// A committed fixture beside this header.
inline std::string AudioFixturePath(const char* name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/') + 1) + name;
}
