// Random envelope elements loaded into envelopes with and without stored ranges: huge and
// NaN coordinates, unknown type names, zero-width ranges, many points. A load either
// throws a ZException (and keeps the previous points) or leaves an envelope that builds
// and evaluates, inside its ranges after the refresh.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ZXMLNode node(ZString("Shape"));
  ZMemoryStream stream;
  stream.Attach(data + 1, int32_t(size - 1 > 1 << 20 ? 1 << 20 : size - 1));
  try {
    node.Load(stream);
  } catch (...) {
    return 0;
  }
  node.SetFlags(uint8_t(data[0] & ZXMLNode::kPresetTree));
  ZPointArray list;
  if (data[0] & 2) list.EnvelopeFlags |= ZPointArray::kStoreRanges;
  if (data[0] & 4) list.EnvelopeFlags |= ZPointArray::kUseSnapshot;
  list.SetLine(0.25, 0.75);
  const bool refresh = (data[0] & 8) != 0;
  try {
    list.Store(ZXMLStoreContext{0, &node}, refresh);
  } catch (const ZException&) {
    if (list.Count() != 2 || list[0].Y != 0.25) std::abort();
    return 0;
  }
  if (refresh && !(list.EnvelopeFlags & ZPointArray::kStoreRanges)) {
    for (int32_t i = 0; i < list.Count(); ++i) {
      if (list[i].X < list.MinX || list[i].X > list.MaxX || list[i].Y < list.MinY || list[i].Y > list.MaxY) std::abort();
    }
  }
  ZPointArrayEvaluator curve;
  try {
    curve.Build(list, false, true);
  } catch (const ZException&) {
    return 0; // an invalid type read from a damaged point
  }
  float in[64], out[64];
  for (int32_t i = 0; i < 64; ++i) in[i] = float(list.MinX + (list.MaxX - list.MinX) * i / 63.0);
  curve.ProcessBlock(out, in, 64);
  for (int32_t i = 0; i < 64; ++i) curve.GetValue(in[63 - i]);
  ZXMLNode saved(ZString("Shape"));
  list.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved}, false);
  return 0;
}
