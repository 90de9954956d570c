// ZResampleFloatArray.h
//
// Stretches or squeezes the first values of a float array over a new length in place,
// by linear interpolation between neighbours: new value k is the old content at
// position k * (old - 1) / (new - 1), so the first and the last value stay where they
// are. Delay lines use it to keep their audio when their length changes.
//
//   float p[5] = {0, 10};
//   ResampleFloatArrayInPlace(p, 2, 5);     // 0, 2.5, 5, 7.5, 10
//
// The array must hold max(old, new) values. No allocation, no lock, any thread.
#pragma once

#include <cstdint>

// Returns `newLength`. Nothing changes for a new length below 2, an old length of 0 or
// equal lengths; an old length of 1 copies the first value into every new place.
int32_t ResampleFloatArrayInPlace(float* values, int32_t oldLength, int32_t newLength);
