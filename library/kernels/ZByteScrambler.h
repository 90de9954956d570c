// ZByteScrambler.h
//
// The byte scrambler kernel: XOR with a running one-byte key that advances once per byte.
// Applying it twice from the same starting key restores the bytes, so one routine serves
// both directions; the key is carried between calls so blocks form one sequence.
// Called through a kernel pointer that resolves the processor variant on first use; the
// SSE2 and AVX2 copies XOR whole vectors with the key sequence and equal the reference
// byte for byte. The AVX-512 level runs the SSE2 copy (the work is bound by memory).
// Real-time safe, never allocates.
//
//   uint8_t key = kScrambleSeed;
//   ScrambleBytes(block, n, &key);
#pragma once

#include "library/kernels/ZKernelResolver.h"

#include <cstdint>

using ZScrambleBytesFn = int (*)(uint8_t* data, int length, uint8_t* key);

// The key every scrambled sequence starts from.
inline constexpr uint8_t kScrambleSeed = 0x5A;

extern ZKernelPointer<ZScrambleBytesFn> g_ScrambleBytes;

// Scrambles data[0 .. length-1] in place, advances *key; returns length. Nothing happens
// for length 0 or less.
inline int ScrambleBytes(uint8_t* data, int length, uint8_t* key) {
  return g_ScrambleBytes(data, length, key);
}

// The portable reference variant, and the copies.
int ScrambleBytesScalar(uint8_t* data, int length, uint8_t* key);
int ScrambleBytesSse2(uint8_t* data, int length, uint8_t* key);
int ScrambleBytesAvx2(uint8_t* data, int length, uint8_t* key);

namespace zkernels_detail {
// The key sequence repeats after kScramblePeriod bytes from any starting key (every cycle
// of the key step has a length dividing it).
inline constexpr int kScramblePeriod = 128;

// The keys of the next kScramblePeriod bytes from `key` (key itself first), and the key
// after `length` more bytes.
const uint8_t* ScrambleKeys(uint8_t key);
uint8_t ScrambleKeyAfter(uint8_t key, int length);
} // namespace zkernels_detail
