// ZSectionStates.h
//
// The filter memories of one stage's sections on one channel, kept from block to block
// while the design keeps its section count and cleared when the count changes.
//
//   ZSectionStates states;
//   states.Reserve(12);                       // set-up: no growth on the audio thread
//   states.Prepare(design.SectionsInUse);
//
// One channel's; not synchronised.
#pragma once

#include "library/kernels/ZBiquadKernels.h"

#include <cstdint>
#include <vector>

struct ZSectionStates {
  void Reserve(int32_t sections) { States.reserve(size_t(sections > 0 ? sections : 0)); }
  // At least `sections` states; all zeroed when the count differs from the last one.
  void Prepare(int32_t sections) {
    if (sections < 0) sections = 0;
    if (int32_t(States.size()) < sections) States.resize(size_t(sections));
    if (sections == Prepared) return;
    for (BiquadState& s : States) s = BiquadState{};
    Prepared = sections;
  }

  std::vector<BiquadState> States;
  int32_t Prepared = 0;
};
