// ZMeterPeak.h
//
// The peak level the engine's meters show: the largest |x| over a block of one or more
// channels (NaN samples are passed over; null channels are skipped). Vectorised (the
// block guard's peak kernel, and SSE2 for a block with a NaN or an infinity), the result
// equals the plain maximum loop exactly.
//
//   float peak = ZMeterPeak(buffers, 2, 512);
//
// Audio thread: no allocation, no lock.
#pragma once

#include <cstdint>

// The largest |x| of x[0..count); 0 for count <= 0.
float ZMeterPeak(const float* x, int32_t count);
// The largest over `channels` buffers; null buffers are skipped.
float ZMeterPeak(float* const* buffers, int32_t channels, int32_t count);
