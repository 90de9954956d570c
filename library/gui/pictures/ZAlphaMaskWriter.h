// ZAlphaMaskWriter.h
//
// Writes a coverage mask as a "MASK" stream (magic, width, height, two reserved words 0,
// then the coverage bytes row by row), plain or zlib-compressed as the program stores its
// masks: what the art generator and the tests make mask data with.
//
//   std::vector<uint8_t> bytes = ZAlphaMaskWriter::ToBytes(mask, /*compress*/ true);
//   other.LoadFromMemory(bytes.data(), int32_t(bytes.size()), true);
#pragma once

#include <cstdint>
#include <vector>

class ZAlphaMask;
class ZStream;

class ZAlphaMaskWriter {
public:
  static void Write(const ZAlphaMask& mask, ZStream& stream);
  static std::vector<uint8_t> ToBytes(const ZAlphaMask& mask, bool compress);
};
