// ZRotarySpeakerBandScratch.h
//
// The block arrays of ZRotarySpeakerBand (its two source files share them): one
// 256-sample array per quantity, made once with the band so that Process neither
// allocates nor puts 50 KB on the audio thread's stack.
#pragma once

#include "modules/rotary/ZRotarySpeakerBand.h"

struct ZRotarySpeakerBand::Scratch {
  static constexpr int32_t N = kMaxBlock;
  alignas(32) float input[2][N];      // copies of inputs that alias outputs
  alignas(32) float simulated[N];     // one channel of the simulator
  alignas(32) float sine[N];
  alignas(32) float cosine[N];
  alignas(32) float coneX[N];
  alignas(32) float coneY[N];
  alignas(32) float facing[2][N];
  alignas(32) float distance[N];
  alignas(32) float gain[2][kPaths][N];
  alignas(32) float delay[2][kPaths][N];
  alignas(32) float path[2][kPaths][N];  // P0 direct, P1 back, P2 near side, P3 far side
  alignas(32) float reflected[2][N];     // Rsum
  alignas(32) float engineOut[2][N];
  alignas(32) float away[2][N];
};
