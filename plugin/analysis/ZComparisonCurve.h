// ZComparisonCurve.h
//
// The stored form of an analyzer's comparison curve: its N linear levels as the value of
// an XML element, 4-byte little-endian floats, uncompressed. A stored curve of another
// length (at least one value) is stretched or squeezed to N by linear interpolation, so
// states of the 1024-point and the 4096-point analyzers load into either.
//
//   ZComparisonCurve::Store(curve, 1024, context);   // the element's value
//
// Loading allocates a scratch array for a curve of another length.
#pragma once

#include <cstdint>

struct ZXMLStoreContext;

namespace ZComparisonCurve {

// Saves or loads `count` floats as the value of the context's element. A stored value
// shorter than one float leaves the curve unchanged; a stream that delivers fewer bytes
// than it announced throws "Could not read the required data from stream.".
void Store(float* curve, int32_t count, const ZXMLStoreContext& context);
// The analyzer module's form: 4096 values.
inline void Store4096(float* curve, const ZXMLStoreContext& context) { Store(curve, 4096, context); }

// `sourceCount` values of `source` resampled into `count` values of `destination`
// (`source` may be `destination`, which then holds max(sourceCount, count) values). The
// source is left changed when it is longer than the destination.
void Resample(float* source, int32_t sourceCount, float* destination, int32_t count);

} // namespace ZComparisonCurve
