// ZVectorConvert.h
//
// Conversion kernels, gathered here for the readers and writers of sample data:
// splitting interleaved stereo into two channels (ZVectorGather.h) and bounding a block of
// samples to a range (ZVectorMaps.h). Each is called through its kernel pointer
// (ZKernelResolver.h). Real-time safe: no allocation, no locks, any thread.
//
//   Clamp(samples, samples, n, -100.0f, 100.0f);          // in place
//   DeinterleaveStereo(left, right, interleaved, 2 * frames);
#pragma once

#include "library/kernels/ZVectorGather.h"
#include "library/kernels/ZVectorMaps.h"
