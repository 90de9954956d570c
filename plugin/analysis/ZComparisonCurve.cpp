/*
 * Saves a comparison curve as raw floats in an XML element and loads it back. Store reads a value
 * of matching length straight into the curve; another length goes through a scratch array and
 * Resample, which fits it to the wanted count.
 */
#include "plugin/analysis/ZComparisonCurve.h"

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZResampleFloatArray.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ZComparisonCurve {

void Resample(float* source, int32_t sourceCount, float* destination, int32_t count) {
  if (sourceCount <= 0 || count <= 0) return;
  if (source == destination) {
    ResampleFloatArrayInPlace(destination, sourceCount, count);
  } else if (sourceCount >= count) {
    // Squeezing happens in the source, because the destination need only hold count values;
    // stretching below runs in the destination for the mirrored reason.
    ResampleFloatArrayInPlace(source, sourceCount, count);
    std::memcpy(destination, source, size_t(count) * sizeof(float));
  } else {
    std::memcpy(destination, source, size_t(sourceCount) * sizeof(float));
    ResampleFloatArrayInPlace(destination, sourceCount, count);
  }
}

void Store(float* curve, int32_t count, const ZXMLStoreContext& context) {
  static_assert(std::endian::native == std::endian::little, "stored floats are little-endian");
  if (count <= 0) return;
  if (context.IsSaving()) {
    context.node->SetValueBuffer(curve, count * int32_t(sizeof(float)), false);
    return;
  }
  ZMemoryStream stream;
  context.node->ReadValueToStream(stream, true);
  const int64_t size = stream.GetSize();
  if (size < int64_t(sizeof(float))) return;
  const auto readExactly = [&stream](void* to, int32_t bytes) {
    if (ReadFully(stream, to, bytes) != bytes) ThrowStreamReadError();
  };
  if (size == int64_t(count) * int64_t(sizeof(float))) {
    readExactly(curve, count * int32_t(sizeof(float)));
    return;
  }
  // The value came out of memory, so its float count fits an int32.
  const int32_t stored = int32_t(std::min<int64_t>(size / int64_t(sizeof(float)), INT32_MAX / 8));
  // Reading here first means a short stream throws before the curve is touched.
  ZAlignedArray<float> scratch;
  // Sized for the longer of both lengths: 1024 stored values for a 4096-point curve get 4096
  // places.
  scratch.SetCount(int32_t(std::bit_ceil(uint32_t(std::max(stored, count)))));
  // The cap on stored keeps this byte count within int32; a trailing partial float is not read.
  readExactly(scratch.Items(), stored * int32_t(sizeof(float)));
  Resample(scratch.Items(), stored, curve, count);
}

} // namespace ZComparisonCurve
