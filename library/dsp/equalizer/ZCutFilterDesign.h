// ZCutFilterDesign.h
//
// The equaliser's high-pass and low-pass cascades by order index k (0 .. 11): 0 no
// section, 1 one first-order section, 2 .. 11 a Butterworth cascade of order 2(k - 1)
// made of k - 1 second-order sections whose Q values come from a fixed table (rounded to
// ten decimals, as stored settings were designed with them).
//
//   ZFilterCascade10 cascade;
//   cascade.Count = DesignCutCascade(cascade, true, 3, 80.0, 48000.0);   // 2 sections
//
// No allocation, no lock.
#pragma once

#include "library/dsp/ZBiquadFilter.h"

#include <cstdint>

// Q of section i (0 .. k - 2) of order index k (2 .. 11); 0 outside.
double CutSectionQ(int32_t k, int32_t i);

// Designs the cascade for order index k (limited to 0 .. 11) at `frequency` Hz, high-pass
// or low-pass, and returns the sections in use (0, 1 or k - 1).
int32_t DesignCutCascade(ZFilterCascade10& cascade, bool highPass, int32_t k, double frequency, double sampleRate);
