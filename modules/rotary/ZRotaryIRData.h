// ZRotaryIRData.h
//
// The rotary speaker's embedded impulse-response libraries, made at build time by
// tools/productdata (rotaryir) from documented models:
//   kAngleLibrary    a large resource library (bzip2): "ir44100", "ir48000", "ir88200",
//                    "ir96000" and "irGain", read by ZAngleIRSet through ZRotaryAngleLibrary;
//   kCabinetLibrary  an in-memory resource library: the cabinet recordings as WAV files,
//                    read by ZRotaryCabinet.
// Both blocks are constant and live as long as the process.
#pragma once

#include <cstdint>

struct ZRotaryIRData {
  static const uint8_t* const kAngleLibrary;
  static const int32_t kAngleLibrarySize;
  static const uint8_t* const kCabinetLibrary;
  static const int32_t kCabinetLibrarySize;
};
