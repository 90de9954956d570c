// Test helpers: bytes held in a std::string through the zlib filter in one call.
#pragma once

#include "library/io/stream/ZZlibStream.h"
#include "library/io/stream/testing/ZVectorStream.h"

#include <string>

inline std::string ZDeflated(const std::string& bytes) {
  ZVectorStream out;
  ZZlibStream deflater;
  deflater.Open(&out, true, 100);
  deflater.Write(bytes.data(), int32_t(bytes.size()));
  deflater.FinishDeflate();
  return out.Text();
}

inline std::string ZInflated(const std::string& compressed) {
  ZVectorStream in(compressed);
  ZZlibStream inflater;
  inflater.Open(&in, false, 100);
  std::string out;
  char block[4096];
  for (int32_t got; (got = inflater.Read(block, sizeof(block))) > 0;) out.append(block, size_t(got));
  return out;
}
