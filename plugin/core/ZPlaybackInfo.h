// ZPlaybackInfo.h
//
// The host's transport record, passed with every block: tempo, positions in quarter
// notes, sample position, time signature and transport flags. A negative double or
// sample position means the host did not give that field.
//
//   ZPlaybackInfo info;
//   info.ClearToNoValue();                   // nothing known: -1 everywhere, 4/4
//   if (info.flags & ZPlaybackInfo::kPlaying) ...
//
// A plain record; its owner decides who writes it.
#pragma once

#include <cstdint>

struct ZPlaybackInfo {
  enum : uint8_t { kPlaying = 1, kPositionJumped = 2, kTransportChanged = 4 };

  double tempo = -1.0;
  double position = -1.0;   // quarter notes
  double barStart = -1.0;   // quarter notes
  int64_t samplePosition = -1;
  int32_t numerator = 4;
  int32_t denominator = 4;
  double cycleStart = -1.0;
  double cycleEnd = -1.0;
  uint8_t flags = 0;

  // Nothing given by the host.
  void ClearToNoValue() { *this = ZPlaybackInfo(); }
};
