/*
 * Stores a coverage mask as a 20-byte header and its bytes, in the layout
 * ZAlphaMask::LoadFromStream reads back, with the same writing code feeding either a plain memory
 * stream or a deflater in front of it.
 */
#include "library/gui/pictures/ZAlphaMaskWriter.h"

#include "library/gui/graphics/ZAlphaMask.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZZlibStream.h"

#include <cstring>

namespace {

void PutInt32(uint8_t* p, int32_t value) {
  const uint32_t v = uint32_t(value);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

} // namespace

void ZAlphaMaskWriter::Write(const ZAlphaMask& mask, ZStream& stream) {
  // An empty mask becomes a bare header of size 0 x 0.
  const bool empty = !mask.Mask || mask.Width <= 0 || mask.Height <= 0;
  uint8_t header[20] = {'M', 'A', 'S', 'K'};
  PutInt32(header + 4, empty ? 0 : mask.Width);
  PutInt32(header + 8, empty ? 0 : mask.Height);
  stream.Write(header, sizeof header);
  if (!empty) stream.Write(mask.Mask, int32_t(int64_t(mask.Width) * mask.Height));
}

std::vector<uint8_t> ZAlphaMaskWriter::ToBytes(const ZAlphaMask& mask, bool compress) {
  ZMemoryStream out;
  if (compress) {
    ZZlibStream deflater;
    deflater.Open(&out, true, 100);
    Write(mask, deflater);
    // Must come before the copy below, as zlib holds back output until it is finished.
    deflater.FinishDeflate();
    deflater.Close();
  } else {
    Write(mask, out);
  }
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}
